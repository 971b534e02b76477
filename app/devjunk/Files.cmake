# Files of the app's QML module in this folder.
dustmere_app_folder(devjunk
    SOURCES
        DeveloperJunkModel.h DeveloperJunkModel.cpp
        DeveloperJunkModelSweep.cpp DeveloperJunkWorktreeNote.cpp
        DeveloperJunkLoad.h DeveloperJunkLoad.cpp
        DeveloperJunkSweep.h DeveloperJunkSweep.cpp
        WorktreeGit.h WorktreeGit.cpp
)

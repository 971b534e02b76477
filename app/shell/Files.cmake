# Files of the app's QML module in this folder: the top of the application,
# which makes every screen's model and so may include every folder.
dustmere_app_folder(shell
    SOURCES
        AppMenuCommands.h AppMenuCommands.cpp
        AppStartup.h AppStartup.cpp
        AppUpdater.h AppUpdater.cpp
        CommandLine.h CommandLine.cpp
        CommandLineTools.h CommandLineTools.cpp
        DustmereApp.h DustmereApp.cpp
        DustmereAppDelegate.h DustmereAppDelegate.cpp
        SidebarModel.h SidebarModel.cpp
        SingleInstance.h SingleInstance.cpp
        TerminationSignals.h TerminationSignals.cpp
)

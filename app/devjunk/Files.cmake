# Files of the app's QML module in this folder.
dustmere_app_folder(devjunk
    QML
        DeveloperJunkView.qml
        JunkItemRow.qml
        JunkSectionRow.qml
        JunkSpectrum.qml
        SizeGauge.qml
    SOURCES
        DeveloperJunkModel.h DeveloperJunkModel.cpp
        DeveloperJunkModelSweep.cpp DeveloperJunkWorktreeNote.cpp
        DeveloperJunkLoad.h DeveloperJunkLoad.cpp
        DeveloperJunkSweep.h DeveloperJunkSweep.cpp
        DeveloperJunkViewOrder.h DeveloperJunkViewOrder.cpp
        WorktreeGit.h WorktreeGit.cpp
        DeveloperJunkStyle.h DeveloperJunkStyle.cpp
        JunkSpectrum.h JunkSpectrum.cpp
        JunkSpectrumModel.h JunkSpectrumModel.cpp
        JunkRows.h JunkRows.cpp
        JunkSectionRows.h JunkSectionRows.cpp
        DeveloperJunkScreen.h DeveloperJunkScreen.cpp
)

# Files of the app's QML module in this folder.
dustmere_app_folder(platform
    QML
        QuickLookWindow.qml
    SOURCES
        BusCaller.h BusCaller.cpp
        FileManager.h FileManager.cpp
        FileTypeIcon.h FileTypeIcon.cpp
        QuickLookPreview.h QuickLookPreview.cpp
        RunningAppsService.h RunningAppsService.cpp
    RESOURCES
        dustmere.svg
)

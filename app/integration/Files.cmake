# Files of the app's QML module in this folder.
dustmere_app_folder(integration
    QML
        MenuBarFreeSpaceRow.qml
        OpenAtLoginRow.qml
    SOURCES
        DustmereAutomation.h DustmereAutomation.cpp
        AutostartEntry.h AutostartEntry.cpp
        DustmereIntents.h DustmereIntents.cpp
        DustmereLoginItem.h DustmereLoginItem.cpp
        DustmereNotifications.h DustmereNotifications.cpp
        DustmereServicesProvider.h DustmereServicesProvider.cpp
        FreeSpaceMenuBar.h FreeSpaceMenuBar.cpp
        FreeSpaceMonitor.h FreeSpaceMonitor.cpp
        FreeSpaceRing.h FreeSpaceRing.cpp
)

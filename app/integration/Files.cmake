# Files of the app's QML module in this folder.
dustmere_app_folder(integration
    SOURCES
        DustmereAutomation.h DustmereAutomation.cpp
        DustmereLoginItem.h DustmereLoginItem.cpp
        DustmereNotifications.h DustmereNotifications.cpp
        DustmereServicesProvider.h DustmereServicesProvider.cpp
        FreeSpaceMonitor.h FreeSpaceMonitor.cpp
)

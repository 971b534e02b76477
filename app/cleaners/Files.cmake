# Files of the app's QML module in this folder.
dustmere_app_folder(cleaners
    SOURCES
        QuickCleanModel.h QuickCleanModel.cpp
        SmartScanModel.h SmartScanModel.cpp
)

# Files of the app's QML module in this folder.
dustmere_app_folder(cleaners
    QML
        CleanupBadge.qml
        CleanupCheckBox.qml
        CleanupItemRow.qml
        CleanupRow.qml
        ExtraCleanupRow.qml
        ExtraItemRow.qml
        QuickCleanExtraRows.qml
        QuickCleanView.qml
        SmartScanButton.qml
        SmartScanHoldBackLine.qml
    SOURCES
        KeyedRows.h KeyedRows.cpp
        QuickCleanModel.h QuickCleanModel.cpp
        QuickCleanExtrasModel.h QuickCleanExtrasModel.cpp
        QuickCleanScreen.h QuickCleanScreen.cpp
        SmartScanModel.h SmartScanModel.cpp SmartScanViews.cpp
)

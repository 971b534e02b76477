# Files of the app's QML module in this folder.
dustmere_app_folder(start
    QML
        StartView.qml
        ScanningView.qml
        RecentTargetsView.qml
        RecentTargetCard.qml
        VolumeGauge.qml
        UsageBar.qml
        CurrentScanCard.qml
        DropZone.qml
        ScanStatsBar.qml
        ScanFigure.qml
    SOURCES
        RecentTargetCardModel.h RecentTargetCardModel.cpp
        ScanningScreenModel.h ScanningScreenModel.cpp
        ScanStatsModel.h ScanStatsModel.cpp
        StartScreenModel.h StartScreenModel.cpp
        StartStyle.h StartStyle.cpp
        VolumeGaugeModel.h VolumeGaugeModel.cpp
)

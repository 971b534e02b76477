# Files of the app's QML module in this folder.
dustmere_app_folder(collector
    QML
        CleanupHistoryRow.qml
        CleanupHistorySettingsView.qml
        CleanupLogEntryRow.qml
        CleanupLogSheet.qml
        CollectorReviewPanel.qml
        CollectorReviewRow.qml
        CollectorReviewTrigger.qml
        CollectorView.qml
        ConfirmationPopup.qml
        EmptyTrashConfirmation.qml
        FailureList.qml
        LinkButton.qml
        OutcomeBanner.qml
        SheetPopup.qml
        SweepButton.qml
    SOURCES
        AppModelClient.h AppModelClient.cpp
        CleanupDates.h CleanupDates.cpp
        CleanupHistoryModel.h CleanupHistoryModel.cpp
        CleanupHistoryRows.h CleanupHistoryRows.cpp
        CleanupLogView.h CleanupLogView.cpp
        CollectorReview.h CollectorReview.cpp
        CollectorReviewPanelModel.h CollectorReviewPanelModel.cpp
        CollectorRows.h CollectorRows.cpp
        CollectorRowViews.h CollectorRowViews.cpp
        CollectorStyle.h CollectorStyle.cpp
        CollectorTrayModel.h CollectorTrayModel.cpp
        CollectorViewModel.h CollectorViewModel.cpp
        EmptyTrashConfirmationModel.h EmptyTrashConfirmationModel.cpp
        ItemReveal.h ItemReveal.cpp
        RowItemActions.h RowItemActions.cpp
        OutcomeBannerModel.h OutcomeBannerModel.cpp
)

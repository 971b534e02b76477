# Files of the app's QML module in this folder.
dustmere_app_folder(core
    QML
        Main.qml
        CapacityBar.qml
        DMTag.qml
        PopoverSurface.qml
        OwnerLabel.qml
        AppMenu.qml
        AppMenuItem.qml
        AppMenuSeparator.qml
        AppPicker.qml
        AppSwitch.qml
        PlainToolTip.qml
        SymbolButton.qml
        ThemedControls.qml
        AppMenuBar.qml
        ContentView.qml
        DustmereSidebar.qml
        SidebarVolumeRow.qml
        SidebarSectionRow.qml
        SectionDetail.qml
        DiskMapView.qml
        SectionPlaceholder.qml
        CelebrationOverlay.qml
        OdometerText.qml
        DigitColumn.qml
        FlyInOverlay.qml
        OverlayDotItem.qml
        TrashProgressOverlay.qml
        TrashConfirmation.qml
        AlertPopup.qml
        PutBackQuestionAlert.qml
        SmartScanSheet.qml
        AboutWindow.qml
        CheckForUpdatesMenuButton.qml
    SOURCES
        AppColors.h AppColors.cpp
        BuildInfo.h BuildInfo.cpp
        ByteSizeText.h
        AppEvents.h AppEvents.cpp
        MenuEntries.h MenuEntries.cpp
        RowSelection.h RowSelection.cpp
        AppModel.h AppModel.cpp
        AppModelScan.cpp
        AppModelTrash.cpp
        AppModelSweeps.cpp
        AppModelEmptyTrash.cpp
        AppModelCollector.cpp
        AppModelServices.h AppModelServices.cpp
        SmartScanQueue.h SmartScanQueue.cpp
        AssignIfChanged.h
        ApplicationShared.h
        BackgroundTask.h
        CapacityGauge.h CapacityGauge.cpp
        Celebration.h
        AnimationClock.h AnimationClock.cpp
        BroomShape.h BroomShape.cpp
        CelebrationAnimation.h CelebrationAnimation.cpp
        CelebrationGeometry.h CelebrationGeometry.cpp
        OdometerColumns.h OdometerColumns.cpp
        OverlayAnimation.h OverlayAnimation.cpp
        SplitMix64.h
        OverlayDots.h OverlayDots.cpp
        CleanupLog.h
        Defaults.h Defaults.cpp
        DisplayTexts.h DisplayTexts.cpp
        ExclusionStore.h ExclusionStore.cpp
        FileKindSymbol.h FileKindSymbol.cpp
        FlyIn.h
        FlyInAnimation.h FlyInAnimation.cpp
        FlyInGeometry.h FlyInGeometry.cpp
        FocusedText.h FocusedText.cpp
        FolderChooser.h FolderChooser.cpp
        FolderDialogFallback.h FolderDialogFallback.cpp
        FolderPanel.h FolderPanel.cpp
        IgnoreStore.h IgnoreStore.cpp
        LocaleFollower.h LocaleFollower.cpp
        MapMode.h
        MainWindowModel.h MainWindowModel.cpp
        NextFrame.h NextFrame.cpp
        MenuShortcuts.h MenuShortcuts.cpp
        MountedVolumes.h MountedVolumes.cpp
        MountWatcher.h MountWatcher.cpp
        NodeItem.h NodeItem.cpp
        NodeRef.h NodeRef.cpp
        PathUrl.h PathUrl.cpp
        PopoverShape.h PopoverShape.cpp
        PutBackQuestion.h PutBackQuestion.cpp
        SafetyBadge.h SafetyBadge.cpp
        ScanHistory.h
        ScanProgressModel.h ScanProgressModel.cpp
        ScanProgressPump.h ScanProgressPump.cpp
        ShapePaths.h ShapePaths.cpp
        SharedModels.h SharedModels.cpp
        SidebarVolumes.h SidebarVolumes.cpp
        StoredSettingsValue.h StoredSettingsValue.cpp
        SystemBeep.h SystemBeep.cpp
        TaskResult.h
        TaskSlot.h TaskSlot.cpp
        TextTables.h TextTables.cpp
        TrashOutcome.h TrashOutcome.cpp
        TrashRequest.h TrashRequest.cpp
        VolumeFreeSpace.h VolumeFreeSpace.cpp
        WorkerPools.h WorkerPools.cpp
)

# Files of the app's QML module in this folder.
dustmere_app_folder(map
    QML
        MapCard.qml
        HubReadout.qml
        FittedFigure.qml
        KnownLocationHubLine.qml
        KnownLocationNote.qml
        MapTooltip.qml
        TreemapReadout.qml
        MapDragPreview.qml
        NodeMenu.qml
        GoMenu.qml
        MapMenu.qml
        DiskMapCanvas.qml
        StarredSidebarSection.qml
        StarredRow.qml
    SOURCES
        MapFocusKey.h
        MapMenuCommands.h MapMenuCommands.cpp
        MapNavigator.h MapNavigator.cpp
        NodeMenuModel.h NodeMenuModel.cpp
        ScanTargetValues.h
        ScanTargetsModel.h ScanTargetsModel.cpp
        HubReadout.h HubReadout.cpp
        MapDragPreview.h MapDragPreview.cpp
        DiskMapCanvasModel.h DiskMapCanvasModel.cpp
        DiskMapCanvasInput.cpp
        DiskMapCanvasItem.h DiskMapCanvasItem.cpp
        MapLayerMemory.h MapLayerMemory.cpp
        MapAccessible.h MapAccessible.cpp
        MapDragOut.h MapDragOut.cpp
        MapTransition.h MapTransition.cpp
        CoverageRaster.h CoverageRaster.cpp
        MapOutline.h MapOutline.cpp
        MapDrawList.h MapDrawList.cpp
        DoubledLayer.h DoubledLayer.cpp
        MapMorphOutlines.h MapMorphOutlines.cpp
        MapMorphAhead.h MapMorphAhead.cpp
        MapLabelCache.h MapLabelCache.cpp
        GlyphVerdicts.h GlyphVerdicts.cpp
        LabelGlyphs.h LabelGlyphs.cpp
        MapTextWidths.h MapTextWidths.cpp
        MapAheadWorker.h MapAheadWorker.cpp
        MapBackgroundPaint.h MapBackgroundPaint.cpp
        MapZoomAhead.h MapZoomAhead.cpp
        MapLayer.h MapLayer.cpp
        MapRasterizer.h MapRasterizer.cpp
        PaintThreads.h PaintThreads.cpp
        RingShadeBlend.h RingShadeBlend.cpp
        MapRenderer.h MapRenderer.cpp
        SegmentStrip.h SegmentStrip.cpp
        MapShapeQueries.h MapShapeQueries.cpp
        MapTexts.h MapTexts.cpp
        MapTooltip.h MapTooltip.cpp
        MapView.h MapView.cpp
        TreemapReadout.h TreemapReadout.cpp
        MapAnimation.h
        MapTextSources.h
)

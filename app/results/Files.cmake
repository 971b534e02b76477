# Files of the app's QML module in this folder.
dustmere_app_folder(results
    QML
        ResultsView.qml
        ItemListView.qml
        ItemRow.qml
        BreadcrumbBar.qml
        MapToolbar.qml
        ToolbarToggleIcon.qml
        CategoryLegend.qml
        FullDiskAccessBanner.qml
    SOURCES
        BreadcrumbModel.h BreadcrumbModel.cpp
        CategoryLegendModel.h CategoryLegendModel.cpp
        FolderSizeExport.h FolderSizeExport.cpp
        ItemListModel.h ItemListModel.cpp
        MapToolbarModel.h MapToolbarModel.cpp
        ResultsScreen.h ResultsScreen.cpp
)

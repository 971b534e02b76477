# Files of the app's QML module in this folder.
dustmere_app_folder(files
    QML
        LargeFilesView.qml
        LargeFilesFilterBar.qml
        LargeFilesTableView.qml
        LargeFilesActionBar.qml
        StaleMeter.qml
        FilterNameDialog.qml
    SOURCES
        LargeFilesModel.h LargeFilesModel.cpp
        LargeFilesScreen.h LargeFilesScreen.cpp
        LargeFilesTable.h LargeFilesTable.cpp
)

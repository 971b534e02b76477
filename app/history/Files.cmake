# Files of the app's QML module in this folder.
dustmere_app_folder(history
    QML
        ChangesView.qml
        ChangeColumn.qml
        ChangeRow.qml
    SOURCES
        ChangeListModel.h ChangeListModel.cpp
        ChangesModel.h ChangesModel.cpp
        MapGrowth.h MapGrowth.cpp
        ScanHistoryModel.h ScanHistoryModel.cpp
)

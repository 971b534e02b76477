# Files of the app's QML module in this folder.
dustmere_app_folder(downloads
    QML
        DownloadRow.qml
        DownloadSectionHeader.qml
        DownloadsView.qml
    SOURCES
        DownloadRows.h DownloadRows.cpp
        DownloadsModel.h DownloadsModel.cpp
)

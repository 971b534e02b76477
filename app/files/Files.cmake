# Files of the app's QML module in this folder.
dustmere_app_folder(files
    SOURCES
        LargeFilesModel.h LargeFilesModel.cpp
)

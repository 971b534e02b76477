# Files of the app's QML module in this folder.
dustmere_app_folder(duplicates
    SOURCES
        DuplicatesModel.h DuplicatesModel.cpp
)

# Files of the app's QML module in this folder.
dustmere_app_folder(uninstall
    SOURCES
        UninstallerModel.h UninstallerModel.cpp
)

# Files of the app's QML module in this folder.
dustmere_app_folder(storage
    SOURCES
        HiddenSpaceModel.h HiddenSpaceModel.cpp
        SpaceInsightsModel.h SpaceInsightsModel.cpp
)

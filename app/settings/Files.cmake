# Files of the app's QML module in this folder.
dustmere_app_folder(settings
    QML
        ExclusionsNote.qml
    SOURCES
        GeneralSettings.h GeneralSettings.cpp
        KorvelOnboardingPresenter.h KorvelOnboardingPresenter.cpp
        NotificationAuthorization.h NotificationAuthorization.cpp
)

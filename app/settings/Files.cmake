# Files of the app's QML module in this folder.
dustmere_app_folder(settings
    QML
        ExclusionsNote.qml
        ExclusionsSettingsView.qml
        IgnoreSettingsSection.qml
        ListRemoveButton.qml
    SOURCES
        ExclusionsSettingsModel.h ExclusionsSettingsModel.cpp
        GeneralSettings.h GeneralSettings.cpp
        IgnoreSettingsModel.h IgnoreSettingsModel.cpp
        DustmereOnboarding.h DustmereOnboarding.cpp
        NotificationAuthorization.h NotificationAuthorization.cpp
)

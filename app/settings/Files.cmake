# Files of the app's QML module in this folder.
dustmere_app_folder(settings
    QML
        AccessRow.qml
        AccessSettingsView.qml
        CleanerSettingsSection.qml
        DustmereSettingsView.qml
        ExclusionsNote.qml
        ExclusionsSettingsView.qml
        GeneralSettingsView.qml
        IgnoreSettingsSection.qml
        ListRemoveButton.qml
        SettingsDivider.qml
        SettingsSection.qml
        SettingsTabButton.qml
        SettingsWindow.qml
    SOURCES
        AccessCenterModel.h AccessCenterModel.cpp
        ExclusionsSettingsModel.h ExclusionsSettingsModel.cpp
        GeneralSettings.h GeneralSettings.cpp
        GeneralSettingsModel.h GeneralSettingsModel.cpp
        IgnoreSettingsModel.h IgnoreSettingsModel.cpp
        DustmereOnboarding.h DustmereOnboarding.cpp
        NotificationAuthorization.h NotificationAuthorization.cpp
)

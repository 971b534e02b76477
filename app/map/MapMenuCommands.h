#pragma once

#include "core/AppModel.h"
#include "map/MapNavigator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What the Go and Map menus offer and when: the sections, Back and Forward,
// the map's mode, heat and list switches, the enclosing folder, and the
// commands on the pointed item (collect, move to the Trash, info panel,
// always-expand). The menus bind their titles and enabled states here and
// call these commands, which check the same rules again, so a key pressed
// while an item is disabled does nothing.
//
// It observes the application's model and the map's navigator; every
// property is re-read whenever either of them changes. Main thread only.
class MapMenuCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY changed)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY changed)
    Q_PROPERTY(bool goCommandsEnabled READ goCommandsEnabled NOTIFY changed)
    Q_PROPERTY(bool mapCommandsEnabled READ mapCommandsEnabled NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(QString infoTitle READ infoTitle NOTIFY changed)
    Q_PROPERTY(bool alwaysExpandChecked READ alwaysExpandChecked NOTIFY changed)
    Q_PROPERTY(QString mapModeTitle READ mapModeTitle NOTIFY changed)
    Q_PROPERTY(bool canShowHeat READ canShowHeat NOTIFY changed)
    Q_PROPERTY(bool heatEnabled READ heatEnabled NOTIFY changed)
    Q_PROPERTY(bool showsList READ showsList NOTIFY changed)
    Q_PROPERTY(bool canGoToEnclosingFolder READ canGoToEnclosingFolder NOTIFY changed)
    Q_PROPERTY(QStringList sectionTitles READ sectionTitles CONSTANT)

public:
    explicit MapMenuCommands(QObject* parent = nullptr);
    MapMenuCommands(AppModel* model, MapNavigator* navigator, QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    MapNavigator* navigator() const { return navigator_; }
    void setNavigator(MapNavigator* navigator);

    // The Disk Map section shows a scan's results.
    bool goCommandsEnabled() const;
    // … and a folder of it.
    bool mapCommandsEnabled() const;
    bool canGoBack() const;
    bool canGoForward() const;
    QString infoTitle() const;
    bool alwaysExpandChecked() const;
    // Names the mode it switches to.
    QString mapModeTitle() const;
    // Heat needs a comparison with an earlier scan.
    bool canShowHeat() const;
    bool heatEnabled() const;
    bool showsList() const;
    bool canGoToEnclosingFolder() const;
    static QStringList sectionTitles();

    // --- Go menu ---
    Q_INVOKABLE void showSection(int index);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();

    // --- Map menu ---
    Q_INVOKABLE void switchMapMode();
    Q_INVOKABLE void setHeatEnabled(bool on);
    Q_INVOKABLE void setShowsList(bool shows);
    // Up to the parent of the folder shown, which is then focused there.
    Q_INVOKABLE void goToEnclosingFolder();
    // In a text field being edited the key keeps its meaning there and
    // nothing is collected; otherwise collects the pointed item.
    Q_INVOKABLE void addToCollector();
    Q_INVOKABLE void moveToTrash();
    Q_INVOKABLE void toggleInfo();
    Q_INVOKABLE void setAlwaysExpand(bool on);

    // When the window's focus is in an editable text, hands it the Add to
    // Collector key as if typed there and says so.
    static bool passKeyToFocusedText();

signals:
    void changed();

private slots:
    // Tells of a change only when what the menus show changed: a scan's end
    // alone sends the observed objects' signals eight times.
    void refresh();

private:
    struct Shown {
        bool goCommandsEnabled = false;
        bool mapCommandsEnabled = false;
        bool canGoBack = false;
        bool canGoForward = false;
        QString infoTitle;
        bool alwaysExpandChecked = false;
        QString mapModeTitle;
        bool canShowHeat = false;
        bool heatEnabled = false;
        bool showsList = false;
        bool canGoToEnclosingFolder = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;
    void observe(QObject* source);
    void tell();

    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    Shown told_;
};

} // namespace dustmere::app

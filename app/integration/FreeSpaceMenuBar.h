#pragma once

#include "core/Defaults.h"
#include "core/MountedVolumes.h"
#include "integration/FreeSpaceRing.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class FreeSpaceMonitor;

// Starts the free-space monitor while the tray's ring is shown or low-space
// alerts are on, and stops it when both are off.
void updateFreeSpaceMonitor(const Defaults& defaults, FreeSpaceMonitor& monitor);
// Stores whether the ring is shown and starts or stops the monitor by that rule.
void setShowMenuBarFreeSpace(Defaults& defaults, bool shown, FreeSpaceMonitor& monitor);

// The ring's text, also its tooltip: "12.3 GB free", after a warning sign
// when space is critical; "Dustmere" before the first listing or without
// any volume.
QString freeSpaceMenuLabelText(const std::optional<VolumeInfo>& startupVolume);
// A title for a menu entry: outside text whose "&" would mark a shortcut.
QString menuTitleText(const QString& text);

// What the tray's menu does, given by the application.
struct FreeSpaceMenuActions {
    std::function<void()> openMainWindow;
    std::function<void(const VolumeInfo&)> scanVolume; // opens the main window first
    std::function<void(const VolumeInfo&)> showInFiles;
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    std::function<bool()> canCheckForUpdates;
    std::function<void()> quit;
};

// The tray's menu: each mounted volume with its free space (scan it, show it
// in Files), Refresh, Open Dustmere, the update check, Settings… and Quit.
// Rebuilt whenever the monitor publishes its volumes.
class FreeSpaceMenuContent : public QObject {
    Q_OBJECT

public:
    FreeSpaceMenuContent(FreeSpaceMonitor& monitor, FreeSpaceMenuActions actions, QObject* parent = nullptr);
    ~FreeSpaceMenuContent() override;

    QMenu* menu() const { return menu_.get(); }
    void rebuild();

private:
    FreeSpaceMonitor& monitor_;
    FreeSpaceMenuActions actions_;
    std::unique_ptr<QMenu> menu_;
};

// The ring in the system tray with its menu, following the monitor.
class FreeSpaceMenuBarItem : public QObject {
    Q_OBJECT

public:
    FreeSpaceMenuBarItem(FreeSpaceMonitor& monitor, FreeSpaceMenuActions actions, QObject* parent = nullptr);
    ~FreeSpaceMenuBarItem() override;

    QSystemTrayIcon& trayIcon() const { return *tray_; }
    FreeSpaceMenuContent& content() const { return *content_; }
    // The label's text and ring again, from the monitor's volumes.
    void updateLabel();

private:
    FreeSpaceMonitor& monitor_;
    std::unique_ptr<FreeSpaceMenuContent> content_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    FreeSpaceRingImages rings_;
};

// Whether the ring is in the tray: the setting behind the General tab's
// switch, read at launch. Setting it to a new value stores it and starts or
// stops the monitor; the tray item exists exactly while it is on and the
// desktop has a tray. Main thread only.
class MenuBarFreeSpace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool trayAvailable READ trayAvailable CONSTANT)
    Q_PROPERTY(QString trayUnavailableText READ trayUnavailableText CONSTANT)

public:
    struct Options {
        Defaults defaults;
        FreeSpaceMonitor* monitor = nullptr; // the shared one when absent
        FreeSpaceMenuActions actions;
        // Whether the desktop shows tray icons; systemTrayAvailable() when absent.
        std::optional<bool> trayAvailable;
    };

    // Reads the setting; does not start the monitor.
    MenuBarFreeSpace(Options options, QObject* parent = nullptr);
    ~MenuBarFreeSpace() override;
    static MenuBarFreeSpace* create(QQmlEngine* engine, QJSEngine* js);

    bool shown() const { return shown_; }
    // The binding's setter: a value equal to the current one does nothing.
    void setShown(bool shown);
    bool trayAvailable() const { return trayAvailable_; }
    // Whether this desktop shows tray icons now.
    static bool systemTrayAvailable();
    QString trayUnavailableText() const;
    // Nothing while hidden or without a tray.
    FreeSpaceMenuBarItem* item() const { return item_.get(); }

signals:
    void shownChanged();

private:
    void updateItem();

    Options options_;
    FreeSpaceMonitor& monitor_;
    bool shown_ = false;
    bool trayAvailable_ = false;
    std::unique_ptr<FreeSpaceMenuBarItem> item_;
};

} // namespace dustmere::app

/*
 * Shows the startup volume's free space as a tray icon with a menu, and keeps both in step with
 * FreeSpaceMonitor. The monitor's volumesChanged signal drives two separate updates:
 * FreeSpaceMenuContent rebuilds the menu, and FreeSpaceMenuBarItem redraws the icon and its
 * tooltip. MenuBarFreeSpace sits above them and creates or destroys the item as the setting and
 * the presence of a tray demand. The free functions at the top store the setting and start or stop
 * the monitor, which the free-space alerts need as well.
 */
#include "integration/FreeSpaceMenuBar.h"

#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/GeneralSettings.h"

#include "KorvelAppearance.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace dustmere::app {

void updateFreeSpaceMonitor(const Defaults& defaults, FreeSpaceMonitor& monitor) {
    // Two features share the monitor, so it stops only when both are off: hiding the ring while
    // alerts are on leaves it running.
    if (readShowMenuBarFreeSpace(defaults) || readFreeSpaceAlertsEnabled(defaults)) {
        monitor.start();
    } else {
        monitor.stop();
    }
}

void setShowMenuBarFreeSpace(Defaults& defaults, bool shown, FreeSpaceMonitor& monitor) {
    // Stored first, because updateFreeSpaceMonitor reads the setting back from defaults.
    defaults.setBoolean(showMenuBarFreeSpaceKey, shown);
    updateFreeSpaceMonitor(defaults, monitor);
}

QString freeSpaceMenuLabelText(const std::optional<VolumeInfo>& startupVolume) {
    // Without a startup volume, or while its usage is unknown, the program's name stands in for a
    // figure.
    if (!startupVolume || !startupVolume->usage) {
        return QStringLiteral("Dustmere");
    }
    const VolumeUsage& usage = *startupVolume->usage;
    const QString text = localizedText("%@ free", {byteSizeText(usage.available).toStdString()});
    if (freeSpaceLevel(usage.total, usage.available) == FreeSpaceLevel::critical) {
        return QStringLiteral("\u26A0\uFE0F ") + text;
    }
    return text;
}

// Qt menus take a single ampersand as the mark of a shortcut letter. A volume named "R&D" is
// passed as "R&&D" and shows as "R&D".
QString menuTitleText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

FreeSpaceMenuContent::FreeSpaceMenuContent(FreeSpaceMonitor& monitor, FreeSpaceMenuActions actions, QObject* parent)
    : QObject(parent), monitor_(monitor), actions_(std::move(actions)), menu_(std::make_unique<QMenu>()) {
    connect(&monitor_, &FreeSpaceMonitor::volumesChanged, this, &FreeSpaceMenuContent::rebuild);
    rebuild();
}

FreeSpaceMenuContent::~FreeSpaceMenuContent() = default;

void FreeSpaceMenuContent::rebuild() {
    QMenu& menu = *menu_;
    menu.clear();
    // clear() leaves the volumes' submenus, which are child widgets; one may
    // be open right now, so they go once control is back in the event loop.
    for (QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // A rebuild that comes before the event loop runs finds the same submenus again; a second
        // deleteLater on them does no harm.
        submenu->deleteLater();
    }
    // Actions may be left unset; their menu items then do nothing. The connections below take
    // copies of this lambda, since it ends with the method.
    auto call = [](const std::function<void()>& action) {
        if (action) {
            action();
        }
    };
    if (monitor_.volumes().empty()) {
        menu.addAction(localizedText("No volumes found"))->setEnabled(false);
    }
    for (const VolumeInfo& volume : monitor_.volumes()) {
        const QString name = displayString(volume.name);
        // A volume whose usage is unknown is listed by name alone. Escaping comes last, so it
        // covers the whole title.
        QMenu* submenu = menu.addMenu(menuTitleText(volume.usage ? volumeFreeText(name, *volume.usage) : name));
        // The volume is captured by copy: the click comes long after this loop, when the monitor
        // may hold a new list.
        connect(submenu->addAction(localizedText("Scan in Dustmere")), &QAction::triggered, this, [this, volume] {
            if (actions_.scanVolume) {
                actions_.scanVolume(volume);
            }
        });
        connect(submenu->addAction(localizedText("Show in Files")), &QAction::triggered, this, [this, volume] {
            if (actions_.showInFiles) {
                actions_.showInFiles(volume);
            }
        });
    }
    connect(menu.addAction(localizedText("Refresh")), &QAction::triggered, &monitor_, &FreeSpaceMonitor::refresh);
    menu.addSeparator();
    connect(menu.addAction(localizedText("Open Dustmere")), &QAction::triggered, this,
            [this, call] { call(actions_.openMainWindow); });
    // Also the context object of the aboutToShow connection below. clear() deletes this action at
    // the next rebuild and the connection goes with it, so handlers do not pile up on the lasting
    // menu.
    QAction* updates = menu.addAction(localizedText("Check for Updates…"));
    connect(updates, &QAction::triggered, this, [this, call] { call(actions_.checkForUpdates); });
    // Read as the menu opens: the updater may have started or finished a check.
    connect(&menu, &QMenu::aboutToShow, updates,
            [this, updates] { updates->setEnabled(actions_.canCheckForUpdates && actions_.canCheckForUpdates()); });
    // Set once here too, since a menu rebuilt while open gets no aboutToShow until it is opened
    // again.
    updates->setEnabled(actions_.canCheckForUpdates && actions_.canCheckForUpdates());
    connect(menu.addAction(localizedText("Settings…")), &QAction::triggered, this,
            [this, call] { call(actions_.openSettings); });
    menu.addSeparator();
    connect(menu.addAction(localizedText("Quit Dustmere")), &QAction::triggered, this,
            [this, call] { call(actions_.quit); });
}

FreeSpaceMenuBarItem::FreeSpaceMenuBarItem(FreeSpaceMonitor& monitor, FreeSpaceMenuActions actions, QObject* parent)
    : QObject(parent), monitor_(monitor),
      content_(std::make_unique<FreeSpaceMenuContent>(monitor, std::move(actions))),
      tray_(std::make_unique<QSystemTrayIcon>()) {
    // The tray icon does not take ownership of the menu; content_ keeps it, and the same QMenu
    // object is refilled at each rebuild, so this needs to be set only once.
    tray_->setContextMenu(content_->menu());
    // A click on the ring opens the menu too, as a menu-bar item does.
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click is handled, because the context-menu click is already served by
        // setContextMenu.
        if (reason == QSystemTrayIcon::Trigger) {
            content_->menu()->popup(QCursor::pos());
        }
    });
    connect(&monitor_, &FreeSpaceMonitor::volumesChanged, this, &FreeSpaceMenuBarItem::updateLabel);
    // The ring is drawn for a light or dark system, so a change of appearance needs a new image
    // even when the figures stay the same.
    connect(&korvel::KorvelAppearance::shared(), &korvel::KorvelAppearance::appearanceChanged, this,
            &FreeSpaceMenuBarItem::updateLabel);
    // Gives the tray its icon before show(), without waiting for the monitor's next signal.
    updateLabel();
    tray_->show();
}

FreeSpaceMenuBarItem::~FreeSpaceMenuBarItem() = default;

void FreeSpaceMenuBarItem::updateLabel() {
    const std::optional<VolumeInfo> startup = monitor_.startupVolume();
    const bool dark = korvel::KorvelAppearance::shared().systemDark();
    if (startup && startup->usage) {
        tray_->setIcon(rings_.image(startup->usage->total, startup->usage->available, dark));
    } else {
        tray_->setIcon(QGuiApplication::windowIcon()); // before the first listing: no ring to show yet
    }
    tray_->setToolTip(freeSpaceMenuLabelText(startup));
}

// The cast gives null for an application that is not a QApplication, and the tray is then not
// asked at all.
bool MenuBarFreeSpace::systemTrayAvailable() {
    // The tray's icon and menu are Qt Widgets: without their application there is none.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

// The later members are set from options_, so it must stay declared ahead of them: members are
// initialised in the order of their declaration.
MenuBarFreeSpace::MenuBarFreeSpace(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      monitor_(options_.monitor ? *options_.monitor : FreeSpaceMonitor::shared()),
      shown_(readShowMenuBarFreeSpace(options_.defaults)),
      trayAvailable_(options_.trayAvailable.value_or(systemTrayAvailable())) {
    // Only makes the item. Starting the monitor is left to updateFreeSpaceMonitor, which this
    // constructor does not call.
    updateItem();
}

MenuBarFreeSpace::~MenuBarFreeSpace() = default;

MenuBarFreeSpace* MenuBarFreeSpace::create(QQmlEngine* engine, QJSEngine* js) {
    return SharedModels::create<MenuBarFreeSpace>(engine, js);
}

void MenuBarFreeSpace::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    // Listeners run before the setting is stored and before the item changes; they can rely on the
    // new shown_ but not yet on the other two.
    emit shownChanged();
    setShowMenuBarFreeSpace(options_.defaults, shown, monitor_);
    updateItem();
}

QString MenuBarFreeSpace::trayUnavailableText() const {
    return localizedText("Your desktop has no system tray, so the ring can't be shown.");
}

// Can be called repeatedly: an existing item is kept, not made anew. Without a tray there is no
// item, but the setting still decides about the monitor.
void MenuBarFreeSpace::updateItem() {
    if (shown_ && trayAvailable_) {
        if (!item_) {
            item_ = std::make_unique<FreeSpaceMenuBarItem>(monitor_, options_.actions);
        }
    } else {
        item_.reset();
    }
}

} // namespace dustmere::app

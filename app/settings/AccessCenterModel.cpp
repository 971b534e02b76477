/*
 * Keeps one state for notifications and one for opening at login in step with two services it
 * refers to but doesn't own. `refresh()` asks both, and their change signals lead to the same two
 * apply methods, which emit only when a state really differs. `start()` adds a refresh at each
 * activation of the application, until `stop()`.
 */
#include "settings/AccessCenterModel.h"

#include "core/TextTables.h"
#include "integration/DustmereLoginItem.h"
#include "settings/NotificationAuthorization.h"

#include <QGuiApplication>

namespace dustmere::app {

AccessCenterModel::AccessCenterModel(QObject* parent)
    : AccessCenterModel(NotificationAuthorization::shared(), DustmereLoginItem::shared(), parent) {}

// Both services are held by reference, so they must outlive the model.
AccessCenterModel::AccessCenterModel(NotificationAuthorization& notifications, DustmereLoginItem& loginItem,
                                     QObject* parent)
    : QObject(parent), notificationProbe_(notifications), loginItem_(loginItem) {
    connect(&notificationProbe_, &NotificationAuthorization::authorizedChanged, this,
            &AccessCenterModel::applyNotifications);
    connect(&loginItem_, &DustmereLoginItem::statusChanged, this, &AccessCenterModel::applyOpenAtLogin);
    // The error text has no signal of its own; its property is announced through
    // `openAtLoginChanged`.
    connect(&loginItem_, &DustmereLoginItem::errorChanged, this, &AccessCenterModel::openAtLoginChanged);
}

AccessCenterModel::~AccessCenterModel() { stop(); }

QString AccessCenterModel::openAtLoginError() const { return loginItem_.error(); }

void AccessCenterModel::start() {
    // The check comes before the early return, so starting again refreshes without adding a second
    // connection.
    refresh();
    if (activation_) {
        return;
    }
    activation_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            refresh();
        }
    });
    emit startedChanged();
}

void AccessCenterModel::stop() {
    if (!activation_) {
        return;
    }
    disconnect(activation_);
    // `isStarted()` reads this handle, so it is emptied before the change is announced.
    activation_ = {};
    emit startedChanged();
}

void AccessCenterModel::refresh() {
    // Set before the read, so that an answer arriving during the call already counts.
    askedNotifications_ = true;
    notificationProbe_.read();
    // The probe says only what changed: its last answer stands until then.
    applyNotifications();
    // The entry is one small file of the user's own: read at once.
    loginItem_.refreshStatus();
    applyOpenAtLogin();
}

// Neither state nor error is set here; both follow from the signals connected in the constructor.
void AccessCenterModel::turnOnOpenAtLogin() { loginItem_.setEnabled(true); }

void AccessCenterModel::applyNotifications() {
    // No answer yet leaves the state alone, so it stays Checking at first. An answer of false is
    // an answer and gives Missing.
    if (!askedNotifications_ || !notificationProbe_.authorized()) {
        return;
    }
    const State state = *notificationProbe_.authorized() ? State::Granted : State::Missing;
    if (state != notifications_) {
        notifications_ = state;
        emit notificationsChanged();
    }
}

void AccessCenterModel::applyOpenAtLogin() {
    // Nothing to ask anyone: without the entry, opening at login was never chosen.
    const State state = loginItem_.isEnabled() ? State::Granted : State::NotAsked;
    if (state != openAtLogin_) {
        openAtLogin_ = state;
        emit openAtLoginChanged();
    }
}

QString AccessCenterModel::statusTitle(State state) {
    switch (state) {
    case State::Granted: return localizedText("Granted");
    case State::Missing: return localizedText("Not granted");
    case State::NotAsked: return localizedText("Not asked yet");
    case State::Checking: return localizedText("Checking…");
    }
    // Reached only with a value outside the enum. Leaving out a default case lets compilers warn
    // when a new state isn't handled.
    return {};
}

QString AccessCenterModel::statusSymbol(State state) {
    switch (state) {
    case State::Granted: return QStringLiteral("checkmark.circle.fill");
    case State::Missing: return QStringLiteral("exclamationmark.circle.fill");
    case State::NotAsked: return QStringLiteral("circle.dashed");
    case State::Checking: return QStringLiteral("ellipsis.circle");
    }
    return {};
}

} // namespace dustmere::app

#pragma once

#include <QObject>

#include <optional>

namespace dustmere::app {

// Whether the desktop can show Dustmere's notifications, for the onboarding
// and access screens. Linux asks no permission: notifications can be posted
// when a notification server is on the session bus.
class NotificationAuthorization : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    static NotificationAuthorization& shared();

    // Asks the session bus without waiting for the answer.
    void read();
    // Nothing until an answer came.
    std::optional<bool> authorized() const { return authorized_; }

signals:
    void authorizedChanged();

private:
    std::optional<bool> authorized_;
};

// The start-up's step: reads the authorisation in the background.
void readNotificationAuthorization();

} // namespace dustmere::app

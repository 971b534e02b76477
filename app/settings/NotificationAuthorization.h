#pragma once

#include <QObject>

#include <cstdint>
#include <optional>

namespace dustmere::app {

// Whether the desktop can show Dustmere's notifications, for the onboarding
// and access screens. Linux asks no permission: notifications can be posted
// when a notification service is on the session bus, running or ready to be
// started by the bus. Nothing here ever prompts or waits.
class NotificationAuthorization : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    static NotificationAuthorization& shared();

    // Asks the session bus without waiting for the answer; an answer that
    // arrives after a newer question's is dropped.
    void read();
    // Nothing until an answer came.
    std::optional<bool> authorized() const { return authorized_; }

signals:
    // Only when the answer differs from the one known.
    void authorizedChanged();

private:
    void publish(uint64_t question, bool authorized);

    std::optional<bool> authorized_;
    uint64_t questions_ = 0;
};

// The start-up's step: reads the authorisation in the background.
void readNotificationAuthorization();

} // namespace dustmere::app

#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace dustmere::test {

// A session bus of the test's own: a dbus-daemon started for it, whose
// address replaces DBUS_SESSION_BUS_ADDRESS while it lives, so nothing the
// test does reaches the user's session. Make it before anything connects to
// a bus (before the Qt application in Qt tests).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when dbus-daemon could not be started.
    bool isRunning() const { return daemon_ > 0; }
    const std::string& address() const { return address_; }

private:
    pid_t daemon_ = -1;
    std::string address_;
    std::optional<std::string> savedAddress_;
};

// Makes this process the subreaper of what the bus starts (gvfs daemons, for
// `gio`), so that they are not left behind; call first thing in main.
void adoptBusDaemons();
// Reaps those daemons once the bus is gone.
void reapBusDaemons();

} // namespace dustmere::test

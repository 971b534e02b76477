#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

namespace dustmere::app {

// Whether a call that arrived on `bus` comes from a program of this user,
// as the bus daemon knows the caller. A session bus admits only its user's
// programs, but one set up otherwise must not let others drive the program.
bool isCallFromThisUser(const QDBusConnection& bus, const QDBusMessage& call);

} // namespace dustmere::app

/*
 * Asks the bus daemon, in a blocking call, for the uid behind the sender's name; no interface,
 * sender or valid reply means false.
 */
#include "platform/BusCaller.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <unistd.h>

namespace dustmere::app {

bool isCallFromThisUser(const QDBusConnection& bus, const QDBusMessage& call) {
    if (!bus.interface() || call.service().isEmpty()) {
        return false;
    }
    const QDBusReply<uint> uid = bus.interface()->serviceUid(call.service());
    return uid.isValid() && uid.value() == ::getuid();
}

} // namespace dustmere::app

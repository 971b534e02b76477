#pragma once

#include <QObject>

namespace dustmere::app {

// Points `held` at `source` and moves `receiver`'s connections from the
// object held before to it: `watch` makes them, once `held` is the new one.
// False, and nothing done, when `held` already was `source`.
template <class Held, class Source, class Watch>
bool follow(Held& held, Source* source, QObject* receiver, Watch&& watch) {
    if (held == source) {
        return false;
    }
    if (held) {
        QObject::disconnect(held, nullptr, receiver, nullptr);
    }
    held = source;
    if (held) {
        watch();
    }
    return true;
}

} // namespace dustmere::app

/*
 * Rings the bell over the application's own X11 connection and returns quietly when there is none.
 */
#include "core/SystemBeep.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace dustmere::app {

void systemBeep() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_bell(x11->connection(), 0); // 0: the user's own bell volume
    // xcb buffers requests, so without a flush the bell could sound late.
    xcb_flush(x11->connection());
}

} // namespace dustmere::app

/*
 * Follows a newly set application model; the signal and hook run only when follow() returns true.
 */
#include "collector/AppModelClient.h"

#include "core/AppModel.h"
#include "core/Follow.h"

namespace dustmere::app {

void AppModelClient::setApp(AppModel* app) {
    if (!follow(app_, app, this, [this] { watch(*app_); })) {
        return;
    }
    emit appChanged();
    appDidChange();
}

} // namespace dustmere::app

#include "collector/AppModelClient.h"

#include "core/AppModel.h"

namespace dustmere::app {

void AppModelClient::setApp(AppModel* app) {
    if (app == app_) {
        return;
    }
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = app;
    if (app) {
        watch(*app);
    }
    emit appChanged();
    appDidChange();
}

} // namespace dustmere::app

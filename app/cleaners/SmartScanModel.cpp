#include "cleaners/SmartScanModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

SmartScanModel* SmartScanModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<SmartScanModel>(engine, js); }

} // namespace dustmere::app

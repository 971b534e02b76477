#include "cleaners/QuickCleanModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

QuickCleanModel* QuickCleanModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<QuickCleanModel>(engine, js); }

} // namespace dustmere::app

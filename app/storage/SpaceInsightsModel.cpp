/*
 * Leaves providing the QML singleton to SharedModels, handing it both engine pointers unchanged.
 */
#include "storage/SpaceInsightsModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

SpaceInsightsModel* SpaceInsightsModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<SpaceInsightsModel>(engine, js); }

} // namespace dustmere::app

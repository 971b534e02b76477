#include "devjunk/DeveloperJunkModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

DeveloperJunkModel* DeveloperJunkModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<DeveloperJunkModel>(engine, js); }

} // namespace dustmere::app

#include "uninstall/UninstallerModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

UninstallerModel* UninstallerModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<UninstallerModel>(engine, js); }

} // namespace dustmere::app

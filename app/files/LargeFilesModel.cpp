#include "files/LargeFilesModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

LargeFilesModel* LargeFilesModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<LargeFilesModel>(engine, js); }

} // namespace dustmere::app

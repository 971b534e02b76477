/*
 * Answers QML's request for the singleton by passing it to SharedModels::create.
 */
#include "duplicates/DuplicatesModel.h"

#include "core/SharedModels.h"

namespace dustmere::app {

DuplicatesModel* DuplicatesModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<DuplicatesModel>(engine, js); }

} // namespace dustmere::app

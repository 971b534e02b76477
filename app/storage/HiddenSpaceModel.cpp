/*
 * Gives C++ and QML the same hidden-space model: create() returns the shared() instance through
 * keptByCpp.
 */
#include "storage/HiddenSpaceModel.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

HiddenSpaceModel& HiddenSpaceModel::shared() { return applicationShared<HiddenSpaceModel>(); }

HiddenSpaceModel* HiddenSpaceModel::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

} // namespace dustmere::app

#pragma once

#include <QObject>

namespace dustmere::app {

namespace MapModes {
Q_NAMESPACE
// How the map is drawn: rings around a hub, or nested rectangles. The app's
// model, its stored setting and the map item all use this one type.
enum class MapMode { sunburst, treemap };
Q_ENUM_NS(MapMode)
} // namespace MapModes

using MapMode = MapModes::MapMode;

} // namespace dustmere::app

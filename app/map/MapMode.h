#pragma once

namespace dustmere::app {

// How the map is drawn: rings around a hub, or nested rectangles. The order
// matches the app's stored mode, so a QML binding can pass one for the other.
enum class MapMode { sunburst, treemap };

} // namespace dustmere::app

#pragma once

#include "map/CoverageRaster.h"
#include "map/MapDrawList.h"

#include <QTransform>

#include <cstdint>

namespace dustmere::app {

// Whether every table of the shade has the same number of entries, at least one.
bool isWholeRingShade(const MapRingShade& shade);

// The raster's shape blended in a ring shade's colours, at `opacity` / 256:
// each pixel's colour read from the shade's tables at its centre's angle
// and, across the zones, in proportion to the part of the pixel's height
// around its distance that lies in each. `toMap` goes from a pixel's
// corner to the map's points, where a pixel is `pixel` points high. The
// shade must be whole.
void blendRingShade(CoverageRaster& raster, const CoverageRaster::Pixels& pixels, const MapRingShade& shade,
                    const QTransform& toMap, double pixel, uint32_t opacity);

} // namespace dustmere::app

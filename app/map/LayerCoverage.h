#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace dustmere::app {

// The parts of a premultiplied layer that hold anything: bands of
// `bandRows` rows, each cut to the columns its pixels reach, with a pixel to
// spare all round (a layer drawn scaled and smoothed blends each pixel into
// its neighbours). Bands with nothing in reach are left out, and neighbours
// that reach the same columns are one rectangle. What lies outside is zero,
// which blending over anything leaves as it was: a renderer that draws only
// these parts draws the same picture, without sampling and blending the
// empty rest (the corners around a sunburst's disc, a third of the layer).
std::vector<QRect> layerCoverage(const QImage& layer, int bandRows = 16);

} // namespace dustmere::app

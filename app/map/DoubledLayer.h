#pragma once

#include <QImage>
#include <QSize>

namespace dustmere::app {

// A layer painted at half the resolution, brought to the full one before the
// scene graph sees it: the software renderer's own smoothing of a scaled
// picture costs several times as much, on every frame. Each new pixel blends
// the nearest half-resolution pixel three to one with its neighbour on
// either axis (bilinear sampling at exactly twice the size), each blend
// rounded as the processor's byte average rounds.
//
// `half` and the result are premultiplied ARGB32; the result has `pixels`
// (at most twice `half` on each side) and is painted into `reuse` when that
// has the size and no one else holds it.
QImage doubledLayer(const QImage& half, QSize pixels, QImage reuse);

} // namespace dustmere::app

#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <limits>
#include <vector>

namespace korvel {

// Runs closer than this are always one part: each band is cut to the
// columns from its first drawn pixel to its last, and only the ends of each
// row are read (a picture full in its middle, as a map's disc, is not
// read there).
inline constexpr int joinWholeRows = std::numeric_limits<int>::max();

// The parts of a premultiplied picture that hold anything, for a renderer
// that blends every pixel of what it is given: bands of `bandRows` rows,
// each cut into the runs of columns its pixels reach, with a pixel to spare
// all round (a picture drawn smoothed blends each pixel into its
// neighbours). Runs closer than `joinGap` columns are one part; bands with
// the same runs are one part. What lies outside is zero, which blending over
// anything leaves as it was: a shadow's empty inside and far margin, the
// corners around a sunburst's disc.
std::vector<QRect> pictureCoverage(const QImage& picture, int bandRows = 8, int joinGap = 16);

// Calls `body(0)` … `body(count − 1)`, each once, in any order and on any
// threads, and returns once all have returned.
using ForEachBand = std::function<void(int count, const std::function<void(int)>& body)>;

// The same, each band read by a call of `forEach`: a large picture's bands
// read side by side on several threads.
std::vector<QRect> pictureCoverage(const QImage& picture, int bandRows, int joinGap, const ForEachBand& forEach);

} // namespace korvel

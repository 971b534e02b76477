#include "PictureCoverage.h"

#include <algorithm>
#include <cstdint>

namespace korvel {

std::vector<QRect> pictureCoverage(const QImage& picture, int bandRows, int joinGap) {
    std::vector<QRect> parts;
    if (picture.isNull() || picture.depth() != 32 || bandRows < 1) {
        return parts;
    }
    const int width = picture.width();
    const int height = picture.height();
    // Whether a column holds anything in the rows of a band and the row on either side.
    std::vector<char> used(static_cast<std::size_t>(width));
    std::vector<QRect> previous; // the last band's parts, to be made taller
    for (int top = 0; top < height; top += bandRows) {
        const int bottom = std::min(top + bandRows, height);
        std::fill(used.begin(), used.end(), 0);
        for (int y = std::max(top - 1, 0); y < std::min(bottom + 1, height); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                used[std::size_t(x)] |= row[x] != 0;
            }
        }
        std::vector<QRect> band;
        for (int x = 0; x < width; ++x) {
            if (!used[std::size_t(x)]) {
                continue;
            }
            int end = x + 1;
            while (end < width && used[std::size_t(end)]) {
                ++end;
            }
            const int left = std::max(x - 1, 0);
            const int right = std::min(end, width - 1); // the column after the run
            if (!band.empty() && left - band.back().right() - 1 < joinGap) {
                band.back().setRight(right);
            } else {
                band.emplace_back(QPoint(left, top), QPoint(right, bottom - 1));
            }
            x = end;
        }
        // A band cut as the one above it extends that one's parts.
        const bool same = band.size() == previous.size() &&
                          std::equal(band.begin(), band.end(), previous.begin(), [](const QRect& a, const QRect& b) {
                              return a.left() == b.left() && a.right() == b.right();
                          });
        if (same && !band.empty() && parts.back().bottom() + 1 == top) {
            for (std::size_t i = 0; i < band.size(); ++i) {
                parts[parts.size() - band.size() + i].setBottom(bottom - 1);
            }
        } else {
            parts.insert(parts.end(), band.begin(), band.end());
        }
        previous = std::move(band);
    }
    return parts;
}

} // namespace korvel

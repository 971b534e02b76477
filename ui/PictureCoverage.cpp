#include "PictureCoverage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace korvel {
namespace {

// Eight pixels at a time while they are all zero: empty margins are most of
// what is read.
bool eightBlank(const uint32_t* pixels) {
    uint64_t words[4];
    std::memcpy(words, pixels, sizeof(words));
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

// The columns [begin, end) of a row from its first to its last pixel that
// is not zero; begin == end when there is none.
std::pair<int, int> drawnSpan(const uint32_t* row, int width) {
    int begin = 0;
    while (begin + 8 <= width && eightBlank(row + begin)) {
        begin += 8;
    }
    while (begin < width && row[begin] == 0) {
        ++begin;
    }
    if (begin == width) {
        return {width, width};
    }
    int end = width;
    while (end - 8 >= begin && eightBlank(row + end - 8)) {
        end -= 8;
    }
    while (row[end - 1] == 0) {
        --end;
    }
    return {begin, end};
}

const uint32_t* rowOf(const QImage& picture, int y) { return reinterpret_cast<const uint32_t*>(picture.constScanLine(y)); }

// The runs [begin, end) of columns drawn in rows [first, last), each far
// from the next by `joinGap` columns or more.
std::vector<std::pair<int, int>> drawnRuns(const QImage& picture, int first, int last, int joinGap,
                                           std::vector<char>& used) {
    const int width = picture.width();
    std::vector<std::pair<int, int>> runs;
    if (joinGap == joinWholeRows) {
        int begin = width;
        int end = 0;
        for (int y = first; y < last; ++y) {
            const auto [rowBegin, rowEnd] = drawnSpan(rowOf(picture, y), width);
            if (rowBegin < rowEnd) {
                begin = std::min(begin, rowBegin);
                end = std::max(end, rowEnd);
            }
        }
        if (begin < end) {
            runs.emplace_back(begin, end);
        }
        return runs;
    }
    std::fill(used.begin(), used.end(), 0);
    for (int y = first; y < last; ++y) {
        const uint32_t* row = rowOf(picture, y);
        for (int x = 0; x < width; ++x) {
            used[std::size_t(x)] |= row[x] != 0;
        }
    }
    for (int x = 0; x < width; ++x) {
        if (!used[std::size_t(x)]) {
            continue;
        }
        int end = x + 1;
        while (end < width && used[std::size_t(end)]) {
            ++end;
        }
        // Measured between the parts, each with its pixel to spare.
        if (!runs.empty() && (x - 1) - runs.back().second - 1 < joinGap) {
            runs.back().second = end;
        } else {
            runs.emplace_back(x, end);
        }
        x = end;
    }
    return runs;
}

} // namespace

std::vector<QRect> pictureCoverage(const QImage& picture, int bandRows, int joinGap) {
    return pictureCoverage(picture, bandRows, joinGap, [](int count, const std::function<void(int)>& body) {
        for (int index = 0; index < count; ++index) {
            body(index);
        }
    });
}

std::vector<QRect> pictureCoverage(const QImage& picture, int bandRows, int joinGap, const ForEachBand& forEach) {
    std::vector<QRect> parts;
    if (picture.isNull() || picture.depth() != 32 || bandRows < 1) {
        return parts;
    }
    const int width = picture.width();
    const int height = picture.height();
    const int count = (height + bandRows - 1) / bandRows;
    // Each band's parts, found apart from the others.
    std::vector<std::vector<QRect>> bands(static_cast<std::size_t>(count));
    forEach(count, [&](int index) {
        const int top = index * bandRows;
        const int bottom = std::min(top + bandRows, height);
        std::vector<char> used(joinGap == joinWholeRows ? 0 : static_cast<std::size_t>(width));
        // The rows just above and below reach into the band when smoothed.
        std::vector<QRect>& band = bands[static_cast<std::size_t>(index)];
        for (const auto& [begin, end] : drawnRuns(picture, std::max(top - 1, 0), std::min(bottom + 1, height), joinGap, used)) {
            band.emplace_back(QPoint(std::max(begin - 1, 0), top), QPoint(std::min(end, width - 1), bottom - 1));
        }
    });
    const std::vector<QRect>* previous = nullptr; // the last band's parts, to be made taller
    for (const std::vector<QRect>& band : bands) {
        // A band cut as the one above it extends that one's parts.
        const bool same = previous && band.size() == previous->size() &&
                          std::equal(band.begin(), band.end(), previous->begin(), [](const QRect& a, const QRect& b) {
                              return a.left() == b.left() && a.right() == b.right();
                          });
        if (same && !band.empty()) {
            for (std::size_t i = 0; i < band.size(); ++i) {
                parts[parts.size() - band.size() + i].setBottom(band[i].bottom());
            }
        } else {
            parts.insert(parts.end(), band.begin(), band.end());
        }
        previous = &band;
    }
    return parts;
}

} // namespace korvel

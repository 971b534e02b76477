#include "map/LayerCoverage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dustmere::app {
namespace {

// The columns [begin, end) of a row from its first to its last pixel that
// is not zero; begin == end when there is none.
struct Span {
    int begin = 0;
    int end = 0;
};

// Eight pixels at a time while they are all zero: the empty corners are
// most of what is read.
bool eightBlank(const uint32_t* pixels) {
    uint64_t words[4];
    std::memcpy(words, pixels, sizeof(words));
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

Span drawnSpan(const uint32_t* row, int width) {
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

} // namespace

std::vector<QRect> layerCoverage(const QImage& layer, int bandRows) {
    std::vector<QRect> parts;
    if (layer.isNull() || layer.depth() != 32 || bandRows < 1) {
        return parts;
    }
    const int width = layer.width();
    const int height = layer.height();
    std::vector<Span> spans(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        spans[static_cast<size_t>(y)] = drawnSpan(reinterpret_cast<const uint32_t*>(layer.constScanLine(y)), width);
    }
    for (int top = 0; top < height; top += bandRows) {
        const int bottom = std::min(top + bandRows, height);
        // The rows just above and below reach into the band when smoothed.
        int begin = width;
        int end = 0;
        for (int y = std::max(top - 1, 0); y < std::min(bottom + 1, height); ++y) {
            const Span span = spans[static_cast<size_t>(y)];
            if (span.begin < span.end) {
                begin = std::min(begin, span.begin);
                end = std::max(end, span.end);
            }
        }
        if (begin >= end) {
            continue;
        }
        const QRect part(QPoint(std::max(begin - 1, 0), top), QPoint(std::min(end, width - 1), bottom - 1));
        if (!parts.empty() && parts.back().left() == part.left() && parts.back().right() == part.right() &&
            parts.back().bottom() + 1 == part.top()) {
            parts.back().setBottom(part.bottom());
        } else {
            parts.push_back(part);
        }
    }
    return parts;
}

} // namespace dustmere::app

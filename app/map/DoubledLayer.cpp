#include "map/DoubledLayer.h"

#include "map/PaintThreads.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dustmere::app {
namespace {

// Byte by byte, (a + b + 1) / 2: what one instruction does for 16 bytes at a time.
inline void averageBytes(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>((a[i] + b[i] + 1) >> 1);
    }
}

// Three parts of `near` to one of `far`, as two averages.
inline void threeToOne(const uint8_t* near, const uint8_t* far, uint8_t* scratch, uint8_t* out, size_t count) {
    averageBytes(near, far, scratch, count);
    averageBytes(near, scratch, out, count);
}

// The rows [first, last) of the doubled picture.
void doubleRows(const QImage& half, uchar* bits, qsizetype bytesPerLine, int fullWidth, int first, int last) {
    const int width = half.width();
    const auto bytes = static_cast<size_t>(width) * 4;
    // The row blended down the picture, padded by one pixel either side so
    // that the pixels at the edges blend with themselves.
    std::vector<uint8_t> column((static_cast<size_t>(width) + 2) * 4);
    std::vector<uint8_t> scratch(bytes);
    std::vector<uint8_t> left(bytes);
    std::vector<uint8_t> right(bytes);
    uint8_t* row = column.data() + 4;
    for (int y = first; y < last; ++y) {
        const int source = std::min(y / 2, half.height() - 1);
        const int neighbour = std::clamp(y % 2 == 0 ? source - 1 : source + 1, 0, half.height() - 1);
        threeToOne(half.constScanLine(source), half.constScanLine(neighbour), scratch.data(), row, bytes);
        std::copy_n(row, 4, row - 4);
        std::copy_n(row + bytes - 4, 4, row + bytes);
        // The left pixel of each pair leans towards the pixel before, the right one towards the pixel after.
        threeToOne(row, row - 4, scratch.data(), left.data(), bytes);
        threeToOne(row, row + 4, scratch.data(), right.data(), bytes);
        const auto* leftPixels = reinterpret_cast<const uint32_t*>(left.data());
        const auto* rightPixels = reinterpret_cast<const uint32_t*>(right.data());
        auto* out = reinterpret_cast<uint32_t*>(bits + bytesPerLine * y);
        const int pairs = fullWidth / 2;
        for (int x = 0; x < pairs; ++x) {
            out[2 * x] = leftPixels[x];
            out[2 * x + 1] = rightPixels[x];
        }
        if (fullWidth % 2 != 0) {
            out[fullWidth - 1] = leftPixels[pairs];
        }
    }
}

} // namespace

QImage doubledLayer(const QImage& half, QSize pixels, QImage reuse) {
    if (half.isNull() || pixels.isEmpty() || half.format() != QImage::Format_ARGB32_Premultiplied) {
        return {};
    }
    pixels = pixels.boundedTo(half.size() * 2);
    QImage full = reuse.size() == pixels && reuse.isDetached() && reuse.format() == half.format()
                      ? std::move(reuse)
                      : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Taken once, before the threads start; each task writes rows of its own.
    uchar* bits = full.bits();
    const qsizetype bytesPerLine = full.bytesPerLine();
    constexpr int rowsATask = 64;
    const int tasks = (pixels.height() + rowsATask - 1) / rowsATask;
    forEachOnPaintThreads(tasks, [&](int task) {
        doubleRows(half, bits, bytesPerLine, pixels.width(), task * rowsATask,
                   std::min(pixels.height(), (task + 1) * rowsATask));
    });
    return full;
}

} // namespace dustmere::app

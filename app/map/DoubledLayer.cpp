#include "map/DoubledLayer.h"

#include "map/PaintThreads.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dustmere::app {
namespace {

// Byte by byte, (a + b + 1) / 2: what one instruction does for 16 bytes at a time.
inline uint8_t average(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }

// Three parts of `near` to one of `far`, as two averages.
inline uint8_t threeToOne(uint8_t near, uint8_t far) { return average(near, average(near, far)); }
#if defined(__x86_64__)
inline __m128i threeToOne(__m128i near, __m128i far) { return _mm_avg_epu8(near, _mm_avg_epu8(near, far)); }

inline __m128i load(const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
#endif

// One row of the doubled picture from the half-resolution row it lies on
// (`near`) and the one it leans towards (`far`), `width` pixels each; `row`
// holds width + 2 pixels, the first and last padding.
void doubleRow(const uint8_t* near, const uint8_t* far, int width, uint8_t* row, uint32_t* out, int fullWidth) {
    // The row blended down the picture, padded by one pixel either side so
    // that the pixels at the edges blend with themselves.
    const auto bytes = static_cast<size_t>(width) * 4;
    uint8_t* blended = row + 4;
    size_t i = 0;
#if defined(__x86_64__)
    for (; i + 16 <= bytes; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blended + i), threeToOne(load(near + i), load(far + i)));
    }
#endif
    for (; i < bytes; ++i) {
        blended[i] = threeToOne(near[i], far[i]);
    }
    std::copy_n(blended, 4, row);
    std::copy_n(blended + bytes - 4, 4, blended + bytes);
    // The left pixel of each pair leans towards the pixel before, the right
    // one towards the pixel after: four pairs at a time, side by side.
    const int pairs = fullWidth / 2;
    int x = 0;
#if defined(__x86_64__)
    // A row that starts on 16 bytes is written past the caches: the picture
    // is larger than they are, and a store that misses them first reads in
    // what it overwrites. (A row of an odd width may start anywhere.)
    const bool aligned = reinterpret_cast<uintptr_t>(out) % 16 == 0;
    for (; x + 4 <= pairs; x += 4) {
        const uint8_t* at = blended + static_cast<size_t>(x) * 4;
        const __m128i pixels = load(at);
        const __m128i left = threeToOne(pixels, load(at - 4));
        const __m128i right = threeToOne(pixels, load(at + 4));
        auto* into = reinterpret_cast<__m128i*>(out + 2 * x);
        if (aligned) {
            _mm_stream_si128(into, _mm_unpacklo_epi32(left, right));
            _mm_stream_si128(into + 1, _mm_unpackhi_epi32(left, right));
        } else {
            _mm_storeu_si128(into, _mm_unpacklo_epi32(left, right));
            _mm_storeu_si128(into + 1, _mm_unpackhi_epi32(left, right));
        }
    }
#endif
    const auto lean = [&](int pixel, int towards, int into) {
        const uint8_t* at = blended + static_cast<ptrdiff_t>(pixel) * 4;
        auto* bytesOut = reinterpret_cast<uint8_t*>(out + into);
        for (int channel = 0; channel < 4; ++channel) {
            bytesOut[channel] = threeToOne(at[channel], at[towards * 4 + channel]);
        }
    };
    for (; x < pairs; ++x) {
        lean(x, -1, 2 * x);
        lean(x, 1, 2 * x + 1);
    }
    if (fullWidth % 2 != 0) {
        lean(pairs, -1, fullWidth - 1);
    }
}

// The rows [first, last) of the doubled picture.
void doubleRows(const QImage& half, uchar* bits, qsizetype bytesPerLine, int fullWidth, int first, int last) {
    std::vector<uint8_t> row((static_cast<size_t>(half.width()) + 2) * 4);
    for (int y = first; y < last; ++y) {
        const int source = std::min(y / 2, half.height() - 1);
        const int neighbour = std::clamp(y % 2 == 0 ? source - 1 : source + 1, 0, half.height() - 1);
        doubleRow(half.constScanLine(source), half.constScanLine(neighbour), half.width(), row.data(),
                  reinterpret_cast<uint32_t*>(bits + bytesPerLine * y), fullWidth);
    }
#if defined(__x86_64__)
    _mm_sfence(); // the rows written past the caches, seen by the thread that waits for them
#endif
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

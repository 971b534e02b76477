#include "map/RingShadeBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dustmere::app {
namespace {

// Four lanes of floats, and of their bits.
using RingFloats = float __attribute__((vector_size(16)));
using RingLanes = int32_t __attribute__((vector_size(16)));

RingFloats ringSelect(RingLanes mask, RingFloats yes, RingFloats no) {
    return reinterpret_cast<RingFloats>((mask & reinterpret_cast<RingLanes>(yes)) |
                                        (~mask & reinterpret_cast<RingLanes>(no)));
}

// atan2(y, x) of four points, within 2e-6 radians (a thousandth of a pixel
// at the map's largest radius), at a fraction of the cost of std::atan2.
RingFloats ringAtan2(RingFloats y, RingFloats x) {
    const RingLanes magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const RingFloats ax = reinterpret_cast<RingFloats>(reinterpret_cast<RingLanes>(x) & magnitude);
    const RingFloats ay = reinterpret_cast<RingFloats>(reinterpret_cast<RingLanes>(y) & magnitude);
    const RingLanes steep = ay > ax;
    const RingFloats zero = {};
    const RingFloats big = ringSelect(steep, ay, ax);
    const RingFloats a = ringSelect(big > zero, ringSelect(steep, ax, ay) / big, zero);
    const RingFloats s = a * a;
    RingFloats angle =
        a * (0.99997726f + s * (-0.33262347f + s * (0.19354346f + s * (-0.11643287f + s * (0.05265332f + s * -0.01172120f)))));
    constexpr auto half = static_cast<float>(std::numbers::pi / 2);
    constexpr auto whole = static_cast<float>(std::numbers::pi);
    angle = ringSelect(steep, half - angle, angle);
    angle = ringSelect(x < zero, whole - angle, angle);
    return ringSelect(y < zero, -angle, angle);
}

#if defined(__x86_64__)
// ringAtan2() of eight points, each by the same steps.
[[gnu::target("avx2")]] __m256 ringAtan2Eight(__m256 y, __m256 x) {
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 ax = _mm256_and_ps(x, magnitude);
    const __m256 ay = _mm256_and_ps(y, magnitude);
    const __m256 steep = _mm256_cmp_ps(ay, ax, _CMP_GT_OQ);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 big = _mm256_blendv_ps(ax, ay, steep);
    const __m256 a = _mm256_and_ps(_mm256_cmp_ps(big, zero, _CMP_GT_OQ),
                                   _mm256_div_ps(_mm256_blendv_ps(ay, ax, steep), big));
    const __m256 s = _mm256_mul_ps(a, a);
    __m256 sum = _mm256_mul_ps(s, _mm256_set1_ps(-0.01172120f));
    for (const float term : {0.05265332f, -0.11643287f, 0.19354346f, -0.33262347f}) {
        sum = _mm256_mul_ps(s, _mm256_add_ps(_mm256_set1_ps(term), sum));
    }
    __m256 angle = _mm256_mul_ps(a, _mm256_add_ps(_mm256_set1_ps(0.99997726f), sum));
    constexpr auto half = static_cast<float>(std::numbers::pi / 2);
    constexpr auto whole = static_cast<float>(std::numbers::pi);
    angle = _mm256_blendv_ps(angle, _mm256_sub_ps(_mm256_set1_ps(half), angle), steep);
    angle = _mm256_blendv_ps(angle, _mm256_sub_ps(_mm256_set1_ps(whole), angle), _mm256_cmp_ps(x, zero, _CMP_LT_OQ));
    return _mm256_blendv_ps(angle, _mm256_xor_ps(angle, _mm256_set1_ps(-0.0f)), _mm256_cmp_ps(y, zero, _CMP_LT_OQ));
}
#endif

// Reads a ring shade's colours along a row of pixels, `pixel` points high.
class RingLookup {
public:
    // `toMap`: from a pixel's corner to the map's points.
    RingLookup(const MapRingShade& shade, const QTransform& toMap, double pixel)
        : shade_(shade), toMap_(toMap), lastEntry_(shade.middle.size() - 1),
          last_(static_cast<float>(lastEntry_)), half_(pixel / 2) {
        // Turned so that the middle of the strip lies at twelve o'clock: a
        // strip never crosses it then, nor the pixels at its ends.
        const double middle = shade.firstAngle + static_cast<double>(lastEntry_) * shade.step / 2;
        cos_ = std::cos(middle);
        sin_ = std::sin(middle);
        perStep_ = static_cast<float>(1 / shade.step);
        fromMiddle_ = last_ / 2;
        const std::array<double, 6>& r = shade.radii;
        const double inside = r[2] + half_;
        const double outside = r[3] - half_;
        middleFrom_ = static_cast<float>(inside * inside);
        middleTo_ = outside > inside ? static_cast<float>(outside * outside) : -1.0f;
        middleStart_ = static_cast<float>(r[2]);
        perMiddle_ = r[3] > r[2] ? static_cast<float>(1 / (r[3] - r[2])) : 0;
    }

    // The colours of `count` pixels (at most `longestRow`) from (x, y).
    static constexpr int longestRow = 64;
    void row(int x, int y, int count, QRgb* colors) const {
        const Row from = rowAt(x, y);
        Samples samples;
        const int sampleCount = (count - 1) / sampleEvery + 2;
        for (int j = 0; j < sampleCount; j += 4) {
            sampleFour(from, j, samples);
        }
        for (int i = 0; i < count; i += sampleEvery) {
            fourPixels(from, i, count, samples, colors);
        }
    }

#if defined(__x86_64__)
    // row()'s colours, eight lanes at a time where two groups of four side
    // by side would both take the vector path: each lane takes the same
    // float and integer steps as in row(), in other registers.
    [[gnu::target("avx2")]] void rowWide(int x, int y, int count, QRgb* colors) const {
        const Row from = rowAt(x, y);
        Samples samples;
        const int sampleCount = (count - 1) / sampleEvery + 2;
        for (int j = 0; j < sampleCount; j += 8) {
            sampleEight(from, j, samples);
        }
        for (int i = 0; i < count;) {
            if (i + sampleEvery < count && eightPixels(from, i, samples, colors)) {
                i += 2 * sampleEvery;
                continue;
            }
            fourPixels(from, i, count, samples, colors);
            i += sampleEvery;
        }
    }
#endif

#if defined(__x86_64__)
    // The colours of eight rows of one pixel each, the i-th at (xs[i],
    // ys[i]): each worked out as rowWide() works out a row of one pixel (its
    // own start in doubles, its two samples, the three pixels after it asked
    // whether they lie in the middle zone), the eight side by side.
    [[gnu::target("avx2")]] void eightAlone(const std::array<int32_t, 8>& xs, const std::array<int32_t, 8>& ys,
                                            QRgb* colors) const {
        const Row steps = rowAt(xs[0], ys[0]);
        __m128 acrossHalves[2];
        __m128 alongHalves[2];
        for (size_t half = 0; half < 2; ++half) {
            const __m256d x = _mm256_add_pd(
                _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xs.data() + 4 * half))),
                _mm256_set1_pd(0.5));
            const __m256d y = _mm256_add_pd(
                _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys.data() + 4 * half))),
                _mm256_set1_pd(0.5));
            const __m256d u = _mm256_sub_pd(
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(toMap_.m11()), x),
                                            _mm256_mul_pd(_mm256_set1_pd(toMap_.m21()), y)),
                              _mm256_set1_pd(toMap_.dx())),
                _mm256_set1_pd(shade_.center.x()));
            const __m256d v = _mm256_sub_pd(
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(toMap_.m12()), x),
                                            _mm256_mul_pd(_mm256_set1_pd(toMap_.m22()), y)),
                              _mm256_set1_pd(toMap_.dy())),
                _mm256_set1_pd(shade_.center.y()));
            const __m256d cos = _mm256_set1_pd(cos_);
            const __m256d sin = _mm256_set1_pd(sin_);
            acrossHalves[half] = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(u, cos), _mm256_mul_pd(v, sin)));
            alongHalves[half] = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(u, sin), _mm256_mul_pd(v, cos)));
        }
        const __m256 across = _mm256_set_m128(acrossHalves[1], acrossHalves[0]);
        const __m256 along = _mm256_set_m128(alongHalves[1], alongHalves[0]);
        const __m256 a = movedEight(across, 0, steps.acrossStep);
        const __m256 b = movedEight(along, 0, steps.alongStep);
        const __m256 perStep = _mm256_set1_ps(perStep_);
        const __m256 fromMiddle = _mm256_set1_ps(fromMiddle_);
        const __m256 before = _mm256_add_ps(_mm256_mul_ps(ringAtan2Eight(a, b), perStep), fromMiddle);
        const __m256 after =
            _mm256_add_ps(_mm256_mul_ps(ringAtan2Eight(movedEight(across, sampleEvery, steps.acrossStep),
                                                       movedEight(along, sampleEvery, steps.alongStep)),
                                        perStep),
                          fromMiddle);
        const __m256 distance = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b)));
        __m256 within = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        for (int lane = 0; lane < sampleEvery; ++lane) {
            const __m256 laneA = movedEight(across, static_cast<float>(lane), steps.acrossStep);
            const __m256 laneB = movedEight(along, static_cast<float>(lane), steps.alongStep);
            const __m256 squared = _mm256_add_ps(_mm256_mul_ps(laneA, laneA), _mm256_mul_ps(laneB, laneB));
            within = _mm256_and_ps(within, _mm256_and_ps(_mm256_cmp_ps(squared, _mm256_set1_ps(middleFrom_), _CMP_GE_OQ),
                                                         _mm256_cmp_ps(squared, _mm256_set1_ps(middleTo_), _CMP_LE_OQ)));
        }
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
        const __m256 jumps = _mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(after, before), magnitude),
                                           _mm256_set1_ps(last_ / 2), _CMP_GT_OQ);
        // A row of one pixel that takes fourPixels()'s vector path reads its
        // first lane: at its first sample, with nothing added towards the next.
        const int inMiddle = lastEntry_ == 0 ? 0 : _mm256_movemask_ps(_mm256_andnot_ps(jumps, within));
        if (inMiddle != 0) {
            middleEight(before, distance, colors);
        }
        if (inMiddle == 0xff) {
            return;
        }
        alignas(32) std::array<float, 8> as;
        alignas(32) std::array<float, 8> bs;
        alignas(32) std::array<float, 8> indices;
        _mm256_store_ps(as.data(), a);
        _mm256_store_ps(bs.data(), b);
        _mm256_store_ps(indices.data(), before);
        const int jumping = _mm256_movemask_ps(jumps);
        for (size_t i = 0; i < 8; ++i) {
            if ((jumping >> i) & 1) {
                indices[i] = static_cast<float>(std::atan2(as[i], bs[i])) * perStep_ + fromMiddle_;
            }
        }
        if (lastEntry_ == 0) {
            for (size_t i = 0; i < 8; ++i) {
                colors[i] = pixel(as[i], bs[i], indices[i]);
            }
            return;
        }
        alignas(32) std::array<QRgb, 8> alone;
        pixelEight(a, b, _mm256_load_ps(indices.data()), alone.data());
        for (size_t i = 0; i < 8; ++i) {
            if (!((inMiddle >> i) & 1)) {
                colors[i] = alone[i];
            }
        }
    }

    // pixel() of eight points, each by the same steps, the zones' shares
    // four lanes of doubles at a time. (Not for a shade of one entry.)
    [[gnu::target("avx2")]] void pixelEight(const __m256& a, const __m256& b, const __m256& unheld, QRgb* colors) const {
        const __m256 distance = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b)));
        const __m256 squared = _mm256_mul_ps(distance, distance);
        const int inMiddle =
            _mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(squared, _mm256_set1_ps(middleFrom_), _CMP_GE_OQ),
                                             _mm256_cmp_ps(squared, _mm256_set1_ps(middleTo_), _CMP_LE_OQ)));
        if (inMiddle == 0xff) {
            middleEight(unheld, distance, colors);
            return;
        }
        alignas(32) std::array<QRgb, 8> middle;
        if (inMiddle != 0) {
            middleEight(unheld, distance, middle.data());
        }
        acrossZonesEight(unheld, distance, colors);
        for (size_t i = 0; i < 8; ++i) {
            if ((inMiddle >> i) & 1) {
                colors[i] = middle[i];
            }
        }
    }

    // acrossZones() of eight pixels at `unheld` among the entries (before
    // pixel() holds it within them) and `distance` from the centre. The
    // zones a pixel does not reach add their share, 0, to each channel's
    // sum, which leaves it as it is.
    [[gnu::target("avx2")]] void acrossZonesEight(const __m256& unheld, const __m256& distance, QRgb* colors) const {
        const __m256 index = clampedEight(unheld, _mm256_setzero_ps(), _mm256_set1_ps(last_));
        const __m256i k = _mm256_cvttps_epi32(index);
        const __m256i toNext = _mm256_cvttps_epi32(_mm256_add_ps(
            _mm256_mul_ps(_mm256_sub_ps(index, _mm256_cvtepi32_ps(k)), _mm256_set1_ps(256)), _mm256_set1_ps(0.5f)));
        const __m256i next =
            _mm256_min_epi32(_mm256_add_epi32(k, _mm256_set1_epi32(1)), _mm256_set1_epi32(static_cast<int32_t>(lastEntry_)));
        const __m256i beyond = readEight(shade_.beyond, k, next, toNext);
        const __m256i rim = readEight(shade_.rim, k, next, toNext);
        const std::array<double, 6>& r = shade_.radii;
        alignas(32) std::array<float, 8> middleDistances;
        for (size_t half = 0; half < 2; ++half) {
            const __m256d d = _mm256_cvtps_pd(half == 0 ? _mm256_castps256_ps128(distance) : _mm256_extractf128_ps(distance, 1));
            const __m128 clamped = _mm256_cvtpd_ps(clampedFour(d, _mm256_set1_pd(r[2]), _mm256_set1_pd(r[3])));
            _mm_store_ps(middleDistances.data() + 4 * half, clamped);
        }
        alignas(32) std::array<QRgb, 8> middle;
        middleEight(index, _mm256_load_ps(middleDistances.data()), middle.data());
        const __m256i middleColors = _mm256_load_si256(reinterpret_cast<const __m256i*>(middle.data()));
        alignas(32) std::array<int32_t, 8> rounded[4];
        for (size_t half = 0; half < 2; ++half) {
            const __m256d d = _mm256_cvtps_pd(half == 0 ? _mm256_castps256_ps128(distance) : _mm256_extractf128_ps(distance, 1));
            const __m256d low = _mm256_sub_pd(d, _mm256_set1_pd(half_));
            const __m256d high = _mm256_add_pd(d, _mm256_set1_pd(half_));
            // within(from, to): max(0, min(high, to) − max(low, from)), asking as std::min and std::max do.
            __m256d parts[5];
            for (size_t zone = 0; zone < 5; ++zone) {
                const __m256d inside = _mm256_sub_pd(_mm256_min_pd(_mm256_set1_pd(r[zone + 1]), high),
                                                     _mm256_max_pd(_mm256_set1_pd(r[zone]), low));
                parts[zone] = _mm256_max_pd(inside, _mm256_setzero_pd());
            }
            const __m256d total =
                _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_add_pd(parts[0], parts[1]), parts[2]), parts[3]), parts[4]);
            const __m128i shown[5] = {halfOf(beyond, half), halfOf(rim, half), halfOf(middleColors, half),
                                      halfOf(rim, half), halfOf(beyond, half)};
            __m256d sums[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
            for (size_t zone = 0; zone < 5; ++zone) {
                const __m256d share = _mm256_div_pd(parts[zone], total);
                for (size_t channel = 0; channel < 4; ++channel) {
                    const __m128i value = _mm_and_si128(_mm_srli_epi32(shown[zone], channelShifts[channel]), _mm_set1_epi32(0xff));
                    sums[channel] = _mm256_add_pd(sums[channel], _mm256_mul_pd(_mm256_cvtepi32_pd(value), share));
                }
            }
            for (size_t channel = 0; channel < 4; ++channel) {
                const __m128i whole = _mm256_cvttpd_epi32(_mm256_add_pd(sums[channel], _mm256_set1_pd(0.5)));
                _mm_store_si128(reinterpret_cast<__m128i*>(rounded[channel].data() + 4 * half),
                                _mm_min_epi32(whole, _mm_set1_epi32(255)));
            }
            // A pixel in none of the zones shows what lies beyond.
            const __m256d none = _mm256_cmp_pd(total, _mm256_setzero_pd(), _CMP_NGT_UQ);
            const __m128i noneLanes = _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(none), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
            const __m128i mixed = _mm_or_si128(
                _mm_or_si128(_mm_slli_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(rounded[0].data() + 4 * half)), 16),
                             _mm_slli_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(rounded[1].data() + 4 * half)), 8)),
                _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(rounded[2].data() + 4 * half)),
                             _mm_slli_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(rounded[3].data() + 4 * half)), 24)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colors + 4 * half),
                             _mm_blendv_epi8(mixed, halfOf(beyond, half), noneLanes));
        }
    }

    // Shifts that bring red, green, blue and alpha to the lowest byte, as the
    // sums take them.
    static constexpr std::array<int, 4> channelShifts = {16, 8, 0, 24};

    [[gnu::target("avx2")]] static __m128i halfOf(__m256i lanes, size_t half) {
        return half == 0 ? _mm256_castsi256_si128(lanes) : _mm256_extracti128_si256(lanes, 1);
    }

    // Below `low` as low, above `high` as high, as std::clamp asks.
    [[gnu::target("avx2")]] static __m256d clampedFour(__m256d values, __m256d low, __m256d high) {
        const __m256d capped = _mm256_blendv_pd(values, high, _mm256_cmp_pd(high, values, _CMP_LT_OQ));
        return _mm256_blendv_pd(capped, low, _mm256_cmp_pd(values, low, _CMP_LT_OQ));
    }

    // read() of eight pixels: each between its entry `k` and `next`, `toward` / 256 towards the latter.
    [[gnu::target("avx2")]] static __m256i readEight(const std::vector<QRgb>& table, __m256i k, __m256i next,
                                                     __m256i toward) {
        const auto* entries = reinterpret_cast<const int*>(table.data());
        const __m256i from = _mm256_i32gather_epi32(entries, k, 4);
        const __m256i to = _mm256_i32gather_epi32(entries, next, 4);
        const __m256i away = _mm256_sub_epi32(_mm256_set1_epi32(256), toward);
        const __m256i mask = _mm256_set1_epi32(0x00ff00ff);
        const __m256i rounding = _mm256_set1_epi32(0x00800080);
        const __m256i redBlue = _mm256_and_si256(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(from, mask), away),
                                                                _mm256_mullo_epi32(_mm256_and_si256(to, mask), toward)),
                                               rounding),
                              8),
            mask);
        const __m256i alphaGreen = _mm256_and_si256(
            _mm256_add_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(from, 8), mask), away),
                                 _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(to, 8), mask), toward)),
                rounding),
            _mm256_set1_epi32(static_cast<int32_t>(0xff00ff00u)));
        return _mm256_or_si256(redBlue, alphaGreen);
    }
#endif

private:
    // Where a row starts, across and along the direction of the strip's
    // middle, and how far each pixel moves it.
    struct Row {
        float across;
        float along;
        float acrossStep;
        float alongStep;
    };
    Row rowAt(int x, int y) const {
        const double u = toMap_.m11() * (x + 0.5) + toMap_.m21() * (y + 0.5) + toMap_.dx() - shade_.center.x();
        const double v = toMap_.m12() * (x + 0.5) + toMap_.m22() * (y + 0.5) + toMap_.dy() - shade_.center.y();
        return {static_cast<float>(u * cos_ + v * sin_), static_cast<float>(u * sin_ - v * cos_),
                static_cast<float>(toMap_.m11() * cos_ + toMap_.m12() * sin_),
                static_cast<float>(toMap_.m11() * sin_ - toMap_.m12() * cos_)};
    }

    // The entry at every fourth pixel of a row, and at the one after the
    // last; between them the angle is as good as straight (a hundredth of
    // a pixel off at the innermost ring). Room for eight more than a row
    // needs, as they are worked out eight at a time.
    struct Samples {
        std::array<float, longestRow / 4 + 8> index;
        std::array<float, longestRow / 4 + 8> distance;
    };

    // The samples from the j-th on, four of them.
    void sampleFour(const Row& from, int j, Samples& samples) const {
        RingFloats at = {0, 1, 2, 3};
        at = (at + static_cast<float>(j)) * static_cast<float>(sampleEvery);
        const RingFloats y4 = from.across + at * from.acrossStep;
        const RingFloats x4 = from.along + at * from.alongStep;
        const RingFloats index = ringAtan2(y4, x4) * perStep_ + fromMiddle_;
        const RingFloats squared = y4 * y4 + x4 * x4;
        RingFloats distance = squared;
        for (int lane = 0; lane < 4; ++lane) {
            distance[lane] = std::sqrt(distance[lane]);
        }
        std::memcpy(samples.index.data() + j, &index, sizeof(index));
        std::memcpy(samples.distance.data() + j, &distance, sizeof(distance));
    }

    // The four pixels from the i-th (those before `count`), between two samples.
    [[gnu::always_inline]] void fourPixels(const Row& from, int i, int count, const Samples& samples, QRgb* colors) const {
        const RingFloats quarters = {0, 0.25f, 0.5f, 0.75f};
        const RingFloats lanes = {0, 1, 2, 3};
        const auto j = static_cast<size_t>(i / sampleEvery);
        const RingFloats offsets = lanes + static_cast<float>(i);
        const RingFloats a = from.across + offsets * from.acrossStep;
        const RingFloats b = from.along + offsets * from.alongStep;
        const RingFloats squared = a * a + b * b;
        const float before = samples.index[j];
        const float after = samples.index[j + 1];
        // Across the half turn opposite the strip's middle the angle
        // jumps, and only a pixel's own tells where it lies.
        const bool acrossTheJump = std::abs(after - before) > last_ / 2;
        if (lastEntry_ == 0 || acrossTheJump || !allWithin(squared, middleFrom_, middleTo_)) {
            for (int lane = 0; lane < sampleEvery && i + lane < count; ++lane) {
                const float index = acrossTheJump ? static_cast<float>(std::atan2(a[lane], b[lane])) * perStep_ + fromMiddle_
                                                  : before + (after - before) * quarters[lane];
                colors[i + lane] = pixel(a[lane], b[lane], index);
            }
            return;
        }
        RingFloats index = before + (after - before) * quarters;
        const RingFloats zero = {};
        const RingFloats most = {last_, last_, last_, last_};
        index = ringSelect(index < zero, zero, ringSelect(index > most, most, index));
        const RingLanes k = __builtin_convertvector(index, RingLanes);
        const RingLanes toNext =
            __builtin_convertvector((index - __builtin_convertvector(k, RingFloats)) * 256.0f + 0.5f, RingLanes);
        const float* distances = samples.distance.data();
        RingFloats outward = (distances[j] + (distances[j + 1] - distances[j]) * quarters - middleStart_) * perMiddle_;
        const RingFloats one = {1, 1, 1, 1};
        outward = ringSelect(outward < zero, zero, ringSelect(outward > one, one, outward));
        const RingLanes outwardParts = __builtin_convertvector(outward * 256.0f + 0.5f, RingLanes);
        // The last entry is read as the next of the one before it, whole:
        // each pixel then reads its two entries as one pair of pairs.
        const RingLanes atLast = k > static_cast<int32_t>(lastEntry_ - 1);
        const RingLanes first = (atLast & static_cast<int32_t>(lastEntry_ - 1)) | (~atLast & k);
        const RingLanes towardNext = (atLast & 256) | (~atLast & toNext);
        const coverage::FourPixels spread = coverage::spreadOverHalves(reinterpret_cast<coverage::FourPixels>(towardNext));
        const MapRingShade::MiddleEntry* middle = shade_.middle.data();
        const std::array<coverage::HalfChannels, 4> ends = {
            mixedAlong(middle + first[0], __builtin_shufflevector(spread, spread, 0, 0, 0, 0)),
            mixedAlong(middle + first[1], __builtin_shufflevector(spread, spread, 1, 1, 1, 1)),
            mixedAlong(middle + first[2], __builtin_shufflevector(spread, spread, 2, 2, 2, 2)),
            mixedAlong(middle + first[3], __builtin_shufflevector(spread, spread, 3, 3, 3, 3))};
        const coverage::WidePixels outwards = coverage::factorsOf(reinterpret_cast<coverage::FourPixels>(outwardParts));
        const coverage::FourPixels mixed = coverage::narrowed(
            {mixedOutward(ends[0], ends[1], outwards.low), mixedOutward(ends[2], ends[3], outwards.high)});
        std::memcpy(colors + i, &mixed, sizeof(mixed));
    }

#if defined(__x86_64__)
    // sampleFour() for eight samples.
    [[gnu::target("avx2")]] void sampleEight(const Row& from, int j, Samples& samples) const {
        const __m256 at = _mm256_mul_ps(_mm256_add_ps(_mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7),
                                                      _mm256_set1_ps(static_cast<float>(j))),
                                        _mm256_set1_ps(static_cast<float>(sampleEvery)));
        const __m256 y8 = _mm256_add_ps(_mm256_set1_ps(from.across), _mm256_mul_ps(at, _mm256_set1_ps(from.acrossStep)));
        const __m256 x8 = _mm256_add_ps(_mm256_set1_ps(from.along), _mm256_mul_ps(at, _mm256_set1_ps(from.alongStep)));
        const __m256 index =
            _mm256_add_ps(_mm256_mul_ps(ringAtan2Eight(y8, x8), _mm256_set1_ps(perStep_)), _mm256_set1_ps(fromMiddle_));
        const __m256 squared = _mm256_add_ps(_mm256_mul_ps(y8, y8), _mm256_mul_ps(x8, x8));
        _mm256_storeu_ps(samples.index.data() + j, index);
        _mm256_storeu_ps(samples.distance.data() + j, _mm256_sqrt_ps(squared));
    }

    // fourPixels() for the eight pixels from the i-th, all before the row's
    // end, when both groups of four take its vector path; false, with
    // nothing written, when one of them does not.
    [[gnu::target("avx2")]] bool eightPixels(const Row& from, int i, const Samples& samples, QRgb* colors) const {
        const auto j = static_cast<size_t>(i / sampleEvery);
        const float first = samples.index[j];
        const float second = samples.index[j + 1];
        const float third = samples.index[j + 2];
        if (lastEntry_ == 0 || std::abs(second - first) > last_ / 2 || std::abs(third - second) > last_ / 2) {
            return false;
        }
        const __m256 offsets =
            _mm256_add_ps(_mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_ps(static_cast<float>(i)));
        const __m256 a = _mm256_add_ps(_mm256_set1_ps(from.across), _mm256_mul_ps(offsets, _mm256_set1_ps(from.acrossStep)));
        const __m256 b = _mm256_add_ps(_mm256_set1_ps(from.along), _mm256_mul_ps(offsets, _mm256_set1_ps(from.alongStep)));
        const __m256 squared = _mm256_add_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
        const __m256 within = _mm256_and_ps(_mm256_cmp_ps(squared, _mm256_set1_ps(middleFrom_), _CMP_GE_OQ),
                                            _mm256_cmp_ps(squared, _mm256_set1_ps(middleTo_), _CMP_LE_OQ));
        if (_mm256_movemask_ps(within) != 0xff) {
            return false;
        }
        // Each group of four between its own two samples.
        const __m256 quarters = _mm256_setr_ps(0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f);
        const __m256 before = _mm256_setr_m128(_mm_set1_ps(first), _mm_set1_ps(second));
        const __m256 after = _mm256_setr_m128(_mm_set1_ps(second), _mm_set1_ps(third));
        const float* distances = samples.distance.data();
        const __m256 inner = _mm256_setr_m128(_mm_set1_ps(distances[j]), _mm_set1_ps(distances[j + 1]));
        const __m256 outer = _mm256_setr_m128(_mm_set1_ps(distances[j + 1]), _mm_set1_ps(distances[j + 2]));
        middleEight(_mm256_add_ps(before, _mm256_mul_ps(_mm256_sub_ps(after, before), quarters)),
                    _mm256_add_ps(inner, _mm256_mul_ps(_mm256_sub_ps(outer, inner), quarters)), colors + i);
        return true;
    }

    // The colours of eight pixels in the middle zone, at `index` among the
    // entries (before it is held within them) and `distance` from the centre.
    [[gnu::target("avx2")]] void middleEight(const __m256& unheld, const __m256& distance, QRgb* colors) const {
        const __m256 zero = _mm256_setzero_ps();
        const __m256 index = clampedEight(unheld, zero, _mm256_set1_ps(last_));
        const __m256i k = _mm256_cvttps_epi32(index);
        const __m256i toNext = _mm256_cvttps_epi32(_mm256_add_ps(
            _mm256_mul_ps(_mm256_sub_ps(index, _mm256_cvtepi32_ps(k)), _mm256_set1_ps(256)), _mm256_set1_ps(0.5f)));
        const __m256 outward = clampedEight(
            _mm256_mul_ps(_mm256_sub_ps(distance, _mm256_set1_ps(middleStart_)), _mm256_set1_ps(perMiddle_)), zero,
            _mm256_set1_ps(1));
        const __m256i outwardParts =
            _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(outward, _mm256_set1_ps(256)), _mm256_set1_ps(0.5f)));
        // The last entry read as the next of the one before it, whole.
        const __m256i beforeLast = _mm256_set1_epi32(static_cast<int32_t>(lastEntry_ - 1));
        const __m256i atLast = _mm256_cmpgt_epi32(k, beforeLast);
        alignas(32) std::array<int32_t, 8> entries;
        _mm256_store_si256(reinterpret_cast<__m256i*>(entries.data()), _mm256_blendv_epi8(k, beforeLast, atLast));
        const __m256i towardNext = _mm256_blendv_epi8(toNext, _mm256_set1_epi32(256), atLast);
        // Each lane's part in both its halves: in all eight channels of the
        // pixel's inner and outer colour once spread over a half of 16 bytes.
        const __m256i towards = _mm256_or_si256(towardNext, _mm256_slli_epi32(towardNext, 16));
        const __m256i outwards = _mm256_or_si256(outwardParts, _mm256_slli_epi32(outwardParts, 16));
        const MapRingShade::MiddleEntry* middle = shade_.middle.data();
        const __m256i low = outwardFour(alongTwo(middle, entries.data(), towards, 0),
                                        alongTwo(middle, entries.data(), towards, 2), outwards, 0);
        const __m256i high = outwardFour(alongTwo(middle, entries.data(), towards, 4),
                                         alongTwo(middle, entries.data(), towards, 6), outwards, 4);
        // 0, 2, 4, 6 | 1, 3, 5, 7 back in order.
        const __m256i mixed =
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(colors), mixed);
    }

    // mixedAlong() of pixels `at` and `at` + 1, a half each: their colours at
    // the middle's inner and outer end.
    [[gnu::target("avx2")]] static __m256i alongTwo(const MapRingShade::MiddleEntry* middle, const int32_t* entries,
                                                    __m256i towards, int at) {
        const __m256i both = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(middle + entries[at]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(middle + entries[at + 1])), 1);
        const __m256i spread =
            _mm256_permutevar8x32_epi32(towards, _mm256_setr_epi32(at, at, at, at, at + 1, at + 1, at + 1, at + 1));
        return mixedEight(_mm256_unpacklo_epi8(both, _mm256_setzero_si256()),
                          _mm256_unpackhi_epi8(both, _mm256_setzero_si256()), spread);
    }

    // mixedOutward() of pixels `at`, `at` + 2 | `at` + 1, `at` + 3, from alongTwo()'s
    // of `at` and of `at` + 2: each from its inner towards its outer colour.
    [[gnu::target("avx2")]] static __m256i outwardFour(__m256i ends, __m256i moreEnds, __m256i outwards, int at) {
        const __m256i spread = _mm256_permutevar8x32_epi32(
            outwards, _mm256_setr_epi32(at, at, at + 2, at + 2, at + 1, at + 1, at + 3, at + 3));
        return mixedEight(_mm256_unpacklo_epi64(ends, moreEnds), _mm256_unpackhi_epi64(ends, moreEnds), spread);
    }

    // `start` moved `at` pixels along a row, each `step` long.
    [[gnu::target("avx2")]] static __m256 movedEight(const __m256& start, float at, float step) {
        return _mm256_add_ps(start, _mm256_mul_ps(_mm256_set1_ps(at), _mm256_set1_ps(step)));
    }

    // Below `low` as low, above `high` as high, as ringSelect() clamps.
    [[gnu::target("avx2")]] static __m256 clampedEight(__m256 values, __m256 low, __m256 high) {
        const __m256 capped = _mm256_blendv_ps(values, high, _mm256_cmp_ps(values, high, _CMP_GT_OQ));
        return _mm256_blendv_ps(capped, low, _mm256_cmp_ps(values, low, _CMP_LT_OQ));
    }

    // From `from` towards `to` by `toward` / 256 in each 16-bit channel, rounded as between() does.
    [[gnu::target("avx2")]] static __m256i mixedEight(__m256i from, __m256i to, __m256i toward) {
        const __m256i away = _mm256_sub_epi16(_mm256_set1_epi16(256), toward);
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(from, away), _mm256_mullo_epi16(to, toward)),
                                             _mm256_set1_epi16(128));
        return _mm256_srli_epi16(sum, 8);
    }
#endif

    // One pixel at (a, b) across and along the strip's middle, at `index` among the entries.
    QRgb pixel(float a, float b, float index) const {
        index = std::min(std::max(index, 0.0f), last_);
        const auto k = static_cast<size_t>(static_cast<int>(index));
        const Entry at{k, std::min(k + 1, lastEntry_), static_cast<uint32_t>((index - static_cast<float>(k)) * 256 + 0.5f)};
        const float distance = std::sqrt(a * a + b * b);
        return distance * distance >= middleFrom_ && distance * distance <= middleTo_ ? middleAt(at, distance)
                                                                                      : acrossZones(at, distance);
    }

    // Whether all four lie from `low` to `high`.
    static bool allWithin(RingFloats values, float low, float high) {
        RingLanes within = (values >= low) & (values <= high);
        within &= __builtin_shufflevector(within, within, 2, 3, 0, 1);
        within &= __builtin_shufflevector(within, within, 1, 0, 3, 2);
        return within[0] != 0;
    }

    // A pixel's colours at the middle's inner and outer end, in 16-bit
    // channels: each between its entry from `pair` and the next, `toward`
    // / 256 (in every channel) towards the next, rounded as between() does.
    static coverage::HalfChannels mixedAlong(const MapRingShade::MiddleEntry* pair, coverage::FourPixels toward) {
        coverage::FourPixels both; // inner and outer, then the next entry's
        std::memcpy(&both, pair, sizeof(both));
        const coverage::WidePixels wide = coverage::widened(both);
        const auto towards = reinterpret_cast<coverage::HalfChannels>(toward);
        return (wide.low * (256 - towards) + wide.high * towards + 128) >> 8;
    }

    // Two pixels' colours from mixedAlong(), each from its inner towards
    // its outer by its own part of `outwards` / 256, rounded as between().
    static coverage::HalfChannels mixedOutward(coverage::HalfChannels one, coverage::HalfChannels other,
                                               coverage::HalfChannels outwards) {
        using Halves = uint64_t __attribute__((vector_size(16)));
        const auto inner = reinterpret_cast<coverage::HalfChannels>(
            __builtin_shufflevector(reinterpret_cast<Halves>(one), reinterpret_cast<Halves>(other), 0, 2));
        const auto outer = reinterpret_cast<coverage::HalfChannels>(
            __builtin_shufflevector(reinterpret_cast<Halves>(one), reinterpret_cast<Halves>(other), 1, 3));
        return (inner * (256 - outwards) + outer * outwards + 128) >> 8;
    }

    // Two neighbouring entries, and how far towards the next one.
    struct Entry {
        size_t k;
        size_t next;
        uint32_t toNext;
    };

    // From one colour towards the other by `toward` / 256, each channel rounded.
    static QRgb between(QRgb from, QRgb to, uint32_t toward) {
        const uint32_t away = 256 - toward;
        const uint32_t redBlue =
            (((from & 0x00ff00ffu) * away + (to & 0x00ff00ffu) * toward + 0x00800080u) >> 8) & 0x00ff00ffu;
        const uint32_t alphaGreen =
            (((from >> 8) & 0x00ff00ffu) * away + ((to >> 8) & 0x00ff00ffu) * toward + 0x00800080u) & 0xff00ff00u;
        return redBlue | alphaGreen;
    }

    static QRgb read(const std::vector<QRgb>& table, const Entry& at) {
        return between(table[at.k], table[at.next], at.toNext);
    }

    QRgb middleAt(const Entry& at, float distance) const {
        const float outward = std::clamp((distance - middleStart_) * perMiddle_, 0.0f, 1.0f);
        const MapRingShade::MiddleEntry& here = shade_.middle[at.k];
        const MapRingShade::MiddleEntry& next = shade_.middle[at.next];
        return between(between(here[0], next[0], at.toNext), between(here[1], next[1], at.toNext),
                       static_cast<uint32_t>(outward * 256 + 0.5f));
    }

    // A pixel near the edges of the ring, where the zones meet: each in
    // proportion to the part of the pixel's height in it.
    QRgb acrossZones(const Entry& at, float distance) const {
        const double low = distance - half_;
        const double high = distance + half_;
        const std::array<double, 6>& r = shade_.radii;
        auto within = [&](double from, double to) { return std::max(0.0, std::min(high, to) - std::max(low, from)); };
        const std::array<double, 5> parts = {within(r[0], r[1]), within(r[1], r[2]), within(r[2], r[3]),
                                             within(r[3], r[4]), within(r[4], r[5])};
        const double total = parts[0] + parts[1] + parts[2] + parts[3] + parts[4];
        if (!(total > 0)) {
            return read(shade_.beyond, at);
        }
        std::array<double, 4> sum{};
        for (size_t zone = 0; zone < parts.size(); ++zone) {
            if (!(parts[zone] > 0)) {
                continue;
            }
            QRgb shown = 0;
            switch (zone) {
            case 1:
            case 3: shown = read(shade_.rim, at); break;
            case 2: shown = middleAt(at, static_cast<float>(std::clamp<double>(distance, r[2], r[3]))); break;
            default: shown = read(shade_.beyond, at); break;
            }
            const double share = parts[zone] / total;
            sum[0] += qRed(shown) * share;
            sum[1] += qGreen(shown) * share;
            sum[2] += qBlue(shown) * share;
            sum[3] += qAlpha(shown) * share;
        }
        auto channel = [](double value) { return std::min(static_cast<int>(value + 0.5), 255); };
        return qRgba(channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3]));
    }

    static constexpr int sampleEvery = 4;
    const MapRingShade& shade_;
    QTransform toMap_;
    size_t lastEntry_;
    float last_;
    double half_;
    double cos_ = 1;
    double sin_ = 0;
    float perStep_ = 1;
    float fromMiddle_ = 0;
    float middleFrom_ = 0;
    float middleTo_ = 0;
    float middleStart_ = 0;
    float perMiddle_ = 0;
};

#if defined(__x86_64__)
// coverage::overRun() eight pixels at a time, with the same sums.
[[gnu::target("avx2")]] void overRunEight(QRgb* pixels, const QRgb* colors, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i sources = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colors + i));
        const __m256i alphas = _mm256_srli_epi32(sources, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, _mm256_set1_epi32(255))) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), sources);
            continue;
        }
        // Each pixel's 256 less its source's alpha, in both halves of its lane.
        const __m256i behind = _mm256_sub_epi32(_mm256_set1_epi32(256), alphas);
        const __m256i factors = _mm256_or_si256(behind, _mm256_slli_epi32(behind, 16));
        const __m256i shown = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, in 16-bit channels.
        const __m256i low = _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(shown, _mm256_setzero_si256()), _mm256_unpacklo_epi32(factors, factors)), 8);
        const __m256i high = _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(shown, _mm256_setzero_si256()), _mm256_unpackhi_epi32(factors, factors)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i),
                            _mm256_add_epi32(_mm256_packus_epi16(low, high), sources));
    }
    coverage::overRun(pixels + i, colors + i, count - i);
}
#endif

// A ring shade's colours blended over the shape's coverage, at `opacity` /
// 256: a row's colours worked out by `row`, then blended by `over`, as
// coverage::overRun() blends them. `alone(pixel, x, y, covered)` may take a
// run of one pixel, covered / 256, to blend it as they would.
template <typename Row, typename Over, typename Alone>
[[gnu::always_inline]] inline void blendRows(CoverageRaster& raster, const CoverageRaster::Pixels& pixels,
                                             uint32_t opacity, const Row& row, const Over& over, const Alone& alone) {
    raster.blend(pixels, [&](QRgb* run, int x, int count, int y, uint32_t amount) {
        const uint32_t covered = (amount * opacity + 128) >> 8;
        if (count == 1 && alone(run, x, y, covered)) {
            return;
        }
        std::array<QRgb, RingLookup::longestRow> colors;
        for (int done = 0; done < count;) {
            const int stretch = std::min(count - done, static_cast<int>(colors.size()));
            row(x + done, y, stretch, colors.data());
            if (covered < 256) {
                for (int i = 0; i < stretch; ++i) {
                    colors[static_cast<size_t>(i)] = coverage::scaled(colors[static_cast<size_t>(i)], covered);
                }
            }
            over(run + done, colors.data(), stretch);
            done += stretch;
        }
    });
}

#if defined(__x86_64__)
// Runs of one pixel (most of them along a ring's arcs, a pixel or two a
// row), gathered and worked out eight at a time (RingLookup::eightAlone)
// rather than each as a row of its own, then each blended as blendRows()
// blends a run. A shape's runs never share a pixel: blended later, a
// pixel still shows the same, once blendGathered() has blended the last.
class PixelsAlone {
public:
    explicit PixelsAlone(const RingLookup& lookup) : lookup_(lookup) {}

    [[gnu::target("avx2")]] void add(QRgb* pixel, int x, int y, uint32_t covered) {
        pixels_[count_] = pixel;
        xs_[count_] = x;
        ys_[count_] = y;
        covered_[count_] = covered;
        if (++count_ == pixels_.size()) {
            blendGathered();
        }
    }

    [[gnu::target("avx2")]] void blendGathered() {
        if (count_ == 0) {
            return;
        }
        // The lanes left over work out the first pixel's colour again.
        for (size_t i = count_; i < pixels_.size(); ++i) {
            xs_[i] = xs_[0];
            ys_[i] = ys_[0];
        }
        std::array<QRgb, 8> colors;
        lookup_.eightAlone(xs_, ys_, colors.data());
        for (size_t i = 0; i < count_; ++i) {
            const QRgb color = covered_[i] < 256 ? coverage::scaled(colors[i], covered_[i]) : colors[i];
            *pixels_[i] = coverage::over(color, *pixels_[i]);
        }
        count_ = 0;
    }

private:
    const RingLookup& lookup_;
    std::array<QRgb*, 8> pixels_{};
    std::array<int32_t, 8> xs_{};
    std::array<int32_t, 8> ys_{};
    std::array<uint32_t, 8> covered_{};
    size_t count_ = 0;
};
#endif

// Built whole for each processor, as the raster's own blend; the loader
// picks one. With AVX2 a row's pixels are worked out and blended eight at
// a time, and the same lanes' sums take fewer instructions (three
// operands, no copies to keep an operand). Either takes the same integer
// and float steps, to the same pixels: the float steps stay single
// multiplies and adds, as AVX2 alone fuses none.
#if defined(__x86_64__)
[[gnu::target("default"), gnu::flatten]] void blendRing(CoverageRaster& raster, const CoverageRaster::Pixels& pixels,
                                                        const RingLookup& lookup, uint32_t opacity) {
    blendRows(
        raster, pixels, opacity, [&](int x, int y, int count, QRgb* colors) { lookup.row(x, y, count, colors); },
        coverage::overRun, [](QRgb*, int, int, uint32_t) { return false; });
}

[[gnu::target("avx2"), gnu::flatten]] void blendRing(CoverageRaster& raster, const CoverageRaster::Pixels& pixels,
                                                     const RingLookup& lookup, uint32_t opacity) {
    PixelsAlone alone(lookup);
    blendRows(
        raster, pixels, opacity, [&](int x, int y, int count, QRgb* colors) { lookup.rowWide(x, y, count, colors); },
        [](QRgb* run, const QRgb* colors, int count) { overRunEight(run, colors, count); },
        [&](QRgb* pixel, int x, int y, uint32_t covered) {
            alone.add(pixel, x, y, covered);
            return true;
        });
    alone.blendGathered();
}
#else
[[gnu::flatten]] void blendRing(CoverageRaster& raster, const CoverageRaster::Pixels& pixels, const RingLookup& lookup,
                                uint32_t opacity) {
    blendRows(
        raster, pixels, opacity, [&](int x, int y, int count, QRgb* colors) { lookup.row(x, y, count, colors); },
        coverage::overRun, [](QRgb*, int, int, uint32_t) { return false; });
}
#endif

} // namespace

bool isWholeRingShade(const MapRingShade& shade) {
    const size_t entries = shade.middle.size();
    return entries > 0 && shade.beyond.size() == entries && shade.rim.size() == entries;
}

void blendRingShade(CoverageRaster& raster, const CoverageRaster::Pixels& pixels, const MapRingShade& shade,
                    const QTransform& toMap, double pixel, uint32_t opacity) {
    blendRing(raster, pixels, RingLookup(shade, toMap, pixel), opacity);
}

} // namespace dustmere::app

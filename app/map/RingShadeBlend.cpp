#include "map/RingShadeBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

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
        // Across and along the direction of the strip's middle.
        const double u = toMap_.m11() * (x + 0.5) + toMap_.m21() * (y + 0.5) + toMap_.dx() - shade_.center.x();
        const double v = toMap_.m12() * (x + 0.5) + toMap_.m22() * (y + 0.5) + toMap_.dy() - shade_.center.y();
        const auto across = static_cast<float>(u * cos_ + v * sin_);
        const auto along = static_cast<float>(u * sin_ - v * cos_);
        const auto acrossStep = static_cast<float>(toMap_.m11() * cos_ + toMap_.m12() * sin_);
        const auto alongStep = static_cast<float>(toMap_.m11() * sin_ - toMap_.m12() * cos_);
        // The entry at every fourth pixel, and at the one after the last;
        // between them the angle is as good as straight (a hundredth of a
        // pixel off at the innermost ring).
        std::array<float, longestRow / sampleEvery + 4> samples;
        std::array<float, longestRow / sampleEvery + 4> distances;
        const int sampleCount = (count - 1) / sampleEvery + 2;
        for (int j = 0; j < sampleCount; j += 4) {
            RingFloats at = {0, 1, 2, 3};
            at = (at + static_cast<float>(j)) * static_cast<float>(sampleEvery);
            const RingFloats y4 = across + at * acrossStep;
            const RingFloats x4 = along + at * alongStep;
            const RingFloats index = ringAtan2(y4, x4) * perStep_ + fromMiddle_;
            const RingFloats squared = y4 * y4 + x4 * x4;
            RingFloats distance = squared;
            for (int lane = 0; lane < 4; ++lane) {
                distance[lane] = std::sqrt(distance[lane]);
            }
            std::memcpy(samples.data() + j, &index, sizeof(index));
            std::memcpy(distances.data() + j, &distance, sizeof(distance));
        }
        const MapRingShade::MiddleEntry* middle = shade_.middle.data();
        const RingFloats quarters = {0, 0.25f, 0.5f, 0.75f};
        const RingFloats lanes = {0, 1, 2, 3};
        // Four pixels at a time, each group between two samples.
        for (int i = 0; i < count; i += sampleEvery) {
            const auto j = static_cast<size_t>(i / sampleEvery);
            const RingFloats offsets = lanes + static_cast<float>(i);
            const RingFloats a = across + offsets * acrossStep;
            const RingFloats b = along + offsets * alongStep;
            const RingFloats squared = a * a + b * b;
            const float before = samples[j];
            const float after = samples[j + 1];
            // Across the half turn opposite the strip's middle the angle
            // jumps, and only a pixel's own tells where it lies.
            const bool acrossTheJump = std::abs(after - before) > last_ / 2;
            if (lastEntry_ == 0 || acrossTheJump || !allWithin(squared, middleFrom_, middleTo_)) {
                for (int lane = 0; lane < sampleEvery && i + lane < count; ++lane) {
                    const float index = acrossTheJump ? static_cast<float>(std::atan2(a[lane], b[lane])) * perStep_ + fromMiddle_
                                                      : before + (after - before) * quarters[lane];
                    colors[i + lane] = pixel(a[lane], b[lane], index);
                }
                continue;
            }
            RingFloats index = before + (after - before) * quarters;
            const RingFloats zero = {};
            const RingFloats most = {last_, last_, last_, last_};
            index = ringSelect(index < zero, zero, ringSelect(index > most, most, index));
            const RingLanes k = __builtin_convertvector(index, RingLanes);
            const RingLanes toNext = __builtin_convertvector(
                (index - __builtin_convertvector(k, RingFloats)) * 256.0f + 0.5f, RingLanes);
            RingFloats outward = (distances[j] + (distances[j + 1] - distances[j]) * quarters - middleStart_) * perMiddle_;
            const RingFloats one = {1, 1, 1, 1};
            outward = ringSelect(outward < zero, zero, ringSelect(outward > one, one, outward));
            const RingLanes outwardParts = __builtin_convertvector(outward * 256.0f + 0.5f, RingLanes);
            // The last entry is read as the next of the one before it, whole:
            // each pixel then reads its two entries as one pair of pairs.
            const RingLanes atLast = k > static_cast<int32_t>(lastEntry_ - 1);
            const RingLanes first = (atLast & static_cast<int32_t>(lastEntry_ - 1)) | (~atLast & k);
            const RingLanes towardNext = (atLast & 256) | (~atLast & toNext);
            const coverage::FourPixels spread =
                coverage::spreadOverHalves(reinterpret_cast<coverage::FourPixels>(towardNext));
            const std::array<coverage::HalfChannels, 4> ends = {
                mixedAlong(middle + first[0], __builtin_shufflevector(spread, spread, 0, 0, 0, 0)),
                mixedAlong(middle + first[1], __builtin_shufflevector(spread, spread, 1, 1, 1, 1)),
                mixedAlong(middle + first[2], __builtin_shufflevector(spread, spread, 2, 2, 2, 2)),
                mixedAlong(middle + first[3], __builtin_shufflevector(spread, spread, 3, 3, 3, 3))};
            const coverage::WidePixels outwards =
                coverage::factorsOf(reinterpret_cast<coverage::FourPixels>(outwardParts));
            const coverage::FourPixels mixed = coverage::narrowed(
                {mixedOutward(ends[0], ends[1], outwards.low), mixedOutward(ends[2], ends[3], outwards.high)});
            std::memcpy(colors + i, &mixed, sizeof(mixed));
        }
    }

private:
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
#define DUSTMERE_RING_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define DUSTMERE_RING_CLONES
#endif

// A ring shade's colours blended over the shape's coverage, at `opacity` /
// 256. Built whole for each processor, as the raster's own blend: with
// AVX2 the same lanes' sums take fewer instructions (three operands, no
// copies to keep an operand), and the same integer and float steps give
// the same pixels. The float steps stay single multiplies and adds: AVX2
// alone fuses none.
DUSTMERE_RING_CLONES [[gnu::flatten]] void blendRing(CoverageRaster& raster, const CoverageRaster::Pixels& pixels,
                                                     const RingLookup& lookup, uint32_t opacity) {
    raster.blend(pixels, [&](QRgb* run, int x, int count, int y, uint32_t amount) {
        const uint32_t covered = (amount * opacity + 128) >> 8;
        std::array<QRgb, RingLookup::longestRow> colors;
        for (int done = 0; done < count;) {
            const int stretch = std::min(count - done, static_cast<int>(colors.size()));
            lookup.row(x + done, y, stretch, colors.data());
            if (covered < 256) {
                for (int i = 0; i < stretch; ++i) {
                    colors[static_cast<size_t>(i)] = coverage::scaled(colors[static_cast<size_t>(i)], covered);
                }
            }
            coverage::overRun(run + done, colors.data(), stretch);
            done += stretch;
        }
    });
}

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

#pragma once

#include <QFont>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace dustmere::app {

// The raster engine's tables between a colour channel and its linear
// light, for a gamma (as it blends text over opaque pixels).
struct GlyphGamma {
    explicit GlyphGamma(double gamma);
    double gamma;
    std::array<uint16_t, 255 * 16 + 1> toLinear{};
    std::array<uint16_t, 255 * 16 + 1> fromLinear{};
    // The same read as the engine reads them for 8-bit channels.
    std::array<uint16_t, 256> toLinear8{};
    std::array<uint8_t, 255 * 16 + 1> fromLinear8{};
};

// Whether the map's own glyph blit draws a font at a scale as QPainter
// does, and the gamma tables it blends with: found once for all the
// threads that draw labels. Each would find the same, and finding it draws
// hundreds of glyphs both ways.
class GlyphVerdicts {
public:
    struct Verdict {
        bool usable = false;
        bool gammaBlended = true; // the glyphs are blended in linear light over opaque pixels
        // For each 1/64 of a pixel across, the first fraction that draws the same glyphs.
        std::array<uint8_t, 64> fraction{};
    };
    struct Found {
        std::optional<Verdict> verdict;
        bool yoursToCheck = false; // none yet, and no other thread is finding it
    };

    // The verdict for `font` at the scale and gamma. Without one, the first
    // to ask finds it and records it; the others draw with QPainter meanwhile.
    Found find(const QFont& font, double m11, double m22, double gamma);
    void record(const QFont& font, double m11, double m22, double gamma, const Verdict& verdict);
    // The tables for `gamma`, made once for all the threads: thousands of powers.
    std::shared_ptr<const GlyphGamma> gammaFor(double gamma);

private:
    struct Entry {
        QFont font;
        double m11 = 1;
        double m22 = 1;
        double gamma = 0;
        std::optional<Verdict> verdict; // none while a thread finds it
    };
    Entry* entryFor(const QFont& font, double m11, double m22, double gamma);

    std::mutex mutex_;
    std::deque<Entry> entries_; // the oldest first
    std::shared_ptr<const GlyphGamma> gamma_;
    static constexpr size_t mostEntries = 64;
};

} // namespace dustmere::app

/*
 * Remembers a verdict for each pairing of font, scale and gamma, and keeps the tables for one
 * gamma at a time. The first find() of a pairing adds an entry without a verdict and returns true;
 * later calls return false, with no verdict until record() fills it in. One mutex guards the
 * entries and the shared tables.
 */
#include "map/GlyphVerdicts.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace dustmere::app {

GlyphGamma::GlyphGamma(double value) : gamma(value) {
    for (size_t i = 0; i < toLinear.size(); ++i) {
        const double at = static_cast<double>(i) / (255 * 16);
        // Inputs step in sixteenths of an 8-bit level and results in 1/256 of one, so full scale,
        // index 4080, gives 65280.
        toLinear[i] = static_cast<uint16_t>(qRound(std::pow(at, gamma) * (255 * 256)));
        fromLinear[i] = static_cast<uint16_t>(qRound(std::pow(at, 1 / gamma) * (255 * 256)));
        fromLinear8[i] = static_cast<uint8_t>(std::min((fromLinear[i] + 0x80) >> 8, 255));
    }
    for (size_t i = 0; i < toLinear8.size(); ++i) {
        const uint32_t v = toLinear[i << 4];
        // Stretches the range to all 16 bits: 65280 + 255 = 65535.
        toLinear8[i] = static_cast<uint16_t>(v + (v >> 8));
    }
}

// Call with mutex_ held, and use the pointer only under that lock.
GlyphVerdicts::Entry* GlyphVerdicts::entryFor(const QFont& font, double m11, double m22, double gamma) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.m11 == m11 && e.m22 == m22 && e.gamma == gamma && e.font == font;
    });
    return found != entries_.end() ? &*found : nullptr;
}

GlyphVerdicts::Found GlyphVerdicts::find(const QFont& font, double m11, double m22, double gamma) {
    const std::lock_guard lock(mutex_);
    if (const Entry* entry = entryFor(font, m11, m22, gamma)) {
        return {entry->verdict, false};
    }
    // The entry added first goes first, however recently it was found.
    if (entries_.size() == mostEntries) {
        entries_.pop_front();
    }
    entries_.push_back({font, m11, m22, gamma, std::nullopt});
    return {std::nullopt, true};
}

void GlyphVerdicts::record(const QFont& font, double m11, double m22, double gamma, const Verdict& verdict) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = entryFor(font, m11, m22, gamma)) {
        entry->verdict = verdict;
        return;
    }
    // The entry find() added may have been pushed out meanwhile, so the verdict is added anew.
    if (entries_.size() == mostEntries) {
        entries_.pop_front();
    }
    entries_.push_back({font, m11, m22, gamma, verdict});
}

std::shared_ptr<const GlyphGamma> GlyphVerdicts::gammaFor(double gamma) {
    {
        const std::lock_guard lock(mutex_);
        if (gamma_ && gamma_->gamma == gamma) {
            return gamma_;
        }
    }
    // Made unlocked: the other threads ask for verdicts meanwhile, and draw on.
    auto made = std::make_shared<const GlyphGamma>(gamma);
    const std::lock_guard lock(mutex_);
    // Another thread may have stored the same gamma meanwhile; its tables are then kept and
    // shared.
    if (!gamma_ || gamma_->gamma != gamma) {
        gamma_ = std::move(made);
    }
    return gamma_;
}

} // namespace dustmere::app

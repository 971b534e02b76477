/*
 * Turns the byte sizes of sections into widths, colours and texts, keeping no state between calls.
 * slices() comes first and sums the sizes per group; its result feeds bandWidths() for the bar and
 * legendSlices() for the legend. The caller measures the legend texts and hands those widths to
 * legendCount(). SizeGauge works apart from this, from a plain fraction.
 */
#include "devjunk/JunkSpectrum.h"

#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/Saturating.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace dustmere::app {
namespace {

// In the order of the groups.
constexpr std::array<QRgb, 8> junkGroupColors{0x7B6CF6, 0x3D9BEB, 0x2FCB6E, 0xF2B544,
                                              0xEE7D4B, 0x37B9C6, 0xE46FA8, 0x8A93A6};

} // namespace

// Looping over the groups on the outside fixes the order of the result, however the sections are
// ordered. A group that sums to 0 is dropped, so it takes up neither a band nor a gap.
std::vector<JunkSpectrum::Slice> JunkSpectrum::slices(const std::vector<DeveloperJunkSection>& sections) {
    std::vector<Slice> slices;
    for (Group group : DeveloperJunkLocation::allGroups) {
        int64_t size = 0;
        for (const DeveloperJunkSection& section : sections) {
            if (section.group == group) {
                size = saturatingAdd(size, section.totalSize());
            }
        }
        if (size > 0) {
            slices.push_back({group, size});
        }
    }
    return slices;
}

std::vector<double> JunkSpectrum::bandWidths(const std::vector<Slice>& slices, double width) {
    std::vector<double> widths(slices.size(), 0.0);
    if (slices.empty() || !(width > 0) || !std::isfinite(width)) {
        return widths;
    }
    const double room = std::max(width - bandSpacing * double(slices.size() - 1), 0.0);
    // Three bands in a width of 10 leave 10 - 2 * 2 = 6, less than the 9 their minimums need, so
    // each gets 2.
    if (minimumBandWidth * double(slices.size()) > room) {
        std::fill(widths.begin(), widths.end(), room / double(slices.size()));
        return widths;
    }
    double total = 0;
    for (const Slice& slice : slices) {
        total += double(slice.size);
    }
    // Keeps the division below defined when the given slices are all of size 0.
    total = std::max(total, 1.0);
    for (size_t i = 0; i < slices.size(); ++i) {
        widths[i] = std::max(double(slices[i].size) / total * width - 2, minimumBandWidth);
    }
    // Sizes 990 and 10 in a width of 100 start as 97 and 3 (raised from -1), 2 more than the 98 of
    // room, so the first is cut to 95.
    double excess = std::accumulate(widths.begin(), widths.end(), 0.0) - room;
    while (excess > 0) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        // A band gives up no more than what it has above the minimum; what is still in excess
        // comes from the next widest.
        const double cut = std::min(excess, *widest - minimumBandWidth);
        if (cut <= 0) {
            break;
        }
        *widest -= cut;
        excess -= cut;
    }
    return widths;
}

std::vector<JunkSpectrum::Slice> JunkSpectrum::legendSlices(const std::vector<Slice>& slices) {
    std::vector<Slice> sorted = slices;
    // The sort has to be stable, or groups of equal size could swap places.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Slice& a, const Slice& b) { return a.size > b.size; });
    sorted.resize(std::min(sorted.size(), size_t(maximumLegendEntries)));
    return sorted;
}

// Widths 50, 40 and 60 in 120: three need 150 + 20, two need 90 + 10, so the answer is 2. A single
// entry is returned without testing that it fits.
int JunkSpectrum::legendCount(double available, const std::vector<double>& entryWidths) {
    const int most = std::min(int(entryWidths.size()), maximumLegendEntries);
    for (int count = most; count > 1; --count) {
        const double needed =
            std::accumulate(entryWidths.begin(), entryWidths.begin() + count, 0.0) + legendSpacing * (count - 1);
        if (needed <= available) {
            return count;
        }
    }
    return std::min(most, 1);
}

QString JunkSpectrum::groupTitle(Group group) { return localizedKitText(title(group)); }

QColor JunkSpectrum::groupColor(Group group) {
    const auto index = static_cast<size_t>(group);
    // fromRgb ignores the alpha byte, so the table's colours are opaque though they are written
    // without one.
    return index < junkGroupColors.size() ? QColor::fromRgb(junkGroupColors[index]) : QColor(Qt::gray);
}

QString JunkSpectrum::bandTooltip(const Slice& slice) {
    return localizedText("%@: %@", {groupTitle(slice.group).toStdString(), ByteSize::string(slice.size)});
}

QString JunkSpectrum::legendText(const Slice& slice) {
    return localizedText("%@ %@", {groupTitle(slice.group).toStdString(), ByteSize::string(slice.size)});
}

// A share that is not a number fails both comparisons and leaves 0. The minimum applies last, so
// even a track of width 0 yields 2.
double SizeGauge::fillWidth(double fraction, double width) {
    const double track = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    double filled = 0;
    if (fraction >= 1) {
        filled = track;
    } else if (fraction > 0) {
        filled = fraction * track;
    }
    return std::max(filled, minimumFillWidth);
}

double SizeGauge::trackOpacity(bool increasedContrast) { return increasedContrast ? 0.35 : 0.15; }

} // namespace dustmere::app

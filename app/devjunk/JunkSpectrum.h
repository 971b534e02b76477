#pragma once

#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkSection.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace dustmere::app {

// How the Developer Junk header divides the measured junk among the groups:
// the bands of its bar, the legend of the largest groups, and the groups'
// titles and colours that the screen's headings share.
struct JunkSpectrum {
    using Group = DeveloperJunkLocation::Group;

    // One band of the bar.
    struct Slice {
        Group group = Group::xcode;
        int64_t size = 0;

        std::string_view id() const { return toString(group); }
        bool operator==(const Slice&) const = default;
    };

    static constexpr double barHeight = 14;
    static constexpr double bandSpacing = 2;
    static constexpr double minimumBandWidth = 3;
    static constexpr double legendSpacing = 10;
    static constexpr double legendEntrySpacing = 4;
    static constexpr double legendDotSize = 7;
    static constexpr int maximumLegendEntries = 4;

    // The groups that hold any bytes, in group order, each with the sum of
    // its sections (report-only items too; saturating).
    static std::vector<Slice> slices(const std::vector<DeveloperJunkSection>& sections);

    // Each band's width in a bar `width` wide: its share less 2, at least 3.
    // The bands and the gaps between them never take more than the bar: what
    // the minimums add is taken from the widest bands, and a bar too narrow
    // for every minimum shares what is left after the gaps equally.
    static std::vector<double> bandWidths(const std::vector<Slice>& slices, double width);

    // The slices the legend may name: the largest first, equal sizes in
    // group order, at most four.
    static std::vector<Slice> legendSlices(const std::vector<Slice>& slices);

    // How many of the legend's entries (each as wide as given, in order) to
    // show in `available`: the most that fit, down to one; none without
    // entries.
    static int legendCount(double available, const std::vector<double>& entryWidths);

    // The group's heading, through the Kit table.
    static QString groupTitle(Group group);
    static QColor groupColor(Group group);
    // "Xcode: 1.2 GB", a band's tooltip.
    static QString bandTooltip(const Slice& slice);
    // "Xcode 1.2 GB", a legend entry.
    static QString legendText(const Slice& slice);
};

// The short bar of a section row: one section's size against the largest.
struct SizeGauge {
    static constexpr double minimumFillWidth = 2;

    // The filled part's width in a track `width` wide: the share of it,
    // nothing for a negative share or one that is not a number, the whole
    // track from 1 up; never narrower than 2.
    static double fillWidth(double fraction, double width);
    // The track's opacity over the secondary colour.
    static double trackOpacity(bool increasedContrast);
};

} // namespace dustmere::app

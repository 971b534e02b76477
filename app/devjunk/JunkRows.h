#pragma once

#include "core/DisplayTexts.h"

#include "devjunk/DeveloperJunkSection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// Items of one section listed together: versions of one toolchain under a
// header, or one item alone.
struct JunkFamily {
    std::optional<std::string> name; // none for an item alone
    std::vector<DeveloperJunkItem> items;

    // The name; else the first item's path; empty without items.
    std::string id() const;
    int64_t size() const; // saturating
    bool hasSweepable() const;
};

// What a Developer Junk section row and its item rows decide.
struct JunkRows {
    // An opened section lists at most this many item rows.
    static constexpr size_t maximumItemRows = 200;

    // The families of a section's items: two or more sweepable items of one
    // family name together, every other item alone; those with something to
    // sweep first, then larger first, then by id.
    static std::vector<JunkFamily> families(const std::vector<DeveloperJunkItem>& items);
    static bool hasFamilies(const std::vector<DeveloperJunkItem>& items);

    // The groups that hold a section with items, the larger total first,
    // equal totals in group order.
    static std::vector<DeveloperJunkLocation::Group> orderedGroups(const std::vector<DeveloperJunkSection>& sections);
    // A group's sections with items, the larger first, equal ones as given.
    static std::vector<const DeveloperJunkSection*> sectionsIn(DeveloperJunkLocation::Group group,
                                                               const std::vector<DeveloperJunkSection>& sections);
    // The places that exist and hold nothing, as given.
    static std::vector<const DeveloperJunkSection*> emptySections(const std::vector<DeveloperJunkSection>& sections);
    // "1 other location checked · nothing to clean"; empty for none.
    static QString emptySectionsText(size_t count);

    // The section's share of the largest one; 0 when the largest is empty.
    static double gaugeFraction(int64_t size, int64_t largest);
    static int64_t largestSectionSize(const std::vector<DeveloperJunkSection>& sections);

    // The items a section's check box selects: not report-only, owner not
    // running, in order.
    static std::vector<DeveloperJunkItem> selectableItems(const DeveloperJunkSection& section,
                                                          const std::set<std::string>& running);
    static bool ownerIsRunning(const DeveloperJunkItem& item, const std::set<std::string>& running);

    // "Ollama is open", "Its app is open".
    static QString ownerOpenText(const DeveloperJunkItem& item);
    // "used 3 weeks ago", else "touched yesterday", else empty.
    static QString dateText(const DeveloperJunkItem& item, const DayClock& clock);
    // "Swift · 3 versions · 4.2 GB"
    static QString familyHeader(const JunkFamily& family);
    // "50 more"
    static QString moreText(size_t hidden);
    // Docker's disk image, which the pruning guide is about; the name
    // compared exactly.
    static bool isDockerDisk(const DeveloperJunkItem& item);
};

} // namespace dustmere::app

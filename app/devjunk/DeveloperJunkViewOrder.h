#pragma once

#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dustmere::app {

// How the Developer Junk screen groups and orders the published sections.
// Pure functions of the list; every sort is stable.
struct DeveloperJunkViewOrder {
    using Group = DeveloperJunkLocation::Group;
    using Sections = std::vector<DeveloperJunkSection>;

    // The groups that have a section with items, larger totals first, equal
    // totals in the groups' own order.
    static std::vector<Group> orderedGroups(const Sections& sections);
    // The group's sections that have items, larger totals first, equal
    // totals in published order.
    static std::vector<const DeveloperJunkSection*> sectionsIn(const Sections& sections, Group group);
    // The sections whose location is there but holds nothing, in published order.
    static std::vector<const DeveloperJunkSection*> emptySections(const Sections& sections);
    // The largest section total; 1 when there are no sections, so that a
    // fraction of it is never a division by zero.
    static int64_t largestSectionSize(const Sections& sections);
};

} // namespace dustmere::app

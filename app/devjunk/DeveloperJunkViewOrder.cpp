/*
 * Filters the published sections and sorts them by total size for display. The section lists
 * returned hold pointers into the caller's vector, so they must not outlive it or be used after it
 * changes.
 */
#include "devjunk/DeveloperJunkViewOrder.h"

#include "base/Saturating.h"

#include <algorithm>

namespace dustmere::app {

std::vector<DeveloperJunkViewOrder::Group> DeveloperJunkViewOrder::orderedGroups(const Sections& sections) {
    std::vector<std::pair<Group, int64_t>> shown;
    // Walking allGroups gives the starting order that the stable sort keeps for ties: totals of 5,
    // 9 and 5 come out as second, first, third.
    for (Group group : DeveloperJunkLocation::allGroups) {
        bool hasItems = false;
        int64_t total = 0;
        for (const DeveloperJunkSection& section : sections) {
            if (section.group == group && !section.items.empty()) {
                // Kept apart from the total so that a group whose items add up to 0 bytes is still
                // shown.
                hasItems = true;
                total = saturatingAdd(total, section.totalSize());
            }
        }
        if (hasItems) {
            shown.emplace_back(group, total);
        }
    }
    std::ranges::stable_sort(shown, [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<Group> groups;
    for (const auto& [group, total] : shown) {
        groups.push_back(group);
    }
    return groups;
}

std::vector<const DeveloperJunkSection*> DeveloperJunkViewOrder::sectionsIn(const Sections& sections, Group group) {
    std::vector<const DeveloperJunkSection*> found;
    for (const DeveloperJunkSection& section : sections) {
        if (section.group == group && !section.items.empty()) {
            found.push_back(&section);
        }
    }
    std::ranges::stable_sort(found, [](const DeveloperJunkSection* a, const DeveloperJunkSection* b) {
        return a->totalSize() > b->totalSize();
    });
    return found;
}

std::vector<const DeveloperJunkSection*> DeveloperJunkViewOrder::emptySections(const Sections& sections) {
    std::vector<const DeveloperJunkSection*> found;
    for (const DeveloperJunkSection& section : sections) {
        // A location that does not exist is left out, as it is not the same as one found empty.
        if (section.exists && section.items.empty()) {
            found.push_back(&section);
        }
    }
    return found;
}

int64_t DeveloperJunkViewOrder::largestSectionSize(const Sections& sections) {
    if (sections.empty()) {
        return 1;
    }
    int64_t largest = 0;
    for (const DeveloperJunkSection& section : sections) {
        largest = std::max(largest, section.totalSize());
    }
    return largest;
}

} // namespace dustmere::app

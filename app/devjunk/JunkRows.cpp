/*
 * Works out what a section and its items show: grouping, order, gauge shares, selectable items and
 * short texts. The functions depend on their arguments and the app catalog and keep nothing
 * between calls. Grouping and group order build on the smaller helpers here, so a change to what
 * counts as sweepable or shown carries through to them. Section lists are returned as pointers
 * into the caller's vector, which must stay unchanged while they are used.
 */
#include "devjunk/JunkRows.h"

#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "cleaners/CacheOwnership.h"
#include "devjunk/AIClutterCatalog.h"

#include <algorithm>
#include <map>

namespace dustmere::app {

// A named family and a lone item draw their ids from different sources, so giving a lone item a
// name would change its id from a path to that name.
std::string JunkFamily::id() const {
    if (name) {
        return *name;
    }
    return items.empty() ? std::string() : items.front().url;
}

int64_t JunkFamily::size() const {
    int64_t total = 0;
    for (const DeveloperJunkItem& item : items) {
        total = saturatingAdd(total, item.size);
    }
    return total;
}

// Families built by families() under a name hold no report-only items, so among its results only a
// lone item can answer false here.
bool JunkFamily::hasSweepable() const {
    return std::any_of(items.begin(), items.end(), [](const DeveloperJunkItem& item) { return !item.reportOnly; });
}

// Works in three passes: sort items into buckets by family name, turn each bucket of two or more
// into a family, then wrap what is left one by one. With two "Swift" items of 3 and 2 bytes and a
// lone item of 4, the result is Swift (5) and then the lone item (4).
std::vector<JunkFamily> JunkRows::families(const std::vector<DeveloperJunkItem>& items) {
    std::vector<std::string> names; // in order of first appearance
    std::map<std::string, std::vector<DeveloperJunkItem>> buckets;
    std::vector<DeveloperJunkItem> singles;
    for (const DeveloperJunkItem& item : items) {
        // Report-only items stay out of the buckets, so they neither add to a family's size nor
        // help it reach two members.
        if (item.family && !item.reportOnly) {
            // try_emplace leaves an existing bucket alone and reports whether it made a new one,
            // which is how each name enters the list once.
            auto [bucket, added] = buckets.try_emplace(*item.family);
            if (added) {
                names.push_back(*item.family);
            }
            bucket->second.push_back(item);
        } else {
            singles.push_back(item);
        }
    }
    std::vector<JunkFamily> families;
    for (const std::string& name : names) {
        std::vector<DeveloperJunkItem>& bucket = buckets[name];
        if (bucket.size() >= 2) {
            families.push_back({name, std::move(bucket)});
        } else {
            // A family of one gets no header; its item joins the singles and is later identified
            // by its path.
            singles.insert(singles.end(), bucket.begin(), bucket.end());
        }
    }
    for (DeveloperJunkItem& item : singles) {
        families.push_back({std::nullopt, {std::move(item)}});
    }
    // std::sort does not keep the order of equal elements, so the id decides ties and the rows
    // don't swap places between refreshes. Report-only rows sink below sweepable ones whatever
    // their size.
    std::sort(families.begin(), families.end(), [](const JunkFamily& a, const JunkFamily& b) {
        if (a.hasSweepable() != b.hasSweepable()) {
            return a.hasSweepable();
        }
        if (a.size() != b.size()) {
            return a.size() > b.size();
        }
        return a.id() < b.id();
    });
    return families;
}

// One item with a family name is enough, even if families() then finds no second member to put
// with it.
bool JunkRows::hasFamilies(const std::vector<DeveloperJunkItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const DeveloperJunkItem& item) { return item.family; });
}

std::vector<DeveloperJunkLocation::Group> JunkRows::orderedGroups(const std::vector<DeveloperJunkSection>& sections) {
    std::vector<std::pair<DeveloperJunkLocation::Group, int64_t>> totals;
    for (DeveloperJunkLocation::Group group : DeveloperJunkLocation::allGroups) {
        // Uses the same filter that later lists the sections, so a group returned here has at
        // least one section to show.
        const std::vector<const DeveloperJunkSection*> shown = sectionsIn(group, sections);
        if (shown.empty()) {
            continue;
        }
        int64_t total = 0;
        for (const DeveloperJunkSection* section : shown) {
            total = saturatingAdd(total, section->totalSize());
        }
        totals.emplace_back(group, total);
    }
    // The totals were collected in allGroups order, and a stable sort is what keeps that order for
    // equal sums.
    std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<DeveloperJunkLocation::Group> groups;
    for (const auto& [group, total] : totals) {
        groups.push_back(group);
    }
    return groups;
}

std::vector<const DeveloperJunkSection*> JunkRows::sectionsIn(DeveloperJunkLocation::Group group,
                                                              const std::vector<DeveloperJunkSection>& sections) {
    std::vector<const DeveloperJunkSection*> shown;
    for (const DeveloperJunkSection& section : sections) {
        if (section.group == group && !section.items.empty()) {
            shown.push_back(&section);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [](const DeveloperJunkSection* a, const DeveloperJunkSection* b) {
        return a->totalSize() > b->totalSize();
    });
    return shown;
}

std::vector<const DeveloperJunkSection*> JunkRows::emptySections(const std::vector<DeveloperJunkSection>& sections) {
    std::vector<const DeveloperJunkSection*> empty;
    for (const DeveloperJunkSection& section : sections) {
        if (section.exists && section.items.empty()) {
            empty.push_back(&section);
        }
    }
    return empty;
}

// Singular and plural are separate strings for translation: 3 gives "3 other locations checked ·
// nothing to clean".
QString JunkRows::emptySectionsText(size_t count) {
    if (count == 0) {
        return {};
    }
    return count == 1 ? localizedText("1 other location checked · nothing to clean")
                      : localizedText("%lld other locations checked · nothing to clean", {int64_t(count)});
}

// Guards the division when the largest section holds nothing. A section of 25 bytes beside a
// largest of 100 gives 0.25.
double JunkRows::gaugeFraction(int64_t size, int64_t largest) {
    return largest < 1 ? 0.0 : double(size) / double(largest);
}

int64_t JunkRows::largestSectionSize(const std::vector<DeveloperJunkSection>& sections) {
    int64_t largest = 0;
    for (const DeveloperJunkSection& section : sections) {
        largest = std::max(largest, section.totalSize());
    }
    return largest;
}

// An item without an owner is not held back by any running app.
bool JunkRows::ownerIsRunning(const DeveloperJunkItem& item, const std::set<std::string>& running) {
    return item.ownerBundleID && CacheOwnership::matches(*item.ownerBundleID, running);
}

// Returns copies, so the result stays valid after the section list is replaced.
std::vector<DeveloperJunkItem> JunkRows::selectableItems(const DeveloperJunkSection& section,
                                                         const std::set<std::string>& running) {
    std::vector<DeveloperJunkItem> items;
    for (const DeveloperJunkItem& item : section.items) {
        if (!item.reportOnly && !ownerIsRunning(item, running)) {
            items.push_back(item);
        }
    }
    return items;
}

// The app's name comes from the catalog by exact bundle id; an item with no owner, or one not in
// the catalog, falls back to "Its app".
QString JunkRows::ownerOpenText(const DeveloperJunkItem& item) {
    QString name = localizedText("Its app");
    for (const AIAppCache& app : AIClutterCatalog::apps()) {
        if (item.ownerBundleID && app.bundleID == *item.ownerBundleID) {
            name = QString::fromStdString(app.appName);
            break;
        }
    }
    return localizedText("%@ is open", {name.toStdString()});
}

// The last use wins over the modification date, and the verb tells the two apart.
QString JunkRows::dateText(const DeveloperJunkItem& item, const DayClock& clock) {
    if (item.lastUsed) {
        return localizedText("used %@", {relativeDateText(*item.lastUsed, clock).toStdString()});
    }
    if (item.modified) {
        return localizedText("touched %@", {relativeDateText(*item.modified, clock).toStdString()});
    }
    return {};
}

// Meant for a family with a name: without one the header would start with an empty title.
QString JunkRows::familyHeader(const JunkFamily& family) {
    return localizedText("%@ · %lld versions · %@", {displayString(family.name.value_or("")).toStdString(),
                                                     int64_t(family.items.size()), ByteSize::string(family.size())});
}

// The cast matches the 64-bit number that the format expects.
QString JunkRows::moreText(size_t hidden) { return localizedText("%lld more", {int64_t(hidden)}); }

bool JunkRows::isDockerDisk(const DeveloperJunkItem& item) { return lastPathComponent(item.url) == "Docker.raw"; }

} // namespace dustmere::app

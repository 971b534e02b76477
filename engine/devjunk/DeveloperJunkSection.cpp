/*
 * Holds the findings of the developer junk builders as items grouped into sections, and adds up
 * their sizes. Constructors bring the data into shape once: items normalise their path and clamp
 * their size, and sections sort their items. The fields stay public, so code that changes a
 * section's items afterwards has to call sortItems again to keep the order.
 */
#include "devjunk/DeveloperJunkSection.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "devjunk/ItemOrder.h"

#include <algorithm>

namespace dustmere {

DeveloperJunkItem::DeveloperJunkItem(std::string_view url, int64_t size, SafetyLevel level, std::string reason,
                                     std::optional<TimePoint> modified, bool reportOnly,
                                     std::optional<std::string> displayName, std::optional<std::string> command)
    : url(normalizePath(url)), size(std::max<int64_t>(size, 0)), level(level), reason(std::move(reason)),
      modified(modified), reportOnly(reportOnly), displayName(std::move(displayName)), command(std::move(command)) {}

// The view points into this item's own strings, so it must not outlive the item or a change to
// displayName or url.
std::string_view DeveloperJunkItem::name() const {
    return displayName ? std::string_view(*displayName) : lastPathComponent(url);
}

DeveloperJunkSection::DeveloperJunkSection(std::string id, std::string title, std::string symbol,
                                           DeveloperJunkLocation::Group group, SafetyLevel level, std::string reason,
                                           std::optional<std::string> location, bool exists,
                                           std::vector<DeveloperJunkItem> items, bool smartScan)
    : id(std::move(id)), title(std::move(title)), symbol(std::move(symbol)), group(group), level(level),
      reason(std::move(reason)), location(std::move(location)), exists(exists), items(std::move(items)),
      smartScan(smartScan) {
    // The parameter has the same name as the member and has already been moved from; without
    // this-> the sort would work on the parameter and leave the member unsorted.
    sortItems(this->items);
}

DeveloperJunkSection DeveloperJunkSection::forLocation(const DeveloperJunkLocation& row, std::string location,
                                                       bool exists) {
    return DeveloperJunkSection(row.id, row.title, row.symbol, row.group, row.level, row.reason, std::move(location),
                                exists, {}, row.smartScan);
}

int64_t DeveloperJunkSection::totalSize() const {
    int64_t total = 0;
    for (const DeveloperJunkItem& item : items) {
        // A sum too large for int64_t stays at the limit instead of overflowing, which would be
        // undefined for signed integers.
        total = saturatingAdd(total, item.size);
    }
    return total;
}

int64_t DeveloperJunkSection::sweepableSize() const {
    int64_t total = 0;
    for (const DeveloperJunkItem& item : items) {
        // With a normal item of 5 bytes and a report-only one of 3, totalSize gives 8 and this
        // gives 5.
        if (!item.reportOnly) {
            total = saturatingAdd(total, item.size);
        }
    }
    return total;
}

void DeveloperJunkSection::sortItems(std::vector<DeveloperJunkItem>& items) {
    sortLargestFirstThenByPath(
        items, [](const DeveloperJunkItem& item) { return item.size; },
        [](const DeveloperJunkItem& item) -> const std::string& { return item.url; });
}

} // namespace dustmere

#include "devjunk/DeveloperJunkSection.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"

#include <algorithm>

namespace dustmere {

DeveloperJunkItem::DeveloperJunkItem(std::string_view url, int64_t size, SafetyLevel level, std::string reason,
                                     std::optional<TimePoint> modified, bool reportOnly,
                                     std::optional<std::string> displayName, std::optional<std::string> command)
    : url(normalizePath(url)), size(std::max<int64_t>(size, 0)), level(level), reason(std::move(reason)),
      modified(modified), reportOnly(reportOnly), displayName(std::move(displayName)), command(std::move(command)) {}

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
        total = saturatingAdd(total, item.size);
    }
    return total;
}

int64_t DeveloperJunkSection::sweepableSize() const {
    int64_t total = 0;
    for (const DeveloperJunkItem& item : items) {
        if (!item.reportOnly) {
            total = saturatingAdd(total, item.size);
        }
    }
    return total;
}

void DeveloperJunkSection::sortItems(std::vector<DeveloperJunkItem>& items) {
    // Paths compare in code point order of their composed form: UTF-8 bytes
    // compare as code points, and a name that is no UTF-8 keeps its bytes.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        keys.emplace_back(nfc(items[i].url), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int64_t sizeA = items[a.second].size;
        const int64_t sizeB = items[b.second].size;
        return sizeA != sizeB ? sizeA > sizeB : a.first < b.first;
    });
    std::vector<DeveloperJunkItem> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(items[key.second]));
    }
    items = std::move(sorted);
}

} // namespace dustmere

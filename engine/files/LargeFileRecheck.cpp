/*
 * Remembers how each listed file looked and later tells whether the disk still agrees. The
 * constructor fills one record keyed by normalized path; reason looks a path up there, has it
 * checked and turns the result into a text.
 */
#include "files/LargeFileRecheck.h"

#include "base/Paths.h"
#include "files/ListedItemCheck.h"

namespace dustmere {

LargeFileRecheck::LargeFileRecheck(std::string scanRoot, std::span<const LargeFileItem> items, FileSystemCalls calls) {
    auto record = std::make_shared<Record>();
    record->root = normalizePath(scanRoot);
    record->calls = std::move(calls);
    for (const LargeFileItem& item : items) {
        // The same normalizing is done in reason; if the two differed, a listed path would pass as
        // unlisted and get no reason to stay.
        record->items.emplace(normalizePath(item.url), Listed{item.isPackage, item.modified});
    }
    // Read-only from here on, so copies can share it between threads without a lock.
    record_ = std::move(record);
}

std::optional<std::string> LargeFileRecheck::reason(std::string_view path) const {
    const std::string item = normalizePath(path);
    const auto found = record_->items.find(item);
    if (found == record_->items.end()) {
        return std::nullopt;
    }
    if (std::optional<std::string_view> why = check(*record_, item, found->second)) {
        return std::string(*why);
    }
    return std::nullopt;
}

std::optional<std::string_view> LargeFileRecheck::check(const Record& record, const std::string& path,
                                                        const Listed& listed) {
    const ListedItemCheck::Listed shown{
        listed.isFolder ? ListedItemCheck::Kind::folder : ListedItemCheck::Kind::file, listed.modified, std::nullopt};
    switch (ListedItemCheck::check(record.root, path, shown, record.calls)) {
    case ListedItemCheck::Result::same: return std::nullopt;
    case ListedItemCheck::Result::changed: return changedReason;
    case ListedItemCheck::Result::missing: return missingReason;
    }
    // A result outside the three cases holds the file back.
    return missingReason;
}

} // namespace dustmere

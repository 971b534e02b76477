#pragma once

#include "base/IsoDate.h"
#include "trash/ItemIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// One item at the top of the Downloads folder as it was listed: a snapshot,
// never updated when the folder changes. Identified by its path.
struct DownloadEntry {
    // What stood at the path when it was listed.
    enum class Kind { file, folder, link };

    std::string url; // normalised, links not resolved; raw bytes
    int64_t size = 0; // allocated bytes, never negative; a folder's from the caller's walk
    bool isDirectory = false; // a folder, never a link to one
    // When the item was added to the folder: its status change time, which a
    // move or copy into the folder renews (and so do a later chmod or
    // attribute write, so it errs toward recent).
    std::optional<TimePoint> added;
    std::optional<TimePoint> modified; // content modification date when listed
    std::optional<std::string> app;  // the app that saved it
    std::optional<std::string> site; // the web site it came from
    Kind kind = Kind::file;
    // The item and its folder as listed, for the move to take this very item.
    std::optional<ItemIdentity> identity;

    DownloadEntry() = default;
    DownloadEntry(std::string_view url, int64_t size, bool isDirectory, std::optional<TimePoint> added,
                  std::optional<TimePoint> modified, std::optional<std::string> app, std::optional<std::string> site);

    const std::string& id() const { return url; }
    // The last path component, raw bytes.
    std::string_view name() const;

    // Whether the item counts as unchanged when its modification date read
    // now is `current`: both known and less than a second apart either way,
    // or both unknown.
    bool isUnchanged(const std::optional<TimePoint>& current) const;

    bool operator==(const DownloadEntry&) const = default;
};

} // namespace dustmere

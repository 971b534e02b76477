#pragma once

#include "base/IsoDate.h"
#include "base/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The ".trashinfo" file that the desktop's file managers read beside each
// item in a Trash folder: where the item came from and when it was trashed.
struct TrashInfo {
    // Absolute for the home Trash; relative to the volume's top folder otherwise.
    std::string path;
    // Local time without a zone, "2026-03-01T14:05:09".
    std::string deletionDate;

    // "[Trash Info]\nPath=…\nDeletionDate=…\n", the path percent-encoded.
    std::string text() const;
    // Reads the [Trash Info] group; nothing without a Path key.
    static std::optional<TrashInfo> parse(std::string_view text);

    static std::string localDate(TimePoint time);

    bool operator==(const TrashInfo&) const = default;
};

// Bytes outside the characters a path may keep as they are become %XX; "/"
// stays. percentDecode (base/Text.h) reads it back.
std::string percentEncodePath(std::string_view path);

} // namespace dustmere

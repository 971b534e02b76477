#pragma once

#include "cleaners/ExtraJunkItem.h"
#include "locations/PlatformLocations.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The copies of attachments a mail app saved when they were opened: it makes
// them again from the message, unless the user edited the copy since, which
// may then be the only version of those changes. Linux mail apps keep no such
// folder; it never exists here and the row stays hidden.
struct MailDownloads {
    static constexpr std::string_view explanation =
        "Copies of attachments you opened. Mail makes them again from the message.";
    static constexpr std::string_view editedReason =
        "Edited after Mail saved it: this may be your only copy of the changes.";
    // A modification this long after the creation still counts as the save.
    static constexpr std::chrono::seconds editTolerance{2};

    struct Dates {
        std::optional<TimePoint> created;
        std::optional<TimePoint> modified;
        bool operator==(const Dates&) const = default;
    };
    using DateReader = std::function<Dates(const std::string& path)>;
    using SizeReader = std::function<int64_t(const std::string& path)>;

    std::string folder;
    std::string home;

    static MailDownloads forUser(const PlatformLocations& locations);

    // The birth and modification times, read afresh; both absent when the
    // status cannot be read.
    static Dates fileDates(const std::string& path);
    // A date missing, or the modification more than 2 s after the creation.
    static bool wasModifiedAfterSaving(const Dates& dates);
    // Nothing at the path: false. A file: its dates. A folder: whether any
    // regular file in it (hidden ones too, ".DS_Store" aside) was edited, or
    // true when it cannot be walked; the walk ends at the first edited file.
    static bool isEdited(const std::string& path, const DateReader& readDates = fileDates);

    // What lies directly in the folder (hidden entries left out), rated
    // regenerates, edited copies blocked, in the findings order.
    std::vector<ExtraJunkItem> scan(const DateReader& readDates, const SizeReader& readSize) const;
    // The re-check before a move: not protected and inside the folder.
    bool contains(std::string_view itemPath) const;
};

} // namespace dustmere

#pragma once

#include "trash/RestoreReport.h"
#include "trash/SweepRecord.h"
#include "trash/TrashIdentity.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Puts a sweep back from the Trash. Nothing comes back on its name alone:
// what stands at its place in the Trash must be the item that was moved there
// (by identity), what cannot be checked stays unless the caller allows it, and
// an item never replaces what now stands at its old place: it comes back
// under a "(restored)" name beside it.
//
// The three operations read the disk again on every call and may be called
// from any thread; restore blocks, so callers run it off the main thread.
class SweepRestorer {
public:
    static constexpr std::string_view alreadyDeletedText = "Already deleted";
    static constexpr std::string_view uncheckedText = "Left in the Trash (couldn't be checked)";
    static constexpr std::string_view mismatchText = "a different item now has this name in the Trash";
    static constexpr std::string_view folderGoneText = "its folder no longer exists";

    using Exists = std::function<bool(const std::string& path)>;
    // Moves the entry's item from its place in the Trash to `to`; gives the
    // reason when it failed, nothing on success. It must never replace what
    // stands at the destination, and never move into a folder other than the
    // one the item left (folderGoneText when that one is not there).
    using Move = std::function<std::optional<std::string>(const SweepRecord::Entry& entry, const std::string& to)>;
    using Identify = std::function<std::optional<TrashIdentity>(const std::string& path)>;

    SweepRestorer(Move move = defaultMove, Identify identify = defaultIdentify, Exists exists = defaultExists);

    // Something stands at the path (a dangling link counts), however long the path.
    static bool defaultExists(const std::string& path);
    // Out of the user's Trash into the folder the item left, without
    // replacing anything, its info file removed.
    static std::optional<std::string> defaultMove(const SweepRecord::Entry& entry, const std::string& to);
    static std::optional<TrashIdentity> defaultIdentify(const std::string& path);

    // Nothing when the item is gone from the Trash; unknown when its identity
    // cannot be read; else how its identity compares with the recorded one.
    std::optional<TrashIdentity::Match> check(const SweepRecord::Entry& entry) const;
    // The entries a put back without allowUnverified would leave in the Trash.
    std::vector<SweepRecord::Entry> unverifiable(const SweepRecord& sweep) const;
    RestoreReport restore(const SweepRecord& sweep, bool allowUnverified) const;
    // The original place, or the first free "name (restored).ext",
    // "name (restored 2).ext", … beside it.
    std::string restoreDestination(const SweepRecord::Entry& entry) const;

private:
    Move move_;
    Identify identify_;
    Exists exists_;
};

} // namespace dustmere

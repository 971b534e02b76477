/*
 * Brings the items of a sweep back from the Trash one at a time and files each under one list of
 * the report. An item must still be in the Trash, pass the identity check and have its old folder
 * in place before a free destination is picked and the move is tried. Disk access goes through
 * three functions given at construction, so the sequence itself doesn't depend on a particular
 * Trash.
 */
#include "trash/SweepRestorer.h"

#include "base/Paths.h"
#include "sys/ItemFolder.h"
#include "trash/FreedesktopTrash.h"

#include <algorithm>

namespace dustmere {
namespace {

// "a.tar.gz" gives ("a.tar", "gz"); a name without a dot, or whose only dot
// leads it (".profile"), has no extension.
std::pair<std::string, std::string> splitExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    // A trailing dot counts as no extension too: "notes." stays whole, and the dot isn't lost when
    // the name is put together again.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return {std::string(name), {}};
    }
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

} // namespace

SweepRestorer::SweepRestorer(Move move, Identify identify, Exists exists)
    : move_(std::move(move)), identify_(std::move(identify)), exists_(std::move(exists)) {}

bool SweepRestorer::defaultExists(const std::string& path) { return statAlongPath(path).has_value(); }

std::optional<std::string> SweepRestorer::defaultMove(const SweepRecord::Entry& entry, const std::string& to) {
    return FreedesktopTrash().putBack(entry.trashed, to, entry.originalFolder);
}

std::optional<TrashIdentity> SweepRestorer::defaultIdentify(const std::string& path) {
    return TrashIdentity::read(path);
}

std::optional<TrashIdentity::Match> SweepRestorer::check(const SweepRecord::Entry& entry) const {
    // Existence is asked first, because a failed identity read alone couldn't tell an item that is
    // gone from one that can't be read.
    if (!exists_(entry.trashed)) {
        return std::nullopt;
    }
    std::optional<TrashIdentity> current = identify_(entry.trashed);
    if (!current) {
        return TrashIdentity::Match::unknown;
    }
    return TrashIdentity::match(entry.identity, *current);
}

std::vector<SweepRecord::Entry> SweepRestorer::unverifiable(const SweepRecord& sweep) const {
    std::vector<SweepRecord::Entry> out;
    for (const SweepRecord::Entry& entry : sweep.entries) {
        // An item gone from the Trash gives an empty result, which doesn't equal unknown, so it
        // isn't listed.
        if (check(entry) == TrashIdentity::Match::unknown) {
            out.push_back(entry);
        }
    }
    return out;
}

std::string SweepRestorer::restoreDestination(const SweepRecord::Entry& entry) const {
    if (!exists_(entry.original)) {
        return entry.original;
    }
    const std::string folder = parentPath(entry.original);
    const auto [base, extension] = splitExtension(lastPathComponent(entry.original));
    // For a taken "a.tar.gz" this tries "a.tar (restored).gz", then "a.tar (restored 2).gz", and
    // so on. The name is free only at the time of the check, which is why the move itself must
    // refuse to replace anything.
    for (int n = 1;; ++n) {
        std::string name = base + (n == 1 ? std::string(" (restored)") : " (restored " + std::to_string(n) + ")");
        if (!extension.empty()) {
            name += "." + extension;
        }
        std::string candidate = appendingPathComponent(folder, name);
        if (!exists_(candidate)) {
            return candidate;
        }
    }
}

RestoreReport SweepRestorer::restore(const SweepRecord& sweep, bool allowUnverified) const {
    // A folder comes back before anything that was inside it.
    std::vector<const SweepRecord::Entry*> order;
    for (const SweepRecord::Entry& entry : sweep.entries) {
        order.push_back(&entry);
    }
    // Sorting by depth puts /a/b ahead of /a/b/c, so the folder is back by the time the inner
    // item's parent is checked. Entries of equal depth keep the sweep's order.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return pathComponents(a->original).size() < pathComponents(b->original).size();
    });

    RestoreReport report;
    for (const SweepRecord::Entry* entry : order) {
        if (!exists_(entry->trashed)) {
            report.alreadyDeleted.push_back(entry->original);
            continue;
        }
        bool verified = false;
        if (std::optional<TrashIdentity> current = identify_(entry->trashed)) {
            switch (TrashIdentity::match(entry->identity, *current)) {
            case TrashIdentity::Match::same: verified = true; break;
            // A known mismatch is refused even with allowUnverified, which covers only items whose
            // identity stays unknown or can't be read. The continue goes on to the next entry, not
            // just out of the switch.
            case TrashIdentity::Match::different:
                report.failures.push_back({entry->original, std::string(mismatchText)});
                continue;
            case TrashIdentity::Match::unknown: break;
            }
        }
        if (!verified && !allowUnverified) {
            report.unverified.push_back(entry->original);
            continue;
        }
        // Checked inside the loop, so a folder restored earlier in this run counts as present. A
        // missing folder is not created; the item stays in the Trash.
        if (!exists_(parentPath(entry->original))) {
            report.failures.push_back({entry->original, std::string(folderGoneText)});
            continue;
        }
        const std::string destination = restoreDestination(*entry);
        // A failed move is recorded and the loop goes on, so one item doesn't hold up the rest.
        if (std::optional<std::string> error = move_(*entry, destination)) {
            report.failures.push_back({entry->original, *error});
        } else {
            report.restored.push_back({entry->original, destination});
        }
    }
    return report;
}

} // namespace dustmere

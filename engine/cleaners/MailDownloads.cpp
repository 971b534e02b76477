/*
 * Lists saved attachment copies and blocks those that may hold the user's own changes. scan takes
 * each visible entry of the folder, reads its size and dates through the caller's readers and asks
 * isEdited whether to block it. For a folder, isEdited walks the files below and applies
 * wasModifiedAfterSaving to each until one counts as edited. Where the dates or the walk give no
 * answer, the copy counts as edited.
 */
#include "cleaners/MailDownloads.h"

#include "base/Paths.h"
#include "cleaners/FolderEntries.h"
#include "safety/CleanupSafety.h"
#include "sys/FileStat.h"

namespace dustmere {

MailDownloads MailDownloads::forUser(const PlatformLocations& locations) {
    return {locations.path("mail-downloads"), locations.home()};
}

MailDownloads::Dates MailDownloads::fileDates(const std::string& path) {
    const std::optional<FileStat> status = FileStat::lstat(path);
    if (!status) {
        return {};
    }
    return {status->created, status->hasModified ? std::optional<TimePoint>(status->modified) : std::nullopt};
}

bool MailDownloads::wasModifiedAfterSaving(const Dates& dates) {
    // Created at 10:00:00 and modified at 10:00:02 is still the save; modified at 10:00:03 is an
    // edit. The missing dates are tested first, since the subtraction needs both.
    return !dates.created || !dates.modified || *dates.modified - *dates.created > editTolerance;
}

bool MailDownloads::isEdited(const std::string& path, const DateReader& readDates) {
    const std::optional<FileStat> status = FileStat::lstat(path);
    if (!status) {
        return false;
    }
    if (!status->isDirectory) {
        return wasModifiedAfterSaving(readDates(path));
    }
    bool edited = false;
    const bool walked = folderentries::walk(path, [&](const std::string& entry, const FileStat& entryStatus) {
        // goOn rather than leaveOut, because folders reach this branch too and must still be
        // entered.
        if (!entryStatus.isRegularFile() || lastPathComponent(entry) == ".DS_Store") {
            return folderentries::Decision::goOn;
        }
        // Stopping at the first edited file also keeps a later, unedited one from setting the flag
        // back to false.
        edited = wasModifiedAfterSaving(readDates(entry));
        return edited ? folderentries::Decision::stop : folderentries::Decision::goOn;
    });
    // A folder that could not be walked may hide an edit, so it is reported as edited.
    return edited || !walked;
}

std::vector<ExtraJunkItem> MailDownloads::scan(const DateReader& readDates,
                                               const SizeReader& readSize) const {
    std::vector<ExtraJunkItem> items;
    for (const folderentries::Entry& entry : folderentries::list(folder)) {
        if (entry.isHidden()) {
            continue;
        }
        const int64_t size = readSize(entry.path);
        const Dates dates = readDates(entry.path);
        std::optional<std::string> blocked;
        if (isEdited(entry.path, readDates)) {
            blocked = std::string(editedReason);
        }
        items.emplace_back(entry.path, size, dates.modified, SafetyLevel::regenerates, std::move(blocked));
    }
    ExtraJunkItem::sortInFindingsOrder(items);
    return items;
}

bool MailDownloads::contains(std::string_view itemPath) const {
    return !CleanupSafety::isProtected(itemPath, home) && ExtraJunkItem::isInside(itemPath, folder);
}

} // namespace dustmere

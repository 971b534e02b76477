/*
 * Keeps scan summaries on disk, in one subfolder per scanned folder, under file names that begin
 * with the scan time. Public operations open the history's folder, take its StoreLock and then
 * hand the opened folder to entriesIn(), removeFrom() or pruneLocked(), which take no lock
 * themselves and count on the caller's. load() doesn't lock either, so latest() and pruneLocked()
 * can call it while holding one. Names decide what is listed or removed, while the contents decide
 * whether a summary counts as readable.
 */
#include "history/ScanHistoryStore.h"

#include "base/Hashing.h"
#include "base/Paths.h"
#include "base/StoreFolder.h"
#include "base/StoreLock.h"
#include "base/UserDirectories.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <random>

namespace dustmere {
namespace {

// Keeps two summaries of the same millisecond from sharing a file name. The generator yields 32
// bits, so eight hex digits and the closing null fill the buffer exactly; one generator per thread
// needs no locking.
std::string randomSuffix() {
    thread_local std::mt19937 random{std::random_device{}()};
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
    return text;
}

} // namespace

// At least one summary is kept, whatever the caller asks for; with 0, the prune at the end of
// save() would remove the file just written.
ScanHistoryStore::ScanHistoryStore(std::string directory, int keepPerRoot)
    : directory_(normalizePath(directory)), keepPerRoot_(std::max(keepPerRoot, 1)) {}

std::string ScanHistoryStore::defaultDirectory() { return applicationSupportDirectory() + "/Scan History"; }

// The path is normalised before hashing, so spellings that normalise alike share a folder. The
// hash can't be turned back into a path, so the scanned path has to come from the summary itself.
std::string ScanHistoryStore::folderName(std::string_view rootPath) {
    return hexString(sha256(normalizePath(rootPath))).substr(0, 20);
}

std::string ScanHistoryStore::folder(std::string_view rootPath) const {
    return appendingPathComponent(directory_, folderName(rootPath));
}

// Padding to 15 digits makes the order of names the order of dates: 1700000000000 becomes
// "001700000000000". Dates before 1970 are stored as 0, since a minus sign would be taken for the
// dash that ends the number.
std::string ScanHistoryStore::fileName(TimePoint date) {
    double millis = std::round(std::chrono::duration<double, std::milli>(date.time_since_epoch()).count());
    long long value = millis < 0 ? 0 : static_cast<long long>(millis);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%015lld", value);
    return std::string(digits) + "-" + randomSuffix() + ".json";
}

// This is also the test for what belongs to the history: files whose names fail it are neither
// listed nor removed. The digits before the first dash must all be used up, so "12a-x.json" is
// refused, but neither the padding nor the suffix is checked.
std::optional<TimePoint> ScanHistoryStore::dateFromFileName(std::string_view name) {
    if (!name.ends_with(".json")) {
        return std::nullopt;
    }
    size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0) {
        return std::nullopt;
    }
    std::string_view number = name.substr(0, dash);
    int64_t millis = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), millis);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return timePointFromMilliseconds(millis); // a date no TimePoint holds names no summary
}

namespace {

// The history's folder for reading: nothing when it does not exist yet or
// when a link stands at its place.
std::optional<StoreFolder> openToRead(const std::string& directory) {
    std::error_code error;
    return StoreFolder::open(directory, false, error);
}

// Gives the newest first by sorting the names downwards, which relies on the padding in
// fileName(). A folder that is missing or can't be listed gives an empty list.
std::vector<ScanHistoryEntry> entriesIn(const StoreFolder& store, std::string_view rootPath) {
    std::error_code error;
    std::optional<StoreFolder> root = store.subfolder(ScanHistoryStore::folderName(rootPath), false, error);
    std::vector<std::string> names = root ? root->names().value_or(std::vector<std::string>{}) : std::vector<std::string>{};
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<ScanHistoryEntry> out;
    for (const std::string& name : names) {
        if (auto date = ScanHistoryStore::dateFromFileName(name)) {
            out.push_back({appendingPathComponent(root->path(), name), *date});
        }
    }
    return out;
}

// Whether an error opening a folder of the history means summaries may be
// in it: a link or a file at its place holds none of ours.
bool mayHoldSummaries(std::error_code error) {
    return error && error != std::errc::no_such_file_or_directory && error != std::errc::too_many_symbolic_link_levels &&
           error != std::errc::not_a_directory;
}

// Removes the summary files of one scanned folder that `remove` names, and
// says how many went and how many of them stayed.
ScanHistoryClearing removeFrom(const StoreFolder& store, std::string_view folderName,
                               const std::function<bool(const std::string& name)>& remove) {
    std::error_code error;
    std::optional<StoreFolder> root = store.subfolder(folderName, false, error);
    if (!root) {
        // A folder that exists but can't be opened, for instance for lack of permission, counts as
        // one left; a missing one counts as nothing.
        return {0, mayHoldSummaries(error) ? 1 : 0};
    }
    std::optional<std::vector<std::string>> names = root->names();
    if (!names) {
        return {0, 1};
    }
    ScanHistoryClearing outcome;
    for (const std::string& name : *names) {
        if (ScanHistoryStore::dateFromFileName(name) && remove(name)) {
            // The result of the removal picks which of the two counters goes up.
            ++(root->remove(name) ? outcome.removed : outcome.left);
        }
    }
    return outcome;
}

} // namespace

ScanHistoryEntry ScanHistoryStore::save(const ScanSummary& summary) {
    std::error_code error;
    std::optional<StoreFolder> store = StoreFolder::open(directory_, true, error);
    std::optional<StoreFolder> root = store ? store->subfolder(folderName(summary.rootPath), true, error) : std::nullopt;
    if (!root) {
        // Names the folder that failed: the history's own when that didn't open, otherwise the
        // subfolder. `error` holds the reason from that same step.
        const std::string folder = store ? this->folder(summary.rootPath) : directory_;
        throw ScanHistoryError("The folder “" + folder + "” couldn't be used: " + error.message() + ".");
    }
    // The lock is taken on the opened history folder, so opening comes first. Without the lock
    // nothing is written.
    StoreLock lock(*store);
    if (lock.error()) {
        throw ScanHistoryError("The scan history couldn't be locked: " + lock.error().message() + ".");
    }
    std::string name = fileName(summary.date);
    if (std::error_code writeError = root->write(name, summary.encode())) {
        throw ScanHistoryError("The file “" + name + "” couldn't be written: " + writeError.message() + ".");
    }
    // Pruning follows a successful write under the same lock, so the new file is counted among
    // those kept and a failed write costs no older summary.
    pruneLocked(*store, summary.rootPath);
    // The date is read back from the name, to the millisecond, so it matches what entries() gives
    // for this file.
    return {appendingPathComponent(root->path(), name), dateFromFileName(name).value_or(summary.date)};
}

int ScanHistoryStore::prune(std::string_view rootPath) {
    std::optional<StoreFolder> store = openToRead(directory_);
    if (!store) {
        return 0;
    }
    StoreLock lock(*store);
    return pruneLocked(*store, rootPath);
}

// The caller must hold the lock. Files are loaded from the newest down until keepPerRoot_ have
// proved readable, and everything older is surplus. Keeping 2 of good, damaged, good, good leaves
// the first three and removes the fourth; with too few readable ones nothing goes.
int ScanHistoryStore::pruneLocked(const StoreFolder& store, std::string_view rootPath) {
    int readable = 0;
    std::set<std::string> surplus;
    for (const ScanHistoryEntry& entry : entriesIn(store, rootPath)) {
        if (readable >= keepPerRoot_) {
            surplus.insert(std::string(lastPathComponent(entry.url)));
            continue;
        }
        try {
            load(entry.url);
            ++readable;
        } catch (const std::exception&) {
            // Kept while it is newer than the last summary kept, but never counted as one.
        }
    }
    return removeFrom(store, folderName(rootPath), [&](const std::string& name) { return surplus.contains(name); })
        .removed;
}

std::vector<ScanHistoryEntry> ScanHistoryStore::entries(std::string_view rootPath) const {
    std::optional<StoreFolder> store = openToRead(directory_);
    if (!store) {
        return {};
    }
    StoreLock lock(*store);
    return entriesIn(*store, rootPath);
}

ScanSummary ScanHistoryStore::load(const std::string& url) {
    // A summary lies in the folder of its scanned folder inside the
    // history's folder; neither is ever read through a link.
    const std::string file = normalizePath(url);
    const std::string rootFolder = parentPath(file);
    std::error_code error;
    // The path is taken apart and opened one level at a time, so the link checks of StoreFolder
    // apply at each level. The first step that fails leaves its reason in `error` for the message.
    std::optional<StoreFolder> store = StoreFolder::open(parentPath(rootFolder), false, error);
    std::optional<StoreFolder> root = store ? store->subfolder(lastPathComponent(rootFolder), false, error) : std::nullopt;
    std::optional<std::string> contents = root ? root->read(lastPathComponent(file), &error) : std::nullopt;
    if (!contents) {
        throw ScanHistoryError("The file “" + std::string(lastPathComponent(file)) +
                               "” couldn't be read: " + error.message() + ".");
    }
    return ScanSummary::decode(*contents).withoutPseudoFolders();
}

std::optional<ScanSummary> ScanHistoryStore::latest(std::string_view rootPath, TimePoint before) const {
    std::optional<StoreFolder> store = openToRead(directory_);
    if (!store) {
        return std::nullopt;
    }
    StoreLock lock(*store);
    std::string key = normalizePath(rootPath);
    for (const ScanHistoryEntry& entry : entriesIn(*store, rootPath)) {
        // Names hold rounded milliseconds and can lie up to half of one after the true date. A
        // scan at 10.6 ms is named 11, and with `before` at 10.7 it would be skipped without this
        // margin. The exact date is compared after loading.
        if (entry.date > before + std::chrono::milliseconds(1)) {
            continue;
        }
        try {
            ScanSummary summary = load(entry.url);
            // The stored path must equal the normalised one, so a summary of another folder is
            // never returned. The comparison is strict, leaving out a scan made exactly at
            // `before`. Entries come newest first, so the first match is the answer.
            if (summary.rootPath == key && summary.date < before) {
                return summary;
            }
        } catch (const std::exception&) {
            // An unreadable file is passed over.
        }
    }
    return std::nullopt;
}

void ScanHistoryStore::clear(std::string_view rootPath) {
    std::optional<StoreFolder> store = openToRead(directory_);
    if (!store) {
        return;
    }
    StoreLock lock(*store);
    removeFrom(*store, folderName(rootPath), [](const std::string&) { return true; });
    // Comes after the files are gone, because only an empty folder is removed.
    store->removeEmptyFolder(folderName(rootPath));
}

ScanHistoryClearing ScanHistoryStore::clear() {
    std::error_code error;
    // Opened directly and not through openToRead(), because the error is needed to tell a history
    // that doesn't exist from one that can't be read.
    std::optional<StoreFolder> store = StoreFolder::open(directory_, false, error);
    if (!store) {
        return {0, mayHoldSummaries(error) ? 1 : 0};
    }
    StoreLock lock(*store);
    std::optional<std::vector<std::string>> names = store->names();
    if (!names) {
        return {0, 1};
    }
    ScanHistoryClearing outcome;
    for (const std::string& name : *names) {
        // Entries of the history's folder that are plain files or links don't open as subfolders,
        // and mayHoldSummaries() keeps them out of the count.
        const ScanHistoryClearing folder = removeFrom(*store, name, [](const std::string&) { return true; });
        outcome.removed += folder.removed;
        outcome.left += folder.left;
        store->removeEmptyFolder(name);
    }
    return outcome;
}

} // namespace dustmere

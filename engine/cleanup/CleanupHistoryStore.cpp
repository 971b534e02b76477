#include "cleanup/CleanupHistoryStore.h"

#include "base/Json.h"
#include "base/Paths.h"
#include "base/StoreFolder.h"
#include "base/StoreLock.h"
#include "base/UserDirectories.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace dustmere {
namespace {

constexpr std::string_view totalsName = "totals.json";

// "-<identifier in lower case>.json", the end of every file name of a record.
std::string nameSuffix(const Uuid& id) {
    std::string suffix(1, '-');
    suffix.append(id.lowercaseString());
    suffix.append(".json");
    return suffix;
}

std::optional<int64_t> stampOf(std::string_view name) {
    std::string_view digits = name.substr(0, name.find('-'));
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    int64_t stamp = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stamp);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return stamp;
}

int64_t millisecondsOf(TimePoint time) {
    // Rounded to the nearest millisecond, halves away from zero.
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    int64_t ms = ns / 1'000'000;
    int64_t rest = ns % 1'000'000;
    if (rest >= 500'000) {
        ++ms;
    } else if (rest <= -500'000) {
        --ms;
    }
    return ms;
}

// What stands at the place of the totals file.
struct StoredTotals {
    CleanupTotalsReading reading;     // what could be read; zero totals when nothing
    std::optional<std::string> text;  // the bytes of a regular file reached without a link
    bool present = false;             // something stands there
    std::error_code unreadable;       // a regular file that could not be read, so not copied

    bool damaged() const { return present && !(text && reading.complete); }
};

StoredTotals readStoredTotals(const StoreFolder& folder) {
    StoredTotals stored;
    std::error_code error;
    stored.text = folder.read(totalsName, &error);
    if (stored.text) {
        stored.present = true;
        stored.reading = readCleanupTotals(nlohmann::json::parse(*stored.text, nullptr, false));
        return stored;
    }
    stored.present = error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    // A link or a special file at the place is not ours: never read, never
    // copied, and replaced by the next save (the rename replaces the link,
    // not what it points to).
    const bool notOurs = error == std::errc::too_many_symbolic_link_levels || error == std::errc::invalid_argument;
    if (stored.present && !notOurs) {
        stored.unreadable = error;
    }
    return stored;
}

// A free name for the copy of a damaged file beside it.
std::string damagedCopyName(const StoreFolder& folder, std::string_view name) {
    const std::string base =
        std::string(name) + ".damaged-" + std::to_string(millisecondsOf(std::chrono::system_clock::now()));
    std::string candidate = base;
    for (int n = 2; folder.contains(candidate); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Writes the totals over what `previous` read at their place, never losing
// what could not be read: a damaged file is copied aside first, and one that
// cannot be read at all is left as it is.
std::error_code saveTotalsOver(const StoreFolder& folder, const StoredTotals& previous, const CleanupTotals& totals) {
    if (previous.unreadable) {
        return previous.unreadable;
    }
    if (previous.text && !previous.reading.complete) {
        if (std::error_code kept = folder.write(damagedCopyName(folder, totalsName), *previous.text)) {
            return kept;
        }
    }
    return folder.write(totalsName, encodeStoredJson(toJson(totals)));
}

std::vector<std::string> recordFileNames(const StoreFolder& folder) {
    std::vector<std::string> names = folder.names().value_or(std::vector<std::string>{});
    std::erase_if(names, [](const std::string& name) { return !CleanupHistoryStore::isRecordFileName(name); });
    return names;
}

// The store's folder as it stands, for reading: nothing when it does not
// exist yet, and nothing, named in the report, when a link stands there.
std::optional<StoreFolder> folderToRead(const std::string& directory, LoadReport* report = nullptr) {
    std::error_code error;
    std::optional<StoreFolder> folder = StoreFolder::open(directory, false, error);
    if (!folder && report && error != std::errc::no_such_file_or_directory) {
        report->refusedFolder = directory;
    }
    return folder;
}

} // namespace

CleanupHistoryStore::CleanupHistoryStore(std::string_view directory, int retentionDays)
    : directory_(normalizePath(directory)), retention_(std::chrono::days(std::max(1, retentionDays))) {}

std::string CleanupHistoryStore::defaultDirectory() {
    return appendingPathComponent(applicationSupportDirectory(), "Cleanup History");
}

std::string CleanupHistoryStore::fileName(const CleanupRecord& record) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%015" PRId64, std::max<int64_t>(millisecondsOf(record.date), 0));
    return std::string(stamp) + nameSuffix(record.id);
}

bool CleanupHistoryStore::isRecordFileName(std::string_view name) {
    return name != totalsName && name.ends_with(".json") && name.find('-') != std::string_view::npos &&
           stampOf(name).has_value();
}

std::error_code CleanupHistoryStore::changing(const std::function<std::error_code(const StoreFolder&)>& step) const {
    std::error_code error;
    std::optional<StoreFolder> folder = StoreFolder::open(directory_, true, error);
    if (!folder) {
        return error; // a link at the folder's place is never written through
    }
    StoreLock lock(*folder);
    if (lock.error()) {
        return lock.error(); // without it another process could lose this change
    }
    return step(*folder);
}

std::error_code CleanupHistoryStore::writeLocked(const StoreFolder& folder, const CleanupRecord& record) const {
    // A record rewritten after a put back keeps the file it already has.
    const std::string suffix = nameSuffix(record.id);
    std::vector<std::string> existing = recordFileNames(folder);
    std::erase_if(existing, [&](const std::string& name) { return !name.ends_with(suffix); });
    std::sort(existing.begin(), existing.end());
    const std::string target = existing.empty() ? fileName(record) : existing.front();

    if (std::error_code written = folder.write(target, encodeStoredJson(toJson(record)))) {
        return written;
    }
    for (const std::string& name : existing) {
        if (name != target) {
            folder.remove(name);
        }
    }
    return {};
}

std::error_code CleanupHistoryStore::write(const CleanupRecord& record) const {
    return changing([&](const StoreFolder& folder) { return writeLocked(folder, record); });
}

std::error_code CleanupHistoryStore::append(const CleanupRecord& record) const {
    return changing([&](const StoreFolder& folder) {
        if (std::error_code error = writeLocked(folder, record)) {
            return error;
        }
        StoredTotals previous = readStoredTotals(folder);
        CleanupTotals totals = previous.reading.totals;
        totals.add(record);
        return saveTotalsOver(folder, previous, totals);
    });
}

Loaded<CleanupTotals> CleanupHistoryStore::loadTotalsWithReport() const {
    Loaded<CleanupTotals> loaded;
    std::optional<StoreFolder> folder = folderToRead(directory_, &loaded.report);
    if (!folder) {
        return loaded;
    }
    StoreLock lock(*folder);
    StoredTotals stored = readStoredTotals(*folder);
    loaded.value = stored.reading.totals;
    if (stored.damaged()) {
        loaded.report.damagedFiles.push_back(appendingPathComponent(directory_, totalsName));
    }
    return loaded;
}

std::error_code CleanupHistoryStore::saveTotals(const CleanupTotals& totals) const {
    return changing(
        [&](const StoreFolder& folder) { return saveTotalsOver(folder, readStoredTotals(folder), totals); });
}

std::error_code CleanupHistoryStore::updateTotals(const std::function<void(CleanupTotals&)>& change) const {
    return changing([&](const StoreFolder& folder) {
        StoredTotals previous = readStoredTotals(folder);
        CleanupTotals totals = previous.reading.totals;
        change(totals);
        return saveTotalsOver(folder, previous, totals);
    });
}

Loaded<std::vector<CleanupRecord>> CleanupHistoryStore::loadAllWithReport() const {
    Loaded<std::vector<CleanupRecord>> loaded;
    std::optional<StoreFolder> folder = folderToRead(directory_, &loaded.report);
    if (!folder) {
        return loaded;
    }
    StoreLock lock(*folder);
    std::vector<std::string> names = recordFileNames(*folder);
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const std::string& name : names) {
        std::optional<std::string> text = folder->read(name);
        std::optional<CleanupRecord> record =
            text ? cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false)) : std::nullopt;
        if (record) {
            loaded.value.push_back(std::move(*record));
        } else {
            ++loaded.report.skippedRecords;
            loaded.report.damagedFiles.push_back(appendingPathComponent(directory_, name));
        }
    }
    return loaded;
}

std::optional<CleanupRecord> CleanupHistoryStore::load(const Uuid& id) const {
    std::optional<StoreFolder> folder = folderToRead(directory_);
    if (!folder) {
        return std::nullopt;
    }
    StoreLock lock(*folder);
    const std::string suffix = nameSuffix(id);
    for (const std::string& name : recordFileNames(*folder)) {
        if (name.ends_with(suffix)) {
            std::optional<std::string> text = folder->read(name);
            if (!text) {
                return std::nullopt;
            }
            return cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false));
        }
    }
    return std::nullopt;
}

int CleanupHistoryStore::prune(TimePoint now) const {
    std::optional<StoreFolder> folder = folderToRead(directory_);
    if (!folder) {
        return 0;
    }
    StoreLock lock(*folder);
    // A file is older when its whole-millisecond stamp lies strictly before
    // the cutoff, compared without rounding the cutoff.
    const int64_t cutoffNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>((now - retention_).time_since_epoch()).count();
    int64_t cutoffMs = cutoffNs / 1'000'000;
    int64_t rest = cutoffNs % 1'000'000;
    if (rest < 0) {
        --cutoffMs;
        rest += 1'000'000;
    }
    int removed = 0;
    for (const std::string& name : recordFileNames(*folder)) {
        const int64_t stamp = *stampOf(name);
        const bool older = stamp < cutoffMs || (stamp == cutoffMs && rest > 0);
        if (older && folder->remove(name)) {
            ++removed;
        }
    }
    return removed;
}

int CleanupHistoryStore::clear() const {
    std::optional<StoreFolder> folder = folderToRead(directory_);
    if (!folder) {
        return 0;
    }
    StoreLock lock(*folder);
    int removed = 0;
    for (const std::string& name : recordFileNames(*folder)) {
        if (folder->remove(name)) {
            ++removed;
        }
    }
    folder->remove(totalsName);
    return removed;
}

} // namespace dustmere

#include "cleanup/CleanupHistoryStore.h"

#include "base/FileIO.h"
#include "base/Json.h"
#include "base/Paths.h"
#include "base/StoreLock.h"
#include "base/UserDirectories.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace dustmere {
namespace {

namespace fs = std::filesystem;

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

StoredTotals readStoredTotals(const std::string& path) {
    StoredTotals stored;
    std::error_code error;
    stored.text = readStoredFile(path, &error);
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
std::string damagedCopyPath(const std::string& path) {
    const std::string base = path + ".damaged-" + std::to_string(millisecondsOf(std::chrono::system_clock::now()));
    std::string candidate = base;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Writes the totals over what `previous` read at their place, never losing
// what could not be read: a damaged file is copied aside first, and one that
// cannot be read at all is left as it is.
std::error_code saveTotalsOver(const std::string& path, const StoredTotals& previous, const CleanupTotals& totals) {
    if (previous.unreadable) {
        return previous.unreadable;
    }
    if (previous.text && !previous.reading.complete) {
        if (std::error_code kept = writeFileAtomically(damagedCopyPath(path), *previous.text)) {
            return kept;
        }
    }
    return writeFileAtomically(path, encodeStoredJson(toJson(totals)));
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

std::string CleanupHistoryStore::totalsPath() const {
    return appendingPathComponent(directory_, std::string(totalsName));
}

std::error_code CleanupHistoryStore::changing(const std::function<std::error_code()>& step) const {
    if (std::error_code error = createPrivateFolders(directory_)) {
        return error;
    }
    StoreLock lock(directory_);
    if (lock.error()) {
        return lock.error(); // without it another process could lose this change
    }
    return step();
}

std::vector<std::string> CleanupHistoryStore::recordFileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (isRecordFileName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::error_code CleanupHistoryStore::writeLocked(const CleanupRecord& record) const {
    // A record rewritten after a put back keeps the file it already has.
    const std::string suffix = nameSuffix(record.id);
    std::vector<std::string> existing = recordFileNames();
    std::erase_if(existing, [&](const std::string& name) { return !name.ends_with(suffix); });
    std::sort(existing.begin(), existing.end());
    const std::string target = existing.empty() ? fileName(record) : existing.front();

    if (std::error_code written =
            writeFileAtomically(appendingPathComponent(directory_, target), encodeStoredJson(toJson(record)))) {
        return written;
    }
    std::error_code error;
    for (const std::string& name : existing) {
        if (name != target) {
            fs::remove(fs::path(directory_) / name, error);
        }
    }
    return {};
}

std::error_code CleanupHistoryStore::write(const CleanupRecord& record) const {
    return changing([&] { return writeLocked(record); });
}

std::error_code CleanupHistoryStore::append(const CleanupRecord& record) const {
    return changing([&] {
        if (std::error_code error = writeLocked(record)) {
            return error;
        }
        StoredTotals previous = readStoredTotals(totalsPath());
        CleanupTotals totals = previous.reading.totals;
        totals.add(record);
        return saveTotalsOver(totalsPath(), previous, totals);
    });
}

Loaded<CleanupTotals> CleanupHistoryStore::loadTotalsWithReport() const {
    StoreLock lock(directory_);
    StoredTotals stored = readStoredTotals(totalsPath());
    Loaded<CleanupTotals> loaded{stored.reading.totals, {}};
    if (stored.damaged()) {
        loaded.report.damagedFiles.push_back(totalsPath());
    }
    return loaded;
}

std::error_code CleanupHistoryStore::saveTotals(const CleanupTotals& totals) const {
    return changing([&] { return saveTotalsOver(totalsPath(), readStoredTotals(totalsPath()), totals); });
}

std::error_code CleanupHistoryStore::updateTotals(const std::function<void(CleanupTotals&)>& change) const {
    return changing([&] {
        StoredTotals previous = readStoredTotals(totalsPath());
        CleanupTotals totals = previous.reading.totals;
        change(totals);
        return saveTotalsOver(totalsPath(), previous, totals);
    });
}

Loaded<std::vector<CleanupRecord>> CleanupHistoryStore::loadAllWithReport() const {
    StoreLock lock(directory_);
    std::vector<std::string> names = recordFileNames();
    std::sort(names.begin(), names.end(), std::greater<>());
    Loaded<std::vector<CleanupRecord>> loaded;
    for (const std::string& name : names) {
        const std::string path = appendingPathComponent(directory_, name);
        std::optional<std::string> text = readStoredFile(path);
        std::optional<CleanupRecord> record =
            text ? cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false)) : std::nullopt;
        if (record) {
            loaded.value.push_back(std::move(*record));
        } else {
            ++loaded.report.skippedRecords;
            loaded.report.damagedFiles.push_back(path);
        }
    }
    return loaded;
}

std::optional<CleanupRecord> CleanupHistoryStore::load(const Uuid& id) const {
    StoreLock lock(directory_);
    const std::string suffix = nameSuffix(id);
    for (const std::string& name : recordFileNames()) {
        if (name.ends_with(suffix)) {
            std::optional<std::string> text = readStoredFile(appendingPathComponent(directory_, name));
            if (!text) {
                return std::nullopt;
            }
            return cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false));
        }
    }
    return std::nullopt;
}

int CleanupHistoryStore::prune(TimePoint now) const {
    StoreLock lock(directory_);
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
    for (const std::string& name : recordFileNames()) {
        const int64_t stamp = *stampOf(name);
        const bool older = stamp < cutoffMs || (stamp == cutoffMs && rest > 0);
        std::error_code error;
        if (older && fs::remove(fs::path(directory_) / name, error)) {
            ++removed;
        }
    }
    return removed;
}

int CleanupHistoryStore::clear() const {
    StoreLock lock(directory_);
    int removed = 0;
    std::error_code error;
    for (const std::string& name : recordFileNames()) {
        if (fs::remove(fs::path(directory_) / name, error)) {
            ++removed;
        }
    }
    fs::remove(fs::path(directory_) / std::string(totalsName), error);
    return removed;
}

} // namespace dustmere

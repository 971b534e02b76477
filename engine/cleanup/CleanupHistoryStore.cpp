#include "cleanup/CleanupHistoryStore.h"

#include "base/FileIO.h"
#include "base/Json.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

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

// Whether the stored totals can be read in full: what cannot is copied aside
// before it is ever replaced.
bool totalsReadInFull(const std::optional<std::string>& text) {
    if (!text) {
        return true; // nothing there to lose
    }
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("swept") || !json["swept"].is_number_integer() ||
        !json.contains("freed") || !json["freed"].is_number_integer()) {
        return false;
    }
    auto since = json.find("since");
    return since == json.end() || since->is_null() ||
           (since->is_string() && parseIso8601(since->get<std::string>()).has_value());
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

std::mutex& CleanupHistoryStore::folderLock() const {
    // One lock per history folder for the whole process, whichever store
    // value asks; the registry only grows, by one entry per folder.
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard guard(registryMutex);
    std::unique_ptr<std::mutex>& lock = locks[directory_];
    if (!lock) {
        lock = std::make_unique<std::mutex>();
    }
    return *lock;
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
    std::error_code error;
    fs::create_directories(directory_, error);
    if (error) {
        return error;
    }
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
    for (const std::string& name : existing) {
        if (name != target) {
            fs::remove(fs::path(directory_) / name, error);
        }
    }
    return {};
}

CleanupTotals CleanupHistoryStore::loadTotalsLocked() const {
    std::optional<std::string> text = readWholeFile(appendingPathComponent(directory_, std::string(totalsName)));
    if (!text) {
        return {};
    }
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    return cleanupTotalsFromJson(json).value_or(CleanupTotals{});
}

std::error_code CleanupHistoryStore::saveTotalsLocked(const CleanupTotals& totals) const {
    std::error_code error;
    fs::create_directories(directory_, error);
    if (error) {
        return error;
    }
    const std::string path = appendingPathComponent(directory_, std::string(totalsName));
    std::optional<std::string> previous = readWholeFile(path);
    if (!totalsReadInFull(previous)) {
        const std::string copy =
            path + ".damaged-" + std::to_string(millisecondsOf(std::chrono::system_clock::now()));
        if (std::error_code kept = writeFileAtomically(copy, *previous)) {
            return kept; // never replace what could not be read before a copy is kept
        }
    }
    return writeFileAtomically(path, encodeStoredJson(toJson(totals)));
}

std::error_code CleanupHistoryStore::write(const CleanupRecord& record) const {
    std::lock_guard lock(folderLock());
    return writeLocked(record);
}

std::error_code CleanupHistoryStore::append(const CleanupRecord& record) const {
    std::lock_guard lock(folderLock());
    if (std::error_code error = writeLocked(record)) {
        return error;
    }
    CleanupTotals totals = loadTotalsLocked();
    totals.add(record);
    return saveTotalsLocked(totals);
}

CleanupTotals CleanupHistoryStore::loadTotals() const {
    std::lock_guard lock(folderLock());
    return loadTotalsLocked();
}

std::error_code CleanupHistoryStore::saveTotals(const CleanupTotals& totals) const {
    std::lock_guard lock(folderLock());
    return saveTotalsLocked(totals);
}

std::error_code CleanupHistoryStore::updateTotals(const std::function<void(CleanupTotals&)>& change) const {
    std::lock_guard lock(folderLock());
    CleanupTotals totals = loadTotalsLocked();
    change(totals);
    return saveTotalsLocked(totals);
}

std::vector<CleanupRecord> CleanupHistoryStore::loadAll() const {
    std::lock_guard lock(folderLock());
    std::vector<std::string> names = recordFileNames();
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<CleanupRecord> records;
    for (const std::string& name : names) {
        std::optional<std::string> text = readWholeFile(appendingPathComponent(directory_, name));
        if (!text) {
            continue;
        }
        if (auto record = cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false))) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

std::optional<CleanupRecord> CleanupHistoryStore::load(const Uuid& id) const {
    std::lock_guard lock(folderLock());
    const std::string suffix = nameSuffix(id);
    for (const std::string& name : recordFileNames()) {
        if (name.ends_with(suffix)) {
            std::optional<std::string> text = readWholeFile(appendingPathComponent(directory_, name));
            if (!text) {
                return std::nullopt;
            }
            return cleanupRecordFromJson(nlohmann::json::parse(*text, nullptr, false));
        }
    }
    return std::nullopt;
}

int CleanupHistoryStore::prune(TimePoint now) const {
    std::lock_guard lock(folderLock());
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
    std::lock_guard lock(folderLock());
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

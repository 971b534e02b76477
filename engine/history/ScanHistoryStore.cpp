#include "history/ScanHistoryStore.h"

#include "base/FileIO.h"
#include "base/Hashing.h"
#include "base/Paths.h"
#include "base/StoreLock.h"
#include "base/UserDirectories.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace dustmere {
namespace {

std::string randomSuffix() {
    thread_local std::mt19937 random{std::random_device{}()};
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
    return text;
}

} // namespace

std::optional<std::vector<std::string>> listFolderNames(const std::string& folder) {
    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

ScanHistoryStore::ScanHistoryStore(std::string directory, int keepPerRoot)
    : directory_(normalizePath(directory)), keepPerRoot_(std::max(keepPerRoot, 1)) {}

std::string ScanHistoryStore::defaultDirectory() { return applicationSupportDirectory() + "/Scan History"; }

std::string ScanHistoryStore::folderName(std::string_view rootPath) {
    return hexString(sha256(normalizePath(rootPath))).substr(0, 20);
}

std::string ScanHistoryStore::folder(std::string_view rootPath) const {
    return appendingPathComponent(directory_, folderName(rootPath));
}

std::string ScanHistoryStore::fileName(TimePoint date) {
    double millis = std::round(std::chrono::duration<double, std::milli>(date.time_since_epoch()).count());
    long long value = millis < 0 ? 0 : static_cast<long long>(millis);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%015lld", value);
    return std::string(digits) + "-" + randomSuffix() + ".json";
}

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

ScanHistoryEntry ScanHistoryStore::save(const ScanSummary& summary) {
    std::string rootFolder = folder(summary.rootPath);
    if (std::error_code error = createPrivateFolders(rootFolder)) {
        throw ScanHistoryError("The folder “" + rootFolder + "” couldn't be created: " + error.message() + ".");
    }
    StoreLock lock(directory_);
    if (lock.error()) {
        throw ScanHistoryError("The scan history couldn't be locked: " + lock.error().message() + ".");
    }
    std::string name = fileName(summary.date);
    std::string path = appendingPathComponent(rootFolder, name);
    if (std::error_code writeError = writeFileAtomically(path, summary.encode())) {
        throw ScanHistoryError("The file “" + name + "” couldn't be written: " + writeError.message() + ".");
    }
    pruneLocked(summary.rootPath);
    return {path, dateFromFileName(name).value_or(summary.date)};
}

int ScanHistoryStore::prune(std::string_view rootPath) {
    StoreLock lock(directory_);
    return pruneLocked(rootPath);
}

int ScanHistoryStore::pruneLocked(std::string_view rootPath) {
    int readable = 0;
    int removed = 0;
    for (const ScanHistoryEntry& entry : entriesLocked(rootPath)) {
        if (readable >= keepPerRoot_) {
            removed += ::unlink(entry.url.c_str()) == 0 ? 1 : 0;
            continue;
        }
        try {
            load(entry.url);
            ++readable;
        } catch (const std::exception&) {
            // Kept while it is newer than the last summary kept, but never counted as one.
        }
    }
    return removed;
}

std::vector<ScanHistoryEntry> ScanHistoryStore::entries(std::string_view rootPath) const {
    StoreLock lock(directory_);
    return entriesLocked(rootPath);
}

std::vector<ScanHistoryEntry> ScanHistoryStore::entriesLocked(std::string_view rootPath) const {
    std::string rootFolder = folder(rootPath);
    std::vector<std::string> names = listFolderNames(rootFolder).value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<ScanHistoryEntry> out;
    for (const std::string& name : names) {
        if (auto date = dateFromFileName(name)) {
            out.push_back({appendingPathComponent(rootFolder, name), *date});
        }
    }
    return out;
}

ScanSummary ScanHistoryStore::load(const std::string& url) {
    std::error_code error;
    std::optional<std::string> contents = readStoredFile(url, &error);
    if (!contents) {
        throw ScanHistoryError("The file “" + std::string(lastPathComponent(url)) +
                               "” couldn't be read: " + error.message() + ".");
    }
    return ScanSummary::decode(*contents).withoutPseudoFolders();
}

std::optional<ScanSummary> ScanHistoryStore::latest(std::string_view rootPath, TimePoint before) const {
    StoreLock lock(directory_);
    std::string key = normalizePath(rootPath);
    for (const ScanHistoryEntry& entry : entriesLocked(rootPath)) {
        if (entry.date > before + std::chrono::milliseconds(1)) {
            continue;
        }
        try {
            ScanSummary summary = load(entry.url);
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
    StoreLock lock(directory_);
    for (const ScanHistoryEntry& entry : entriesLocked(rootPath)) {
        ::unlink(entry.url.c_str());
    }
    std::string rootFolder = folder(rootPath);
    if (auto left = listFolderNames(rootFolder); left && left->empty()) {
        ::rmdir(rootFolder.c_str());
    }
}

int ScanHistoryStore::clear() {
    StoreLock lock(directory_);
    std::optional<std::vector<std::string>> roots = listFolderNames(directory_);
    if (!roots) {
        return 0;
    }
    int removed = 0;
    for (const std::string& name : *roots) {
        std::string rootFolder = appendingPathComponent(directory_, name);
        for (const std::string& file : listFolderNames(rootFolder).value_or(std::vector<std::string>{})) {
            if (dateFromFileName(file) && ::unlink(appendingPathComponent(rootFolder, file).c_str()) == 0) {
                ++removed;
            }
        }
        if (auto left = listFolderNames(rootFolder); left && left->empty()) {
            ::rmdir(rootFolder.c_str());
        }
    }
    return removed;
}

} // namespace dustmere

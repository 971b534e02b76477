/*
 * Finds preference files whose content is not a usable property list and offers them as junk items
 * for review. A scan collects candidates from the preferences folder and its ByHost subfolder,
 * then filters them by domain, content and age. File contents and dates come through reader
 * functions passed by the caller, for which readFile and modificationDate have the matching form.
 * A single path can be checked again later against the same name, place and content rules; age and
 * running apps are weighed only in the scan.
 */
#include "cleaners/BrokenPreferences.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "cleaners/CacheOwnership.h"
#include "cleaners/FolderEntries.h"
#include "safety/CleanupSafety.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <chrono>

namespace dustmere {
namespace {

constexpr std::string_view plistSuffix = ".plist";

bool hasPlistSuffix(std::string_view name) {
    return lowercased(name).ends_with(plistSuffix);
}

// At least 12 characters, all hexadecimal digits or hyphens, so a short last part such as "cafe"
// stays in the domain.
bool isHostIdentifier(std::string_view part) {
    return part.size() >= 12 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c == '-' || hexDigitValue(c) >= 0; });
}

} // namespace

BrokenPreferences BrokenPreferences::forUser(const PlatformLocations& locations) {
    return {locations.path("preferences"), locations.home()};
}

std::vector<std::string> BrokenPreferences::candidateFiles() const {
    std::vector<std::string> files;
    for (const std::string& searched : {folder, appendingPathComponent(folder, "ByHost")}) {
        for (const folderentries::Entry& entry : folderentries::list(searched)) {
            // The entry must be a regular file, so a folder named like a preference file is left
            // out.
            if (!entry.isHidden() && hasPlistSuffix(entry.name) && entry.status &&
                entry.status->isRegularFile()) {
                files.push_back(normalizePath(entry.path));
            }
        }
    }
    // Sorting gives the scan an order that does not depend on how the folders were listed.
    std::sort(files.begin(), files.end());
    return files;
}

std::string BrokenPreferences::domain(std::string_view fileName) {
    std::string_view rest = fileName;
    if (hasPlistSuffix(rest)) {
        rest.remove_suffix(plistSuffix.size());
    }
    // Drops a trailing host identifier, so "org.example.app.0123456789ab.plist" gives
    // "org.example.app", the same domain as the file without one.
    const size_t lastDot = rest.rfind('.');
    if (lastDot != std::string_view::npos && isHostIdentifier(rest.substr(lastDot + 1))) {
        rest = rest.substr(0, lastDot);
    }
    return std::string(rest);
}

bool BrokenPreferences::isSkippedDomain(std::string_view domain) {
    // Compared in lower case. The dot in "com.apple." matters: "com.applesauce" is not skipped,
    // whereas the last test covers every domain that begins with "apple".
    const std::string lower = lowercased(domain);
    return lower.starts_with("com.apple.") || lower.starts_with(".globalpreferences") ||
           lower == "loginwindow" || lower.starts_with("apple");
}

bool BrokenPreferences::isBroken(std::string_view data) {
    // Content that parses is still broken when its top level is not a dictionary, such as a bare
    // array.
    if (const std::optional<PropertyList> list = PropertyList::parse(data)) {
        return list->dictionary() == nullptr;
    }
    // Failing to parse is no proof of damage when the list is merely too complex for the parser,
    // so such a file is left alone.
    return !PropertyList::isTooComplex(data);
}

std::vector<ExtraJunkItem> BrokenPreferences::scan(TimePoint now, const std::set<std::string>& running,
                                                   const DataReader& readData, const DateReader& readDate,
                                                   double minimumAge) const {
    std::vector<ExtraJunkItem> items;
    for (const std::string& file : candidateFiles()) {
        const std::string fileDomain = domain(lastPathComponent(file));
        if (isSkippedDomain(fileDomain)) {
            continue;
        }
        const std::optional<std::string> data = readData(file);
        // Data that cannot be read or reaches the size limit is passed over, never reported as
        // broken.
        if (!data || data->size() >= sizeLimit || !isBroken(*data)) {
            continue;
        }
        const std::optional<TimePoint> modified = readDate(file);
        // The age is in seconds. A file without a date is skipped, and so is one changed too
        // recently, which may still be in the middle of being written.
        if (!modified || std::chrono::duration<double>(now - *modified).count() < minimumAge) {
            continue;
        }
        const std::optional<FileStat> status = FileStat::lstat(file);
        // Prefers the space the file takes on disk and falls back on its content length when the
        // status cannot be read.
        const int64_t size = status ? status->allocated : static_cast<int64_t>(data->size());
        std::optional<std::string> blocked;
        // A file whose app is running is still listed, but carries the reason that blocks it.
        if (CacheOwnership::matches(fileDomain, running)) {
            blocked = std::string(openAppReason);
        }
        items.emplace_back(file, size, modified, SafetyLevel::review, std::move(blocked));
    }
    return items;
}

bool BrokenPreferences::isStillBroken(std::string_view itemPath, const DataReader& readData) const {
    // Normalized first, so that the protection and folder checks below judge the same path that is
    // then read.
    const std::string item = normalizePath(itemPath);
    if (CleanupSafety::isProtected(item, home) || !hasPlistSuffix(lastPathComponent(item))) {
        return false;
    }
    if (!ExtraJunkItem::isDirectChild(item, folder) &&
        !ExtraJunkItem::isDirectChild(item, appendingPathComponent(folder, "ByHost"))) {
        return false;
    }
    if (isSkippedDomain(domain(lastPathComponent(item)))) {
        return false;
    }
    const std::optional<std::string> data = readData(item);
    return data && data->size() < sizeLimit && isBroken(*data);
}

std::optional<std::string> BrokenPreferences::readFile(const std::string& path) {
    // One byte below the limit, matching the strict comparison that scan and isStillBroken make.
    return readUserFileAtMost(path, sizeLimit - 1);
}

std::optional<TimePoint> BrokenPreferences::modificationDate(const std::string& path) {
    // lstat does not follow a symbolic link, so a link would give its own date.
    const std::optional<FileStat> status = FileStat::lstat(path);
    if (!status || !status->hasModified) {
        return std::nullopt;
    }
    return status->modified;
}

} // namespace dustmere

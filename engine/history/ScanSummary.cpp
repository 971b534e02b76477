/*
 * Condenses a scanned tree into a list of folder sizes and converts that list to and from JSON.
 * build() walks the tree breadth first and applies the limits on depth, size and number of
 * folders. Folders are keyed by their path relative to the scanned root, joined with "/"; the root
 * has no entry of its own and appears only in the totals. encode() and decode() have to agree on
 * member names, string encoding and the epoch of the date. decode() gives a whole summary or
 * throws.
 */
#include "history/ScanSummary.h"

#include "base/Json.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <nlohmann/json.hpp>

namespace dustmere {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of the stored dates.
constexpr double referenceEpoch = 978'307'200.0;

constexpr std::array<std::string_view, 3> rootPseudoFolders{".nofollow", ".resolve", ".vol"};

// A date 60 seconds into 2001 is stored as 60, and earlier dates are negative. fromStoredSeconds()
// adds the same offset back, so both must change together.
double storedSeconds(TimePoint date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - referenceEpoch;
}

std::optional<TimePoint> fromStoredSeconds(double seconds) { return timePointFromSeconds(seconds + referenceEpoch); }

std::string_view firstComponent(std::string_view key) {
    std::vector<std::string_view> parts = pathComponents(key);
    return parts.empty() ? key : parts.front();
}

bool isPseudoFolder(std::string_view name) {
    return std::find(rootPseudoFolders.begin(), rootPseudoFolders.end(), name) != rootPseudoFolders.end();
}

} // namespace

// The nodes are held by plain pointer during the walk, so the tree must stay alive and unchanged
// until this returns.
ScanSummary ScanSummary::build(const FileNode& root, std::optional<std::string> rootPath, TimePoint date,
                               int64_t maxDepth, int64_t minFolderSize, int maxFolders,
                               const ExclusionMatcher& exclusions) {
    // The raised limit is also what the summary stores, since ScanComparison relies on maxDepth to
    // know how deep a scan really looked.
    int64_t depthLimit = std::max<int64_t>(maxDepth, 1);

    struct Work {
        const FileNode* node;
        std::string path;
        int64_t depth;
    };
    std::deque<Work> work{{&root, "", 0}};
    std::vector<std::pair<std::string, int64_t>> gathered;
    while (!work.empty()) {
        Work entry = std::move(work.front());
        work.pop_front();
        const FileNode& node = *entry.node;
        // The root has depth 0, so a limit of 2 looks inside the root and its direct sub-folders
        // and records paths of at most two components. A package is recorded with its size but not
        // opened, unless it is the scanned root itself.
        bool lookInside = entry.depth < depthLimit && node.isDirectory() && !node.isSymlink() &&
                          (entry.depth == 0 || !node.isPackage());
        if (!lookInside) {
            continue;
        }
        // Children are largest first: the first small one ends the folder.
        for (FileNode::Ref child : node.children()) {
            // This test comes before the one for folders, so a small file ends the loop as well;
            // nothing after it can be larger.
            if (child->size() < minFolderSize) {
                break;
            }
            if (!child->isDirectory() || child->isSymlink()) {
                continue;
            }
            std::string path = entry.path.empty() ? std::string(child->name())
                                                  : entry.path + "/" + std::string(child->name());
            // The path is copied here and moved into the queue on the next line; the other way
            // round, an empty path would be recorded.
            gathered.emplace_back(path, child->size());
            work.push_back({child.get(), std::move(path), entry.depth + 1});
        }
    }

    ScanSummary summary;
    size_t cap = static_cast<size_t>(std::max(maxFolders, 0));
    if (gathered.size() > cap) {
        std::sort(gathered.begin(), gathered.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : nfc(a.first) < nfc(b.first);
        });
        // The first folder past the cap is the largest one dropped, and has to be read before the
        // resize discards it. With a cap of 2 and sizes 50, 40, 40 and 10, the cut-off is 40
        // although one folder of 40 stays.
        summary.cutOffSize = gathered[cap].second;
        gathered.resize(cap);
    }
    for (auto& [path, size] : gathered) {
        summary.folders[std::move(path)] = size;
    }
    // A path given by the caller is stored as it is. ScanHistoryStore::latest() compares it with a
    // normalised path, so it has to be normalised already to be found there.
    summary.rootPath = rootPath ? std::move(*rootPath) : normalizePath(root.url());
    summary.date = date;
    // The totals are those of the whole tree, including folders the limits kept out of the list.
    summary.totalSize = root.size();
    summary.fileCount = root.fileCount();
    summary.maxDepth = depthLimit;
    summary.minFolderSize = minFolderSize;
    summary.exclusionsFingerprint = exclusions.fingerprint();
    return summary;
}

std::string ScanSummary::url(std::string_view key) const {
    return key.empty() ? rootPath : appendingPathComponent(rootPath, key);
}

// Gives a copy and leaves this summary as it was. Only a scan of "/" is affected; elsewhere
// folders with these names are ordinary ones.
ScanSummary ScanSummary::withoutPseudoFolders() const {
    if (normalizePath(rootPath) != "/") {
        return *this;
    }
    bool any = std::any_of(folders.begin(), folders.end(),
                           [](const auto& entry) { return isPseudoFolder(firstComponent(entry.first)); });
    if (!any) {
        return *this;
    }
    ScanSummary cleaned = *this;
    // Only the top-level entries are subtracted, because their sizes already cover what lies
    // beneath. With a total of 100, ".vol" at 30 and ".vol/a" at 20, the total becomes 70, not 50,
    // though both entries are erased.
    for (std::string_view name : rootPseudoFolders) {
        if (auto it = folders.find(std::string(name)); it != folders.end()) {
            cleaned.totalSize = saturatingSubtract(cleaned.totalSize, it->second);
        }
    }
    // decode() refuses a negative total, so the floor keeps the result readable once encoded
    // again.
    cleaned.totalSize = std::max<int64_t>(cleaned.totalSize, 0);
    std::erase_if(cleaned.folders, [](const auto& entry) { return isPseudoFolder(firstComponent(entry.first)); });
    return cleaned;
}

std::string ScanSummary::encode() const {
    nlohmann::json storedFolders = nlohmann::json::object();
    for (const auto& [key, size] : folders) {
        storedFolders[encodeStoredString(key)] = size;
    }
    nlohmann::json json{
        {"version", version},
        {"rootPath", encodeStoredString(rootPath)},
        {"date", storedSeconds(date)},
        {"totalSize", totalSize},
        {"fileCount", fileCount},
        {"maxDepth", maxDepth},
        {"minFolderSize", minFolderSize},
        {"exclusionsFingerprint", encodeStoredString(exclusionsFingerprint)},
        {"folders", std::move(storedFolders)},
    };
    // Written only when the cap dropped something; a missing member means that no folder was cut.
    if (cutOffSize) {
        json["cutOffSize"] = *cutOffSize;
    }
    return encodeStoredJson(json);
}

ScanSummary ScanSummary::decode(std::string_view text) {
    // With exceptions turned off, bad text comes back as a discarded value, so callers see
    // ScanSummaryDecodingError and not the JSON library's own error type.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw ScanSummaryDecodingError("The scan summary is not valid JSON.");
    }
    // The references it returns point into `json`, which lives until decode() ends.
    auto member = [&json](const char* key) -> const nlohmann::json& {
        auto it = json.find(key);
        if (it == json.end()) {
            throw ScanSummaryDecodingError(std::string("The scan summary has no \"") + key + "\".");
        }
        return *it;
    };
    // Sizes and counts below 0 are damage, like numbers beyond 64 bits.
    constexpr int64_t anyValue = std::numeric_limits<int64_t>::min();
    auto integerOf = [](const nlohmann::json& value, const std::string& what, int64_t lowest) {
        std::optional<int64_t> number = storedInteger(value);
        if (!number || *number < lowest) {
            throw ScanSummaryDecodingError(what + " is not a whole number in range.");
        }
        return *number;
    };
    auto integer = [&](const char* key, int64_t lowest) {
        return integerOf(member(key), std::string("The scan summary's \"") + key + "\"", lowest);
    };
    auto text_ = [&](const char* key) {
        std::optional<std::string> value = storedString(member(key));
        if (!value) {
            throw ScanSummaryDecodingError(std::string("The scan summary's \"") + key + "\" is not text.");
        }
        return std::move(*value);
    };

    ScanSummary summary;
    summary.version = integer("version", anyValue);
    summary.rootPath = text_("rootPath");
    const nlohmann::json& date = member("date");
    // The type is tested first because get<double>() throws the library's own error for anything
    // but a number. A number too large for a TimePoint is refused as well.
    std::optional<TimePoint> when = date.is_number() ? fromStoredSeconds(date.get<double>()) : std::nullopt;
    if (!when) {
        throw ScanSummaryDecodingError("The scan summary's \"date\" is not a date.");
    }
    summary.date = *when;
    summary.totalSize = integer("totalSize", 0);
    summary.fileCount = integer("fileCount", 0);
    summary.maxDepth = integer("maxDepth", anyValue);
    summary.minFolderSize = integer("minFolderSize", anyValue);
    summary.exclusionsFingerprint = text_("exclusionsFingerprint");
    const nlohmann::json& folders = member("folders");
    if (!folders.is_object()) {
        throw ScanSummaryDecodingError("The scan summary's \"folders\" is not an object.");
    }
    for (const auto& [key, value] : folders.items()) {
        // One bad size rejects the whole summary, so a comparison never takes a damaged entry for
        // a folder that vanished.
        summary.folders[decodeStoredString(key)] = integerOf(value, "A folder size in the scan summary", 0);
    }
    // This member is optional, and a value that isn't a whole number of at least 0 is passed over
    // without an error, as if it were absent.
    if (auto cut = json.find("cutOffSize"); cut != json.end()) {
        if (std::optional<int64_t> size = storedInteger(*cut); size && *size >= 0) {
            summary.cutOffSize = size;
        }
    }
    return summary;
}

} // namespace dustmere

/*
 * Builds the record of a cleanup and carries it to and from JSON. Factories turn a trash report,
 * an emptied Trash or a snapshot thinning into a record whose entries each have a status; counts,
 * byte sums and the list for putting items back are worked out from those entries on demand.
 * toJson and cleanupRecordFromJson are a pair: the reading helpers throw, and
 * cleanupRecordFromJson catches, so a record is read whole or not at all. The tables at the top
 * tie enum values to their stored names.
 */
#include "cleanup/CleanupRecord.h"

#include "base/ByteSize.h"
#include "base/Json.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "trash/TrashEmptier.h"
#include "trash/TrashReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

namespace dustmere {
namespace {

// raw is the form written to JSON, so changing one makes records already stored under it
// unreadable. label and symbol are not part of the stored record.
struct SourceInfo {
    CleanupSource source;
    std::string_view raw, label, symbol;
    bool deletesPermanently;
};

// Rows must stand in the order of the CleanupSource values, because infoOf uses the enum value as
// an index without checking it. A new source needs its row at the matching place and a larger
// array count.
constexpr std::array<SourceInfo, 10> sources{{
    {CleanupSource::smartScan, "smartScan", "Smart Scan", "wand.and.stars", false},
    {CleanupSource::collector, "collector", "Collector", "tray.full", false},
    {CleanupSource::quickClean, "quickClean", "Quick Clean", "sparkles", false},
    {CleanupSource::duplicates, "duplicates", "Duplicates", "doc.on.doc", false},
    {CleanupSource::uninstaller, "uninstaller", "Uninstaller", "app.badge.checkmark", false},
    {CleanupSource::developerJunk, "developerJunk", "Developer Junk", "hammer", false},
    {CleanupSource::largeFiles, "largeFiles", "Large & Old Files", "externaldrive", false},
    {CleanupSource::diskMap, "diskMap", "Disk Map", "circle.circle", false},
    {CleanupSource::emptyTrash, "emptyTrash", "Empty Trash", "trash.slash", true},
    {CleanupSource::thinSnapshots, "thinSnapshots", "Thin Snapshots", "clock.arrow.circlepath", true},
}};

const SourceInfo& infoOf(CleanupSource source) { return sources[static_cast<size_t>(source)]; }

// Indexed by CleanupRecord::Status when writing and cast back from the index when reading, so the
// order must follow the enum. These words are also what the JSON holds.
constexpr std::array<std::string_view, 5> statusNames{"moved", "deleted", "skipped", "failed", "restored"};

// Leaves the parse from whatever depth it has reached. cleanupRecordFromJson turns the exception
// into nullopt, so its caller does not see the reason.
[[noreturn]] void unreadable(const char* why) { throw std::invalid_argument(why); }

// A key that is present with a null value passes here; judging the value is left to the caller.
// The reference points into object, which must outlive it.
const nlohmann::json& required(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) {
        unreadable(key);
    }
    return *it;
}

// Null counts as missing, so a caller has only the pointer to test. It points into object and must
// not outlive it.
const nlohmann::json* optional(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Text as stored: paths and names come back as the bytes they were.
std::string stringValue(const nlohmann::json& value) {
    std::optional<std::string> text = storedString(value);
    if (!text) {
        unreadable("not a string");
    }
    return std::move(*text);
}

int64_t integerValue(const nlohmann::json& value) {
    std::optional<int64_t> number = storedInteger(value);
    if (!number) {
        unreadable("not a 64-bit integer");
    }
    return *number;
}

// Fills a default entry field by field instead of using the long constructor, which would raise a
// negative size to zero. An unreadable field throws, and that gives up the whole record, not just
// this entry.
CleanupRecord::Entry entryFromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        unreadable("entry");
    }
    CleanupRecord::Entry entry;
    entry.path = stringValue(required(json, "path"));
    entry.size = integerValue(required(json, "size")); // as stored, negative included
    std::optional<CleanupRecord::Status> status = cleanupStatusFromString(stringValue(required(json, "status")));
    if (!status) {
        unreadable("status");
    }
    entry.status = *status;
    if (const nlohmann::json* trashed = optional(json, "trashedPath")) {
        entry.trashedPath = stringValue(*trashed);
    }
    if (const nlohmann::json* reason = optional(json, "reason")) {
        entry.reason = stringValue(*reason);
    }
    if (const nlohmann::json* identity = optional(json, "identity")) {
        // The shape is checked before the conversion. An exception thrown by the conversion itself
        // ends in the same catch as the ones thrown here.
        if (!identity->is_object()) {
            unreadable("identity");
        }
        entry.identity = identity->get<TrashIdentity>();
    }
    if (const nlohmann::json* folder = optional(json, "originalFolder")) {
        if (!folder->is_object()) {
            unreadable("originalFolder");
        }
        entry.originalFolder = folder->get<TrashIdentity>();
    }
    return entry;
}

} // namespace

std::string_view toString(CleanupSource source) { return infoOf(source).raw; }

// The match is exact, case included: "smartScan" is found, "smartscan" gives nullopt. An unknown
// source makes cleanupRecordFromJson refuse the record.
std::optional<CleanupSource> cleanupSourceFromString(std::string_view raw) {
    for (const SourceInfo& info : sources) {
        if (info.raw == raw) {
            return info.source;
        }
    }
    return std::nullopt;
}

std::string_view label(CleanupSource source) { return infoOf(source).label; }
std::string_view symbolName(CleanupSource source) { return infoOf(source).symbol; }
bool deletesPermanently(CleanupSource source) { return infoOf(source).deletesPermanently; }

std::string_view toString(CleanupRecord::Status status) { return statusNames[static_cast<size_t>(status)]; }

std::optional<CleanupRecord::Status> cleanupStatusFromString(std::string_view raw) {
    for (size_t i = 0; i < statusNames.size(); ++i) {
        if (statusNames[i] == raw) {
            return static_cast<CleanupRecord::Status>(i);
        }
    }
    return std::nullopt;
}

// Negative sizes become 0 here, so -5 is kept as 0 in entries made by the factories. Entries read
// from JSON do not pass through this and may still hold a negative size.
CleanupRecord::Entry::Entry(std::string path, int64_t size, std::optional<std::string> trashedPath, Status status,
                            std::optional<std::string> reason, std::optional<TrashIdentity> identity,
                            std::optional<TrashIdentity> originalFolder)
    : path(std::move(path)), size(std::max<int64_t>(size, 0)), trashedPath(std::move(trashedPath)), status(status),
      reason(std::move(reason)), identity(std::move(identity)), originalFolder(std::move(originalFolder)) {}

std::string_view CleanupRecord::Entry::name() const { return lastPathComponent(path); }

size_t CleanupRecord::count(Status status) const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.status == status; }));
}

// Adds through saturatingAdd because overflow of a plain signed sum would be undefined behaviour.
// No matching entry gives 0.
int64_t CleanupRecord::bytes(Status status) const {
    return std::accumulate(entries.begin(), entries.end(), int64_t{0}, [&](int64_t sum, const Entry& e) {
        return e.status == status ? saturatingAdd(sum, e.size) : sum;
    });
}

// A moved entry without a trashedPath still counts as moved but is left out, since there is no
// place to fetch it from. Entries already marked restored are left out too, so they are not
// offered again.
std::vector<CleanupRecord::Entry> CleanupRecord::restorableEntries() const {
    std::vector<Entry> out;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                 [](const Entry& e) { return e.status == Status::moved && e.trashedPath; });
    return out;
}

// Paths are compared as stored, without normalising, so the caller must pass them in the form the
// entries hold. Only moved entries change, which makes a second call with the same paths return
// false; the result tells whether the record differs from before.
bool CleanupRecord::markRestored(const std::set<std::string>& paths) {
    bool changed = false;
    for (Entry& entry : entries) {
        if (entry.status == Status::moved && paths.contains(entry.path)) {
            entry.status = Status::restored;
            changed = true;
        }
    }
    return changed;
}

// restorableEntries lets through only entries that have a trashedPath, which is what allows the
// dereference in the loop. With nothing to put back the result is nullopt rather than an empty
// sweep.
std::optional<SweepRecord> CleanupRecord::sweepRecord() const {
    SweepRecord sweep{id, date, {}};
    for (const Entry& entry : restorableEntries()) {
        sweep.entries.emplace_back(entry.path, *entry.trashedPath, entry.size, entry.identity, entry.originalFolder);
    }
    if (sweep.entries.empty()) {
        return std::nullopt;
    }
    return sweep;
}

// Entries come in a fixed order: the caller's lead entries, then what was moved, what failed and
// what was not attempted. The record counts as cancelled when the report's skipped number is above
// zero; lead entries with a skipped status do not affect that.
CleanupRecord CleanupRecord::fromTrashReport(const Uuid& id, TimePoint date, CleanupSource source,
                                             const TrashReport& report, std::vector<Entry> leadEntries) {
    CleanupRecord record{id, date, source, std::move(leadEntries), report.skipped > 0, std::nullopt, std::nullopt};
    for (const TrashItem& item : report.moved) {
        std::optional<std::string> trashed;
        // The three lookups use item.url exactly as the report gives it. A miss leaves the field
        // empty and the entry stays moved, but without a location restorableEntries will not
        // return it.
        if (auto location = report.trashedLocations.find(item.url); location != report.trashedLocations.end()) {
            trashed = location->second;
        }
        std::optional<TrashIdentity> identity;
        if (auto found = report.trashedIdentities.find(item.url); found != report.trashedIdentities.end()) {
            identity = found->second;
        }
        std::optional<TrashIdentity> folder;
        if (auto found = report.originalFolders.find(item.url); found != report.originalFolders.end()) {
            folder = found->second;
        }
        record.entries.emplace_back(item.url, item.size, std::move(trashed), Status::moved, std::nullopt,
                                    std::move(identity), std::move(folder));
    }
    for (const TrashFailure& failure : report.failures) {
        std::string key = normalizePath(failure.url);
        // A veto is looked up by normalised path and recorded as skipped, other failures as
        // failed. The status must be settled before key is moved into the entry, and the size is
        // recorded as 0.
        Status status = report.vetoedIDs.contains(key) ? Status::skipped : Status::failed;
        record.entries.emplace_back(std::move(key), 0, std::nullopt, status, failure.message, std::nullopt);
    }
    for (const TrashItem& item : report.notAttempted) {
        record.entries.emplace_back(item.url, item.size, std::nullopt, Status::skipped,
                                    std::string(notAttemptedReason), std::nullopt);
    }
    return record;
}

// Sizes come from the summary and outcomes from the report, joined by path. measuredFreed is kept
// separately from the entry sizes, and summary() shows it instead of a sum of them.
CleanupRecord CleanupRecord::fromEmptyTrash(TimePoint date, const TrashSummary& summary,
                                            const EmptyTrashReport& report, std::optional<int64_t> measuredFreed) {
    std::map<std::string, int64_t> sizes;
    for (const TrashBinContents& bin : summary.bins) {
        for (const auto& [path, size] : bin.itemSizes) {
            // emplace does not overwrite: if two bins list the same path with 10 and 20, the size
            // stays 10.
            sizes.emplace(path, size); // the first bin's value stays
        }
    }
    // A path the summary does not list gets 0, and so does a negative size. An entry with size 0
    // may therefore mean that the size was unknown.
    auto sizeOf = [&](const std::string& path) {
        auto it = sizes.find(path);
        return it == sizes.end() ? int64_t{0} : std::max<int64_t>(it->second, 0);
    };
    CleanupRecord record{Uuid::random(), date, CleanupSource::emptyTrash, {}, report.skipped > 0, measuredFreed,
                         std::nullopt};
    for (const std::string& url : report.removedItems) {
        record.entries.emplace_back(url, sizeOf(normalizePath(url)), std::nullopt, Status::deleted, std::nullopt,
                                    std::nullopt);
    }
    for (const TrashFailure& failure : report.failures) {
        std::string path = normalizePath(failure.url);
        int64_t size = sizeOf(path);
        record.entries.emplace_back(std::move(path), size, std::nullopt, Status::failed, failure.message,
                                    std::nullopt);
    }
    for (const std::string& url : report.notAttempted) {
        record.entries.emplace_back(url, sizeOf(url), std::nullopt, Status::skipped, std::string(notAttemptedReason),
                                    std::nullopt);
    }
    return record;
}

// Makes a single entry that stands for the whole request. Its size is 0 and measuredFreed stays
// empty, because requestedBytes is only what was asked for; that amount appears in the note alone.
CleanupRecord CleanupRecord::thinnedSnapshots(TimePoint date, int64_t requestedBytes, bool succeeded,
                                              std::string_view toolOutput) {
    std::string detail(trimmedWhitespace(toolOutput));
    std::optional<std::string> reason;
    // Output of the tool is kept as the reason on success as well as on failure. The fixed text is
    // used only for a failure with blank output; a success with blank output has no reason.
    if (!detail.empty()) {
        reason = std::move(detail);
    } else if (!succeeded) {
        reason = "tmutil didn't respond";
    }
    Entry entry("Local snapshots", 0, std::nullopt, succeeded ? Status::deleted : Status::failed, std::move(reason),
                std::nullopt);
    return {Uuid::random(),
            date,
            CleanupSource::thinSnapshots,
            {std::move(entry)},
            false,
            std::nullopt,
            "Asked macOS to thin up to " + ByteSize::string(requestedBytes) + " of local snapshots"};
}

// Joins the parts that apply with a middle dot. Two entries moved, one restored and one failed
// give "Moved 3 items to the Trash · 1 put back · 1 failed".
std::string CleanupRecord::summary() const {
    auto items = [](size_t n) { return n == 1 ? std::string("1 item") : std::to_string(n) + " items"; };
    std::vector<std::string> parts;
    if (source == CleanupSource::emptyTrash) {
        parts.push_back("Deleted " + items(count(Status::deleted)));
        if (measuredFreed) {
            parts.push_back(ByteSize::string(*measuredFreed) + " freed");
        }
    } else if (source == CleanupSource::thinSnapshots) {
        parts.push_back(note.value_or("Thinned local snapshots"));
    } else {
        const size_t restored = count(Status::restored);
        // A restored entry was moved first and has lost its moved status, so it is added back.
        // Without this, putting everything back would turn the line into "Nothing moved".
        const size_t moved = count(Status::moved) + restored;
        parts.push_back(moved > 0 ? "Moved " + items(moved) + " to the Trash" : std::string("Nothing moved"));
        if (restored > 0) {
            parts.push_back(std::to_string(restored) + " put back");
        }
    }
    if (size_t failed = count(Status::failed); failed > 0) {
        parts.push_back(std::to_string(failed) + " failed");
    }
    if (size_t skipped = count(Status::skipped); skipped > 0) {
        parts.push_back(std::to_string(skipped) + " skipped");
    }
    if (cancelled) {
        parts.push_back("stopped");
    }
    std::string text;
    for (const std::string& part : parts) {
        text += text.empty() ? part : " \u00B7 " + part;
    }
    return text;
}

// Empty optional fields are left out rather than written as null; the reader accepts both. Paths,
// reasons and the note go through encodeStoredString, the counterpart of storedString in
// stringValue, because a file name need not be valid UTF-8 and the JSON library by default throws
// when it serialises such a string.
nlohmann::json toJson(const CleanupRecord& record) {
    nlohmann::json entries = nlohmann::json::array();
    for (const CleanupRecord::Entry& entry : record.entries) {
        nlohmann::json object{
            {"path", encodeStoredString(entry.path)}, {"size", entry.size}, {"status", toString(entry.status)}};
        if (entry.identity) {
            object["identity"] = *entry.identity;
        }
        if (entry.originalFolder) {
            object["originalFolder"] = *entry.originalFolder;
        }
        if (entry.reason) {
            object["reason"] = encodeStoredString(*entry.reason);
        }
        if (entry.trashedPath) {
            object["trashedPath"] = encodeStoredString(*entry.trashedPath);
        }
        entries.push_back(std::move(object));
    }
    nlohmann::json json{{"cancelled", record.cancelled},
                        {"date", formatIso8601(record.date)},
                        {"entries", std::move(entries)},
                        {"id", record.id.string()},
                        {"source", toString(record.source)}};
    if (record.measuredFreed) {
        json["measuredFreed"] = *record.measuredFreed;
    }
    if (record.note) {
        json["note"] = encodeStoredString(*record.note);
    }
    return json;
}

// Gives nullopt for anything it cannot read in full. The caller may pass the result of a parse
// that failed without throwing: that value is not an object and is refused by the first check.
std::optional<CleanupRecord> cleanupRecordFromJson(const nlohmann::json& json) {
    try {
        if (!json.is_object()) {
            return std::nullopt;
        }
        CleanupRecord record;
        const nlohmann::json& cancelled = required(json, "cancelled");
        if (!cancelled.is_boolean()) {
            return std::nullopt;
        }
        record.cancelled = cancelled.get<bool>();
        std::optional<TimePoint> date = parseIso8601(stringValue(required(json, "date")));
        std::optional<Uuid> id = Uuid::parse(stringValue(required(json, "id")));
        std::optional<CleanupSource> source = cleanupSourceFromString(stringValue(required(json, "source")));
        const nlohmann::json& entries = required(json, "entries");
        // A missing key or a wrong type has already thrown by now; this catches text that was read
        // but names no valid date, identifier or source. The check must come before the
        // dereferences below.
        if (!date || !id || !source || !entries.is_array()) {
            return std::nullopt;
        }
        record.date = *date;
        record.id = *id;
        record.source = *source;
        for (const nlohmann::json& entry : entries) {
            record.entries.push_back(entryFromJson(entry));
        }
        // Absent and null both leave the field empty, which differs from a stored 0: summary()
        // prints a freed amount for 0 but none for an empty field.
        if (const nlohmann::json* freed = optional(json, "measuredFreed")) {
            record.measuredFreed = integerValue(*freed);
        }
        if (const nlohmann::json* note = optional(json, "note")) {
            record.note = stringValue(*note);
        }
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace dustmere

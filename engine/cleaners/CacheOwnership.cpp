/*
 * Decides what in a caches folder must be left alone, either because the exception list names it
 * or because a running application owns it. An owner is sought first from the folder's name,
 * through a fixed table or as a dotted identifier, and then from the ids, program names and open
 * files of the running applications. CacheUsers holds those applications with lower-cased ids, and
 * names are compared in lower case throughout. The status functions answer for one path, while
 * heldBack splits a whole plan and applies the ownership part only to direct children of a caches
 * folder.
 */
#include "cleaners/CacheOwnership.h"

#include "base/EngineResources.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace dustmere {
namespace {

// Folder names that bundleID could not turn into the right owner: most have no dots, and "zoom.us"
// has two parts where bundleID wants three. Keys must be lower case, because knownOwner lowers the
// name before it looks it up.
const std::map<std::string, std::string, std::less<>>& knownFolders() {
    static const std::map<std::string, std::string, std::less<>> folders{
        {"google", "com.google.chrome"},
        {"firefox", "org.mozilla.firefox"},
        {"mozilla", "org.mozilla.firefox"},
        {"brave software", "com.brave.browser"},
        {"microsoft edge", "com.microsoft.edgemac"},
        {"slack", "com.tinyspeck.slackmacgap"},
        {"discord", "com.hnc.discord"},
        {"spotify", "com.spotify.client"},
        {"zoom.us", "us.zoom.xos"},
    };
    return folders;
}

// No entry ends with another one, so at most one can fit a name and their order does not matter.
// The two-part entries are needed because a name ending in ".helper.gpu" does not end in "helper".
constexpr std::array<std::string_view, 6> helperSuffixes{"shipit",     "helper",        "helper.renderer",
                                                         "helper.gpu", "helper.plugin", "updater"};

// Empty pieces are kept: "a..b" gives "a", "" and "b", and an empty text gives one empty piece.
// bundleID relies on this to refuse stray dots. The pieces are views, so the text must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Letters and digits in the Unicode sense, ".", "-" and "_".
bool onlyIdentifierCharacters(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the whole code point, which is why the loop has no step of its own,
        // and sets c below zero for ill-formed bytes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || !(u_isalnum(c) || c == '.' || c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> knownOwner(std::string_view name) {
    auto it = knownFolders().find(lowercased(name));
    return it == knownFolders().end() ? std::nullopt : std::optional<std::string>(it->second);
}

} // namespace

const CacheExceptions& CacheExceptions::shared() {
    // The loader runs on the first call only, even with several threads calling, and its result
    // lasts as long as the process. An empty list from a failed load is kept too, with no second
    // attempt.
    static const CacheExceptions exceptions = [] {
        std::optional<std::string> path = engineResourcePath("cache-exceptions", "json");
        std::optional<std::string> text = path ? readWholeFile(*path) : std::nullopt;
        return text ? fromData(*text) : CacheExceptions{};
    }();
    return exceptions;
}

CacheExceptions CacheExceptions::fromData(std::string_view json) {
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no array
    // and so ends in the empty list below.
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_array()) {
        return {};
    }
    CacheExceptions exceptions;
    for (const nlohmann::json& item : parsed) {
        auto path = item.is_object() ? item.find("path") : item.end();
        auto reason = item.is_object() ? item.find("reason") : item.end();
        // The order of these tests matters: path and reason are dereferenced only after both are
        // known to exist.
        if (!item.is_object() || path == item.end() || reason == item.end() || !path->is_string() ||
            !reason->is_string()) {
            return {}; // one malformed entry: the list does not decode
        }
        exceptions.entries.push_back({path->get<std::string>(), reason->get<std::string>()});
    }
    return exceptions;
}

std::optional<CacheException> CacheExceptions::entry(std::string_view itemPath,
                                                     std::string_view homePath) const {
    return entry(itemPath, PlatformLocations::forHome(homePath));
}

std::optional<CacheException> CacheExceptions::entry(std::string_view itemPath,
                                                     const PlatformLocations& locations) const {
    const std::vector<std::string> folders = locations.userCacheFolders();
    return entry(itemPath, folders);
}

std::optional<CacheException> CacheExceptions::entry(std::string_view itemPath,
                                                     std::span<const std::string> cacheFolders) const {
    if (entries.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> item = lowercasedPathComponents(itemPath);
    for (const std::string& folder : cacheFolders) {
        const std::vector<std::string> caches = lowercasedPathComponents(folder);
        // Whole components are compared, so a sibling such as "Caches2" does not pass for
        // "Caches". The length test comes first because std::equal reads as many components of the
        // item as the folder has; it also keeps the caches folder itself from matching.
        if (item.size() > caches.size() && std::equal(caches.begin(), caches.end(), item.begin())) {
            if (auto found = entryBelow(std::span(item).subspan(caches.size()))) {
                return found;
            }
        }
    }
    return std::nullopt;
}

std::optional<CacheException> CacheExceptions::entryBelow(std::span<const std::string> relative) const {
    for (const CacheException& exception : entries) {
        std::vector<std::string> pieces;
        const std::string lowered = lowercased(exception.path);
        for (std::string_view piece : split(lowered, '/')) {
            if (!piece.empty()) {
                pieces.emplace_back(piece);
            }
        }
        // Comparing only the shorter length covers both directions. An entry "a/b" matches "a",
        // which contains it, and "a/b/c", which lies inside it, but not "a/x". An entry without
        // pieces, such as "/", would match everything, hence the test for n >= 1.
        const size_t n = std::min(pieces.size(), relative.size());
        if (n >= 1 && std::equal(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(n), relative.begin())) {
            return exception;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CacheOwnership::bundleID(std::string_view folderName) {
    const std::string n = lowercased(folderName);
    const std::vector<std::string_view> parts = split(n, '.');
    if (parts.size() < 3 ||
        std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); })) {
        return std::nullopt;
    }
    if (!isValidUtf8(n) || !onlyIdentifierCharacters(n)) {
        return std::nullopt;
    }
    for (std::string_view suffix : helperSuffixes) {
        // The dot before the suffix must be there, so "com.acme.myhelper" stays whole.
        if (n.size() > suffix.size() && n.ends_with(suffix) && n[n.size() - suffix.size() - 1] == '.') {
            std::string rest = n.substr(0, n.size() - suffix.size() - 1);
            // At least two parts must remain: "com.helper.gpu" would shrink to "com", so it is
            // returned unshortened.
            if (split(rest, '.').size() >= 2) {
                return rest;
            }
        }
    }
    return n;
}

std::optional<std::string> CacheOwnership::ownerBundleID(std::string_view itemPath) {
    // The name below is a view into this string, so the normalized path needs a variable that
    // outlives it.
    const std::string normal = normalizePath(itemPath);
    const std::string_view name = lastPathComponent(normal);
    if (std::optional<std::string> known = knownOwner(name)) {
        return known;
    }
    return bundleID(name);
}

bool CacheOwnership::matches(std::string_view identifier, const std::set<std::string>& running) {
    const std::string n = lowercased(identifier);
    for (const std::string& app : running) {
        const std::string r = lowercased(app);
        // The added dot keeps "com.example.app" from matching "com.example.apple". Both directions
        // count, so a running helper protects its parent's folder and a running parent its
        // helper's.
        if (r == n || n.starts_with(r + ".") || r.starts_with(n + ".")) {
            return true;
        }
    }
    return false;
}

CacheItemStatus CacheOwnership::status(std::string_view itemPath, std::string_view homePath,
                                       const CacheUsers& running,
                                       const CacheExceptions& exceptions) {
    return status(itemPath, PlatformLocations::forHome(homePath), running, exceptions);
}

CacheItemStatus CacheOwnership::status(std::string_view itemPath, const PlatformLocations& locations,
                                       const CacheUsers& running,
                                       const CacheExceptions& exceptions) {
    const std::vector<std::string> folders = locations.userCacheFolders();
    return status(itemPath, folders, running, exceptions);
}

CacheItemStatus CacheOwnership::status(std::string_view itemPath, std::span<const std::string> cacheFolders,
                                       const CacheUsers& running,
                                       const CacheExceptions& exceptions) {
    // Exceptions come first, so an excepted folder reports its own reason even while its owner is
    // running.
    if (std::optional<CacheException> exception = exceptions.entry(itemPath, cacheFolders)) {
        return CacheItemStatus::exception(exception->reason);
    }
    if (std::optional<std::string> owner = runningOwner(itemPath, running)) {
        return CacheItemStatus::ownerRunning(std::move(*owner));
    }
    return CacheItemStatus::clean();
}

std::optional<std::string> CacheOwnership::runningOwner(std::string_view itemPath, const CacheUsers& running) {
    if (running.empty()) {
        return std::nullopt;
    }
    const std::string normal = normalizePath(itemPath);
    const std::string_view name = lastPathComponent(normal);
    std::optional<std::string> id = knownOwner(name);
    if (!id) {
        id = bundleID(name);
    }
    // The answer is the identifier worked out from the folder, not necessarily that of the running
    // application: with "com.example.app" running, a folder "com.example.app.extra" gives
    // "com.example.app.extra". The fallback below gives the application's own id instead.
    if (id && matches(*id, running.ids())) {
        return id;
    }
    return running.userOf(normal);
}

// Both constructors lower the ids in users_ as well as in ids_, since nameOf and userOf compare
// them without lowering them again. Ids that differ only in case merge in ids_ but stay separate
// in users_.
CacheUsers::CacheUsers(std::set<std::string> ids) {
    for (const std::string& id : ids) {
        users_.push_back({lowercased(id), {}, {}});
        ids_.insert(lowercased(id));
    }
}

CacheUsers::CacheUsers(std::vector<CacheUser> users) : users_(std::move(users)) {
    for (CacheUser& user : users_) {
        user.id = lowercased(user.id);
        ids_.insert(user.id);
    }
}

std::optional<std::string> CacheUsers::nameOf(std::string_view id) const {
    const std::string wanted = lowercased(id);
    for (const CacheUser& user : users_) {
        // A user without a name does not end the search, as a later one with the same id may have
        // a name.
        if (user.id == wanted && !user.name.empty()) {
            return user.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CacheUsers::userOf(std::string_view folderPath) const {
    const std::string folder = normalizePath(folderPath);
    const std::string name = lowercased(lastPathComponent(folder));
    // An empty name would equal the last part of an id that ends in a dot.
    if (name.empty()) {
        return std::nullopt;
    }
    // Names are tried for all users before any open file is looked at, so a later user's matching
    // name wins over an earlier user's open file. For "org.mozilla.firefox" the last part is
    // "firefox"; an id without a dot is its own last part.
    for (const CacheUser& user : users_) {
        const size_t dot = user.id.rfind('.');
        const std::string_view lastPart = dot == std::string::npos ? std::string_view(user.id)
                                                                   : std::string_view(user.id).substr(dot + 1);
        if (name == user.id || name == lastPart ||
            std::any_of(user.programs.begin(), user.programs.end(),
                        [&](const std::string& program) { return lowercased(program) == name; })) {
            return user.id;
        }
    }
    for (const CacheUser& user : users_) {
        if (std::any_of(user.openPaths.begin(), user.openPaths.end(),
                        [&](const std::string& open) { return isStrictlyInside(normalizePath(open), folder); })) {
            return user.id;
        }
    }
    return std::nullopt;
}

std::pair<SmartScanPlan, std::vector<CacheOwnership::HeldBack>>
CacheOwnership::heldBack(const SmartScanPlan& plan, const CacheUsers& running,
                         const CacheExceptions& exceptions, const DisplayName& displayName) {
    const PlatformLocations locations = PlatformLocations::forHome(plan.home);
    std::vector<std::string> caches = locations.userCacheFolders();
    for (std::string& folder : caches) {
        folder = lowercased(folder);
    }
    std::vector<SmartScanCandidate> staying;
    std::vector<HeldBack> held;
    // Each candidate ends in exactly one of the two lists, and both keep the plan's order.
    for (const SmartScanCandidate& candidate : plan.items) {
        const std::string path = normalizePath(candidate.url);
        // Asked before the test for direct children, so an exception holds back items at any
        // depth.
        std::optional<CacheException> exception = exceptions.entry(path, locations);
        if (exception) {
            held.push_back({candidate, exception->reason, std::nullopt});
            continue;
        }
        if (std::find(caches.begin(), caches.end(), lowercased(parentPath(path))) == caches.end()) {
            staying.push_back(candidate); // only direct children are held back for their owner
            continue;
        }
        std::optional<std::string> id = runningOwner(path, running);
        if (!id) {
            staying.push_back(candidate);
            continue;
        }
        // The callback may be empty or know no name; the folder's own name then opens the reason,
        // as in "com.spotify.client is open".
        std::optional<std::string> appName = displayName ? displayName(*id) : std::nullopt;
        held.push_back({candidate, appName.value_or(std::string(lastPathComponent(path))) + " is open", id});
    }
    return {SmartScanPlan(std::move(staying), plan.home), std::move(held)};
}

} // namespace dustmere

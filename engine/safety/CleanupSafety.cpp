/*
 * Decides whether a path is protected from cleaning. isProtected prepares several spellings of the
 * item and of home and hands each pair to isProtectedPath, which compares lower-cased text with
 * the tables, first by absolute path, then by position below home. mightLookAtName and
 * looksAtLowercasedName answer a narrower question about a single name, from a name table built
 * out of the same path tables, so a new table entry reaches both sides while a new literal test
 * has to be added by hand.
 */
#include "safety/CleanupSafety.h"

#include "base/NameTable.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace dustmere {
namespace {

using Components = std::vector<std::string_view>;

// Entries must be lower case and without a trailing slash, because they are compared with the
// output of normalizedPath; an entry with a capital letter would never match. The views point at
// string literals, which live as long as the program.
struct ProtectedTables {
    // Only these paths themselves.
    std::unordered_set<std::string_view> exactPaths{
        "/", "/system", "/library", "/applications", "/users", "/private", "/usr", "/bin", "/sbin", "/etc", "/var",
        "/tmp", "/opt", "/cores", "/volumes", "/dev", "/home", "/network", "/private/var", "/private/etc",
        "/private/tmp", "/applications/utilities", "/users/shared", "/library/application support",
        "/library/caches", "/library/preferences", "/library/launchagents", "/library/launchdaemons",
        "/library/extensions", "/library/frameworks", "/library/developer",
    };
    // Each path and everything below it, in this order.
    std::vector<std::string_view> prefixes{
        "/system", "/usr", "/bin", "/sbin", "/private/var/db", "/private/var/root", "/private/etc",
        "/opt/homebrew", "/opt/local", "/library/keychains", "/library/apple", "/library/security",
        "/library/systemmigration", "/library/application support/com.apple.tcc",
    };
    // Relative to home; only these folders themselves ("" is home itself).
    std::unordered_set<std::string_view> homeFolders{
        "", "library", "desktop", "documents", "downloads", "applications", "pictures", "movies", "music",
        "public", "sites", ".trash", "library/containers", "library/group containers",
        "library/application support", "library/preferences", "library/caches", "library/logs", "library/fonts",
        "library/developer", "library/daemon containers", ".config", ".local",
    };
    // Relative to home; each item and everything below it, in this order.
    std::vector<Components> homePrefixes{
        {"library", "keychains"}, {"library", "mobile documents"}, {"library", "cloudstorage"},
        {"library", "mail"}, {"library", "messages"}, {"library", "accounts"}, {"library", "calendars"},
        {"library", "safari"}, {"library", "passes"}, {"library", "homekit"}, {"library", "identityservices"},
        {"library", "photos"}, {"library", "application support", "addressbook"},
        {"library", "application support", "callhistorydb"},
        {"library", "application support", "callhistorytransactions"},
        {"library", "application support", "com.apple.tcc"}, {".ssh"}, {".gnupg"}, {".aws"}, {".azure"},
        {".kube"}, {".password-store"}, {".netrc"}, {".pgpass"}, {".git-credentials"},
    };
    // An exception rather than a protection: isProtectedPath lets go of what lies inside this
    // folder.
    Components mailDownloads{"library", "containers", "com.apple.mail", "data", "library", "mail downloads"};

    // The Linux counterparts, kept apart from the table above; they only add
    // protection. /run is protected by itself only, so that removable volumes
    // under /run/media stay cleanable.
    std::unordered_set<std::string_view> linuxExactPaths{"/run"};
    // A prefix ends at a whole component, so "/lib" does not cover "/lib64" and each variant needs
    // its own entry.
    std::vector<std::string_view> linuxPrefixes{
        "/boot", "/efi", "/etc", "/proc", "/sys", "/dev", "/lib", "/lib32", "/lib64", "/libx32", "/var/lib",
        "/snap", "/lost+found",
    };
    // The home Trash (its files and info folders belong together: moving
    // anything inside it orphans its restore information) and the key stores.
    std::vector<Components> linuxHomePrefixes{
        {".local", "share", "trash"}, {".local", "share", "keyrings"}, {".gnupg"}, {".ssh"},
    };
};

const ProtectedTables& tables() {
    static const ProtectedTables instance; // built once, thread-safe
    return instance;
}

// The slash test keeps siblings apart: "/usr" covers "/usr" and "/usr/share" but not "/usrdata".
bool equalsOrIsBelow(std::string_view path, std::string_view prefix) {
    return path == prefix || (path.starts_with(prefix) && path.size() > prefix.size() && path[prefix.size()] == '/');
}

// Compares whole components, so {".ssh"} matches ".ssh" and ".ssh/config" but not ".ssh2". An
// empty prefix matches everything.
bool componentsBeginWith(const Components& components, const Components& prefix) {
    return components.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), components.begin());
}

// The whole text has to be digits that fit an unsigned: "1000" passes, while "", "-5", "10a" and a
// number too large for the type do not.
bool isDecimalNumber(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A volume's Trash folder (".Trash-1000", or ".Trash/1000") and everything in it.
bool liesInVolumeTrash(const Components& c) {
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].starts_with(".trash-") && isDecimalNumber(c[i].substr(7))) {
            return true;
        }
        // The bound is checked before the next component is read; a ".trash" at the end of the
        // path has none.
        if (c[i] == ".trash" && i + 1 < c.size() && isDecimalNumber(c[i + 1])) {
            return true;
        }
    }
    return false;
}

bool insideMediaLibrary(const Components& c) {
    if (c.size() < 2) {
        return false;
    }
    // The last component is left out, so this rule covers what lies inside a library and not the
    // library item itself. The size check above also keeps end() - 1 valid for an empty path.
    return std::any_of(c.begin(), c.end() - 1, [](std::string_view component) {
        return std::any_of(CleanupSafety::mediaLibraryExtensions.begin(), CleanupSafety::mediaLibraryExtensions.end(),
                           [&](std::string_view suffix) { return component.ends_with(suffix); });
    });
}

// Every component of every path in the tables above.
NameTable<bool> tableNames() {
    const ProtectedTables& t = tables();
    NameTable<bool> names;
    auto addPath = [&](std::string_view path) {
        for (std::string_view piece : dustmere::pathComponents(path)) {
            names[piece] = true;
        }
    };
    auto addComponents = [&](const Components& components) {
        for (std::string_view piece : components) {
            names[piece] = true;
        }
    };
    for (const auto* paths : {&t.exactPaths, &t.homeFolders, &t.linuxExactPaths}) {
        for (std::string_view path : *paths) {
            addPath(path);
        }
    }
    for (const auto* paths : {&t.prefixes, &t.linuxPrefixes}) {
        for (std::string_view path : *paths) {
            addPath(path);
        }
    }
    for (const auto* list : {&t.homePrefixes, &t.linuxHomePrefixes}) {
        for (const Components& components : *list) {
            addComponents(components);
        }
    }
    addComponents(t.mailDownloads);
    // The literal checks of isProtectedPath and its library rules.
    for (std::string_view name : {"var", "db", "root", "etc", "library", "containers", "group containers", ".trash"}) {
        names[name] = true;
    }
    return names;
}

// Keep in step with isProtectedPath below: each test it makes of a
// component is in looksAtLowercasedName, as a name or as a kind of name.
const NameTable<bool>& namesLookedAt() {
    // Built at the first call and only read afterwards.
    static const NameTable<bool> names = tableNames();
    return names;
}

} // namespace

bool CleanupSafety::mightLookAtName(std::string_view name, bool hasDot) {
    // Most names: no table name is shaped like them.
    const bool startsWithDigit = !name.empty() && name.front() >= '0' && name.front() <= '9';
    // A cheap first test that may say yes too often but must not miss a name. The dot covers
    // ".trash-" and "com.apple." names, the digit covers decimal numbers. "2024-notes" passes here
    // for its digit, and looksAtLowercasedName then turns it down. hasDot has to describe this
    // same name.
    return hasDot || startsWithDigit || namesLookedAt().mightContain(name);
}

bool CleanupSafety::looksAtLowercasedName(std::string_view n) {
    // Finding "com.apple." anywhere covers the three forms isProtectedPath tests: "com.apple.",
    // "group.com.apple." and ".com.apple.".
    return namesLookedAt().contains(n) || n.starts_with(".trash-") || isDecimalNumber(n) ||
           n.find("com.apple.") != std::string_view::npos;
}

std::string CleanupSafety::normalizedPath(std::string_view path) {
    // Lower-cased piece by piece, so that one name that is not valid UTF-8
    // does not keep the others from being lower-cased.
    std::string out;
    out.reserve(path.size());
    size_t start = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass as ASCII.
    const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        out = lowercased(path);
        // One past the end, so the piecewise loop below does not run.
        start = path.size() + 1;
    }
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        out += lowercased(path.substr(start, end - start));
        if (slash == std::string_view::npos) {
            break;
        }
        out += '/';
        start = slash + 1;
    }
    // Trailing slashes go, but a lone "/" stays: "/A/b//" becomes "/a/b". Dots and doubled slashes
    // inside the path are kept, so callers that may have them normalize first, as isProtected
    // does.
    while (out.size() >= 2 && out.back() == '/') {
        out.pop_back();
    }
    return out.empty() ? std::string("/") : out;
}

std::vector<std::string_view> CleanupSafety::pathComponents(std::string_view path) {
    return dustmere::pathComponents(path);
}

// Works on the text alone. Rules that hold everywhere come first, since a path outside home leaves
// with false halfway down and the Mail downloads exception leaves with false near the end; a rule
// added after either return does not see those paths.
bool CleanupSafety::isProtectedPath(std::string_view itemPath, std::string_view homePath) {
    const ProtectedTables& t = tables();
    const std::string p = normalizedPath(itemPath);

    if (t.exactPaths.contains(p) || t.linuxExactPaths.contains(p)) {
        return true;
    }
    for (std::string_view prefix : t.prefixes) {
        if (equalsOrIsBelow(p, prefix)) {
            return true;
        }
    }
    // On macOS /var and /etc are links into /private, so these tests catch the spelling without
    // that prefix.
    if (p.starts_with("/var/db/") || equalsOrIsBelow(p, "/var/root") || p.starts_with("/etc/")) {
        return true;
    }
    for (std::string_view prefix : t.linuxPrefixes) {
        if (equalsOrIsBelow(p, prefix)) {
            return true;
        }
    }

    // The components are views into p, and those of q into home, so both strings must stay alive
    // and unchanged until the last test.
    const Components c = pathComponents(p);
    if (insideMediaLibrary(c) || liesInVolumeTrash(c)) {
        return true;
    }

    const std::string home = normalizedPath(homePath);
    const Components q = pathComponents(home);
    if (!componentsBeginWith(c, q)) {
        return false;
    }
    // What is left is the path relative to home: for home "/home/u", "/home/u/Library/Caches/foo"
    // gives {"library", "caches", "foo"}.
    const Components r(c.begin() + static_cast<std::ptrdiff_t>(q.size()), c.end());
    std::string joined;
    for (std::string_view piece : r) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += piece;
    }
    // An exact match only: "library/caches" is protected, while "library/caches/foo" passes this
    // test and, with no later rule matching, can be cleaned.
    if (t.homeFolders.contains(joined)) {
        return true;
    }
    for (const Components& prefix : t.homePrefixes) {
        if (componentsBeginWith(r, prefix)) {
            return true;
        }
    }
    for (const Components& prefix : t.linuxHomePrefixes) {
        if (componentsBeginWith(r, prefix)) {
            return true;
        }
    }
    if (r.size() >= 3 && r[0] == "library") {
        // The folder has six components, so seven means something inside it. The folder itself
        // goes on to the containers rule and is protected as a "com.apple." name. This test must
        // stay ahead of that rule, which would otherwise protect the downloads too.
        if (r.size() >= 7 && componentsBeginWith(r, t.mailDownloads)) {
            return false; // what the Mail-downloads cleaner offers
        }
        if (r[1] == "containers" && r[2].starts_with("com.apple.")) {
            return true;
        }
        if (r[1] == "group containers") {
            // Also catches names with another lead, such as "team.com.apple.x".
            return r[2].starts_with("group.com.apple.") || r[2].find(".com.apple.") != std::string_view::npos;
        }
    }
    return false;
}

// Two spellings of the item meet two of home, and one hit among the four pairs is enough.
// Resolving links can therefore add protection but not remove it, and the Mail downloads exception
// takes effect only if all four pairs come out unprotected.
bool CleanupSafety::isProtected(std::string_view itemPath, std::string_view homePath) {
    const std::string a = normalizePath(itemPath);
    const std::string b = resolvingParentSymlinks(a);
    const std::string h = normalizePath(homePath);
    const std::string k = resolvingSymlinks(h);
    return isProtectedPath(a, h) || isProtectedPath(a, k) || isProtectedPath(b, h) || isProtectedPath(b, k);
}

} // namespace dustmere

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct DesktopEntry;

// One installed application, as every part of the program speaks of it: an
// application bundle (a folder ending in ".app" with a Contents/Info.plist),
// or here, more often, an application's desktop entry.
struct InstalledApp {
    std::string url; // the bundle or the desktop entry, normalised
    std::string name;                      // the name shown
    std::optional<std::string> bundleName; // a bundle's short name
    // A bundle's identifier as written (case kept), or a desktop entry's
    // desktop-file id ("org.gnome.TextEditor").
    std::optional<std::string> bundleID;
    std::optional<std::string> version;

    InstalledApp() = default;
    InstalledApp(std::string_view url, std::string name, std::optional<std::string> bundleName,
                 std::optional<std::string> bundleID, std::optional<std::string> version);

    const std::string& id() const { return url; }

    // A bundle read from its Info.plist (XML or binary); nothing when the
    // path's extension is not "app" in any case. A missing or unreadable
    // Info.plist only means fallbacks: the name is then the bundle's file name.
    static std::optional<InstalledApp> fromBundle(std::string_view bundlePath);
    // An application's desktop entry: its name for the locale, its
    // desktop-file id; desktop entries record no version.
    static InstalledApp fromDesktopEntry(const DesktopEntry& entry, std::string desktopFileID,
                                         std::string_view localeId);

    // The names leftovers may be found under: the name, the bundle name and
    // the file name without its extension, each once whatever its case.
    std::vector<std::string> nameCandidates() const;

    bool operator==(const InstalledApp&) const = default;
};

} // namespace dustmere

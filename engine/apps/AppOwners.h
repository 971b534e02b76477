#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dustmere {

struct DesktopEntry;

// The installed application a folder of the home belongs to.
struct AppOwner {
    std::string id;   // the desktop-file id
    std::string name; // in the locale
    std::string icon; // a theme icon's name or an absolute path; empty without one

    bool operator==(const AppOwner&) const = default;
};

// Which installed application owns a folder of the home, guessed from the
// folder names an application gives its own: the hidden folders that lead to
// the item (".npm", ".cache") and the first folder inside them
// ("~/.cache/org.gnome.TextEditor", "~/.config/google-chrome"). A name
// belongs to an application when it equals, in any case, its desktop-file
// id, that id's last dotted part or the name of a program the entry runs,
// or names a known application's folder ("mozilla"). Folders outside hidden
// ones (projects, documents) never get an owner. Built once from the entries;
// a lookup only compares names.
class AppOwners {
public:
    AppOwners() = default;
    AppOwners(const std::vector<DesktopEntry>& entries, std::string_view localeId);

    // The applications of the standard folders, read now (blocks).
    static AppOwners installed(const std::vector<std::filesystem::path>& folders, std::string_view localeId);

    std::optional<AppOwner> ownerOf(std::string_view path, std::string_view home) const;

private:
    void add(const std::string& name, const AppOwner& owner);
    std::optional<AppOwner> named(std::string_view name) const;

    std::unordered_map<std::string, AppOwner> byName_; // lower-cased name
};

} // namespace dustmere

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// What the program needs of an application's desktop entry: its name in each
// language and whether menus list it.
struct DesktopEntry {
    std::filesystem::path path;
    std::map<std::string, std::string> names; // "" for Name, "de" for Name[de], …
    bool noDisplay = false;                   // NoDisplay=true: a helper, not an app people open
    bool hidden = false;                      // Hidden=true: the entry counts as deleted
    bool isApplication = false;               // Type=Application

    // The name for a locale ("de_DE", "pt_BR.UTF-8@euro"): Name[lang_COUNTRY],
    // then Name[lang], then Name.
    std::string name(std::string_view localeId) const;

    // The "Desktop Entry" group of an entry of type Application with a name;
    // nothing for anything else.
    static std::optional<DesktopEntry> parse(std::string_view text);

    // The "Desktop Entry" group of a file as it stands, of any type and with
    // or without a name; nothing when the file cannot be read (or is far
    // larger than any entry).
    static std::optional<DesktopEntry> read(const std::filesystem::path& path);

    // The entry of a desktop-file id ("org.gnome.TextEditor"; "kde4-konsole"
    // may live at kde4/konsole.desktop) in the first folder that has one, as
    // the freedesktop.org menu rules look it up. A hidden entry hides those
    // of later folders too.
    static std::optional<DesktopEntry> find(std::string_view id, const std::vector<std::filesystem::path>& folders);

    // The "applications" folders of the user's data home, of XDG_DATA_DIRS
    // and of Flatpak's and Snap's exports, most important first.
    static std::vector<std::filesystem::path> standardFolders();
    static std::vector<std::filesystem::path> standardFolders(const std::filesystem::path& dataHome);

    bool operator==(const DesktopEntry&) const = default;
};

} // namespace dustmere

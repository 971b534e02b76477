#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// What the program needs of an application's desktop entry: its id, its name
// in each language, whether menus list it, the program it starts and its icon.
struct DesktopEntry {
    std::filesystem::path path;
    std::string id;                           // the desktop-file id: "org.gnome.TextEditor", "kde4-konsole"
    std::map<std::string, std::string> names; // "" for Name, "de" for Name[de], …
    bool noDisplay = false;                   // NoDisplay=true: a helper, not an app people open
    bool hidden = false;                      // Hidden=true: the entry counts as deleted
    bool isApplication = false;               // Type=Application
    std::string exec;                         // Exec, its general escapes undone
    std::string tryExec;                      // TryExec
    std::string icon;                         // Icon: a theme icon's name or a file's absolute path

    // The name for a locale ("de_DE", "pt_BR.UTF-8@euro"): Name[lang_COUNTRY],
    // then Name[lang], then Name.
    std::string name(std::string_view localeId) const;

    // The programs the entry runs, as written (a path or a name to look up on
    // the path): TryExec's and the first word of Exec, after an `env` and its
    // VAR=value words. A shell running a command line names no program.
    std::vector<std::string> programs() const;

    // The program and its arguments of an Exec value (general escapes
    // already undone), as the desktop entry rules split it, to start it
    // again without a shell: "%%" is a percent sign and every field code
    // (%f, %U, %i, …) is dropped, being nothing to open. Nothing for an
    // empty value, an unclosed quote or an unknown field code.
    static std::optional<std::vector<std::string>> execArguments(std::string_view exec);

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

    // Every application entry the folders offer, each id once as find() would
    // give it, in folder order and then by id.
    static std::vector<DesktopEntry> all(const std::vector<std::filesystem::path>& folders);

    // The desktop-file id of an entry file inside one of the folders
    // ("<folder>/kde4/konsole.desktop" gives "kde4-konsole"); nothing for a
    // file elsewhere or not named *.desktop.
    static std::optional<std::string> idOf(const std::filesystem::path& file,
                                           const std::vector<std::filesystem::path>& folders);

    // The "applications" folders of the user's data home, of XDG_DATA_DIRS
    // and of Flatpak's and Snap's exports, most important first.
    static std::vector<std::filesystem::path> standardFolders();
    static std::vector<std::filesystem::path> standardFolders(const std::filesystem::path& dataHome);

    bool operator==(const DesktopEntry&) const = default;
};

} // namespace dustmere

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The autostart entry that starts Dustmere at login: a desktop entry in
// $XDG_CONFIG_HOME/autostart. Plain C++: the quoting rules are tested on
// their own.
namespace dustmere::app {

// The Exec value that runs `arguments` (the program first, by absolute
// path) by the Desktop Entry rules: the program always quoted, an argument
// quoted when it holds a reserved character, `"`, `` ` ``, `$` and `\`
// escaped inside quotes, `%` doubled, and the result escaped as a string
// value (a backslash doubled, a control character as \n, \t, \r).
std::string desktopExecValue(const std::vector<std::string>& arguments);

// The arguments of an Exec value as a desktop reads them; nothing when it
// is not well formed (an open quote, a field code, a lone escape).
std::optional<std::vector<std::string>> desktopExecArguments(std::string_view value);

// Our entry's text for the program at `program`.
std::string autostartEntryText(const std::string& program);

// The keys of the [Desktop Entry] group that decide what the session does.
struct AutostartEntryKeys {
    std::optional<std::string> exec; // as written
    bool hidden = false;             // Hidden=true: the entry is switched off
    bool gnomeDisabled = false;      // X-GNOME-Autostart-enabled=false
};
AutostartEntryKeys readAutostartEntry(std::string_view text);

} // namespace dustmere::app

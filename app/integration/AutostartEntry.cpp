/*
 * Writes and reads the text of the login entry without touching any file. An Exec value has two
 * layers: quotedExecArgument() quotes each argument, then escapedStringValue() escapes the joined
 * line. desktopExecArguments() takes them off in the opposite order, so a change to one side needs
 * its match on the other. readAutostartEntry() leaves the Exec value escaped, ready for
 * desktopExecArguments().
 */
#include "integration/AutostartEntry.h"

#include <algorithm>

namespace dustmere::app {
namespace {

constexpr std::string_view reservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// An empty argument needs quotes, or it would vanish between two spaces. The cast keeps UTF-8
// bytes above 0x7F, negative where char is signed, from passing for control characters.
bool needsQuotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(reservedInExec) != std::string_view::npos ||
           std::ranges::any_of(argument, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string quotedExecArgument(std::string_view argument, bool alwaysQuote) {
    std::string quoted;
    const bool quote = alwaysQuote || needsQuotes(argument);
    if (quote) {
        quoted += '"';
    }
    for (char c : argument) {
        // An argument with one of these four is always quoted, as they are all in reservedInExec,
        // so none is ever written bare.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted += '\\';
        }
        quoted += c;
        // Doubled with or without quotes, since the reader refuses a single one: `100%` is written
        // `100%%`.
        if (c == '%') {
            quoted += '%';
        }
    }
    if (quote) {
        quoted += '"';
    }
    return quoted;
}

std::string escapedStringValue(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Also takes `\s`, which escapedStringValue() never writes but another program's entry may hold.
// An unknown escape or a backslash at the very end makes the whole value unreadable.
std::optional<std::string> unescapedStringValue(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\': plain += '\\'; break;
        case 'n': plain += '\n'; break;
        case 't': plain += '\t'; break;
        case 'r': plain += '\r'; break;
        case 's': plain += ' '; break;
        default: return std::nullopt;
        }
    }
    return plain;
}

} // namespace

std::string desktopExecValue(const std::vector<std::string>& arguments) {
    std::string exec;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            exec += ' ';
        }
        exec += quotedExecArgument(arguments[i], i == 0);
    }
    // Runs over the finished line, so the backslashes added by quoting are doubled too: the
    // argument `a$b` becomes `"a\$b"` and then `"a\\$b"`.
    return escapedStringValue(exec);
}

std::optional<std::vector<std::string>> desktopExecArguments(std::string_view value) {
    const std::optional<std::string> exec = unescapedStringValue(value);
    if (!exec) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    // Empty means that no argument has begun, unlike an empty string. So a run of spaces adds
    // nothing, while `""` adds one empty argument.
    std::optional<std::string> current;
    bool quoted = false;
    for (size_t i = 0; i < exec->size(); ++i) {
        const char c = (*exec)[i];
        // Looked at before the quote state, so the rule is the same inside and outside quotes.
        if (c == '%') {
            // Only "%%" stands for itself; a field code is not ours.
            if (i + 1 == exec->size() || (*exec)[i + 1] != '%') {
                return std::nullopt;
            }
            current = current.value_or("") + '%';
            ++i;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (++i == exec->size()) {
                    return std::nullopt;
                }
                current->push_back((*exec)[i]);
            } else {
                current->push_back(c);
            }
        } else if (c == '"') {
            // A quote may open in the middle of an argument without ending it: `a"b c"d` reads as
            // the single argument `ab cd`.
            quoted = true;
            current = current.value_or("");
        } else if (c == ' ') {
            if (current) {
                arguments.push_back(std::move(*current));
                current.reset();
            }
        } else {
            current = current.value_or("") + c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    // The last argument has no space after it to push it.
    if (current) {
        arguments.push_back(std::move(*current));
    }
    return arguments;
}

std::string autostartEntryText(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Dustmere\n"
           "Comment=Low-space alerts and free space in the system tray\n"
           "Exec=" +
           desktopExecValue({program, "--login-item"}) +
           "\n"
           "Icon=app.korvel.Dustmere\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

AutostartEntryKeys readAutostartEntry(std::string_view text) {
    AutostartEntryKeys keys;
    bool inMainGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is read as well, after which the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Only the first `=` splits the line, so a value may hold more of them, as in `Exec=app
        // --size=1`.
        const size_t equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        auto trimmed = [](std::string_view part) {
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            return part;
        };
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Exec") {
            // Copied into a string of its own, as key and value are views into the caller's text.
            // When a key is repeated, the last one counts.
            keys.exec = std::string(value);
        } else if (key == "Hidden") {
            keys.hidden = value == "true";
        } else if (key == "X-GNOME-Autostart-enabled") {
            keys.gnomeDisabled = value == "false";
        }
    }
    return keys;
}

} // namespace dustmere::app

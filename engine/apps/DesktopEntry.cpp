/*
 * Reads desktop entry files, finds them by id in a list of folders, and takes their Exec lines
 * apart. Text passes through readGroup, which fills one DesktopEntry; parse and read differ in
 * what they then accept, and readEntry adds the tests shared by find and all. Folders are in order
 * of precedence: a usable or hidden entry settles its id for the folders after it, while an
 * unreadable one leaves the id open. Exec values are stored unsplit, and programs and
 * execArguments split them on demand.
 */
#include "apps/DesktopEntry.h"

#include "base/FileIO.h"
#include "base/Text.h"
#include "base/UserDirectories.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace dustmere {
namespace {

std::string unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += value[i]; break; // "\\" and anything unknown
        }
    }
    return out;
}

// Desktop entries are a few kilobytes; nothing larger is read.
constexpr size_t entryLimit = 1024 * 1024;

// Reads the "Desktop Entry" group into `entry`; gives whether it is of type
// Application.
bool readGroup(std::string_view text, DesktopEntry& entry) {
    bool inGroup = false;
    bool& isApplication = entry.isApplication;
    for (std::string_view line : splitText(text, '\n')) {
        line = trimmedWhitespace(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Later groups, such as those of extra actions, can have their own Name and Exec,
            // which would overwrite the entry's if reading went on.
            if (inGroup) {
                break; // the entry's own group ends here
            }
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        // Only the first "=" separates key and value, so "Exec=env A=1 foo" keeps "env A=1 foo"
        // whole.
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmedWhitespace(line.substr(0, equals));
        // Exec loses one layer of backslashes here and, inside quotes, a second in execWords: four
        // in the file become two in `exec` and one in the word.
        const std::string value = unescaped(trimmedWhitespace(line.substr(equals + 1)));
        if (key == "Type") {
            isApplication = value == "Application";
        } else if (key == "NoDisplay") {
            entry.noDisplay = value == "true";
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "Icon") {
            entry.icon = value;
        } else if (key == "Name") {
            // The empty key holds the name without a locale, which name() falls back on and which
            // other code tests to see whether the entry has a name at all.
            entry.names[""] = value;
        } else if (key.starts_with("Name[") && key.ends_with("]")) {
            // Five characters precede the locale and one follows it: "Name[de]" has 8, so
            // substr(5, 2) gives "de".
            entry.names[std::string(key.substr(5, key.size() - 6))] = value;
        }
    }
    return isApplication;
}

// Splits an Exec value into its words: spaces separate them, a word in
// double quotes keeps its spaces and takes "\" before ", `, $ and \ away.
// `closed` tells whether every quote was closed.
std::vector<std::string> execWords(std::string_view exec, bool* closed = nullptr) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from `word` being empty, so that a pair of quotes with nothing between them still
    // counts as a word.
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                // exchange hands over the finished word and leaves an empty one for the next.
                words.push_back(std::exchange(word, {}));
                inWord = false;
            }
        } else {
            // A quote can open in the middle of a word and does not split it: a"b c"d is the
            // single word "ab cd".
            inWord = true;
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
        }
    }
    // The last word has no space behind it to end it. A word whose quote was never closed is added
    // here too, which is why callers that care ask for `closed`.
    if (inWord) {
        words.push_back(std::move(word));
    }
    if (closed) {
        *closed = !quoted;
    }
    return words;
}

// Field codes of the desktop entry rules, current and deprecated; all stand
// for files, URLs or the entry's own details, and starting an application
// again passes none.
bool isFieldCode(char code) { return std::string_view("fFuUickdDnNvm").find(code) != std::string_view::npos; }

// One word with its field codes dropped and "%%" made "%"; nothing for an
// unknown code.
std::optional<std::string> withoutFieldCodes(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
        } else if (i + 1 == word.size()) {
            return std::nullopt;
        } else if (const char code = word[++i]; code == '%') {
            out += '%';
        } else if (!isFieldCode(code)) {
            return std::nullopt;
        }
    }
    return out;
}

// The application entry with a name a file holds; nothing for anything else.
// `hidden` tells a hidden entry, which hides the same id in later folders.
std::optional<DesktopEntry> readEntry(const std::filesystem::path& path, bool& hidden) {
    std::error_code error;
    // The overload with an error code reports a missing file as false where the other would throw.
    // Links are followed, so a linked entry counts as a regular file.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    // Set before the tests below, because a hidden entry also returns nothing; the flag is how
    // callers tell it from a file that is no use.
    hidden = entry && entry->hidden;
    if (!entry || !entry->isApplication || entry->hidden || !entry->names.contains("")) {
        return std::nullopt;
    }
    return entry;
}

bool isShell(std::string_view program) {
    // Without a "/", rfind gives npos, and adding 1 wraps it to 0, so the whole text is the name.
    const std::string_view name = program.substr(program.rfind('/') + 1);
    return name == "sh" || name == "bash" || name == "dash" || name == "zsh";
}

} // namespace

// Names the programs that identify the application, TryExec first, then the first real word of
// Exec. Shells are left out, since one that merely runs a script would tie the application to
// "sh". Only the program word is taken, not its arguments.
std::vector<std::string> DesktopEntry::programs() const {
    std::vector<std::string> result;
    if (!tryExec.empty()) {
        result.push_back(tryExec);
    }
    const std::vector<std::string> words = execWords(exec);
    auto word = words.begin();
    // "env" and the assignments behind it only prepare the start: "env LANG=C foo %u" gives "foo".
    // If nothing follows the assignments, Exec adds no program.
    if (word != words.end() && *word == "env") {
        ++word;
        while (word != words.end() && word->find('=') != std::string::npos) {
            ++word;
        }
    }
    if (word != words.end() && !isShell(*word) && std::find(result.begin(), result.end(), *word) == result.end()) {
        result.push_back(*word);
    }
    // TryExec was added unchecked above, so a shell named there is removed here.
    std::erase_if(result, [](const std::string& program) { return isShell(program); });
    return result;
}

// Gives the arguments for starting the application without files or URLs: "foo --new %U" becomes
// "foo" and "--new". An unknown field code, an open quote or an empty program name refuses the
// whole line, so that a half-understood command is not returned.
std::optional<std::vector<std::string>> DesktopEntry::execArguments(std::string_view exec) {
    bool closed = false;
    std::vector<std::string> arguments;
    for (const std::string& word : execWords(exec, &closed)) {
        std::optional<std::string> argument = withoutFieldCodes(word);
        if (!argument) {
            return std::nullopt;
        }
        // A field code alone leaves no argument at all.
        if (!(word.size() == 2 && word[0] == '%' && word[1] != '%')) {
            arguments.push_back(std::move(*argument));
        }
    }
    // `closed` is final by now, since execWords had split the whole line before the first word was
    // looked at.
    if (!closed || arguments.empty() || arguments.front().empty()) {
        return std::nullopt;
    }
    return arguments;
}

std::string DesktopEntry::name(std::string_view localeId) const {
    // The encoding and modifier are cut off, then the keys go from exact to general: "pt_BR.UTF-8"
    // tries "pt_BR", then "pt", then the name without a locale. An entry with none of these gives
    // an empty string.
    std::string_view locale = localeId.substr(0, localeId.find_first_of(".@"));
    std::vector<std::string> keys{std::string(locale), std::string(locale.substr(0, locale.find_first_of("_-")))};
    keys.emplace_back();
    for (const std::string& key : keys) {
        if (auto it = names.find(key); it != names.end()) {
            return it->second;
        }
    }
    return {};
}

// Stricter than read: it accepts only an application with a plain name. It does not look at the
// hidden flags, and `path` and `id` stay unset.
std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    if (!readGroup(text, entry) || !entry.names.contains("")) {
        return std::nullopt;
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& path) {
    const std::optional<std::string> text = readFileAtMost(path.string(), entryLimit);
    if (!text) {
        return std::nullopt;
    }
    DesktopEntry entry;
    // The result is ignored on purpose of the contract: callers need to see hidden entries and
    // other types, so they test the fields themselves. Only a file whose text cannot be had gives
    // nothing.
    readGroup(*text, entry);
    entry.path = path;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::find(std::string_view id, const std::vector<std::filesystem::path>& folders) {
    // A "/" in the id, as in "a/../../b", could lead the joined path out of the given folders.
    if (id.empty() || id.find('/') != std::string_view::npos || id.starts_with(".")) {
        return std::nullopt;
    }
    // "a-b-c" may be a-b-c.desktop, a/b-c.desktop or a-b/c.desktop.
    std::vector<std::filesystem::path> candidates{std::string(id) + ".desktop"};
    // Each dash gives one candidate, split at that dash alone, so only files at most one folder
    // deep are found this way.
    for (size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        candidates.push_back(std::filesystem::path(id.substr(0, dash)) /
                             (std::string(id.substr(dash + 1)) + ".desktop"));
    }
    for (const std::filesystem::path& folder : folders) {
        for (const std::filesystem::path& candidate : candidates) {
            bool hidden = false;
            std::optional<DesktopEntry> entry = readEntry(folder / candidate, hidden);
            // A hidden entry ends the whole search; going on would bring back an application that
            // an earlier folder hides.
            if (hidden) {
                return std::nullopt;
            }
            if (entry) {
                // read knows only the file's path, so the id is filled in by whoever looked the
                // entry up.
                entry->id = std::string(id);
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> DesktopEntry::all(const std::vector<std::filesystem::path>& folders) {
    std::vector<DesktopEntry> entries;
    std::set<std::string> seen; // ids an earlier folder gave or hid
    for (const std::filesystem::path& folder : folders) {
        std::vector<std::pair<std::string, std::filesystem::path>> files;
        // A folder that is missing or cannot be opened sets this, and the loop ends without an
        // exception. Files gathered before an error are still used.
        std::error_code error;
        // Linked folders are not followed: a link must not lead the walk elsewhere.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Only the folder being walked is passed, so the id is relative to it even when
            // another folder of the list contains it.
            if (std::optional<std::string> id = idOf(it->path(), {folder})) {
                files.emplace_back(std::move(*id), it->path());
            }
        }
        // The walk's order is unspecified. Sorting by id and then path gives a repeatable result,
        // also where "a-b.desktop" and "a/b.desktop" share the id "a-b".
        std::sort(files.begin(), files.end());
        for (const auto& [id, path] : files) {
            if (seen.contains(id)) {
                continue;
            }
            bool hidden = false;
            std::optional<DesktopEntry> entry = readEntry(path, hidden);
            // An entry that is unreadable, nameless or not an application does not take the id, so
            // a later file can still supply it.
            if (entry || hidden) {
                seen.insert(id);
            }
            if (entry) {
                entry->id = id;
                entries.push_back(std::move(*entry));
            }
        }
    }
    return entries;
}

std::optional<std::string> DesktopEntry::idOf(const std::filesystem::path& file,
                                              const std::vector<std::filesystem::path>& folders) {
    if (file.extension() != ".desktop") {
        return std::nullopt;
    }
    // Paths are compared as text, without asking the disk, so links are not resolved and the file
    // need not exist.
    const std::filesystem::path normal = file.lexically_normal();
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path relative = normal.lexically_relative(folder.lexically_normal());
        // An empty result means no relative path can be formed, for example between an absolute
        // and a relative one; a leading ".." means the file lies outside this folder.
        if (relative.empty() || *relative.begin() == "..") {
            continue;
        }
        std::string id = relative.string();
        // In "/usr/share/applications" the file "kde4/konsole.desktop" loses its 8-character
        // ending and becomes "kde4-konsole". The extension test at the top ensures that the ending
        // is there to cut.
        id.resize(id.size() - std::string_view(".desktop").size());
        std::replace(id.begin(), id.end(), '/', '-');
        if (id.empty() || id.starts_with('.') || id.starts_with('-')) {
            return std::nullopt;
        }
        return id;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> DesktopEntry::standardFolders() { return standardFolders(dataHomeDirectory()); }

std::vector<std::filesystem::path> DesktopEntry::standardFolders(const std::filesystem::path& dataHome) {
    std::vector<std::filesystem::path> folders{dataHome / "applications"};
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset and gives the two default folders.
    for (std::string_view folder : splitText(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share", ':')) {
        // Relative and empty items are skipped, as they would depend on the current directory.
        if (folder.starts_with("/")) {
            folders.push_back(std::filesystem::path(folder) / "applications");
        }
    }
    for (const std::filesystem::path& exported :
         {dataHome / "flatpak/exports/share/applications",
          std::filesystem::path("/var/lib/flatpak/exports/share/applications"),
          std::filesystem::path("/var/lib/snapd/desktop/applications")}) {
        // These exports are often in XDG_DATA_DIRS already. Such a folder keeps its earlier place,
        // and so its precedence, and is not walked twice.
        if (std::find(folders.begin(), folders.end(), exported) == folders.end()) {
            folders.push_back(exported);
        }
    }
    return folders;
}

} // namespace dustmere

#include "apps/DesktopEntry.h"

#include "base/FileIO.h"
#include "base/Text.h"
#include "base/UserDirectories.h"

#include <algorithm>
#include <cstdlib>

namespace dustmere {
namespace {

std::string unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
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

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        result.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

// Desktop entries are a few kilobytes; nothing larger is read.
constexpr size_t entryLimit = 1024 * 1024;

// Reads the "Desktop Entry" group into `entry`; gives whether it is of type
// Application.
bool readGroup(std::string_view text, DesktopEntry& entry) {
    bool inGroup = false;
    bool& isApplication = entry.isApplication;
    for (std::string_view line : lines(text)) {
        line = trimmedWhitespace(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            if (inGroup) {
                break; // the entry's own group ends here
            }
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmedWhitespace(line.substr(0, equals));
        const std::string value = unescaped(trimmedWhitespace(line.substr(equals + 1)));
        if (key == "Type") {
            isApplication = value == "Application";
        } else if (key == "NoDisplay") {
            entry.noDisplay = value == "true";
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        } else if (key == "Name") {
            entry.names[""] = value;
        } else if (key.starts_with("Name[") && key.ends_with("]")) {
            entry.names[std::string(key.substr(5, key.size() - 6))] = value;
        }
    }
    return isApplication;
}

} // namespace

std::string DesktopEntry::name(std::string_view localeId) const {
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
    readGroup(*text, entry);
    entry.path = path;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::find(std::string_view id, const std::vector<std::filesystem::path>& folders) {
    if (id.empty() || id.find('/') != std::string_view::npos || id.starts_with(".")) {
        return std::nullopt;
    }
    // "a-b-c" may be a-b-c.desktop, a/b-c.desktop or a-b/c.desktop.
    std::vector<std::filesystem::path> candidates{std::string(id) + ".desktop"};
    for (size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        candidates.push_back(std::filesystem::path(id.substr(0, dash)) /
                             (std::string(id.substr(dash + 1)) + ".desktop"));
    }
    for (const std::filesystem::path& folder : folders) {
        for (const std::filesystem::path& candidate : candidates) {
            const std::filesystem::path path = folder / candidate;
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) {
                continue;
            }
            const std::optional<DesktopEntry> entry = read(path);
            if (entry && entry->hidden) {
                return std::nullopt;
            }
            if (entry && entry->isApplication && entry->names.contains("")) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> DesktopEntry::standardFolders() { return standardFolders(dataHomeDirectory()); }

std::vector<std::filesystem::path> DesktopEntry::standardFolders(const std::filesystem::path& dataHome) {
    std::vector<std::filesystem::path> folders{dataHome / "applications"};
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view remaining = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!remaining.empty()) {
        const size_t colon = remaining.find(':');
        const std::string_view folder = remaining.substr(0, colon);
        if (folder.starts_with("/")) {
            folders.push_back(std::filesystem::path(folder) / "applications");
        }
        remaining = colon == std::string_view::npos ? std::string_view() : remaining.substr(colon + 1);
    }
    for (const std::filesystem::path& exported :
         {dataHome / "flatpak/exports/share/applications",
          std::filesystem::path("/var/lib/flatpak/exports/share/applications"),
          std::filesystem::path("/var/lib/snapd/desktop/applications")}) {
        if (std::find(folders.begin(), folders.end(), exported) == folders.end()) {
            folders.push_back(exported);
        }
    }
    return folders;
}

} // namespace dustmere

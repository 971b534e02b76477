/*
 * Works out where one user's cache, data, config, download, desktop and document folders lie.
 * forHome() first normalises the home and finds its device, then accepts or rejects each XDG
 * variable against them. Only after that can it read user-dirs.dirs, since the file lies in the
 * config folder just chosen. Whatever is rejected, unreadable or not named falls back to a fixed
 * folder under the home, so no path is left empty and no error is reported.
 */
#include "locations/UserFolders.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"

#include <cstdlib>

namespace dustmere {
namespace {

// user-dirs.dirs is a few lines; anything larger is not one.
constexpr size_t userDirectoriesLimit = 64 * 1024;

// stat follows links, so a folder that is a link reports the device of its target, where the files
// really are.
std::optional<uint64_t> deviceOf(const std::string& path) {
    std::optional<FileStat> status = FileStat::stat(path);
    return status ? std::optional(status->device) : std::nullopt;
}

// The device of the deepest existing folder of the path: a base folder that
// does not exist yet will be made on the file system of its parent.
std::optional<uint64_t> deviceOfNearestExisting(std::string path) {
    // For "/data/new/cache" with only "/data" present, this tries the full path, then "/data/new",
    // then gets the device of "/data". The path must be absolute, because "/" is what ends the
    // climb.
    for (;;) {
        if (std::optional<uint64_t> device = deviceOf(path)) {
            return device;
        }
        if (path == "/") {
            return std::nullopt;
        }
        path = parentPath(path);
    }
}

bool isSandboxFolder(const std::string& path, const std::string& home) {
    return isSameOrInside(path, appendingPathComponent(home, ".var/app")) ||
           isSameOrInside(path, appendingPathComponent(home, "snap"));
}

std::optional<std::string> acceptedBaseFolder(const std::optional<std::string>& value, const std::string& home,
                                              std::optional<uint64_t> homeDevice) {
    // Without a known home device the last check below has nothing to compare with, so when the
    // home can't be examined every variable is refused.
    if (!value || value->empty() || value->front() != '/' || !homeDevice) {
        return std::nullopt;
    }
    std::string folder = normalizePath(*value);
    // The home must not lie in the folder: "/home" or "/" would put other users' files among what
    // cleaners offer. The path is normalised first, so "/home/ann/.." is caught as "/home".
    if (isSameOrInside(home, folder) || isSandboxFolder(folder, home) ||
        deviceOfNearestExisting(folder) != homeDevice) {
        return std::nullopt;
    }
    return folder;
}

// A user folder is never the home itself (user-dirs.dirs names the home for a
// folder the user turned off) nor a folder above it.
std::string userFolder(const std::map<std::string, std::string>& named, const std::string& key,
                       const std::string& home, std::string_view fallback) {
    auto it = named.find(key);
    if (it != named.end() && !isSameOrInside(home, it->second)) {
        return it->second;
    }
    return appendingPathComponent(home, fallback);
}

// The value of one line: `XDG_<NAME>_DIR="$HOME/…"` or `XDG_<NAME>_DIR="/…"`,
// backslash escapes taken literally as the file's own reader does.
std::optional<std::pair<std::string, std::string>> parseLine(std::string_view line, std::string_view home) {
    line = trimmedWhitespace(line);
    if (!line.starts_with("XDG_")) {
        return std::nullopt;
    }
    const size_t nameEnd = line.find("_DIR");
    // In `XDG_DOWNLOAD_DIR="$HOME/Dl"` the suffix is found at 12, which gives the 8 characters
    // "DOWNLOAD" from position 4. A find at 4 means an empty name, as in "XDG__DIR".
    if (nameEnd == std::string_view::npos || nameEnd == 4) {
        return std::nullopt;
    }
    std::string name(line.substr(4, nameEnd - 4));
    std::string_view rest = trimmedWhitespace(line.substr(nameEnd + 4));
    if (!rest.starts_with('=')) {
        return std::nullopt;
    }
    rest = trimmedWhitespace(rest.substr(1));
    if (!rest.starts_with('"')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    std::string path;
    // A bare "$HOME" leaves just the closing quote and yields the home itself, the value that
    // marks a folder as turned off.
    if (rest.starts_with("$HOME")) {
        rest.remove_prefix(5);
        if (!rest.starts_with('/') && !rest.starts_with('"')) {
            return std::nullopt; // "$HOMEWORK" is no home-relative value
        }
        path = std::string(home);
    } else if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    bool closed = false;
    // A backslash is dropped and the character after it is kept, so an escaped quote does not end
    // the value. Text after the closing quote is ignored, and a value that is never closed is
    // rejected.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            closed = true;
            break;
        }
        if (rest[i] == '\\' && i + 1 < rest.size()) {
            ++i;
        }
        path += rest[i];
    }
    if (!closed) {
        return std::nullopt;
    }
    return std::pair{std::move(name), normalizePath(path)};
}

} // namespace

std::optional<std::string> UserFolders::processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

UserFolders UserFolders::forHome(std::string_view homePath) { return forHome(homePath, processEnvironment); }

UserFolders UserFolders::forHome(std::string_view homePath, const Environment& environment) {
    UserFolders folders;
    folders.home = normalizePath(homePath);
    const std::string& home = folders.home;
    const std::optional<uint64_t> homeDevice = deviceOf(home);
    // isSet records that the value was accepted, not merely present. A rejected $XDG_CACHE_HOME
    // leaves cacheHomeIsSet false, in step with the default folder used.
    auto base = [&](const char* variable, std::string_view fallback, bool* isSet = nullptr) {
        std::optional<std::string> accepted = acceptedBaseFolder(environment(variable), home, homeDevice);
        if (isSet) {
            *isSet = accepted.has_value();
        }
        return accepted ? *accepted : appendingPathComponent(home, fallback);
    };
    folders.cacheHome = base("XDG_CACHE_HOME", ".cache", &folders.cacheHomeIsSet);
    folders.dataHome = base("XDG_DATA_HOME", ".local/share");
    folders.configHome = base("XDG_CONFIG_HOME", ".config");

    const std::optional<std::string> text =
        readFileAtMost(appendingPathComponent(folders.configHome, "user-dirs.dirs"), userDirectoriesLimit);
    const std::map<std::string, std::string> named = text ? parseUserDirectories(*text, home)
                                                          : std::map<std::string, std::string>{};
    folders.downloads = userFolder(named, "DOWNLOAD", home, "Downloads");
    const auto download = named.find("DOWNLOAD");
    // This has to look at the value from the file, because userFolder() has already replaced a
    // turned-off folder with the default.
    folders.downloadsTurnedOff = download != named.end() && isSameOrInside(home, download->second);
    folders.desktop = userFolder(named, "DESKTOP", home, "Desktop");
    folders.documents = userFolder(named, "DOCUMENTS", home, "Documents");
    return folders;
}

std::map<std::string, std::string> UserFolders::parseUserDirectories(std::string_view text, std::string_view homePath) {
    const std::string home = normalizePath(homePath);
    std::map<std::string, std::string> named;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (auto entry = parseLine(text.substr(0, end), home)) {
            named[entry->first] = entry->second;
        }
        // A last line without a newline has been parsed by now, so the text is emptied to end the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return named;
}

} // namespace dustmere

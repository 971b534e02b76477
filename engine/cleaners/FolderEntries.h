#pragma once

#include "sys/FileStat.h"
#include "sys/FileSystemCalls.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How the extra finders look into their folders: one folder's entries with
// their status, or every entry below a folder through the engine's tree walk.
// Neither follows a symbolic link at the folder's own place or below it.
namespace dustmere::folderentries {

struct Entry {
    std::string name; // raw bytes
    std::string path;
    std::optional<FileStat> status; // nothing when it could not be read

    bool isHidden() const { return name.starts_with('.'); }
};

// The entries of the folder at `path` in listing order; none when it is
// missing, is a link or cannot be listed.
std::vector<Entry> list(const std::string& path, const FileSystemCalls& calls = FileSystemCalls::real());

// What a visitor makes of one entry below the folder.
enum class Decision {
    goOn,     // and walk into it when it is a folder
    leaveOut, // never walk into it
    stop,     // end the whole walk: nothing more is opened or visited
};
using Visit = std::function<Decision(const std::string& path, const FileStat& status)>;

// Visits every entry below the folder at `path` whose status can be read, a
// folder before what it holds, never entering another mount. Folders that
// cannot be opened are passed over. Gives false when the folder itself
// cannot be walked (missing, a link, unreadable).
bool walk(const std::string& path, const Visit& visit);

} // namespace dustmere::folderentries

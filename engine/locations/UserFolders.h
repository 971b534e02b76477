#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The folders of one user's home that tools write into here: the XDG base
// folders and the user folders that user-dirs.dirs names (Downloads may be
// localised). Worked out once from the environment and the disk; a value.
struct UserFolders {
    std::string home;
    std::string cacheHome;  // $XDG_CACHE_HOME when accepted, else ~/.cache
    std::string dataHome;   // $XDG_DATA_HOME when accepted, else ~/.local/share
    std::string configHome; // $XDG_CONFIG_HOME when accepted, else ~/.config
    // Whether cacheHome came from the variable: some tools (bun) move their
    // folders only when it is set.
    bool cacheHomeIsSet = false;
    std::string downloads; // XDG_DOWNLOAD_DIR, else ~/Downloads
    // user-dirs.dirs turns Downloads off: its value is the home (or a folder
    // above it, "/"). `downloads` then keeps the default for those who need
    // a place; the Downloads screen lists nothing.
    bool downloadsTurnedOff = false;
    std::string desktop;   // XDG_DESKTOP_DIR, else ~/Desktop
    std::string documents; // XDG_DOCUMENTS_DIR, else ~/Documents

    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The folders of `home` with the variables `environment` gives. A
    // variable that is unset, empty or relative, names the home or a folder
    // above it, lies in a sandboxed app's own folder (~/.var/app, ~/snap) or on
    // another file system than the home is ignored in favour of the default:
    // cleaners offer what lies inside these folders.
    static UserFolders forHome(std::string_view home, const Environment& environment);
    // The same with this process's environment.
    static UserFolders forHome(std::string_view home);
    static std::optional<std::string> processEnvironment(const std::string& name);

    // The folders a user-dirs.dirs text names ("DOWNLOAD" → "/home/ann/Downloads"),
    // for the two forms of value the file allows ("$HOME/…" and "/…"); lines
    // of any other shape are passed over, and a later line wins.
    static std::map<std::string, std::string> parseUserDirectories(std::string_view text, std::string_view home);

    bool operator==(const UserFolders&) const = default;
};

} // namespace dustmere

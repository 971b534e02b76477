#pragma once

#include "locations/UserFolders.h"

#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// What a place of the locations table is relative to.
enum class LocationBase {
    home,
    cacheHome,
    cacheHomeWhenSet, // only while $XDG_CACHE_HOME is set; the place is skipped otherwise
    dataHome,
    configHome,
    downloads,
    desktop,
    documents,
    absolute, // the path is absolute
};

struct LocationPlace {
    LocationBase base = LocationBase::home;
    std::string_view path; // "/"-separated; empty for the base folder itself

    bool operator==(const LocationPlace&) const = default;
};

// One row of the table: where a catalog row (or a folder a cleaner reads)
// lives on this system.
struct LocationRow {
    std::string_view id;         // the catalog row's own id
    std::string_view designPath; // the design's place: relative to the home, or absolute
    // Where tools put it here, tried in order: the first that exists wins.
    // Empty when nothing here corresponds: the design's path is kept, and it
    // never exists.
    std::vector<LocationPlace> places;

    bool hasCounterpart() const { return !places.empty(); }
};

// A row's place, looked at on the disk.
struct Location {
    enum class State {
        missing,
        folder,
        file, // anything that is neither a folder nor a link
        // A symbolic link itself, or a place that links in the folders above
        // it lead out of its home (or out of the XDG folder it lies in, when
        // the variable names one outside the home). Reported, never followed.
        link,
    };

    std::string path;
    State state = State::missing;

    bool isFolder() const { return state == State::folder; }
    bool operator==(const Location&) const = default;
};

// "Where does row X live here", for one user's folders. A value; every call
// reads the disk afresh where it says so.
class PlatformLocations {
public:
    explicit PlatformLocations(UserFolders folders);
    // The folders of `home` with this process's XDG variables.
    static PlatformLocations forHome(std::string_view home);

    const UserFolders& folders() const { return folders_; }
    const std::string& home() const { return folders_.home; }

    // The table, in a fixed order; ids are unique.
    static const std::vector<LocationRow>& rows();
    static const LocationRow* row(std::string_view id);
    // The ids of the rows with nothing here.
    static std::vector<std::string_view> idsWithoutCounterpart();

    // Every place of the row, in order, normalised; the design's path alone
    // for a row without a counterpart. Reads no disk.
    std::vector<std::string> candidates(std::string_view id) const;
    // The first candidate that exists (a link counts), else the first.
    // Throws std::out_of_range for an id the table does not have.
    std::string path(std::string_view id) const;
    // path(id) with what lies there.
    Location locate(std::string_view id) const;
    // Any path, looked at the same way.
    Location look(std::string path) const;
    // The folders the user-caches rule looks at: the "user-caches" row's
    // place, then the design's Library/Caches under the home (which never
    // exists here, and costs nothing to keep).
    std::vector<std::string> userCacheFolders() const;
    // path(id) with the home written "~", for texts.
    std::string displayPath(std::string_view id) const;

private:
    const LocationRow& rowOrThrow(std::string_view id) const;
    std::string resolve(const LocationPlace& place) const;
    std::string containingFolder(const std::string& path) const;

    UserFolders folders_;
};

} // namespace dustmere

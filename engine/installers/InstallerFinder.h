#pragma once

#include "apps/InstalledApp.h"
#include "base/IsoDate.h"
#include "installers/InstallerFile.h"
#include "installers/MountedDiskImages.h"
#include "locations/UserFolders.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Finds the installers lying in Downloads, Desktop and Documents, matches
// each to the installed application it installs, and rates it.
struct InstallerFinder {
    // Folders below a search folder that are listed: its own subfolders and
    // theirs. An installer lies at most this many folders below it plus one.
    static constexpr int maximumDepth = 2;

    using IsStopped = std::function<bool()>;
    using SizeReader = std::function<int64_t(const std::string& path)>;
    using DateReader = std::function<std::optional<TimePoint>(const std::string& path)>;
    using SiteReader = std::function<std::optional<std::string>(const std::string& path)>;

    // How the listing reads each installer. By default: its allocated bytes
    // (a folder-style package with everything in it), when it arrived (the
    // status-change time, which a move into the folder renews: it errs toward
    // review), and the host of its origin attribute.
    struct Readers {
        SizeReader size = allocatedSize;
        DateReader date = arrivalDate;
        SiteReader site = downloadSite;
    };

    // The installers of the search folders and of their folders down to
    // maximumDepth, by path. Hidden entries, links, application bundles and
    // packages are never entered, and an installer is never looked into.
    // When `isStopped` answers yes, what was found so far, unsorted.
    static std::vector<std::string> candidateURLs(const UserFolders& folders,
                                                  const IsStopped& isStopped = {});

    // The re-check before a move, and Smart Scan's question: an installer's
    // name; not a protected place; at most three folders below a search
    // folder and never inside an app bundle or package (the links of both
    // parent folders resolved, paths compared exactly); still there, never a
    // link, and a folder only where a package may be one.
    static bool isInstallerCandidate(std::string_view itemPath, const UserFolders& folders);

    // The candidates that are not mounted and pass the re-check, matched and
    // rated against `now`, largest first (equal sizes by path). An archive
    // is kept only when it matches an installed application.
    static std::vector<InstallerFile> installers(const std::vector<std::string>& candidates,
                                                 const UserFolders& folders,
                                                 const std::vector<InstalledApp>& apps,
                                                 const MountedDiskImages& mounted, TimePoint now,
                                                 const Readers& readers);
    // The same with the default readers.
    static std::vector<InstallerFile> installers(const std::vector<std::string>& candidates,
                                                 const UserFolders& folders,
                                                 const std::vector<InstalledApp>& apps,
                                                 const MountedDiskImages& mounted, TimePoint now);

    static int64_t allocatedSize(const std::string& path);
    static std::optional<TimePoint> arrivalDate(const std::string& path);
    static std::optional<std::string> downloadSite(const std::string& path);
};

} // namespace dustmere

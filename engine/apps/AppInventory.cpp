/*
 * Walks a list of root folders and collects the application bundles and desktop entries in them as
 * one sorted list. A single Inventory is shared by all the roots, and its set of taken paths and
 * ids is what makes an earlier root win over a later one, so the roots have to be visited in order
 * of importance. Folders are read in name order, which makes the winner inside one root
 * predictable too.
 */
#include "apps/AppInventory.h"

#include "apps/DesktopEntry.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"

#include <algorithm>
#include <dirent.h>
#include <set>

namespace dustmere {
namespace {

struct Entry {
    std::string name;
    std::string path;
    std::optional<FileStat> status; // nothing when it could not be read
};

// The folder's entries that are not hidden, in byte order of their names.
std::vector<Entry> listFolder(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        return entries;
    }
    while (const dirent* item = ::readdir(directory)) {
        const std::string_view name = item->d_name;
        if (name.starts_with('.')) {
            continue;
        }
        const std::string path = appendingPathComponent(folder, name);
        // lstat describes a link itself, not its target; the walk relies on this to tell links
        // apart from real folders and bundles.
        entries.push_back({std::string(name), path, FileStat::lstat(path)});
    }
    ::closedir(directory);
    // readdir promises no order. Sorting fixes which of two entries with the same id is met first,
    // and the order in which equal names end up in the result.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

struct Inventory {
    std::string localeId;
    std::set<std::string> taken; // bundle paths and desktop-file ids
    std::vector<InstalledApp> apps;

    void addBundle(const std::string& path) {
        std::optional<InstalledApp> app = InstalledApp::fromBundle(path);
        // insert reports false in `second` for a path already taken, so a root given twice adds
        // its bundles once.
        if (app && taken.insert(app->url).second) {
            apps.push_back(std::move(*app));
        }
    }

    // "kde4/konsole.desktop" has the desktop-file id "kde4-konsole".
    void addDesktopEntry(const Entry& entry, const std::string& prefix) {
        std::string id = prefix + entry.name.substr(0, entry.name.size() - std::string_view(".desktop").size());
        if (id.empty() || taken.contains(id)) {
            return;
        }
        std::optional<DesktopEntry> desktopEntry = DesktopEntry::read(entry.path);
        if (!desktopEntry) {
            return; // unreadable: a later root may still have it
        }
        // The id is taken before the tests below, so an entry that is hidden or not shown still
        // blocks the same id in later roots.
        taken.insert(id);
        // DesktopEntry::read also returns entries without a plain name, so that is tested here
        // along with the type and the two flags.
        if (desktopEntry->isApplication && !desktopEntry->hidden && !desktopEntry->noDisplay &&
            desktopEntry->names.contains("")) {
            apps.push_back(InstalledApp::fromDesktopEntry(*desktopEntry, std::move(id), localeId));
        }
    }

    void list(const std::string& folder, int depth, const std::string& prefix) {
        for (const Entry& entry : listFolder(folder)) {
            if (!entry.status) {
                continue;
            }
            // This test comes before the one for links: a linked desktop entry is wanted, while
            // other links are skipped in the next branch.
            if (entry.name.ends_with(".desktop")) {
                // Read through a link: Flatpak exports its entries as links.
                std::optional<FileStat> target = entry.status->isSymlink ? FileStat::stat(entry.path) : entry.status;
                if (target && target->isRegularFile()) {
                    addDesktopEntry(entry, prefix);
                }
            } else if (entry.status->isSymlink || !entry.status->isDirectory) {
                continue; // a link to an app or a folder is never followed
            } else if (lowercased(pathExtension(entry.name)) == "app") {
                addBundle(entry.path);
            } else if (depth == 0) {
                // Only folders directly in a root are entered, because the call passes depth 1.
                // The folder's name becomes the id prefix: "kde4" gives "kde4-".
                list(entry.path, 1, entry.name + "-");
            }
        }
    }
};

} // namespace

std::vector<std::string> AppInventory::defaultRoots(const UserFolders& folders) {
    std::vector<std::string> roots;
    for (const std::filesystem::path& folder : DesktopEntry::standardFolders(folders.dataHome)) {
        roots.push_back(folder.string());
    }
    roots.push_back("/Applications");
    roots.push_back(appendingPathComponent(folders.home, "Applications"));
    return roots;
}

std::vector<InstalledApp> AppInventory::installedApps(const std::vector<std::string>& roots,
                                                      std::string_view localeId) {
    Inventory inventory{std::string(localeId), {}, {}};
    for (const std::string& root : roots) {
        inventory.list(normalizePath(root), 0, "");
    }
    // Sorting waits until all the roots are listed, since duplicates are settled by the order of
    // discovery.
    std::stable_sort(inventory.apps.begin(), inventory.apps.end(),
                     [](const InstalledApp& a, const InstalledApp& b) { return naturalLess(a.name, b.name); });
    // A member of a local object is not moved automatically on return; without std::move the whole
    // list would be copied.
    return std::move(inventory.apps);
}

} // namespace dustmere

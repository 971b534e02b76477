/*
 * Classifies a file name by its ending alone, without reading the disk, and gives the folders to
 * search. kindOf tries the installer extensions before the archive suffixes, and mayBeFolder
 * separately tells which names may belong to a directory. Both lower-case the name but not the
 * tables, so each table entry has to be written in lower case, extensions without a dot and
 * archive suffixes with one.
 */
#include "installers/InstallerCatalog.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>

namespace dustmere {
namespace {

bool contains(const std::vector<std::string_view>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const std::vector<std::string_view>& InstallerCatalog::designExtensions() {
    static const std::vector<std::string_view> extensions{"dmg", "pkg", "mpkg", "xip"};
    return extensions;
}

const std::vector<std::string_view>& InstallerCatalog::linuxExtensions() {
    static const std::vector<std::string_view> extensions{"deb",         "rpm",     "appimage", "flatpakref",
                                                          "flatpakrepo", "flatpak", "snap",     "run"};
    return extensions;
}

const std::vector<std::string_view>& InstallerCatalog::archiveSuffixes() {
    static const std::vector<std::string_view> suffixes{".tar.gz", ".tar.xz", ".zip"};
    return suffixes;
}

std::optional<InstallerCatalog::Kind> InstallerCatalog::kindOf(std::string_view fileName) {
    const std::string extension = lowercased(pathExtension(fileName));
    if (contains(designExtensions(), extension) || contains(linuxExtensions(), extension)) {
        return Kind::installer;
    }
    const std::string lower = lowercased(fileName);
    for (std::string_view suffix : archiveSuffixes()) {
        // The strict size test wants something before the suffix: "a.zip" has 5 characters against
        // 4 and passes, a file called just ".zip" does not.
        if (lower.size() > suffix.size() && lower.ends_with(suffix)) {
            return Kind::archive;
        }
    }
    return std::nullopt;
}

bool InstallerCatalog::mayBeFolder(std::string_view fileName) {
    const std::string extension = lowercased(pathExtension(fileName));
    return extension == "pkg" || extension == "mpkg";
}

std::vector<std::string> InstallerCatalog::searchFolders(const UserFolders& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : {folders.downloads, folders.desktop, folders.documents}) {
        std::string path = normalizePath(folder);
        // Compared after normalising, so two settings that name the same folder give one entry, at
        // the first one's place.
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

} // namespace dustmere

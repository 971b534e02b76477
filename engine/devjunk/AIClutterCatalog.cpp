/*
 * Lists the AI apps with their cache folders and finds which app a path belongs to. Each app takes
 * its two base places from the locations table, or from fixed paths under the home when the table
 * has no such row, and expands them into a list of folders. The catalog joins these lists or
 * searches them for a path, working on path text alone.
 */
#include "devjunk/AIClutterCatalog.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

AIAppCache::AIAppCache(std::string id, std::string appName, std::string_view bundleID, std::string supportFolder)
    : id(std::move(id)), appName(std::move(appName)), bundleID(bundleID), supportFolder(std::move(supportFolder)) {
    // Only ASCII letters change, whatever the locale. The member must be reached through `this`,
    // because the parameter of the same name hides it.
    std::transform(this->bundleID.begin(), this->bundleID.end(), this->bundleID.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

std::vector<std::string> AIAppCache::cacheFolders(const PlatformLocations& locations) const {
    // The first place of a row: these rows have one each, and no disk is read.
    auto place = [&](const std::string& rowID, const std::string& designPath) {
        // The row is checked before its candidates are asked for. For the app "cursor" the first
        // row is "ai-app-support-cursor"; without it the place is "Library/Application
        // Support/Cursor" under the home.
        return PlatformLocations::row(rowID) ? locations.candidates(rowID).front()
                                             : normalizePath(appendingPathComponent(locations.home(), designPath));
    };
    return foldersOf(place("ai-app-support-" + id, "Library/Application Support/" + supportFolder),
                        place("ai-app-caches-" + id, "Library/Caches/" + bundleID));
}

std::vector<std::string> AIAppCache::designCacheFolders(std::string_view homePath) const {
    const std::string home = normalizePath(homePath);
    return foldersOf(appendingPathComponent(home, "Library/Application Support/" + supportFolder),
                        appendingPathComponent(home, "Library/Caches/" + bundleID));
}

std::vector<std::string> AIAppCache::foldersOf(const std::string& support, std::string caches) {
    std::vector<std::string> folders;
    for (std::string_view name : cacheFolderNames) {
        folders.push_back(appendingPathComponent(support, name));
    }
    // The caches folder must stay last and the support folders first: the evaluator names the last
    // one "Caches" and takes the parent of the first as the support folder.
    folders.push_back(std::move(caches));
    return folders;
}

std::vector<std::string> AIAppCache::cacheFolders(std::string_view homePath) const {
    return cacheFolders(PlatformLocations::forHome(homePath));
}

const std::vector<AIAppCache>& AIClutterCatalog::apps() {
    static const std::vector<AIAppCache> table{
        {"cursor", "Cursor", "com.todesktop.230313mzl4w4u92", "Cursor"},
        {"claude", "Claude", "com.anthropic.claudefordesktop", "Claude"},
        {"chatgpt", "ChatGPT", "com.openai.chat", "ChatGPT"},
        {"codex", "Codex", "com.openai.codex", "Codex"},
        {"vscode", "Visual Studio Code", "com.microsoft.VSCode", "Code"},
        {"windsurf", "Windsurf", "com.exafunction.windsurf", "Windsurf"},
    };
    // The table is built on the first call and never changes, so pointers to its elements, such as
    // those the app lookup returns, stay valid until the program ends.
    return table;
}

std::vector<std::string> AIClutterCatalog::cacheFolders(std::string_view homePath) {
    return cacheFolders(PlatformLocations::forHome(homePath));
}

std::vector<std::string> AIClutterCatalog::cacheFolders(const PlatformLocations& locations) {
    std::vector<std::string> folders;
    for (const AIAppCache& app : apps()) {
        auto mine = app.cacheFolders(locations);
        folders.insert(folders.end(), mine.begin(), mine.end());
    }
    return folders;
}

// Only the item is normalised here; the folders are compared as the app lists them. Null means
// that no listed app has a cache folder at or above the item.
const AIAppCache* AIClutterCatalog::app(std::string_view itemPath, const PlatformLocations& locations) {
    const std::string item = normalizePath(itemPath);
    for (const AIAppCache& app : apps()) {
        for (const std::string& folder : app.cacheFolders(locations)) {
            if (isSameOrInside(item, folder)) {
                return &app;
            }
        }
    }
    return nullptr;
}

} // namespace dustmere

#include "devjunk/AIClutterCatalog.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

AIAppCache::AIAppCache(std::string id, std::string appName, std::string_view bundleID, std::string supportFolder)
    : id(std::move(id)), appName(std::move(appName)), bundleID(bundleID), supportFolder(std::move(supportFolder)) {
    std::transform(this->bundleID.begin(), this->bundleID.end(), this->bundleID.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

std::vector<std::string> AIAppCache::cacheFolders(std::string_view homePath) const {
    const std::string home = normalizePath(homePath);
    const std::string support = appendingPathComponent(home, "Library/Application Support/" + supportFolder);
    std::vector<std::string> folders;
    for (std::string_view name : cacheFolderNames) {
        folders.push_back(appendingPathComponent(support, name));
    }
    folders.push_back(appendingPathComponent(home, "Library/Caches/" + bundleID));
    return folders;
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
    return table;
}

std::vector<std::string> AIClutterCatalog::cacheFolders(std::string_view homePath) {
    std::vector<std::string> folders;
    for (const AIAppCache& app : apps()) {
        auto mine = app.cacheFolders(homePath);
        folders.insert(folders.end(), mine.begin(), mine.end());
    }
    return folders;
}

} // namespace dustmere

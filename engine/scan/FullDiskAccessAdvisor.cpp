#include "scan/FullDiskAccessAdvisor.h"

#include <algorithm>

namespace dustmere {

bool FullDiskAccessAdvisor::errorsInProtectedFolders(int64_t errorCount, const std::vector<std::string>& errorPaths,
                                                     std::string_view home) {
    if (errorCount < 1) {
        return false;
    }
    // With or without a trailing "/", one home gives the same answers.
    std::string_view bareHome = home;
    while (bareHome.size() > 1 && bareHome.ends_with('/')) {
        bareHome.remove_suffix(1);
    }
    std::string homePrefix(bareHome);
    if (!homePrefix.ends_with('/')) {
        homePrefix += '/';
    }
    return std::any_of(errorPaths.begin(), errorPaths.end(), [&](const std::string& path) {
        bool protectedPlace = std::any_of(protectedSuffixes.begin(), protectedSuffixes.end(),
                                          [&](std::string_view suffix) { return path.ends_with(suffix); });
        return protectedPlace || path.starts_with(homePrefix) || path == bareHome;
    });
}

FullDiskAccessAdvisor::Advice FullDiskAccessAdvisor::advice(int64_t errorCount,
                                                            const std::vector<std::string>& errorPaths,
                                                            bool hasFullDiskAccess, std::string_view home) {
    if (errorCount <= 0) {
        return Advice::none();
    }
    if (!hasFullDiskAccess && errorsInProtectedFolders(errorCount, errorPaths, home)) {
        return Advice::grantFullDiskAccess();
    }
    return Advice::needsAdministrator(errorCount);
}

bool FullDiskAccessAdvisor::probeProtectedFolders(std::string_view) { return true; }

} // namespace dustmere

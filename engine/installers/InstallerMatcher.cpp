/*
 * Scores the names of each installed app against an installer's product and download site and
 * picks the best. KeyedApps prepares the name keys, bestMatch makes the product and site keys, and
 * score compares them character for character, so both sides have to come from
 * InstallerName::matchKey.
 */
#include "installers/InstallerMatcher.h"

#include "installers/InstallerName.h"

namespace dustmere {

int InstallerMatcher::score(std::string_view productKey, const std::optional<std::string>& siteKey,
                            std::string_view nameKey) {
    const int length = static_cast<int>(InstallerName::characterCount(nameKey));
    if (length < 3) {
        return 0;
    }
    // The tiers lie far enough apart that, for names of ordinary length, the length decides only
    // within one: for the name key "notes", the product "notes" gives 1005, "notespro" 505, and
    // the site "notes" alone 105.
    if (!productKey.empty() && productKey == nameKey) {
        return 1000 + length;
    }
    if (length >= 4 && productKey.starts_with(nameKey)) {
        return 500 + length;
    }
    if (siteKey && InstallerName::characterCount(*siteKey) >= 4 && *siteKey == nameKey) {
        return 100 + length;
    }
    return 0;
}

InstallerMatcher::KeyedApps::KeyedApps(std::span<const InstalledApp> apps) : apps(apps) {
    nameKeys.reserve(apps.size());
    for (const InstalledApp& app : apps) {
        std::vector<std::string> keys;
        for (const std::string& name : app.nameCandidates()) {
            keys.push_back(InstallerName::matchKey(name));
        }
        // One entry is pushed for each app, even for one without names, so that nameKeys[i]
        // belongs to apps[i]; bestMatch relies on it.
        nameKeys.push_back(std::move(keys));
    }
}

std::optional<InstalledApp> InstallerMatcher::bestMatch(std::string_view productName,
                                                        const std::optional<std::string>& site,
                                                        std::span<const InstalledApp> apps) {
    // The temporary KeyedApps lives until the call returns, and the result is a copy, so nothing
    // refers to it afterwards.
    return bestMatch(productName, site, KeyedApps(apps));
}

std::optional<InstalledApp> InstallerMatcher::bestMatch(std::string_view productName,
                                                        const std::optional<std::string>& site,
                                                        const KeyedApps& keyed) {
    const std::string productKey = InstallerName::matchKey(productName);
    std::optional<std::string> siteKey;
    if (site) {
        if (std::optional<std::string> name = InstallerName::siteName(*site)) {
            siteKey = InstallerName::matchKey(*name);
        }
    }
    const InstalledApp* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < keyed.apps.size(); ++i) {
        for (const std::string& nameKey : keyed.nameKeys[i]) {
            const int value = score(productKey, siteKey, nameKey);
            if (value > bestScore) {
                best = &keyed.apps[i];
                bestScore = value;
            }
        }
    }
    return best ? std::optional<InstalledApp>(*best) : std::nullopt;
}

} // namespace dustmere

/*
 * Decides whether an item may go to the Trash through a chain of tests in which the first match
 * wins: protected location, then the cleaner context, then a risky rating. Each path is normalised
 * before it is tested. partition runs the same chain on every path.
 */
#include "safety/TrashPolicy.h"

#include "base/Paths.h"
#include "safety/CleanupSafety.h"

namespace dustmere {

std::string_view toString(TrashContext context) {
    return context == TrashContext::general ? "general" : "cleaner";
}

std::optional<TrashContext> trashContextFromString(std::string_view raw) {
    if (raw == "general") {
        return TrashContext::general;
    }
    if (raw == "cleaner") {
        return TrashContext::cleaner;
    }
    return std::nullopt;
}

// home_ is declared before rater_ and so is built first; the rater gets the normalised home.
TrashPolicy::TrashPolicy(std::string_view homePath) : home_(normalizePath(homePath)), rater_(home_) {}

TrashVerdict TrashPolicy::verdict(std::string_view itemPath, TrashContext context) const {
    const std::string item = normalizePath(itemPath);
    // Tested before the context, so a cleaner is refused here too.
    if (CleanupSafety::isProtected(item, home_)) {
        return TrashVerdict::protectedItem(std::string(protectedMessage));
    }
    if (context == TrashContext::cleaner) {
        return TrashVerdict::allowed();
    }
    if (rater_.levelOfPath(item) == SafetyLevel::risky) {
        return TrashVerdict::revealOnly(std::string(personalDataMessage));
    }
    // Judged again where it really lies when a parent folder is a link.
    const std::string resolved = resolvingParentSymlinks(item);
    if (resolved != item && rater_.levelOfPath(resolved) == SafetyLevel::risky) {
        return TrashVerdict::revealOnly(std::string(personalDataMessage));
    }
    return TrashVerdict::allowed();
}

TrashPolicy::Partition TrashPolicy::partition(std::span<const std::string> itemPaths, TrashContext context) const {
    Partition result;
    for (const std::string& path : itemPaths) {
        TrashVerdict v = verdict(path, context);
        if (v.isAllowed()) {
            // The path is kept as the caller wrote it, not in its normalised form.
            result.allowed.push_back(path);
        } else {
            result.refused.emplace_back(path, std::move(v));
        }
    }
    return result;
}

} // namespace dustmere

/*
 * Evicts a list of paths through two replaceable functions: state is asked first, and evict runs
 * only for an item that has a state and no reason to refuse. With the standard pair,
 * evictionRefusal answers first, so evictAll never reaches the throwing evict.
 */
#include "scan/CloudEvictor.h"

#include <exception>
#include <stdexcept>

namespace dustmere {

CloudEvictor CloudEvictor::standard() {
    return CloudEvictor{
        .evict = [](const std::string&) {
            throw std::runtime_error("Removing local copies of cloud items is not available on Linux.");
        },
        .state = CloudItemState::read,
    };
}

CloudEvictor::Report CloudEvictor::evictAll(const std::vector<std::string>& paths) const {
    Report report;
    for (const std::string& path : paths) {
        std::optional<CloudItemState> current = state(path);
        if (!current) {
            report.refused.push_back({path, "Couldn't read its iCloud status."});
            continue;
        }
        if (std::optional<std::string> refusal = current->evictionRefusal()) {
            report.refused.push_back({path, *refusal});
            continue;
        }
        try {
            // Recorded only after evict returns, so a throw puts the path in refused alone.
            evict(path);
            report.evicted.push_back(path);
        } catch (const std::exception& error) {
            report.refused.push_back({path, error.what()});
        } catch (...) {
            report.refused.push_back({path, "The local copy could not be removed."});
        }
    }
    return report;
}

} // namespace dustmere

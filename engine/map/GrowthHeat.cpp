/*
 * Turns a comparison's folder changes into grown bytes by relative path, and a growth into a heat
 * from 0 to 1. relativePath rebuilds from a node the kind of key grownPaths takes over from the
 * changes, so both sides must join names alike or look-ups miss.
 */
#include "map/GrowthHeat.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace dustmere::GrowthHeat {

double intensity(int64_t growth, int64_t maxGrowth) {
    if (growth <= 0 || maxGrowth <= 0) {
        return 0;
    }
    // A quarter of the largest growth gives sqrt(0.25) = 0.5. The cap matters when growth exceeds
    // maxGrowth.
    return std::min(1.0, std::sqrt(static_cast<double>(growth) / static_cast<double>(maxGrowth)));
}

GrownPaths grownPaths(const ScanComparison& comparison) { return grownPaths(comparison.changes); }

GrownPaths grownPaths(std::span<const FolderChange> changes) {
    GrownPaths grown;
    for (const FolderChange& change : changes) {
        // Saturating: sizes read back from a damaged file may be anything.
        const int64_t growth = change.delta();
        if (growth > 0) {
            grown[change.path] = growth;
        }
    }
    return grown;
}

std::optional<std::string> relativePath(const FileNode& node, const FileNode& root) {
    if (&node == &root) {
        return std::string();
    }
    std::vector<std::string_view> names{node.name()};
    // The caller's hold on `node` keeps its whole tree, ancestors included, alive.
    FileNode::Ref up = node.parentRef();
    // Ends at `root`, whose own name stays out of the path, or with a null `up` when the chain of
    // parents never meets it.
    while (up && up.get() != &root) {
        names.push_back(up->name());
        up = up->parentRef();
    }
    if (!up) {
        return std::nullopt;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) {
            path += '/';
        }
        path += *it;
    }
    return path;
}

} // namespace dustmere::GrowthHeat

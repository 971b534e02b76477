#pragma once

#include "history/ScanComparison.h"
#include "scan/FileNode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

// The What Grew overlay of the map: grown bytes per folder and their heat.
namespace dustmere::GrowthHeat {

// Grown bytes by folder path relative to the scanned root (names joined with "/").
using GrownPaths = std::unordered_map<std::string, int64_t>;

// 0 … 1; the square root keeps small growth visible beside the largest.
double intensity(int64_t growth, int64_t maxGrowth);
// The folders of a comparison that grew, with their growth; a folder that is
// new counts with its whole size.
GrownPaths grownPaths(const ScanComparison& comparison);
GrownPaths grownPaths(std::span<const FolderChange> changes);
// The names from below `root` down to `node`, joined with "/"; "" for the root
// itself; none when `root` is not on the node's chain of parents.
std::optional<std::string> relativePath(const FileNode& node, const FileNode& root);

} // namespace dustmere::GrowthHeat

#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <string>
#include <vector>

// Fixed scan trees for the development tools that draw the map: a home folder
// that shows every kind of mark, and the trees that fill the layouts' caps.
// The same seed always gives the same tree.
namespace dustmere::fixtures {

// /home/mira: projects with node_modules and build output, photos, films,
// music, downloads, documents, caches and Library folders that the safety
// rater rates, and a hidden-space item to show beside it.
struct HomeFixture {
    FileNode::Ptr root;
    FileNode::Ptr hiddenSpace;     // a virtual node shown beside the root's children
    std::vector<std::string> collected; // paths in the Collector
    std::vector<std::pair<std::string, int64_t>> grown; // relative folder path, grown bytes
};
HomeFixture home();

// A folder whose sunburst stops at the layout's cap of 6,000 segments (and
// one aggregate beside them).
FileNode::Ptr sunburstCap();
// A folder whose treemap gives 400 tiles on three levels of nesting.
FileNode::Ptr treemapCap();

} // namespace dustmere::fixtures

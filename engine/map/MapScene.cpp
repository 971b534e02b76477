#include "map/MapScene.h"

#include "base/Paths.h"
#include "map/ExpandedFolders.h"
#include "safety/SafetyRater.h"
#include "safety/SpaceCategory.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dustmere {
namespace {

// Decorates the shapes of one scene. A node that appears as both a tile and a
// segment is decorated once, and the path and Collector state of each folder
// are worked out once for all its children.
class Decorator {
public:
    explicit Decorator(const MapScene::Inputs& inputs) : inputs_(inputs) {
        collected_.reserve(inputs.collectedPaths.size());
        for (const std::string& path : inputs.collectedPaths) {
            collected_.insert(path);
        }
        if (inputs.growth) {
            for (const auto& [path, bytes] : *inputs.growth) {
                maxGrowth_ = std::max(maxGrowth_, bytes);
            }
        }
    }

    MapDeco decoration(const FileNode::Ptr& node) {
        if (!node) {
            return {};
        }
        if (node->isVirtual()) {
            return {.isVirtual = true};
        }
        auto [known, inserted] = decorations_.try_emplace(node.get());
        if (inserted) {
            known->second = decorate(*node);
        }
        return known->second;
    }

private:
    struct Folder {
        std::string path;
        bool coversChildren = false; // the folder or one above it is collected
    };

    MapDeco decorate(const FileNode& node) {
        MapDeco deco;
        std::string path;
        FileNode::Ref parent = node.rootURL() ? FileNode::Ref() : node.parentRef();
        if (parent) {
            const Folder& folder = folderOf(*parent);
            path = appendingPathComponent(folder.path, node.name());
            deco.collected = folder.coversChildren || collected_.contains(path);
        } else {
            path = node.url();
            deco.collected = isCollected(path);
        }
        if (inputs_.rater) {
            const std::vector<std::string_view> components = pathComponents(path);
            deco.rating = inputs_.rater->level(components);
        }
        if (inputs_.growth && inputs_.growthRoot && node.isDirectory()) {
            if (auto key = GrowthHeat::relativePath(node, *inputs_.growthRoot)) {
                if (auto found = inputs_.growth->find(*key); found != inputs_.growth->end()) {
                    deco.growth = found->second;
                    deco.heat = GrowthHeat::intensity(deco.growth, maxGrowth_);
                }
            }
        }
        return deco;
    }

    const Folder& folderOf(const FileNode& folder) {
        auto [known, inserted] = folders_.try_emplace(&folder);
        if (inserted) {
            known->second.path = folder.url();
            // Nothing lies inside "/" by the "collected path + /" rule.
            known->second.coversChildren = known->second.path != "/" && isCollected(known->second.path);
        }
        return known->second;
    }

    // Some collected path p equals the path, or the path begins with p + "/".
    // Set lookups along the path's own prefixes, so the cost does not grow
    // with the Collector.
    bool isCollected(std::string_view path) const {
        if (collected_.empty()) {
            return false;
        }
        if (collected_.contains(path)) {
            return true;
        }
        for (size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
             slash = path.rfind('/', slash - 1)) {
            if (collected_.contains(path.substr(0, slash))) {
                return true;
            }
        }
        return false;
    }

    const MapScene::Inputs& inputs_;
    std::unordered_set<std::string_view> collected_;
    int64_t maxGrowth_ = 0;
    std::unordered_map<const FileNode*, MapDeco> decorations_;
    std::unordered_map<const FileNode*, Folder> folders_;
};

} // namespace

TreemapLayout MapScene::treemapLayout() {
    TreemapLayout layout;
    layout.maxDepth = 3;
    layout.minTileArea = 16;
    layout.maxChildrenPerFolder = 400;
    layout.padding = 3;
    layout.headerHeight = 16;
    layout.minNestSide = 36;
    layout.expandedMinTileArea = 4;
    return layout;
}

SunburstLayout MapScene::sunburstLayout() {
    SunburstLayout layout;
    layout.maxRings = 5;
    layout.hubFraction = 0.26;
    layout.minArcLength = 3;
    layout.maxChildrenPerFolder = 300;
    layout.maxSegments = 6000;
    layout.ringFalloff = 0.88;
    layout.expandedMinArcLength = 1;
    return layout;
}

MapScene MapScene::build(const Inputs& inputs) {
    MapScene scene;
    scene.size = {inputs.width, inputs.height};
    scene.node = inputs.folder;
    scene.total = inputs.content ? inputs.content->total : (inputs.folder ? inputs.folder->size() : 0);
    scene.smaller = inputs.smaller;
    if (!inputs.folder || !(inputs.width > 20) || !(inputs.height > 20)) {
        return scene;
    }

    ExpandedPredicate isExpanded;
    if (inputs.expandedPaths && !inputs.expandedPaths->empty()) {
        isExpanded = [keys = inputs.expandedPaths](const FileNode& folder) {
            return keys->contains(ExpandedFolders::key(folder.url()));
        };
    }
    const std::string folderPath = inputs.folder->url();
    const std::optional<SpaceCategory> category = spaceCategoryOfPath(folderPath);
    const size_t componentIndex = pathComponents(normalizePath(folderPath)).size();

    const TreemapRect area(2, 2, std::max(0.0, inputs.width - 4), std::max(0.0, inputs.height - 4));
    scene.tiles = treemapLayout().layout(inputs.folder, category, componentIndex, inputs.content, area, isExpanded);
    scene.radius = std::max(std::min(inputs.width, inputs.height) * 0.5 - 14, 10.0);
    const SunburstLayout sunburst = sunburstLayout();
    scene.hubRadius = sunburst.hubRadius(scene.radius);
    scene.segments =
        sunburst.layout(inputs.folder, category, componentIndex, inputs.content, scene.radius, isExpanded);

    const bool decorate =
        inputs.rater || inputs.growth || !inputs.collectedPaths.empty() || inputs.content;
    if (!decorate) {
        return scene;
    }
    Decorator decorator(inputs);
    scene.tileDeco.reserve(scene.tiles.size());
    for (const TreemapTile& tile : scene.tiles) {
        scene.tileDeco.push_back(decorator.decoration(tile.node));
    }
    scene.segDeco.reserve(scene.segments.size());
    for (const SunburstSegment& segment : scene.segments) {
        scene.segDeco.push_back(decorator.decoration(segment.node));
    }
    return scene;
}

} // namespace dustmere

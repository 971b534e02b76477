#include "map/MapScene.h"

#include "base/Paths.h"
#include "map/ExpandedLookup.h"
#include "map/MapDecorator.h"
#include "safety/SpaceCategory.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {
namespace {

// Decorates shapes in parallel: decorating reads the tree and the inputs
// only, and a scene of dense folders has tens of thousands of shapes. Each
// task has its own decorator (with its own cache of folders). A few
// thousand shapes take less time on this thread alone than waking the
// workers and sharing the work with them; they go to `here`, which both
// layouts of a scene share: most folders hold shapes of both.
template <typename Shape>
void decorateShapes(const MapDecorations& shared, MapDecorator& here, const std::vector<Shape>& shapes,
                    std::vector<MapDeco>& out) {
    out.resize(shapes.size());
    const auto decorate = [&](MapDecorator& decorator, const tbb::blocked_range<size_t>& range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            out[i] = decorator.decoration(shapes[i].node);
        }
    };
    constexpr size_t shapesPerTask = 4096;
    const tbb::blocked_range<size_t> all(0, shapes.size(), shapesPerTask);
    if (shapes.size() <= 2 * shapesPerTask) {
        decorate(here, all);
    } else {
        tbb::parallel_for(all, [&](const tbb::blocked_range<size_t>& range) {
            MapDecorator decorator(shared);
            decorate(decorator, range);
        });
    }
}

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

    std::optional<ExpandedLookup> expanded;
    ExpandedPredicate isExpanded;
    if (inputs.expanded && !inputs.expanded->paths().empty()) {
        expanded.emplace(*inputs.expanded);
        isExpanded = [&expanded](const FileNode& folder) { return expanded->contains(folder); };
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
    const MapDecorations shared(inputs);
    MapDecorator decorator(shared);
    decorateShapes(shared, decorator, scene.tiles, scene.tileDeco);
    decorateShapes(shared, decorator, scene.segments, scene.segDeco);
    return scene;
}

} // namespace dustmere

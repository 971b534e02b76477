// Building the disk map's scene (treemap and sunburst with their decorations)
// for a generated tree of a million nodes and for a folder of 100,000 items,
// at 1920 × 1080, with and without 10,000 collected paths; and, as the worst
// case for the treemap, 300 folders of 200 files that all get tiles. The target is one
// 60 Hz frame (16 ms) per rebuild.
#include "BenchSupport.h"
#include "GeneratedTree.h"

#include "MapCapCases.h"

#include "map/ExpandedFolders.h"
#include "map/MapScene.h"
#include "safety/SafetyRater.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace dustmere::bench {
namespace {

// Times whole scene builds and the bare layout calls separately, so that the cost of a rebuild can
// be told apart from the layout inside it. layoutBench makes the trees and hands each to measure,
// which picks the collected paths, takes medians over repeated builds and prints them. With --caps
// it runs measureCaps on the shared cap cases instead and ends there. The results of timeRuns are
// scaled by 1000 for printing as milliseconds, while the figures of bench::measure are printed as
// they come.
constexpr double canvasWidth = 1920;
constexpr double canvasHeight = 1080;

// Walks the tree with a stack of its own, so a deep tree does not deepen the call stack, and
// leaves the root out. The seeded shuffle picks the same nodes again for the same tree and
// standard library. The raw pointers hold only while the caller keeps `root`.
std::vector<std::string> samplePaths(const FileNode::Ptr& root, size_t count, uint64_t seed) {
    std::vector<const FileNode*> nodes;
    std::vector<const FileNode*> stack{root.get()};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        if (node != root.get()) {
            nodes.push_back(node);
        }
        for (FileNode::Ref child : node->children()) {
            stack.push_back(child.get());
        }
    }
    std::mt19937_64 random(seed);
    std::shuffle(nodes.begin(), nodes.end(), random);
    // Without the minimum, a small tree would be padded with null pointers that the loop below
    // dereferences: 5 nodes and a count of 10,000 leave 5 paths.
    nodes.resize(std::min(count, nodes.size()));
    std::vector<std::string> paths;
    for (const FileNode* node : nodes) {
        paths.push_back(node->url());
    }
    return paths;
}

void measure(const char* treeName, const FileNode::Ptr& root, int repeat) {
    const SafetyRater rater("/home/me");
    const std::vector<std::string> collected = samplePaths(root, 10'000, 7);
    const MapContent* noContent = nullptr;

    MapScene scene;
    // Each run assigns to the one `scene` outside the lambda, so letting go of the scene before it
    // is part of the time, and the last build stays for the counts below.
    auto sceneMs = [&](std::span<const std::string> paths) {
        return median(timeRuns(repeat, [&] {
                   scene = MapScene::build({.folder = root,
                                            .rater = &rater,
                                            .collectedPaths = paths,
                                            .width = canvasWidth,
                                            .height = canvasHeight});
               })) * 1000;
    };
    double plain = sceneMs({});
    // Runs after the plain builds because `scene` keeps the last one: the marked segments counted
    // next must come from a build that was given the collected paths.
    double withCollected = sceneMs(collected);
    size_t marked = static_cast<size_t>(std::count_if(scene.segDeco.begin(), scene.segDeco.end(),
                                                      [](const MapDeco& d) { return d.collected; }));

    // The canvas less a margin of 2 on each side: 1916 by 1076.
    const TreemapRect area(2, 2, canvasWidth - 4, canvasHeight - 4);
    double treemapMs = median(timeRuns(repeat, [&] {
                           MapScene::treemapLayout().layout(root, std::nullopt, 2, noContent, area);
                       })) * 1000;
    // Takes its radius from the scene built above, so it has to come after the sceneMs calls.
    double sunburstMs = median(timeRuns(repeat, [&] {
                            MapScene::sunburstLayout().layout(root, std::nullopt, 2, noContent, scene.radius);
                        })) * 1000;

    std::printf("%s: %lld nodes -> %zu tiles, %zu segments (%zu segments collected)\n", treeName,
                static_cast<long long>(root->nodeCount()), scene.tiles.size(), scene.segments.size(), marked);
    std::printf("  treemap layout only          %8.2f ms\n", treemapMs);
    std::printf("  sunburst layout only         %8.2f ms\n", sunburstMs);
    std::printf("  scene, rater, 0 collected    %8.2f ms\n", plain);
    std::printf("  scene, rater, 10,000 coll.   %8.2f ms\n", withCollected);
}

// The map canvas's scenes at the layout caps, built as a click on a folder
// not shown before builds them: with the rater, every folder of the sunburst
// case expanded.
void measureCaps(int repeat) {
    const SafetyRater rater("/home/me");
    for (const MapCapCase& c : mapCapCases("")) {
        // Made outside the timed part, and kept in a local because the build is given its address;
        // a case that expands nothing passes null instead.
        const ExpandedFolders expanded(c.expandAll ? folderPaths(c.root) : std::vector<std::string>());
        MapScene scene;
        // The qualifier is needed: a plain `measure` would find the function above, which takes a
        // tree.
        const Timing timing = bench::measure(repeat, [](int) {}, [&] {
            scene = MapScene::build({.folder = c.root,
                                     .rater = &rater,
                                     .expanded = c.expandAll ? &expanded : nullptr,
                                     .width = canvasWidth,
                                     .height = canvasHeight});
        });
        std::printf("%s: %zu tiles, %zu segments, scene with rater: wall median %.2f ms, slowest %.2f, "
                    "processor median %.2f\n",
                    c.name, scene.tiles.size(), scene.segments.size(), timing.median, timing.slowest, timing.work);
    }
}

int layoutBench(BenchArguments args) {
    auto repeatOption = option(args, "--repeat");
    auto nodesOption = option(args, "--nodes");
    const int repeat = repeatOption ? std::stoi(std::string(*repeatOption)) : 21;
    const int64_t nodes = nodesOption ? std::stoll(std::string(*nodesOption)) : 1'000'000;

    // Leaves before any tree is generated, so --nodes has no effect together with --caps, while
    // --repeat still counts.
    if (std::find(args.begin(), args.end(), std::string_view("--caps")) != args.end()) {
        measureCaps(repeat);
        return 0;
    }
    TreeGenerator generator(42);
    FileNode::Ptr tree = generator.home(nodes);
    FileNode::Ptr flat = generator.flatFolder(100'000);
    std::printf("layout: scene builds at %.0f x %.0f, median of %d runs\n", canvasWidth, canvasHeight, repeat);
    measure("generated tree", tree, repeat);
    measure("flat folder", flat, repeat);
    // 300 folders of 200 files make 60,000 files. `tree` and `flat` are still held here, so the
    // big trees stay in memory during this measurement.
    measure("dense folders", generator.denseFolders(300, 200), repeat);
    std::printf("layout: target 16 ms per rebuild (one 60 Hz frame)\n");
    return 0;
}

const BenchRegistration registration("layout", "layout [--nodes N] [--repeat N] [--caps]", layoutBench);

} // namespace
} // namespace dustmere::bench

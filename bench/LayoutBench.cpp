// Building the disk map's scene (treemap and sunburst with their decorations)
// for a generated tree of a million nodes and for a folder of 100,000 items,
// at 1920 × 1080, with and without 10,000 collected paths; and, as the worst
// case for the treemap, 300 folders of 200 files that all get tiles. The target is one
// 60 Hz frame (16 ms) per rebuild.
#include "BenchSupport.h"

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

constexpr double canvasWidth = 1920;
constexpr double canvasHeight = 1080;

// A home folder of uneven folders: skewed subtree sizes, a few to a few dozen
// files per folder, log-normal file sizes, and folder names that the safety
// rater and the categories react to.
class TreeGenerator {
public:
    explicit TreeGenerator(uint64_t seed) : random_(seed) {}

    FileNode::Ptr home(int64_t nodeCount) {
        return FileNode::makeRoot("/home/me", std::nullopt, children(nodeCount - 1, 0));
    }

    FileNode::Ptr flatFolder(int count) {
        std::vector<FileNode::Ptr> files;
        files.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            files.push_back(file(i));
        }
        return FileNode::makeRoot("/home/me/Downloads", std::nullopt, std::move(files));
    }

    // The heaviest treemap: `folders` folders of `files` equal files each, so
    // every folder nests and keeps each of its files as a tile.
    FileNode::Ptr denseFolders(int folders, int files) {
        std::vector<FileNode::Ptr> children;
        for (int f = 0; f < folders; ++f) {
            std::vector<FileNode::Ptr> inside;
            for (int i = 0; i < files; ++i) {
                std::string name = "file-";
                name += std::to_string(i);
                inside.push_back(FileNode::makeFile(name, 4096, false));
            }
            std::string name = "folder-";
            name += std::to_string(f);
            children.push_back(FileNode::makeFolder(name, false, std::move(inside)));
        }
        return FileNode::makeRoot("/home/me/Dense", std::nullopt, std::move(children));
    }

private:
    static constexpr std::array<const char*, 12> folderNames{
        "src", "node_modules", "Library", "Caches", "Pictures", "build",
        "data", "docs", "Application Support", ".cache", "Projects", "Music"};
    static constexpr std::array<const char*, 8> extensions{".jpg", ".mp4", ".txt", ".js", ".o", ".zip", ".dat", ""};

    FileNode::Ptr file(int index) {
        std::lognormal_distribution<double> size(9.0, 2.5);
        std::string name = "file-";
        name += std::to_string(index);
        name += extensions[random_() % extensions.size()];
        return FileNode::makeFile(name, static_cast<int64_t>(std::min(size(random_), 1e10)), false);
    }

    // `budget` nodes below a folder at `depth`: some files, the rest split
    // unevenly among subfolders.
    std::vector<FileNode::Ptr> children(int64_t budget, int depth) {
        std::vector<FileNode::Ptr> out;
        int64_t files = depth >= 10 || budget <= 40 ? budget : std::min<int64_t>(budget, random_() % 60);
        for (int64_t i = 0; i < files; ++i) {
            out.push_back(file(static_cast<int>(i)));
        }
        int64_t left = budget - files;
        if (left <= 0) {
            return out;
        }
        int64_t folders = std::min<int64_t>(left, 2 + static_cast<int64_t>(random_() % 30));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> weights(static_cast<size_t>(folders));
        double weightSum = 0;
        for (double& w : weights) {
            w = std::pow(unit(random_), 3.0) + 1e-3;
            weightSum += w;
        }
        int64_t spare = left - folders; // each folder counts itself
        int64_t handedOut = 0;
        for (int64_t f = 0; f < folders; ++f) {
            int64_t share = f + 1 == folders
                                ? spare - handedOut
                                : static_cast<int64_t>(static_cast<double>(spare) * weights[static_cast<size_t>(f)] /
                                                       weightSum);
            handedOut += share;
            std::string name = folderNames[random_() % folderNames.size()];
            name += '-';
            name += std::to_string(f);
            out.push_back(FileNode::makeFolder(name, false, children(share, depth + 1)));
        }
        return out;
    }

    std::mt19937_64 random_;
};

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
    double withCollected = sceneMs(collected);
    size_t marked = static_cast<size_t>(std::count_if(scene.segDeco.begin(), scene.segDeco.end(),
                                                      [](const MapDeco& d) { return d.collected; }));

    const TreemapRect area(2, 2, canvasWidth - 4, canvasHeight - 4);
    double treemapMs = median(timeRuns(repeat, [&] {
                           MapScene::treemapLayout().layout(root, std::nullopt, 2, noContent, area);
                       })) * 1000;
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

int layoutBench(BenchArguments args) {
    auto repeatOption = option(args, "--repeat");
    auto nodesOption = option(args, "--nodes");
    const int repeat = repeatOption ? std::stoi(std::string(*repeatOption)) : 21;
    const int64_t nodes = nodesOption ? std::stoll(std::string(*nodesOption)) : 1'000'000;

    TreeGenerator generator(42);
    FileNode::Ptr tree = generator.home(nodes);
    FileNode::Ptr flat = generator.flatFolder(100'000);
    std::printf("layout: scene builds at %.0f x %.0f, median of %d runs\n", canvasWidth, canvasHeight, repeat);
    measure("generated tree", tree, repeat);
    measure("flat folder", flat, repeat);
    measure("dense folders", generator.denseFolders(300, 200), repeat);
    std::printf("layout: target 16 ms per rebuild (one 60 Hz frame)\n");
    return 0;
}

const BenchRegistration registration("layout", "layout [--nodes N] [--repeat N]", layoutBench);

} // namespace
} // namespace dustmere::bench

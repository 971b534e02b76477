/*
 * Builds made-up file trees in memory, without touching the disk, for tools that draw the map.
 * Small helpers make files, folders and batches of files, and the tree functions nest their
 * results from the leaves up to a root node. The home and treemap trees draw file sizes from a
 * random engine with a fixed seed, which is passed by reference through the helpers, so the order
 * of the calls is part of the result. The sunburst tree uses fixed sizes and no random numbers.
 */
#include "MapFixtureTrees.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace dustmere::fixtures {
namespace {

// Decimal units, so 6 * GB is 6,000,000,000 bytes. The 64-bit type matters: that value does not
// fit in 32 bits.
constexpr int64_t KB = 1000;
constexpr int64_t MB = 1000 * KB;
constexpr int64_t GB = 1000 * MB;

using Nodes = std::vector<FileNode::Ptr>;

FileNode::Ptr file(const std::string& name, int64_t size) { return FileNode::makeFile(name, size, false); }
FileNode::Ptr folder(const std::string& name, Nodes children) {
    return FileNode::makeFolder(name, false, std::move(children));
}

// `count` files named "<stem>-<n><extension>" with sizes spread around `typical`.
Nodes files(std::mt19937_64& random, const std::string& stem, const std::string& extension, int count,
            int64_t typical) {
    // With a log-mean of 0 the median factor is 1, so about half the files come out below
    // `typical` and a few well above it. The distribution is made anew in each call, so only the
    // engine carries state from one batch to the next.
    std::lognormal_distribution<double> spread(0, 0.6);
    Nodes result;
    for (int i = 0; i < count; ++i) {
        // The clamp keeps each size between a fifth and three times the typical one: 60 KB gives
        // 12 KB to 180 KB. The smallest typical size used below, 30 KB, still gives 6 KB, above
        // the 4 KB floor.
        const auto size = static_cast<int64_t>(static_cast<double>(typical) * std::clamp(spread(random), 0.2, 3.0));
        // Numbering from 1000 keeps the numbers at four digits, so names sort as text in the order
        // they were made; the largest batch, 2400 files, ends at 3399.
        result.push_back(file(stem + "-" + std::to_string(1000 + i) + extension, std::max<int64_t>(size, 4 * KB)));
    }
    return result;
}

Nodes joined(Nodes a, Nodes b) {
    // Moves the node pointers instead of copying them, and keeps the order: all of `a`, then all
    // of `b`.
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    return a;
}

FileNode::Ptr nodeModules(std::mt19937_64& random, int packages) {
    static const char* names[] = {"react-dom", "typescript", "@babel", "esbuild", "webpack", "lodash", "rxjs",
                                  "@types", "eslint", "prettier", "jest", "vite", "sass", "three", "date-fns"};
    Nodes children;
    for (int i = 0; i < packages; ++i) {
        // The bound 15 is the length of `names` and has to change with it, or the index runs past
        // the array or leaves names unused.
        const std::string name = i < 15 ? names[i] : "pkg-" + std::to_string(i);
        // Named packages shrink with their position: 240 MB, 120 MB, 80 MB, down to 16 MB for the
        // fifteenth. The rest are 4 MB each. The size is then split over six files, so the first
        // package has files of about 40 MB.
        const int64_t typical = i < 15 ? 240 * MB / (i + 1) : 4 * MB;
        children.push_back(folder(name, files(random, "chunk", ".js", 6, typical / 6)));
    }
    return folder("node_modules", std::move(children));
}

} // namespace

HomeFixture home() {
    // One engine serves every batch in this function. Adding, removing or resizing a batch shifts
    // the random numbers of the batches drawn after it, and so changes their sizes too.
    std::mt19937_64 random(20260214);
    Nodes projects{
        folder("dustmere", {nodeModules(random, 60), folder("build", files(random, "obj", ".o", 60, 40 * MB)),
                            folder("src", files(random, "source", ".cpp", 80, 60 * KB)),
                            folder(".git", files(random, "pack", ".pack", 4, 300 * MB))}),
        folder("website", {nodeModules(random, 40), folder("public", files(random, "hero", ".png", 24, 3 * MB))}),
        folder("ml-notebooks", {folder("datasets", files(random, "train", ".parquet", 8, 600 * MB)),
                                folder("checkpoints", files(random, "epoch", ".pt", 5, 1400 * MB))}),
    };
    Nodes pictures{
        folder("Photos Library", joined(files(random, "IMG", ".heic", 2400, 6 * MB), files(random, "VID", ".mov", 40, 320 * MB))),
        folder("Screenshots", files(random, "Screenshot", ".png", 90, 900 * KB)),
        folder("Wallpapers", files(random, "wall", ".jpg", 14, 8 * MB)),
    };
    Nodes library{
        folder("Caches", {folder("com.spotify.client", files(random, "data", ".file", 30, 120 * MB)),
                          folder("com.example.browser", files(random, "cache", ".bin", 60, 30 * MB)),
                          folder("pip", files(random, "wheel", ".whl", 20, 20 * MB)),
                          folder("Homebrew", files(random, "bottle", ".tar.gz", 12, 90 * MB))}),
        folder("Application Support", {folder("Slack", files(random, "IndexedDB", ".ldb", 20, 30 * MB)),
                                       folder("Code", files(random, "workspace", ".db", 30, 10 * MB))}),
        folder("Logs", files(random, "system", ".log", 30, 5 * MB)),
    };
    Nodes downloads = joined(
        {file("Ubuntu-24.04-desktop-amd64.iso", 6 * GB), file("Blender-4.1.dmg", 380 * MB), file("dataset.zip", 2400 * MB)},
        files(random, "receipt", ".pdf", 120, 400 * KB));
    // Inside this body the local `home` hides the function's own name. The vectors built above are
    // moved in and are not to be used afterwards.
    Nodes home{
        folder("Projects", std::move(projects)),
        folder("Pictures", std::move(pictures)),
        folder("Movies", files(random, "Holiday", ".mp4", 14, 2600 * MB)),
        folder("Music", {folder("Albums", files(random, "track", ".flac", 240, 38 * MB))}),
        folder("Library", std::move(library)),
        folder("Downloads", std::move(downloads)),
        folder("Documents", {folder("Taxes", files(random, "return", ".pdf", 30, 2 * MB)),
                             folder("Thesis", files(random, "draft", ".docx", 40, 6 * MB))}),
        folder(".cache", {folder("huggingface", files(random, "blob", ".safetensors", 3, 2800 * MB)),
                          folder("thumbnails", files(random, "thumb", ".png", 300, 30 * KB))}),
        file("notes.md", 48 * KB),
    };
    HomeFixture fixture;
    fixture.root = FileNode::makeRoot("/home/mira", std::string_view("mira"), std::move(home));
    // Made apart from the root and not among its children, so its 14 GB are not part of the tree
    // under the root.
    fixture.hiddenSpace = FileNode::makeVirtual("Hidden space", 14 * GB);
    // These paths are absolute, while those in `grown` are relative to the root. Both repeat
    // folder and file names from the tree above as plain text, so a rename there has to be made
    // here too.
    fixture.collected = {"/home/mira/Library/Caches/com.spotify.client", "/home/mira/Downloads/Ubuntu-24.04-desktop-amd64.iso",
                         "/home/mira/Projects/website/node_modules"};
    fixture.grown = {{"Projects/dustmere/node_modules", 900 * MB}, {".cache/huggingface", 4 * GB},
                     {"Downloads", 600 * MB}, {"Library/Caches/com.example.browser", 300 * MB}};
    return fixture;
}

FileNode::Ptr sunburstCap() {
    // 20 folders and a file; 50 folders in each folder; 2 folders in each of
    // those, each holding one folder with a large and a small file. With every
    // folder always expanded the shapes keep arcs of their own (the small
    // files as one-item aggregates) until the layout's cap of 6,000
    // segments; the rest of the folder at the cap folds into one more.
    Nodes top;
    // Below the root this makes 20 + 1,000 + 2,000 + 2,000 folders and 4,001 files, 9,021 nodes in
    // all, well over the 6,000 segments of the cap.
    for (int a = 0; a < 20; ++a) {
        Nodes middle;
        for (int b = 0; b < 50; ++b) {
            Nodes inner;
            for (int c = 0; c < 2; ++c) {
                // The two files add up to 10 MB, so siblings on each level weigh the same: 10 MB
                // for a set, 20 MB for a folder, 1 GB for a group.
                Nodes leaves{file("large.bin", 6600 * KB), file("small.bin", 3400 * KB)};
                inner.push_back(folder("set-" + std::to_string(c), {folder("part", std::move(leaves))}));
            }
            middle.push_back(folder("folder-" + std::to_string(b), std::move(inner)));
        }
        top.push_back(folder("group-" + std::to_string(a), std::move(middle)));
    }
    top.push_back(file("index.db", 10 * MB));
    return FileNode::makeRoot("/data/archive", std::nullopt, std::move(top));
}

FileNode::Ptr treemapCap() {
    // 8 folders of 6 folders of 7 files: 8 + 48 + 336 = 392 tiles with nesting,
    // and the files of the root beside them for the rest.
    std::mt19937_64 random(400);
    // Counts decide the number of tiles here; the random sizes only vary their areas.
    Nodes top;
    for (int a = 0; a < 8; ++a) {
        Nodes middle;
        for (int b = 0; b < 6; ++b) {
            middle.push_back(folder("part-" + std::to_string(b), files(random, "clip", ".mov", 7, 900 * MB)));
        }
        top.push_back(folder("season-" + std::to_string(a), std::move(middle)));
    }
    // The eight loose files bring the 392 nested tiles to 400. They are typically 200 MB against
    // 900 MB for the clips.
    Nodes all = joined(std::move(top), files(random, "loose", ".dat", 8, 200 * MB));
    return FileNode::makeRoot("/data/media", std::nullopt, std::move(all));
}

} // namespace dustmere::fixtures

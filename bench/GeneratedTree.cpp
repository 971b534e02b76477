/*
 * Builds synthetic file trees for the benchmarks. home and flatFolder draw from the one random_
 * engine, so a tree depends on the seed and on the draws made before it: reordering calls or draws
 * changes the result. denseFolders draws nothing and gives the same tree for the same arguments.
 */
#include "GeneratedTree.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dustmere::bench {

FileNode::Ptr TreeGenerator::home(int64_t nodeCount) {
    // The root is itself one node of the count, so its children get the rest.
    return FileNode::makeRoot("/home/me", std::nullopt, children(nodeCount - 1, 0));
}

FileNode::Ptr TreeGenerator::flatFolder(int count) {
    std::vector<FileNode::Ptr> files;
    files.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        files.push_back(file(i));
    }
    return FileNode::makeRoot("/home/me/Downloads", std::nullopt, std::move(files));
}

FileNode::Ptr TreeGenerator::denseFolders(int folders, int files) {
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

FileNode::Ptr TreeGenerator::file(int index) {
    std::lognormal_distribution<double> size(9.0, 2.5);
    std::string name = "file-";
    name += std::to_string(index);
    name += extensions[random_() % extensions.size()];
    // Capped while still a double, which bounds the long tail before the cast to an integer.
    return FileNode::makeFile(name, static_cast<int64_t>(std::min(size(random_), 1e10)), false);
}

std::vector<FileNode::Ptr> TreeGenerator::children(int64_t budget, int depth) {
    std::vector<FileNode::Ptr> out;
    // A small budget or depth 10 turns everything into files, which ends the recursion.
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
        // Cubing skews the weights, 0.5 becoming 0.125, and the addend keeps the sum above zero.
        w = std::pow(unit(random_), 3.0) + 1e-3;
        weightSum += w;
    }
    int64_t spare = left - folders; // each folder counts itself
    int64_t handedOut = 0;
    for (int64_t f = 0; f < folders; ++f) {
        // Shares round down and the last folder takes the remainder, so the budget is met exactly.
        // Of a budget of 100 with 20 files and 3 folders, 77 are spare, split say 0, 11 and 66.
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

} // namespace dustmere::bench

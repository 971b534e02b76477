#pragma once

#include "core/MapMode.h"

#include "scan/FileNode.h"

#include <string>
#include <string_view>
#include <vector>

class QQuickWindow;

namespace dustmere::bench {

// The two trees that fill the map's layouts to their caps, drawn at 1920 × 1080.
struct MapCapCase {
    const char* name;
    FileNode::Ptr root;
    app::MapMode mode;
    bool expandAll; // every folder always expanded, as the sunburst needs to reach its cap
};

constexpr int mapBenchWidth = 1920;
constexpr int mapBenchHeight = 1080;

// Both cases, or the one named (none for an unknown name).
std::vector<MapCapCase> mapCapCases(std::string_view only);
// The path of every folder of a tree, the root's first.
std::vector<std::string> folderPaths(const FileNode::Ptr& root);
// The window the map is drawn in; shown on a display for the GL renderer.
void prepareMapWindow(QQuickWindow& window, const std::string& backend);
// How long a person looks at a settled map before clicking, at the least;
// the application goes on meanwhile.
void lookBeforeClicking();
// How long a mouse button is held down in a click, about.
void holdTheButton();
// `seconds` pass with the application going on, as between a window's frames.
void letTimePass(double seconds);

} // namespace dustmere::bench

/*
 * Supplies the trees the map is measured on, sets up the window it is drawn in, and provides waits
 * that keep Qt's events running between frames.
 */
#include "MapCapCases.h"

#include "MapFixtureTrees.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>

namespace dustmere::bench {
namespace {

// Parents are added before their children, so the root comes first; a root that is a plain file
// adds nothing.
void collectFolders(const FileNode::Ptr& node, std::vector<std::string>& paths) {
    if (!node->isDirectory()) {
        return;
    }
    paths.push_back(node->url());
    for (const FileNode::Ptr& child : node->children()) {
        collectFolders(child, paths);
    }
}

} // namespace

std::vector<MapCapCase> mapCapCases(std::string_view only) {
    std::vector<MapCapCase> cases;
    if (only.empty() || only == "sunburst-cap") {
        cases.push_back({"sunburst-cap", fixtures::sunburstCap(), app::MapMode::sunburst, true});
    }
    if (only.empty() || only == "treemap-cap") {
        cases.push_back({"treemap-cap", fixtures::treemapCap(), app::MapMode::treemap, false});
    }
    return cases;
}

std::vector<std::string> folderPaths(const FileNode::Ptr& root) {
    std::vector<std::string> paths;
    collectFolders(root, paths);
    return paths;
}

void prepareMapWindow(QQuickWindow& window, const std::string& backend) {
    window.resize(mapBenchWidth, mapBenchHeight);
    window.setColor(Qt::white);
    // With any other backend the window stays hidden, and frames have to be grabbed from it
    // offscreen.
    if (backend == "opengl") {
        window.show();
    }
}

namespace {

// A nested event loop rather than a sleep: timers and queued calls on this thread still run
// meanwhile. It needs the application object to exist.
void waitRunningEvents(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void lookBeforeClicking() { waitRunningEvents(std::chrono::milliseconds(300)); }

void holdTheButton() { waitRunningEvents(std::chrono::milliseconds(100)); }

void letTimePass(double seconds) {
    // The cast drops fractions of a millisecond: 0.0167 s waits 16 ms.
    waitRunningEvents(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

} // namespace dustmere::bench

#pragma once

// A scanned home folder shown on the disk map canvas, with the application
// model and a navigator of its own wired the way the results screen wires
// them: a change of the folder shown reaches the navigator and the canvas.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/NodeRef.h"
#include "history/ScanHistoryModel.h"
#include "map/DiskMapCanvasModel.h"
#include "map/MapNavigator.h"
#include "map/MapView.h"

#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace dustmere::test {

constexpr int64_t GB = 1000 * 1000 * 1000;

inline FileNode::Ptr folderNode(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, false, std::move(children));
}

inline FileNode::Ptr fileNode(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, false); }

// The first node named `name`, breadth first.
inline FileNode::Ptr findNode(const FileNode::Ptr& top, std::string_view name) {
    std::vector<FileNode::Ptr> queue{top};
    for (size_t next = 0; next < queue.size(); ++next) {
        if (queue[next]->name() == name) {
            return queue[next];
        }
        for (const FileNode::Ptr& child : queue[next]->children()) {
            queue.push_back(child);
        }
    }
    return nullptr;
}

// The index of the shape that draws `node`, -1 when none does.
inline int shapeIndexOf(const app::DiskMapCanvasModel& canvas, const FileNode::Ptr& node) {
    const app::MapShapeQueries shapes = canvas.shapes();
    for (int i = 0; i < static_cast<int>(shapes.count()); ++i) {
        if (shapes.nodeAt(i) == node) {
            return i;
        }
    }
    return -1;
}

// The index of the first aggregate of smaller items, -1 when there is none.
inline int aggregateIndexOf(const app::DiskMapCanvasModel& canvas) {
    const app::MapShapeQueries shapes = canvas.shapes();
    for (int i = 0; i < static_cast<int>(shapes.count()); ++i) {
        if (shapes.aggregateAt(i)) {
            return i;
        }
    }
    return -1;
}

// /home (the test's home folder):
//   Projects/   app/ (src/ a.c, build.bin), notes.txt
//   Videos/     film.mkv, clip.mp4
//   Documents/  letter.pdf               (a protected folder)
//   Archive/    a1/a2/a3/a4/a5/a6/old.log (deeper than the sunburst's five rings)
//   big.iso                              (a file of the folder shown)
//   tiny-01 … tiny-12                    (too small to draw: the smaller items)
// and a hidden-space item of 2 GB beside the root's children.
struct CanvasModels {
    TestHome home;
    QTemporaryDir settingsFolder;
    app::Defaults defaults = app::Defaults::atFile(settingsFolder.filePath(QStringLiteral("settings.ini")));
    app::ExclusionStore exclusions{std::nullopt};
    app::ScanHistoryModel history{std::nullopt};
    app::AppModel model{&history, servicesWithoutScans(defaults, exclusions, home.home().string())};
    int beeps = 0;
    app::MapNavigator navigator{app::MapNavigator::Services{defaults, home.home().string(), [this] { ++beeps; }}};
    FileNode::Ptr root;
    FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 2 * GB);

    CanvasModels() {
        std::vector<FileNode::Ptr> children{
            folderNode("Projects", {folderNode("app", {folderNode("src", {fileNode("a.c", 3 * GB)}),
                                                       fileNode("build.bin", 2 * GB)}),
                                    fileNode("notes.txt", 3 * GB)}),
            folderNode("Videos", {fileNode("film.mkv", 4 * GB), fileNode("clip.mp4", 2 * GB)}),
            folderNode("Documents", {fileNode("letter.pdf", 4 * GB)}),
            folderNode("Archive", {folderNode("a1", {folderNode("a2", {folderNode("a3", {folderNode("a4", {
                                      folderNode("a5", {folderNode("a6", {fileNode("old.log", 2 * GB)})})})})})})}),
            fileNode("big.iso", 3 * GB),
        };
        for (int i = 1; i <= 12; ++i) {
            children.push_back(fileNode((i < 10 ? "tiny-0" : "tiny-") + std::to_string(i), i * 5'000'000));
        }
        root = FileNode::makeRoot(home.home().string(), std::string_view("home"), std::move(children));
        QObject::connect(&model, &app::AppModel::currentChanged, &navigator,
                         [this] { navigator.folderChanged(model.current(), root); });
        model.setCurrent(root);
    }

    FileNode::Ptr node(std::string_view name) const { return findNode(root, name); }
};

// The canvas model on a map item in a window of its own, without QML; the
// test moves the folder shown by hand or through the app model.
struct CanvasOnView : CanvasModels {
    QQuickWindow window;
    app::MapView view;
    double now = 100;
    app::DiskMapCanvasModel canvas{app::DiskMapCanvasModel::Services{
        .beep = [this] { ++beeps; }, .clock = [this] { return now; }, .drag = nullptr}};

    explicit CanvasOnView(QSizeF size = QSizeF(800, 600)) {
        window.resize(size.toSize());
        view.setSize(size);
        view.setParentItem(window.contentItem());
        canvas.setView(&view);
        canvas.setModel(&model);
        canvas.setNavigator(&navigator);
        canvas.setHiddenSpaceNode(hidden);
        canvas.setHiddenSpaceRoot(root);
        QObject::connect(&model, &app::AppModel::currentChanged, &canvas,
                         [this] { canvas.setNode(model.current()); });
        canvas.setNode(root);
        canvas.updateScene();
    }

    int indexOf(const FileNode::Ptr& node) const { return shapeIndexOf(canvas, node); }
    int aggregateIndex() const { return aggregateIndexOf(canvas); }
    QPointF centerOf(int index) const { return canvas.shapes().shapeCenter(index).value_or(QPointF(-1, -1)); }
    QPointF centerOf(const FileNode::Ptr& node) const { return centerOf(indexOf(node)); }
};

} // namespace dustmere::test

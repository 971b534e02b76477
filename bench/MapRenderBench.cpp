// Frames of the disk map at the layout caps, 1920 × 1080: a sunburst of 6,001
// segments and a treemap of 400 tiles on three levels, drawn by the map item
// in an offscreen Qt Quick window. Each frame is one synchronous render of the
// window (`grabWindow`, which repaints the whole window, never only the part
// that changed). The target is 16 ms a frame, 41 ms while a live scan redraws
// the map.
//
// Measured per case:
//   idle       the pointer moves to another shape (the overlay is repainted)
//   morph      a frame of the morph between the modes, started from a settled
//              map in the other mode (its first frame is the click's)
//   click      the click that starts a morph, to its first frame on screen:
//              the mode switch and the morph's start, then the frame, timed
//              together; each from a settled map shown for a moment before
//              (as a person looks before clicking), into the other mode and back
//   zoom       a frame of a zoom into a folder: from a settled map shown for
//              a moment, a new scene arrives with its zoom (as after a click);
//              every fifth frame is a zoom's first
//   zoom_ahead the same with the pointer resting on the folder while the map
//              is looked at (the scene is the map's next): its layer is
//              painted ahead, so the zoom's first frame paints nothing
//   zoom_end   the frame that ends a zoom as `zoom` starts it, whose frames
//              ran for its length first: the map settles on its sharp layer
//   live       a frame of the live sweep over an unchanged scene
//   redraw     a new scene arrives in which every shape moved a little (as when
//              the live tree grew): the cached layer is painted again
//   same       a new scene arrives that looks as the one shown
//   highlight  another item is emphasised from outside the map (a list's row
//              under the pointer): a few shapes change
//   uncached   the whole frame painted with no cached layer, into an image
// and, for comparison, a prototype of the other design: fills as triangles in
// scene-graph geometry nodes (no labels, marks or strokes), rebuilt on a new
// scene and on every morph frame. The software renderer does not draw custom
// geometry at all; run under a GL display (`--backend opengl`, e.g. inside
// xvfb-run) to time it. `--only KIND` measures one kind of frame alone;
// `--pictures DIR` also saves the frames of both morphs, and of a zoom into a
// folder and back out, light and dark; `--each-frame` prints every frame's
// figures too, above the summary (and the fresh pages it met).
// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/global_control.h>

#include "BenchSupport.h"
#include "QuickBackend.h"

#include "MapCapCases.h"

#include "map/MapDrawList.h"
#include "map/MapRasterizer.h"
#include "map/MapRenderer.h"
#include "map/MapView.h"
#include "shell/AppStartup.h"

#include "map/ExpandedFolders.h"
#include "map/MapMorph.h"
#include "map/MapScene.h"
#include "map/MapShapeQueries.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace dustmere::bench {
namespace {

using app::MapAnimation;
using app::MapMode;
using app::MapView;

constexpr int width = mapBenchWidth;
constexpr int height = mapBenchHeight;
using Case = MapCapCase;

// The case laid out `narrower` points less wide than the window; or one of its folders.
std::shared_ptr<const MapScene> sceneOf(const Case& c, double narrower = 0, FileNode::Ptr folder = nullptr) {
    const ExpandedFolders expanded(c.expandAll ? folderPaths(c.root) : std::vector<std::string>());
    MapScene::Inputs inputs;
    inputs.folder = folder ? std::move(folder) : c.root;
    inputs.expanded = c.expandAll ? &expanded : nullptr;
    inputs.width = width - narrower;
    inputs.height = height;
    return std::make_shared<const MapScene>(MapScene::build(inputs));
}

// Frames of the window, each prepared by `step`.
Timing frames(QQuickWindow& window, int count, const std::function<void(int)>& step) {
    window.grabWindow(); // settle
    return measure(count, step, [&] { window.grabWindow(); });
}

// The other design, for comparison: every fill a run of triangles with
// per-vertex colours in one geometry node; a new geometry for each scene and
// for each morph frame.
class GeometryMapItem : public QQuickItem {
public:
    GeometryMapItem() { setFlag(ItemHasContents); }

    void show(std::vector<QPolygonF> outlines, std::vector<QColor> colors) {
        outlines_ = std::move(outlines);
        colors_ = std::move(colors);
        update();
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        auto* node = static_cast<QSGGeometryNode*>(old);
        if (!node) {
            node = new QSGGeometryNode;
            node->setMaterial(new QSGVertexColorMaterial);
            node->setFlag(QSGNode::OwnsMaterial);
            node->setFlag(QSGNode::OwnsGeometry);
        }
        // Each outline is a band: n points out, n points back; it is a strip of quads.
        int vertices = 0;
        for (const QPolygonF& outline : outlines_) {
            vertices += static_cast<int>(outline.size() / 2 - 1) * 6;
        }
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), vertices);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
        for (size_t s = 0; s < outlines_.size(); ++s) {
            const QPolygonF& o = outlines_[s];
            const QRgb c = colors_[s].rgb();
            const auto n = o.size() / 2;
            auto put = [&](const QPointF& p) {
                v->set(float(p.x()), float(p.y()), uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)), 255);
                ++v;
            };
            for (qsizetype i = 0; i + 1 < n; ++i) {
                const QPointF a = o[i], b = o[i + 1], d = o[o.size() - 1 - i], e = o[o.size() - 2 - i];
                put(a), put(b), put(d), put(b), put(e), put(d);
            }
        }
        node->setGeometry(geometry);
        node->markDirty(QSGNode::DirtyGeometry);
        return node;
    }

private:
    std::vector<QPolygonF> outlines_;
    std::vector<QColor> colors_;
};

QPolygonF polygon(const std::vector<MapPoint>& points) {
    QPolygonF result;
    for (const MapPoint& p : points) {
        result.append({p.x, p.y});
    }
    return result;
}

// The outlines of the shapes (as morph outlines: rectangles and bands of 6
// points a side) blended at `progress` from the sunburst to the treemap.
void morphOutlines(const MapScene& scene, double progress, std::vector<QPolygonF>& outlines,
                   std::vector<QColor>& colors) {
    outlines.clear();
    colors.clear();
    const MapPoint center{scene.size.width / 2, scene.size.height / 2};
    for (const MapMorph::Pair& pair : MapMorph::pairs(scene.tiles, scene.segments)) {
        std::vector<MapPoint> points;
        if (pair.treemapIndex && pair.sunburstIndex) {
            points = MapMorph::blend(MapMorph::segmentOutline(scene.segments[size_t(*pair.sunburstIndex)], 6, center),
                                     MapMorph::rectOutline(6, scene.tiles[size_t(*pair.treemapIndex)].rect), progress);
        } else if (pair.sunburstIndex) {
            points = MapMorph::segmentOutline(scene.segments[size_t(*pair.sunburstIndex)], 6, center);
        } else {
            points = MapMorph::rectOutline(6, scene.tiles[size_t(*pair.treemapIndex)].rect);
        }
        outlines.push_back(polygon(points));
        colors.push_back(QColor::fromHsv(int(outlines.size() * 37 % 360), 120, 230));
    }
}

// The kinds of frame measured, each alone with --only.
constexpr std::string_view frameKinds[] = {"idle",  "redraw", "same",     "highlight", "morph",
                                           "click", "zoom",   "live",     "uncached",  "geometry"};

// The frames of a morph into the case's mode and of the morph back, and the
// map each ends on, in light and dark, as PNG files in `folder`: to look at,
// frame by frame.
void saveMorphPictures(const Case& c, const MapScene& scene, MapView& view, QQuickWindow& window,
                       const QString& folder) {
    constexpr int frameCount = 12;
    for (const bool dark : {false, true}) {
        view.setProperty("dark", dark);
        window.setColor(dark ? QColor(30, 30, 30) : Qt::white);
        for (const MapMode to : {c.mode == MapMode::treemap ? MapMode::sunburst : MapMode::treemap, c.mode}) {
            const MapMode from = to == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
            view.setMode(to);
            view.setAnimation(MapAnimation::morph(from, to, MapMorph::pairs(scene.tiles, scene.segments), 5000));
            for (int i = 0; i <= frameCount; ++i) {
                view.setProperty("frameTime", 5000 + MapAnimation::morphDuration * i / frameCount);
                const QString name = QStringLiteral("%1/%2-%3-to-%4-%5.png")
                                         .arg(folder, QString::fromUtf8(c.name), dark ? u"dark" : u"light",
                                              to == MapMode::treemap ? u"treemap" : u"sunburst")
                                         .arg(i, 2, 10, QLatin1Char('0'));
                window.grabWindow().save(name);
            }
            view.setAnimation(std::nullopt); // and the map that stays
            window.grabWindow().save(QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(folder, QString::fromUtf8(c.name), dark ? u"dark" : u"light",
                                              to == MapMode::treemap ? u"treemap" : u"sunburst"));
        }
    }
    view.setProperty("dark", false);
    view.setMode(c.mode);
    window.setColor(Qt::white);
}

// The frames of a zoom into the case's largest folder and of the zoom back
// out, and the maps they end on, in light and dark, as PNG files in
// `folder`: the zoom in with the folder's layer painted ahead (the pointer
// rested on it) and without; and a zoom into its smallest folder, whose
// first frames show a small layer while the worker paints the others.
void saveZoomPictures(const Case& c, const std::shared_ptr<const MapScene>& scene, MapView& view,
                      QQuickWindow& window, const QString& folder) {
    const app::MapShapeQueries shapes{*scene, c.mode, scene->node};
    int largest = -1;
    int smallest = -1;
    for (int i = 0; i < int(shapes.count()); ++i) {
        const FileNode::Ptr node = shapes.nodeAt(i);
        if (node && node->isDirectory() && node->parent() == c.root) {
            if (largest < 0 || node->size() > shapes.nodeAt(largest)->size()) {
                largest = i;
            }
            if (smallest < 0 || node->size() < shapes.nodeAt(smallest)->size()) {
                smallest = i;
            }
        }
    }
    if (largest < 0) {
        return;
    }
    const auto originOf = [&](int shape) {
        const QRectF r = shapes.shapeBounds(shape).value_or(QRectF());
        return TreemapRect(r.x(), r.y(), r.width(), r.height());
    };
    const std::shared_ptr<const MapScene> inside = sceneOf(c, 0, shapes.nodeAt(largest));
    const TreemapRect origin = originOf(largest);
    constexpr int frameCount = 12;
    const auto save = [&](const QString& name) {
        window.grabWindow().save(QStringLiteral("%1/%2-%3.png").arg(folder, QString::fromUtf8(c.name), name));
    };
    const auto zoom = [&](const std::shared_ptr<const MapScene>& to, const MapAnimation& animation,
                          const QString& name) {
        view.setScene(to);
        view.setAnimation(animation);
        for (int i = 0; i <= frameCount; ++i) {
            view.setProperty("frameTime", animation.start + animation.duration * i / frameCount);
            save(QStringLiteral("%1-%2").arg(name).arg(i, 2, 10, QLatin1Char('0')));
        }
        view.setAnimation(std::nullopt);
        save(name + QStringLiteral("-end"));
    };
    for (const bool dark : {false, true}) {
        view.setProperty("dark", dark);
        window.setColor(dark ? QColor(30, 30, 30) : Qt::white);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const bool ahead : {true, false}) {
            // A scene never shown: no layer kept from a visit before.
            const auto next = std::make_shared<const MapScene>(*inside);
            view.setScene(scene);
            view.setProperty("frameTime", 7000.0);
            save(theme + QStringLiteral("-zoom-start"));
            if (ahead) {
                view.setNextScene(next);
                for (int looks = 0; looks < 20 && !view.hasLayerAhead(); ++looks) {
                    lookBeforeClicking();
                }
            }
            const QString kind = ahead ? QStringLiteral("ahead") : QStringLiteral("painted");
            zoom(next, MapAnimation::zoomIn(origin, 7000), QStringLiteral("%1-zoom-in-%2").arg(theme, kind));
            zoom(scene, MapAnimation::zoomOut(8000), QStringLiteral("%1-zoom-out-%2").arg(theme, kind));
        }
        view.setScene(scene);
        view.setProperty("frameTime", 8500.0);
        window.grabWindow();
        zoom(sceneOf(c, 0, shapes.nodeAt(smallest)), MapAnimation::zoomIn(originOf(smallest), 9000),
             theme + QStringLiteral("-zoom-in-small"));
    }
    view.setProperty("dark", false);
    window.setColor(Qt::white);
    view.setScene(scene);
}

// `moved`: the case laid out a little narrower, in a few ways.
void printCase(const Case& c, const MapScene& scene, const std::vector<std::shared_ptr<const MapScene>>& moved,
               int count, QQuickWindow& window, std::string_view only, const QString& pictures,
               bool eachFrame) {
    const size_t shapes = c.mode == MapMode::treemap ? scene.tiles.size() : scene.segments.size();
    const auto runs = [only](std::string_view kind) { return only.empty() || only == kind; };
    std::string line;
    std::optional<Timing> zoomEnd;
    const auto report = [&](const char* name, const Timing& timing) {
        line += figures(name, timing);
        if (eachFrame) {
            std::printf("%s", runFigures((std::string(c.name) + " " + name).c_str(), timing).c_str());
        }
    };

    MapView view;
    view.setSize(QSizeF(width, height));
    view.setParentItem(window.contentItem());
    view.setScene(std::make_shared<const MapScene>(scene));
    view.setMode(c.mode);
    view.setProperty("frameTime", 1000.0);
    view.setProperty("volumeKnown", true);
    view.setProperty("volumeTotal", 1e12);
    view.setProperty("volumeAvailable", 2e11);

    if (runs("idle")) {
        report("idle", frames(window, count, [&](int i) { view.setProperty("hovered", int(i * 7919 % shapes)); }));
        view.setProperty("hovered", -1);
    }
    if (runs("redraw")) {
        // The map is looked at before the tree changes: what it makes while
        // it stands still is made before these frames.
        window.grabWindow();
        lookBeforeClicking();
        report("redraw", frames(window, count, [&](int i) {
                   // No frame looks as either of the two before it (the layers kept).
                   view.setScene(std::make_shared<const MapScene>(*moved[size_t(i) % moved.size()]));
               }));
        view.setScene(std::make_shared<const MapScene>(scene));
    }
    if (runs("same")) {
        report("same", frames(window, count, [&](int) { view.setScene(std::make_shared<const MapScene>(scene)); }));
    }
    if (runs("highlight")) {
        // The shapes of the second ring, one after another.
        std::vector<FileNode::Ptr> nodes;
        if (c.mode == MapMode::treemap) {
            for (const TreemapTile& tile : scene.tiles) {
                if (tile.depth == 1 && tile.node) nodes.push_back(tile.node);
            }
        } else {
            for (const SunburstSegment& segment : scene.segments) {
                if (segment.depth == 1 && segment.node) nodes.push_back(segment.node);
            }
        }
        if (!nodes.empty()) {
            report("highlight", frames(window, count, [&](int i) { view.setHighlighted(nodes[size_t(i) % nodes.size()]); }));
            view.setHighlighted(nullptr);
        }
    }
    if (runs("morph")) {
        report("morph", frames(window, count, [&](int i) {
                   if (i == 0) {
                       // From the other mode, shown for a moment, as a person clicks.
                       const MapMode from = c.mode == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
                       view.setMode(from);
                       window.grabWindow();
                       lookBeforeClicking();
                       view.setMode(c.mode);
                       view.setAnimation(
                           MapAnimation::morph(from, c.mode, MapMorph::pairs(scene.tiles, scene.segments), 1000));
                   }
                   view.setProperty("frameTime", 1000 + 0.7 * (i + 1) / (count + 1));
               }));
    }
    if (runs("click")) {
        MapMode shown = c.mode;
        double clock = 1500;
        report("click", measure(
                            count,
                            [&](int) {
                                view.setAnimation(std::nullopt);
                                view.setMode(shown);
                                view.setProperty("frameTime", clock);
                                window.grabWindow();
                                lookBeforeClicking();
                            },
                            [&] {
                                const MapMode to = shown == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
                                clock += 1;
                                view.setMode(to);
                                view.setAnimation(MapAnimation::morph(shown, to, MapMorph::pairs(scene.tiles, scene.segments), clock));
                                view.setProperty("frameTime", clock + 1.0 / 60);
                                window.grabWindow();
                                shown = to;
                            }));
        view.setAnimation(std::nullopt);
        view.setMode(c.mode);
    }
    if (runs("zoom")) {
        // Zooms as a click into a folder starts them: from a settled map,
        // looked at, a new scene arrives with its zoom. A zoom's first frame
        // paints the new scene (at half the resolution); the next ones only
        // move it. The scenes alternate, so that no zoom finds its scene
        // painted before. One zoom comes first, untimed: the process's first
        // zoom also pays, once, for memory and glyph sizes not used before.
        constexpr int framesAZoom = 5;
        const std::shared_ptr<const MapScene> scenes[] = {std::make_shared<const MapScene>(*moved[0]),
                                                          std::make_shared<const MapScene>(scene)};
        int zooms = 0;
        double start = 2000;
        bool hovered = false;
        const auto zoomInto = [&] {
            view.setAnimation(std::nullopt);
            window.grabWindow();
            const std::shared_ptr<const MapScene>& next = scenes[size_t(zooms++) % 2];
            if (hovered) {
                view.setNextScene(next); // the pointer rests on the folder
            }
            lookBeforeClicking();
            start += 1;
            view.setScene(next);
            view.setAnimation(MapAnimation::zoomIn(TreemapRect(800, 400, 200, 150), start));
            view.setProperty("frameTime", start + 1.0 / 60);
        };
        const auto zoomFrames = [&] {
            zoomInto();
            window.grabWindow();
            return frames(window, count, [&](int i) {
                if (i % framesAZoom == 0) {
                    zoomInto();
                } else {
                    view.setProperty("frameTime", start + MapAnimation::zoomInDuration * (i % framesAZoom) / framesAZoom);
                }
            });
        };
        report("zoom", zoomFrames());
        // The same with the pointer resting on the folder before the click,
        // as it does: its layer is painted ahead while the map stands still.
        hovered = true;
        report("zoom_ahead", zoomFrames());
        // The frame that ends each zoom, once its frames have been shown over
        // the zoom's length (a window shows many more; a few here).
        hovered = false;
        const Timing end = measure(
            count,
            [&](int) {
                zoomInto();
                window.grabWindow();
                for (int i = 1; i < framesAZoom; ++i) {
                    letTimePass(MapAnimation::zoomInDuration / framesAZoom);
                    view.setProperty("frameTime", start + MapAnimation::zoomInDuration * i / framesAZoom);
                    window.grabWindow();
                }
                letTimePass(MapAnimation::zoomInDuration / framesAZoom);
            },
            [&] {
                view.setAnimation(std::nullopt);
                window.grabWindow();
            });
        zoomEnd = end; // printed after the figures measured before it was
        view.setScene(std::make_shared<const MapScene>(scene));
    }
    view.setAnimation(std::nullopt);
    if (runs("live")) {
        view.setProperty("live", true);
        view.setProperty("liveStart", 3000.0);
        report("live", frames(window, count, [&](int i) { view.setProperty("frameTime", 3000 + i / 24.0); }));
        view.setProperty("live", false);
    }
    if (!pictures.isEmpty()) {
        saveMorphPictures(c, scene, view, window, pictures);
        saveZoomPictures(c, std::make_shared<const MapScene>(scene), view, window, pictures);
    }
    view.setParentItem(nullptr);

    if (runs("uncached")) {
        // The whole frame painted each time, with no cached layer.
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        // Kept from paint to paint, as the map item keeps its own.
        app::MapRasterizer::Workspace workspace;
        const app::MapRenderer renderer = view.renderer(1000);
        app::MapFrame frame = view.frame();
        frame.stripShades.reset(); // nothing kept from paint to paint
        report("uncached", measure(count, [](int) {}, [&] {
                   image.fill(Qt::transparent);
                   app::MapDrawList list;
                   renderer.draw(list, frame);
                   app::MapRasterizer::paint(list, image, QPointF(), 1, workspace);
               }));
        // Its two halves: the renderer's list of drawing calls, and their rasterization.
        app::MapDrawList recorded;
        report("record", measure(count, [&](int) { recorded = {}; }, [&] { renderer.draw(recorded, frame); }));
        report("raster", measure(count, [&](int) { image.fill(Qt::transparent); },
                                 [&] { app::MapRasterizer::paint(recorded, image, QPointF(), 1, workspace); }));
    }

    if (runs("geometry")) {
        // The geometry-node design.
        GeometryMapItem geometry;
        geometry.setSize(QSizeF(width, height));
        geometry.setParentItem(window.contentItem());
        std::vector<QPolygonF> outlines;
        std::vector<QColor> colors;
        report("geometry_scene", frames(window, count, [&](int) {
                   morphOutlines(scene, c.mode == MapMode::treemap ? 1.0 : 0.0, outlines, colors);
                   geometry.show(outlines, colors);
               }));
        report("geometry_morph", frames(window, count, [&](int i) {
                   morphOutlines(scene, double(i + 1) / (count + 1), outlines, colors);
                   geometry.show(outlines, colors);
               }));
        geometry.setParentItem(nullptr);
    }

    if (zoomEnd) {
        report("zoom_end", *zoomEnd);
    }
    std::printf("map-render: case=%s shapes=%zu%s\n", c.name, shapes, line.c_str());
}

int runMapRender(BenchArguments args) {
    app::configureMemory(); // as the application does first
    const int count = option(args, "--frames") ? std::atoi(std::string(*option(args, "--frames")).c_str()) : 30;
    const std::string backend(option(args, "--backend").value_or("software"));
    const std::string_view only = option(args, "--only").value_or("");
    const QString pictures = QString::fromUtf8(option(args, "--pictures").value_or(""));
    const bool eachFrame = std::find(args.begin(), args.end(), "--each-frame") != args.end();
    if (!only.empty() && std::find(std::begin(frameKinds), std::end(frameKinds), only) == std::end(frameKinds)) {
        std::fprintf(stderr, "map-render: --only takes idle, redraw, same, highlight, morph, click, zoom, live, uncached or geometry\n");
        return 2;
    }
    if (!selectQuickBackend(backend, "map-render")) {
        return 2;
    }
    const int threads = option(args, "--threads") ? std::atoi(std::string(*option(args, "--threads")).c_str())
                                                  : static_cast<int>(std::thread::hardware_concurrency());
    // The worker threads draw text, so they keep Qt's per-thread font data:
    // they end before the application does.
    tbb::task_scheduler_handle workers{tbb::attach{}};
    auto parallelism = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                             static_cast<size_t>(std::max(threads, 1)));
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    QQuickWindow window;
    prepareMapWindow(window, backend);

    for (const Case& c : mapCapCases(option(args, "--case").value_or(""))) {
        const auto scene = sceneOf(c);
        printCase(c, *scene, {sceneOf(c, 2), sceneOf(c, 4), sceneOf(c, 6)}, std::max(count, 1), window, only,
                  pictures, eachFrame);
    }
    std::printf("map-render: backend=%s threads=%d frames=%d (each: wall median/wall slowest/processor median)\n",
                backend.c_str(), threads, count);
    parallelism.reset();
    tbb::finalize(workers, std::nothrow);
    return 0;
}

const BenchRegistration registration{
    "map-render", "map-render [--frames N] [--backend software|opengl] [--case sunburst-cap|treemap-cap] [--threads N] [--only KIND] [--pictures DIR] [--each-frame]   frames of the map at the caps, 1920x1080",
    runMapRender};

} // namespace
} // namespace dustmere::bench

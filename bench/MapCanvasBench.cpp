// The disk map canvas (DiskMapCanvas.qml with its model, readouts and
// tooltip) at the layout caps, 1920 × 1080, in an offscreen Qt Quick window
// with the software renderer (or a GL window under a display): what the pointer and a click cost until the
// next frame is on screen, and whether a map left alone draws anything.
//
// Measured per case:
//   hover      the pointer moves to another shape: hit test, readouts,
//              tooltip, and the frame
//   click_in   a click on a folder: the new folder's scene is laid out and
//              the first frame of the zoom drawn
//   click_in_ahead  the same after the pointer rested on the folder a moment
//              before the click, as it does: its scene and layer are made ahead
//   key_in_ahead  Return on a folder the keyboard moved to a moment before
//   click_in_pressed  a click with no rest before it: the button held down
//              for 100 ms, its press starts the making ahead
//   click_out  a click on the hub (sunburst) or Left (treemap): up to the
//              parent of the folder opened. The sunburst's is the folder at
//              the cap, whose scene is among the recent ones; a treemap click
//              lands on a folder nested in the one aimed at, so its parent
//              is a scene not shown before, laid out and painted
//   click_out_cold  the same after the tree changed: the cap laid out again
// Each *_frame figure adds the first frame drawn (a whole-window repaint).
//   idle       frames and paints while nothing happens for a second (0 expected)
// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/global_control.h>

#include "BenchSupport.h"
#include "QuickBackend.h"

#include "MapCapCases.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/StoredSettingsValue.h"
#include "collector/CleanupHistoryModel.h"
#include "history/ScanHistoryModel.h"
#include "map/DiskMapCanvasModel.h"
#include "map/MapNavigator.h"
#include "map/MapView.h"
#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace dustmere::bench {
namespace {

using app::AppModel;
using app::DiskMapCanvasModel;
using app::MapMode;
using app::MapNavigator;

constexpr int width = mapBenchWidth;
constexpr int height = mapBenchHeight;
using Case = MapCapCase;

// The models a screen hands the canvas, with settings in a folder of their own.
struct Models {
    QTemporaryDir settings;
    app::Defaults defaults = app::Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    app::ExclusionStore exclusions{std::nullopt};
    app::ScanHistoryModel history{std::nullopt};
    app::CleanupHistoryModel cleanup{std::nullopt};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MapNavigator> navigator;

    explicit Models(const Case& c) {
        if (c.expandAll) {
            // Stored folders are read whole: the cap applies only to new ones.
            app::StoredSettingsValue(defaults, MapNavigator::alwaysExpandKey).write(folderPaths(c.root));
        }
        model = std::make_unique<AppModel>(
            &history, app::AppModelServices{
                          .scan = [](const std::string&, const ScanOptions&, ScanProgress&,
                                     std::stop_token) -> ScanResult { throw std::runtime_error("no scans"); },
                          .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
                          .mounts = [] { return std::vector<MountEntry>{}; },
                          .home = "/home/bench",
                          .defaults = defaults,
                          .exclusions = &exclusions,
                          .cleanupHistory = &cleanup,
                      });
        navigator = std::make_unique<MapNavigator>(MapNavigator::Services{defaults, "/home/bench", {}});
        QObject::connect(model.get(), &AppModel::currentChanged, navigator.get(),
                         [this, root = c.root] { navigator->folderChanged(model->current(), root); });
        model->setCurrent(c.root);
    }
};

void runCase(const Case& c, int count, QQmlEngine& engine, QQuickWindow& window) {
    Models models(c);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dustmere\nDiskMapCanvas {}", QUrl(QStringLiteral("qrc:/bench/Canvas.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({
        {QStringLiteral("appModel"), QVariant::fromValue(models.model.get())},
        {QStringLiteral("navigator"), QVariant::fromValue(models.navigator.get())},
        {QStringLiteral("node"), QVariant::fromValue(app::NodeRef(c.root))},
        {QStringLiteral("mode"), static_cast<int>(c.mode)},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
    }));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        std::fprintf(stderr, "map-canvas: %s\n", qPrintable(component.errorString()));
        return;
    }
    item->setParentItem(window.contentItem());
    auto* canvas = item->findChild<DiskMapCanvasModel*>();
    auto* view = item->findChild<app::MapView*>();
    canvas->setServices({.beep = {}, .clock = app::mapClockNow, .drag = {}});
    QObject::connect(models.model.get(), &AppModel::currentChanged, item,
                     [&] { item->setProperty("node", QVariant::fromValue(app::NodeRef(models.model->current()))); });
    const auto settle = [&] {
        QCoreApplication::processEvents();
        canvas->updateScene();
        if (canvas->animation()) {
            canvas->finishAnimation(canvas->animation()->start);
        }
        window.grabWindow();
    };
    settle();
    const app::MapShapeQueries shapes = canvas->shapes();
    const int shapeCount = static_cast<int>(shapes.count());

    // The pointer alone (the canvas's work), then with the frame it causes.
    int next = 0;
    const auto nextShape = [&] {
        next = (next + 7919) % shapeCount;
        return shapes.shapeCenter(next).value_or(QPointF());
    };
    const Timing hover = measure(count, [](int) {}, [&] { canvas->hover(nextShape()); });
    const Timing hoverFrame = measure(count, [](int) {}, [&] {
        canvas->hover(nextShape());
        window.grabWindow();
    });
    canvas->hoverEnd();

    // The top-level folders, clicked in turn from the shown folder.
    std::vector<QPointF> folders;
    std::vector<int> folderShapes; // in the keyboard's order
    for (int i = 0; i < shapeCount; ++i) {
        const FileNode::Ptr node = shapes.nodeAt(i);
        if (node && node->isDirectory() && node->parent() == c.root) {
            folders.push_back(shapes.shapeCenter(i).value_or(QPointF()));
        }
    }
    const std::vector<MapShapeRef>& refs = canvas->shapeRefs();
    for (size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].node && refs[i].node->isDirectory() && refs[i].node->parent() == c.root) {
            folderShapes.push_back(static_cast<int>(i));
        }
    }
    const auto showRoot = [&] {
        models.model->setCurrent(c.root);
        settle();
    };
    const auto rebuild = [&] {
        QCoreApplication::processEvents(); // the new folder reaches the canvas
        canvas->updateScene();
    };
    int clicks = 0;
    const auto clickIn = [&] { canvas->tap(folders[static_cast<size_t>(clicks++) % folders.size()]); };
    const auto clickOut = [&] {
        if (c.mode == MapMode::sunburst) {
            canvas->tap(QPointF(width / 2.0, height / 2.0));
        } else {
            canvas->keyPress(Qt::Key_Left, Qt::NoModifier);
        }
    };
    const Timing in = measure(count, [&](int) { showRoot(); }, [&] {
        clickIn();
        rebuild();
    });
    const Timing inFrame = measure(count, [&](int) { showRoot(); }, [&] {
        clickIn();
        rebuild();
        window.grabWindow();
    });
    const auto intoFolder = [&](int) {
        showRoot();
        clickIn();
        settle();
    };
    const Timing out = measure(count, intoFolder, [&] {
        clickOut();
        rebuild();
    });
    const Timing outFrame = measure(count, intoFolder, [&] {
        clickOut();
        rebuild();
        window.grabWindow();
    });
    // The same with the parent not among the recent scenes (the tree changed
    // in between): laid out again.
    int version = 0;
    const Timing outCold = measure(count, [&](int i) {
        intoFolder(i);
        item->setProperty("version", ++version);
        settle();
    }, [&] {
        clickOut();
        rebuild();
        window.grabWindow();
    });
    // Last, so that the cases above run as they always did.
    // The pointer comes to rest on the folder, or the keyboard moves to it,
    // and the map is looked at before the click or the key.
    QPointF rested;
    const auto restOnTheNextFolder = [&] {
        showRoot();
        rested = folders[static_cast<size_t>(clicks++) % folders.size()];
    };
    const auto tapTheFolderRestedOn = [&] {
        canvas->tap(rested);
        rebuild();
        window.grabWindow();
    };
    const int madeAhead = view->zoomsMadeAhead();
    const Timing inAheadFrame = measure(count, [&](int) {
        restOnTheNextFolder();
        canvas->hover(rested);
        lookBeforeClicking();
    }, tapTheFolderRestedOn);
    canvas->hoverEnd();
    const Timing inPressedFrame = measure(count, [&](int) {
        restOnTheNextFolder();
        canvas->press(rested);
        holdTheButton();
    }, tapTheFolderRestedOn);
    const Timing keyInAheadFrame = measure(count, [&](int) {
        showRoot();
        canvas->setIsFocused(true);
        canvas->focusShape(folderShapes[static_cast<size_t>(clicks++) % folderShapes.size()]);
        lookBeforeClicking();
    }, [&] {
        canvas->keyPress(Qt::Key_Return, Qt::NoModifier);
        rebuild();
        window.grabWindow();
    });
    canvas->focusShape(std::nullopt);
    canvas->setIsFocused(false);
    const int zoomsMadeAhead = view->zoomsMadeAhead() - madeAhead;
    showRoot();
    const int rebuilds = canvas->rebuilds();

    // A second with nothing happening.
    const int base = view->basePaints();
    const int overlay = view->overlayPaints();
    const int ticks = canvas->ticks();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::printf("map-canvas: case=%s shapes=%d%s%s%s%s%s%s%s%s%s%s made_ahead=%d/%d idle_ticks=%d idle_paints=%d rebuilds=%d builds=%d\n",
                c.name, shapeCount, figures("hover", hover).c_str(), figures("hover_frame", hoverFrame).c_str(),
                figures("click_in", in).c_str(), figures("click_in_frame", inFrame).c_str(),
                figures("click_in_ahead_frame", inAheadFrame).c_str(),
                figures("click_in_pressed_frame", inPressedFrame).c_str(),
                figures("key_in_ahead_frame", keyInAheadFrame).c_str(),
                figures("click_out", out).c_str(), figures("click_out_frame", outFrame).c_str(),
                figures("click_out_cold_frame", outCold).c_str(), zoomsMadeAhead, 3 * count, canvas->ticks() - ticks,
                view->basePaints() - base + view->overlayPaints() - overlay, rebuilds, canvas->builds());
    item->setParentItem(nullptr);
}

int runMapCanvas(BenchArguments args) {
    app::configureMemory(); // as the application does first
    const int count = option(args, "--repeat") ? std::atoi(std::string(*option(args, "--repeat")).c_str()) : 20;
    const std::string backend(option(args, "--backend").value_or("software"));
    if (!selectQuickBackend(backend, "map-canvas")) {
        return 2;
    }
    // The worker threads draw text, so they keep Qt's per-thread font data:
    // they end before the application does.
    tbb::task_scheduler_handle workers{tbb::attach{}};
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    {
        QGuiApplication application(argc, argv);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        prepareMapWindow(window, backend);
        for (const Case& c : mapCapCases(option(args, "--case").value_or(""))) {
            runCase(c, std::max(count, 1), engine, window);
        }
        std::printf("map-canvas: backend=%s threads=%u repeat=%d (each: wall median/wall slowest/processor median)\n",
                    backend.c_str(), std::thread::hardware_concurrency(), count);
    }
    tbb::finalize(workers, std::nothrow);
    return 0;
}

const BenchRegistration registration{
    "map-canvas", "map-canvas [--repeat N] [--backend software|opengl] [--case sunburst-cap|treemap-cap]   hover and clicks on the map canvas at the caps, 1920x1080",
    runMapCanvas};

} // namespace
} // namespace dustmere::bench

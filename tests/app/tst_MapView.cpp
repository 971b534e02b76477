// The map item in a window: the cached layer is painted again only when the
// scene or what it is drawn with changes, the overlay on pointer and focus
// moves; the readouts follow the hovered shape; and the readout views show
// the item's rows.
#include "MapTestScenes.h"

#include "PictureCoverage.h"
#include "map/MapDrawList.h"
#include "map/MapLayer.h"
#include "map/MapLayerMemory.h"
#include "map/MapMorphOutlines.h"
#include "map/MapRasterizer.h"
#include "map/MapView.h"
#include "map/PaintThreads.h"

#include "base/ByteSize.h"
#include "map/SunburstGeometry.h"

#include "TestHome.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

constexpr int64_t GB = 1000 * 1000 * 1000;

std::shared_ptr<const MapScene> homeScene(double width, double height) {
    std::vector<FileNode::Ptr> children;
    for (int i = 0; i < 8; ++i) {
        children.push_back(FileNode::makeFolder("folder-" + std::to_string(i), false,
                                                {file("a", (i + 1) * GB), file("b", (i + 2) * GB / 3)}));
    }
    MapScene::Inputs inputs;
    inputs.folder = FileNode::makeRoot("/home/me", std::string_view("me"), std::move(children));
    inputs.width = width;
    inputs.height = height;
    return std::make_shared<const MapScene>(MapScene::build(inputs));
}

// Folders of folders of files: the sunburst shows many more shapes than the
// treemap, so a morph fades most of its segments where they lie.
std::shared_ptr<const MapScene> deepScene(double width, double height) {
    std::vector<FileNode::Ptr> folders;
    for (int i = 0; i < 6; ++i) {
        std::vector<FileNode::Ptr> inner;
        for (int j = 0; j < 5; ++j) {
            std::vector<FileNode::Ptr> files;
            for (int k = 0; k < 12; ++k) {
                files.push_back(file("f" + std::to_string(k), (k + 1) * (j + 1) * GB / 10));
            }
            inner.push_back(FileNode::makeFolder("d" + std::to_string(j), false, std::move(files)));
        }
        folders.push_back(FileNode::makeFolder("folder-" + std::to_string(i), false, std::move(inner)));
    }
    MapScene::Inputs inputs;
    inputs.folder = FileNode::makeRoot("/home/me", std::string_view("me"), std::move(folders));
    inputs.width = width;
    inputs.height = height;
    return std::make_shared<const MapScene>(MapScene::build(inputs));
}

QImage paintLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, QSize size,
                  double ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    MapDrawList list;
    renderer.drawLayer(list, frame, layer);
    MapRasterizer::paint(list, image, QPointF(), ratio);
    return image;
}

// The map item filling the window, both `size` large.
void showIn(QQuickWindow& window, MapView& view, QSize size) {
    window.resize(size);
    view.setSize(QSizeF(size));
    view.setParentItem(window.contentItem());
}

// A map item on a screen that is hidden (the results screen made while a
// scan runs) until the test shows it.
struct HiddenMap {
    QQuickWindow window;
    QQuickItem screen{window.contentItem()};
    MapView view{&screen};

    explicit HiddenMap(QSize size) {
        window.resize(size);
        screen.setSize(QSizeF(size));
        screen.setVisible(false);
        view.setSize(QSizeF(size));
    }
    QImage show() {
        screen.setVisible(true);
        return window.grabWindow();
    }
};

// A map item showing a scene of many shapes, and the scene of a folder in it
// to zoom into.
struct HomeAndFolder {
    QSize size{400, 300};
    std::shared_ptr<const MapScene> home = deepScene(size.width(), size.height());
    std::shared_ptr<const MapScene> folder = homeScene(size.width(), size.height());
    QQuickWindow window;
    MapView view;

    HomeAndFolder() { showIn(window, view, size); }

    // The window with `scene` painted afresh by an item of its own.
    QImage fresh(const std::shared_ptr<const MapScene>& scene, bool dark = false) const {
        QQuickWindow freshWindow;
        MapView freshView;
        showIn(freshWindow, freshView, size);
        freshView.setScene(scene);
        freshView.setProperty("dark", dark);
        return freshWindow.grabWindow();
    }
};

template <typename T = QObject> T* child(QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void theBaseLayerIsPaintedOncePerScene() {
        QQuickWindow window;
        MapView view;
        showIn(window, view, QSize(600, 400));
        view.setScene(homeScene(600, 400));
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        const int overlays = view.overlayPaints();

        view.setProperty("hovered", 2);
        window.grabWindow();
        view.setProperty("focused", 3);
        window.grabWindow();
        view.setHighlighted(view.scene()->segments[4].node); // a list's row under the pointer
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        QCOMPARE(view.overlayPaints(), overlays + 3);

        view.setProperty("dark", true); // drawn with other colours
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
        view.setScene(homeScene(600, 400)); // a new scene
        window.grabWindow();
        QCOMPARE(view.basePaints(), 3);
        view.setMode(MapMode::treemap);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 4);
        // A frame with nothing changed paints nothing.
        view.redraw();
        window.grabWindow();
        QCOMPARE(view.basePaints(), 4);
    }

    // What the pointer, the keyboard or a list's row picks out changes the
    // window only where it shows, and a new scene that looks as the one shown
    // changes nothing: after each step the window looks as one painted
    // afresh with the same inputs, nothing left of what was picked before.
    void aChangeRepaintsWhereItShowsAndLeavesNoTrace() {
        HomeAndFolder map;
        std::shared_ptr<const MapScene> scene = std::make_shared<const MapScene>(*map.home);
        map.view.setScene(scene);
        const int count = int(map.home->segments.size());
        QVERIFY(count > 30);
        // A list shows the map's first ring.
        const auto ring = std::find_if(map.home->segments.begin(), map.home->segments.end(),
                                       [](const SunburstSegment& segment) { return segment.depth == 1; });
        QVERIFY(ring != map.home->segments.end());
        const int row = int(ring - map.home->segments.begin());
        enum class Scene { kept, sameLooking, other };
        struct Step {
            const char* name;
            int hovered;
            int focused;
            int highlighted;
            Scene scene;
        };
        const std::vector<Step> steps{
            {"a shape hovered", count / 3, -1, -1, Scene::kept},
            {"another, far from it", 2 * count / 3, -1, -1, Scene::kept},
            {"the keyboard's focus", 2 * count / 3, 5, -1, Scene::kept},
            {"the pointer gone", -1, 5, -1, Scene::kept},
            {"nothing picked", -1, -1, -1, Scene::kept},
            {"a list's row", -1, -1, row, Scene::kept},
            {"the same picture from a new scene", -1, -1, row, Scene::sameLooking},
            {"nothing picked again", -1, -1, -1, Scene::kept},
            {"a scene that looks otherwise", -1, -1, -1, Scene::other},
        };
        QImage previous = map.window.grabWindow();
        for (const Step& step : steps) {
            if (step.scene != Scene::kept) {
                scene = std::make_shared<const MapScene>(step.scene == Scene::other ? *map.folder : *map.home);
                map.view.setScene(scene);
            }
            const auto pick = [&](MapView& view) {
                view.setProperty("hovered", step.hovered);
                view.setProperty("focused", step.focused);
                view.setHighlighted(step.highlighted >= 0 ? map.home->segments[size_t(step.highlighted)].node
                                                          : nullptr);
            };
            pick(map.view);
            const QImage shown = map.window.grabWindow();
            QQuickWindow freshWindow;
            MapView freshView;
            showIn(freshWindow, freshView, map.size);
            freshView.setScene(scene);
            pick(freshView);
            QVERIFY2(shown == freshWindow.grabWindow(), step.name);
            QVERIFY2((shown == previous) == (step.scene == Scene::sameLooking), step.name); // each change shows
            previous = shown;
        }
    }

    // The overlay lies on whole device pixels of the map: the outline of a
    // shape whose edges fall between pixels is as crisp, and where, as on a
    // map painted whole, not resampled by the window. (Run with
    // QT_SCALE_FACTOR=1.25, 1.5 or 2 for other pixel ratios.)
    void theOverlayLiesPixelOnPixelWithTheBaseLayer_data() {
        QTest::addColumn<bool>("treemap");
        QTest::addColumn<bool>("dark");
        QTest::newRow("a treemap") << true << false;
        QTest::newRow("a dark treemap") << true << true;
        QTest::newRow("a sunburst") << false << false;
    }
    void theOverlayLiesPixelOnPixelWithTheBaseLayer() {
        QFETCH(bool, treemap);
        QFETCH(bool, dark);
        const MapMode mode = treemap ? MapMode::treemap : MapMode::sunburst;
        const QSize size(400, 300);
        const auto scene = deepScene(size.width(), size.height());
        // A shape whose top left corner lies between pixels at any ratio here.
        const auto between = [](double at) { return std::abs(at * 4 - std::round(at * 4)) > 0.01; };
        int hovered = -1;
        if (mode == MapMode::treemap) {
            for (size_t i = 0; i < scene->tiles.size() && hovered < 0; ++i) {
                const TreemapRect& rect = scene->tiles[i].rect;
                if (between(rect.x) && between(rect.y) && rect.width > 10 && rect.height > 10) {
                    hovered = int(i);
                }
            }
        } else {
            hovered = int(scene->segments.size() / 3);
        }
        QVERIFY(hovered >= 0);
        QQuickWindow window;
        MapView view;
        showIn(window, view, size);
        view.setScene(scene);
        view.setMode(mode);
        view.setProperty("dark", dark);
        view.setProperty("hovered", hovered);
        const double ratio = window.effectiveDevicePixelRatio();
        const QImage shown = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        MapRenderer renderer;
        renderer.scene = scene.get();
        renderer.hovered = hovered;
        renderer.dark = dark;
        MapFrame frame;
        frame.mode = mode;
        MapRasterizer::Workspace workspace;
        const QRectF whole{QPointF(), QSizeF(size)};
        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(window.color());
        {
            QPainter painter(&expected);
            for (const MapRenderer::Layer layer : {MapRenderer::Layer::base, MapRenderer::Layer::overlay}) {
                QImage painted = paintMapLayer(renderer, frame, layer, whole, ratio, {}, workspace);
                painted.setDevicePixelRatio(1);
                painter.drawImage(0, 0, painted);
            }
        }
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != expected.pixel(x, y);
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ at ratio %2").arg(differing).arg(ratio)));
    }

    // A layer's area snapped to device pixels covers it, outward by less
    // than a pixel on each side, and is shown over exactly those pixels.
    void anAreaSnapsOutwardToWholePixels() {
        const std::vector<QRectF> areas{{10.3, 20.7, 33.1, 0.4}, {0.1 + 0.2, 0.7, 2.0 / 3, 4.0 / 3}, {8, 8, 16, 16},
                                        {1.0 / 3, 1.0 / 3, 100.0 / 3, 2.0 / 3 + 10}};
        for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
            for (const QRectF& area : areas) {
                const QRect pixels = snappedPixels(area, ratio);
                const QRectF wanted(area.topLeft() * ratio, area.size() * ratio);
                const QRectF got(pixels);
                const QByteArray name = QByteArray::number(ratio) + " " + QByteArray::number(area.x()) + "," +
                                        QByteArray::number(area.y()) + " " + QByteArray::number(area.width());
                QVERIFY2(got.contains(wanted), name);
                QVERIFY2(wanted.left() - got.left() < 1 && wanted.top() - got.top() < 1 &&
                             got.right() - wanted.right() < 1 && got.bottom() - wanted.bottom() < 1,
                         name);
                const QRectF shown = pointsOf(pixels, ratio);
                QVERIFY2(std::abs(shown.left() * ratio - pixels.left()) < 1e-9 &&
                             std::abs(shown.top() * ratio - pixels.top()) < 1e-9 &&
                             std::abs(shown.width() * ratio - pixels.width()) < 1e-9 &&
                             std::abs(shown.height() * ratio - pixels.height()) < 1e-9,
                         name);
            }
        }
        QCOMPARE(snappedPixels(QRectF(8, 8, 16, 16), 1.25), QRect(10, 10, 20, 20)); // already whole: kept
        QVERIFY(snappedPixels(QRectF(), 1.5).isEmpty());
    }

    // A settled map is blended into the window by the thread that draws the
    // window alone: its frames wait for no thread of Qt's pool, which other
    // work holds here, and wake none.
    void aSettledMapsFrameWaitsForNoThreadOfQtsPool() {
        QQuickWindow window;
        MapView view;
        showIn(window, view, QSize(600, 400));
        view.setScene(homeScene(600, 400));
        window.grabWindow(); // its layer painted, by threads of the pool among others

        QThreadPool& pool = *QThreadPool::globalInstance();
        const int free = pool.maxThreadCount() - pool.activeThreadCount();
        QSemaphore holding;
        QSemaphore release;
        QSemaphore ended;
        std::atomic<int> waitedOut{0};
        for (int i = 0; i < free; ++i) {
            pool.start([&] {
                holding.release();
                if (!release.tryAcquire(1, 3000)) {
                    ++waitedOut; // the frame could not end before
                }
                ended.release();
            });
        }
        QVERIFY(holding.tryAcquire(free, 3000));
        view.redraw();
        window.grabWindow();
        release.release(free);
        QVERIFY(ended.tryAcquire(free, 5000));
        QCOMPARE(waitedOut.load(), 0);
    }

    // A hidden map (the results screen made while a scan runs) paints
    // nothing however often its inputs change; shown, it paints its scene in
    // the first frame.
    void aHiddenMapPaintsOnlyOnceShown() {
        HiddenMap map(QSize(600, 400));
        MapView& view = map.view;
        view.setScene(homeScene(600, 400));
        const QImage hidden = map.window.grabWindow();
        view.setProperty("dark", true);
        view.setProperty("hovered", 2);
        map.window.grabWindow();
        QCOMPARE(view.basePaints(), 0);
        QCOMPARE(view.overlayPaints(), 0);

        const QImage shown = map.show();
        QCOMPARE(view.basePaints(), 1);
        QVERIFY(shown != hidden);
    }

    // A map that waits hidden before its first paint has its layer's
    // memory made meanwhile, at its size in pixels; shown, it paints the
    // picture a map painted into fresh memory shows.
    void aHiddenMapHasItsLayerMemoryInHandWhenShown() {
        const QSize size(600, 400);
        HiddenMap map(size);
        MapView& view = map.view;
        view.setScene(homeScene(size.width(), size.height()));
        map.window.grabWindow();
        const QSize pixels = (QSizeF(size) * map.window.effectiveDevicePixelRatio()).toSize();
        QTRY_COMPARE(view.spareBasePixels(), pixels);

        QQuickWindow freshWindow;
        MapView fresh;
        showIn(freshWindow, fresh, size);
        fresh.setScene(view.scene());
        QCOMPARE(map.show(), freshWindow.grabWindow());
        QCOMPARE(view.basePaints(), 1);
        QCOMPARE(view.basePixels(), pixels);
    }

    // A hidden map resized while its layer's memory is being made keeps the
    // memory of its latest size when it comes, whichever answer comes first.
    void aHiddenMapResizedMeanwhileHasTheMemoryOfItsLatestSize() {
        HiddenMap map(QSize(600, 400));
        MapView& view = map.view;
        view.setScene(homeScene(600, 400));
        map.window.grabWindow(); // asks for 600 x 400
        const QSize size(500, 300);
        map.window.resize(size);
        map.screen.setSize(QSizeF(size));
        view.setSize(QSizeF(size));
        map.window.grabWindow(); // asks for 500 x 300 before the first answer is heard
        const QSize pixels = (QSizeF(size) * map.window.effectiveDevicePixelRatio()).toSize();
        QTRY_COMPARE(view.spareBasePixels(), pixels);
    }

    // A live map paints its layer again frame after frame, into another
    // layer while one is shown: after its first paint, the memory of that
    // other layer is made meanwhile, and the next paint shows the picture a
    // map painted into fresh memory shows. A map that is not live asks for none.
    void aLiveMapHasItsNextLayerMemoryInHand() {
        const QSize size(600, 400);
        QQuickWindow window;
        MapView view;
        showIn(window, view, size);
        view.setLive(true);
        view.setProperty("frameTime", 100.0);
        view.setScene(homeScene(size.width(), size.height()));
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        const QSize pixels = (QSizeF(size) * window.effectiveDevicePixelRatio()).toSize();
        QTRY_COMPARE(view.spareBasePixels(), pixels);

        QQuickWindow freshWindow;
        MapView fresh;
        showIn(freshWindow, fresh, size);
        fresh.setLive(true);
        fresh.setProperty("frameTime", 100.0);
        const auto next = deepScene(size.width(), size.height());
        fresh.setScene(next);
        view.setScene(next);
        QCOMPARE(window.grabWindow(), freshWindow.grabWindow());
        QCOMPARE(view.basePaints(), 2);

        QQuickWindow settledWindow;
        MapView settled;
        showIn(settledWindow, settled, size);
        settled.setScene(next);
        settledWindow.grabWindow();
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QVERIFY(settled.spareBasePixels().isEmpty());
    }

    // A map made ahead to be drawn live has the memory of both layers its
    // live paints take turns in made while it waits hidden: after its first
    // paint the next layer's is in hand at once, rather than asked of a
    // worker during the scan. Its pictures are a fresh map's. A hidden map
    // not to be drawn live has the memory of one layer only.
    void aMapToBeDrawnLiveHasBothLayersMemoryMadeWhileHidden() {
        const QSize size(600, 400);
        HiddenMap map(size);
        MapView& view = map.view;
        view.setProperty("willBeLive", true);
        view.setProperty("frameTime", 100.0);
        view.setScene(homeScene(size.width(), size.height()));
        map.window.grabWindow();
        const QSize pixels = (QSizeF(size) * map.window.effectiveDevicePixelRatio()).toSize();
        QTRY_COMPARE(view.reserveBasePixels(), pixels);
        QCOMPARE(view.spareBasePixels(), pixels);

        QQuickWindow freshWindow;
        MapView fresh;
        showIn(freshWindow, fresh, size);
        fresh.setLive(true);
        fresh.setProperty("frameTime", 100.0);
        fresh.setScene(view.scene());
        view.setLive(true);
        QCOMPARE(map.show(), freshWindow.grabWindow());
        QCOMPARE(view.basePaints(), 1);
        QCOMPARE(view.spareBasePixels(), pixels); // in hand, not asked for
        QVERIFY(view.reserveBasePixels().isEmpty());

        const auto next = deepScene(size.width(), size.height());
        fresh.setScene(next);
        view.setScene(next);
        QCOMPARE(map.window.grabWindow(), freshWindow.grabWindow());
        QCOMPARE(view.basePaints(), 2);

        HiddenMap settled(size);
        settled.view.setScene(homeScene(size.width(), size.height()));
        settled.window.grabWindow();
        QTRY_COMPARE(settled.view.spareBasePixels(), pixels);
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QVERIFY(settled.view.reserveBasePixels().isEmpty());
    }

    // A hidden map asked to paint a scene ahead (the results of a scan about
    // to be shown) shows that layer in its first frame when the scene and
    // its inputs are still the same, painting nothing more; after any
    // change it paints what it shows then. Either way it shows what a map
    // painted in that frame shows.
    void aLayerPaintedAheadIsShownOnlyForItsSceneAndInputs_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("paints");
        QTest::newRow("none") << QString() << 1;
        QTest::newRow("another scene") << QStringLiteral("scene") << 2;
        QTest::newRow("other colours") << QStringLiteral("dark") << 2;
        QTest::newRow("another size") << QStringLiteral("size") << 2;
    }
    void aLayerPaintedAheadIsShownOnlyForItsSceneAndInputs() {
        QFETCH(QString, change);
        QFETCH(int, paints);
        const QSize size(600, 400);
        HiddenMap map(size);
        MapView& view = map.view;
        const std::shared_ptr<const MapScene> ahead = deepScene(size.width(), size.height());
        view.paintAhead(ahead);
        view.setScene(change == QStringLiteral("scene") ? homeScene(size.width(), size.height()) : ahead);
        const bool dark = change == QStringLiteral("dark");
        view.setProperty("dark", dark);
        const QSize shownSize = change == QStringLiteral("size") ? QSize(500, 400) : size;
        view.setSize(QSizeF(shownSize));

        QQuickWindow freshWindow;
        MapView fresh;
        showIn(freshWindow, fresh, size);
        fresh.setSize(QSizeF(shownSize));
        fresh.setScene(view.scene());
        fresh.setProperty("dark", dark);
        QCOMPARE(map.show(), freshWindow.grabWindow());
        QCOMPARE(view.basePaints(), paints);
    }

    // An overlay's image is made over the memory of an earlier one that no
    // image holds any more and that is large enough; memory still held, or
    // too small, is never painted over, and an image outlives the memory.
    void layerMemoryServesAgainOnlyWhatIsLetGo_data() {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<bool>("letGo");
        QTest::addColumn<QSize>("next");
        QTest::addColumn<bool>("same");
        QTest::newRow("let go, the same size") << QSize(160, 240) << true << QSize(160, 240) << true;
        QTest::newRow("let go, a little larger") << QSize(160, 240) << true << QSize(170, 250) << true;
        QTest::newRow("let go, smaller") << QSize(160, 240) << true << QSize(60, 400) << true;
        QTest::newRow("still held") << QSize(160, 240) << false << QSize(160, 240) << false;
        QTest::newRow("let go, too small") << QSize(160, 240) << true << QSize(320, 480) << false;
    }
    void layerMemoryServesAgainOnlyWhatIsLetGo() {
        QFETCH(QSize, first);
        QFETCH(bool, letGo);
        QFETCH(QSize, next);
        QFETCH(bool, same);
        QImage kept;
        {
            MapLayerMemory memory;
            QImage earlier = memory.image(first);
            QCOMPARE(earlier.size(), first);
            earlier.fill(Qt::red);
            const uchar* earlierBits = earlier.constBits();
            if (letGo) {
                earlier = QImage();
            }
            kept = memory.image(next);
            QCOMPARE(kept.size(), next);
            QCOMPARE(kept.format(), QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(kept.constBits() == earlierBits, same);
            if (!letGo) {
                kept.fill(Qt::blue);
                QCOMPARE(earlier.pixelColor(0, 0), QColor(Qt::red));
            }
        }
        kept.fill(Qt::green);
        QCOMPARE(kept.pixelColor(next.width() - 1, next.height() - 1), QColor(Qt::green));
    }

    // The parts of a layer the scene graph draws on a graphics pipeline hold
    // every pixel that is not zero and every pixel a scaled, smoothed draw
    // blends one into, each once, and leave the empty rest out.
    void layerCoverageHoldsWhatIsDrawnAndLeavesTheRest_data() {
        QTest::addColumn<QImage>("layer");
        QTest::addColumn<QList<QRect>>("expected"); // empty: only the rules below
        const auto blank = [](QSize size) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        const auto with = [](QImage image, const QList<QPoint>& points, QRgb value) {
            for (const QPoint& point : points) {
                image.setPixel(point, value);
            }
            return image;
        };
        const QRgb red = qRgba(200, 0, 0, 255);
        QTest::newRow("nothing drawn") << blank({40, 40}) << QList<QRect>{};
        QTest::newRow("one pixel inside a band")
            << with(blank({40, 40}), {{10, 20}}, red) << QList<QRect>{QRect(QPoint(9, 16), QPoint(11, 31))};
        QTest::newRow("a band's first row reaches the band above")
            << with(blank({40, 40}), {{5, 16}}, red) << QList<QRect>{QRect(QPoint(4, 0), QPoint(6, 31))};
        QTest::newRow("a band's last row reaches the band below")
            << with(blank({40, 40}), {{30, 15}}, red) << QList<QRect>{QRect(QPoint(29, 0), QPoint(31, 31))};
        QTest::newRow("the layer's edges")
            << with(blank({40, 20}), {{0, 0}, {39, 19}}, red)
            << QList<QRect>{QRect(QPoint(0, 0), QPoint(1, 15)), QRect(QPoint(38, 16), QPoint(39, 19))};
        QTest::newRow("no alpha but a colour: added by the blend")
            << with(blank({40, 40}), {{20, 35}}, qRgba(16, 32, 48, 0))
            << QList<QRect>{QRect(QPoint(19, 32), QPoint(21, 39))};
        QTest::newRow("two bands reaching other columns")
            << with(blank({64, 40}), {{3, 2}, {50, 20}}, red)
            << QList<QRect>{QRect(QPoint(2, 0), QPoint(4, 15)), QRect(QPoint(49, 16), QPoint(51, 31))};
        QTest::newRow("the pixels of a map over eight bytes apart")
            << with(blank({100, 17}), {{8, 0}, {9, 5}, {90, 16}, {91, 16}}, red)
            << QList<QRect>{QRect(QPoint(7, 0), QPoint(92, 15)), QRect(QPoint(89, 16), QPoint(92, 16))};
        // A sunburst as the map paints it: its disc's corners are left out.
        const QSize size(300, 200);
        MapRenderer renderer;
        const std::shared_ptr<const MapScene> scene = deepScene(size.width(), size.height());
        renderer.scene = scene.get();
        QTest::newRow("a sunburst") << paintLayer(renderer, MapFrame{}, MapRenderer::Layer::base, size, 1)
                                    << QList<QRect>{};
    }
    void layerCoverageHoldsWhatIsDrawnAndLeavesTheRest() {
        QFETCH(QImage, layer);
        QFETCH(QList<QRect>, expected);
        const std::vector<QRect> parts = korvel::pictureCoverage(layer, 16, korvel::joinWholeRows);
        // The map reads its layer's bands on the paint threads.
        QCOMPARE(korvel::pictureCoverage(layer, 16, korvel::joinWholeRows, forEachOnPaintThreads), parts);
        if (!expected.isEmpty() || QByteArray(QTest::currentDataTag()) == "nothing drawn") {
            QCOMPARE(QList<QRect>(parts.begin(), parts.end()), expected);
        }
        std::vector<bool> covered(size_t(layer.width()) * size_t(layer.height()), false);
        const auto at = [&](int x, int y) { return covered[size_t(y) * size_t(layer.width()) + size_t(x)]; };
        for (const QRect& part : parts) {
            QVERIFY(layer.rect().contains(part));
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    QVERIFY(!at(x, y)); // each pixel once
                    at(x, y) = true;
                }
            }
        }
        long drawn = 0;
        for (int y = 0; y < layer.height(); ++y) {
            for (int x = 0; x < layer.width(); ++x) {
                if (layer.pixel(x, y) == 0) {
                    continue;
                }
                ++drawn;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (layer.rect().contains(x + dx, y + dy) && !at(x + dx, y + dy)) {
                            QFAIL(qPrintable(QStringLiteral("(%1, %2) beside a drawn pixel is left out").arg(x + dx).arg(y + dy)));
                        }
                    }
                }
            }
        }
        if (QByteArray(QTest::currentDataTag()) == "a sunburst") {
            long area = 0;
            for (const QRect& part : parts) {
                area += long(part.width()) * part.height();
            }
            QVERIFY(drawn > 0);
            QVERIFY2(area < long(layer.width()) * layer.height() * 8 / 10, "the disc's corners are drawn");
        }
    }

    // A live map whose scan has finished stops painting (its results are on
    // their way): the picture shown stays until the map is painted again.
    void aLiveMapStopsPaintingOnceItsScanHasFinished() {
        QQuickWindow window;
        MapView view;
        showIn(window, view, QSize(600, 400));
        view.setLive(true);
        view.setProperty("frameTime", 100.0);
        bool finished = false;
        view.setStopWhen([&finished] { return finished; });
        view.setScene(homeScene(600, 400));
        const QImage first = window.grabWindow();
        QCOMPARE(view.basePaints(), 1);

        finished = true;
        view.setScene(deepScene(600, 400));
        QCOMPARE(window.grabWindow(), first);
        QCOMPARE(view.basePaints(), 1);

        finished = false;
        view.redraw();
        QVERIFY(window.grabWindow() != first);
        QCOMPARE(view.basePaints(), 2);
    }

    // While the map morphs, every frame paints the base layer afresh.
    void aMorphPaintsEveryFrame() {
        QQuickWindow window;
        MapView view;
        showIn(window, view, QSize(400, 300));
        const auto scene = homeScene(400, 300);
        view.setScene(scene);
        view.setProperty("frameTime", 10.0);
        view.setAnimation(MapAnimation::morph(MapMode::sunburst, MapMode::treemap,
                                              MapMorph::pairs(scene->tiles, scene->segments), 10));
        window.grabWindow();
        view.setProperty("frameTime", 10.1);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
    }

    // A redraw paints again only the rows that changed, over the layers it
    // painted before: each frame looks as a map drawn afresh in that state.
    void aRedrawLooksAsAMapDrawnAfresh() {
        const QSize size(400, 300);
        const auto scene = deepScene(size.width(), size.height());
        const auto moved = deepScene(size.width() - 3, size.height());
        std::vector<FileNode::Ptr> nodes;
        for (const SunburstSegment& segment : scene->segments) {
            if (segment.node && segment.depth >= 1 && nodes.size() < 3) {
                nodes.push_back(segment.node);
            }
        }
        struct State {
            std::shared_ptr<const MapScene> scene;
            FileNode::Ptr highlighted;
            bool dark = false;
        };
        const std::vector<State> states{{scene, nullptr}, {scene, nodes[0]}, {scene, nodes[1]}, {scene, nodes[2], true},
                                        {moved, nodes[2], true}, {scene, nullptr}, {scene, nodes[0]}};
        auto show = [&](QQuickWindow& window, MapView& view, const State& state) {
            view.setScene(state.scene);
            view.setHighlighted(state.highlighted);
            view.setProperty("dark", state.dark);
            return window.grabWindow();
        };
        QQuickWindow window;
        MapView view;
        showIn(window, view, size);
        for (size_t i = 0; i < states.size(); ++i) {
            const QImage redrawn = show(window, view, states[i]);
            QQuickWindow freshWindow;
            MapView fresh;
            showIn(freshWindow, fresh, size);
            QVERIFY2(redrawn == show(freshWindow, fresh, states[i]), qPrintable(QStringLiteral("state %1").arg(i)));
        }
    }

    // While the map stands still, the parts of a morph into the other mode
    // are made ahead of the click: its frames look as those of a morph made
    // at the click, and a new scene after they were made is not drawn
    // with parts made for another.
    void aMorphMadeAheadLooksAsOneMadeAtTheClick() {
        const QSize size(400, 300);
        const auto scene = deepScene(size.width(), size.height());
        struct Case {
            const char* name;
            MapMode from;
            std::function<void(MapView&)> beforeTheClick; // after the map stood still
            bool madeAhead;
        };
        const Case cases[] = {
            {"into the treemap", MapMode::sunburst, [](MapView&) {}, true},
            {"into the sunburst", MapMode::treemap, [](MapView&) {}, true},
            // The fading shapes show the scene's own colours, whatever the map is drawn with.
            {"dark after the map stood still", MapMode::sunburst, [](MapView& v) { v.setProperty("dark", true); },
             true},
            {"a new scene", MapMode::sunburst,
             [&](MapView& v) { v.setScene(deepScene(size.width(), size.height())); }, false},
        };
        for (const Case& c : cases) {
            const MapMode to = c.from == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
            auto frames = [&](bool standsStill) {
                QQuickWindow window;
                MapView view;
                showIn(window, view, size);
                view.setScene(scene);
                view.setMode(c.from);
                view.setProperty("frameTime", 5.0);
                if (standsStill) {
                    window.grabWindow();
                    QTest::qWait(200); // the map stands still
                }
                c.beforeTheClick(view);
                view.setMode(to);
                view.setAnimation(MapAnimation::morph(
                    c.from, to, MapMorph::pairs(view.scene()->tiles, view.scene()->segments), 10));
                std::vector<QImage> shown;
                for (const double time : {10.01, 10.2, 10.5}) {
                    view.setProperty("frameTime", time);
                    shown.push_back(window.grabWindow());
                }
                return std::pair(shown, view.morphsMadeAhead());
            };
            const auto [ahead, madeAhead] = frames(true);
            const auto [atTheClick, none] = frames(false);
            QCOMPARE(none, 0);
            QVERIFY2(madeAhead == (c.madeAhead ? 1 : 0), c.name);
            for (size_t i = 0; i < ahead.size(); ++i) {
                QVERIFY2(ahead[i] == atTheClick[i], qPrintable(QStringLiteral("%1, frame %2").arg(c.name).arg(i)));
            }
        }
    }

    // A morph paints the segments it fades where they lie once, as a picture
    // for all its frames: each frame looks as it does with every shape drawn.
    void aMorphsFadingPictureLooksLikeItsShapes() {
        const QSize size(400, 300);
        const auto scene = deepScene(size.width(), size.height());
        const auto pairs = MapMorph::pairs(scene->tiles, scene->segments);
        const auto lone = std::count_if(pairs.begin(), pairs.end(), [](const auto& pair) { return !pair.treemapIndex; });
        QVERIFY2(lone > 20, qPrintable(QString::number(lone)));
        for (const MapMode to : {MapMode::sunburst, MapMode::treemap}) {
            const MapMode from = to == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
            const MapAnimation morph = MapAnimation::morph(from, to, pairs, 10);
            const MapMorphOutlines outlines(*scene, morph);
            for (const double time : {10.05, 10.2, 10.4, 10.6}) {
                for (const double ratio : {0.5, 1.0}) {
                    MapRenderer renderer;
                    renderer.scene = scene.get();
                    renderer.now = time;
                    MapFrame frame;
                    frame.mode = to;
                    frame.animation = &morph;
                    frame.morphOutlines = &outlines;
                    const QImage shapes = paintLayer(renderer, frame, MapRenderer::Layer::base, size, ratio);
                    frame.morphFading = paintLayer(renderer, frame, MapRenderer::Layer::morphFading, size, ratio);
                    frame.morphFadingArea = QRectF(QPointF(), size);
                    const QImage withPicture = paintLayer(renderer, frame, MapRenderer::Layer::base, size, ratio);
                    // Only where two fading segments meet may an edge pixel differ a little.
                    double sum = 0;
                    int largest = 0;
                    for (int y = 0; y < shapes.height(); ++y) {
                        for (int x = 0; x < shapes.width(); ++x) {
                            const QRgb a = shapes.pixel(x, y);
                            const QRgb b = withPicture.pixel(x, y);
                            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                            sum += d;
                            largest = std::max(largest, d);
                        }
                    }
                    const double mean = sum / (shapes.width() * shapes.height());
                    QVERIFY2(mean < 0.5 && largest < 64,
                             qPrintable(QStringLiteral("at %1 ×%2: mean %3, largest %4")
                                            .arg(time).arg(ratio).arg(mean).arg(largest)));
                }
            }
        }
    }

    // A morph's outlines have the corners of both shapes, with points
    // between only where an arc needs them.
    void aMorphsOutlinesHaveAsManyPointsAsTheirArcsNeed() {
        MapScene scene = sceneOfSize(400, 300);
        const auto folder = FileNode::makeFolder("folder", false, {file("a"), file("b")});
        scene.tiles = {tile(0, QRectF(10, 10, 200, 100), folder), tile(1, QRectF(10, 120, 200, 100), nullptr)};
        scene.segments = {segment(0, folder, 1, 0, 3.0, 40, 80), segment(1, file("c"), 1, 3.0, 3.02, 40, 80),
                          segment(2, file("d"), 1, 3.02, 3.2, 40, 80)};
        const MapAnimation morph = MapAnimation::morph(MapMode::sunburst, MapMode::treemap,
                                                       MapMorph::pairs(scene.tiles, scene.segments), 10);
        const MapMorphOutlines outlines(scene, morph);
        QCOMPARE(outlines.size(), 4u); // the folder's pair, the lone tile, the two lone segments
        QCOMPARE(outlines.treemap(0).size(), 24);  // an arc of 240 points: six a side
        QCOMPARE(outlines.sunburst(0).size(), 24);
        QCOMPARE(outlines.treemap(1).size(), 4);   // no arc: its corners
        QVERIFY(outlines.sunburst(1).isEmpty());
        QCOMPARE(outlines.sunburst(2).size(), 4);  // an arc of 1.6 points
        QCOMPARE(outlines.sunburst(3).size(), 8);  // of 14.4 points: two a side
        const QPolygonF& sliver = outlines.sunburst(2);
        const auto at = [](double radius, double angle) {
            const MapPoint point = SunburstGeometry::point({200, 150}, radius, angle);
            return QPointF(point.x, point.y);
        };
        for (const QPointF& corner : {at(80, 3.0), at(80, 3.02), at(40, 3.02), at(40, 3.0)}) {
            QVERIFY(std::any_of(sliver.begin(), sliver.end(),
                                [&](QPointF point) { return QLineF(point, corner).length() < 1e-9; }));
        }
        const QPolygonF& rect = outlines.treemap(1);
        QCOMPARE(rect.boundingRect(), QRectF(10, 120, 200, 100));
    }

    // A zoom that shows its new scene large from its first frame on (out of
    // a wide shape, or a frame late) paints it once, roughly; its sharp layer
    // is painted on the worker behind the zoom's next frames, and the frame
    // that ends the zoom shows it, painting nothing. A zoom that ends before
    // (here with no frame but its first) paints it then. Either way the map
    // it ends on looks as one painted afresh, and stays.
    void aZoomPaintsItsSceneOnceThenSharp() {
        struct Row {
            const char* name;
            TreemapRect from;
            std::vector<double> frames;
            bool workerDone; // the sharp layer painted behind, waited for before the zoom ends
        };
        for (const Row& row : {Row{"a wide shape", TreemapRect(10, 10, 200, 100), {10.0, 10.3, 10.4}, true},
                               Row{"a frame late", TreemapRect(10, 10, 40, 30), {10.2, 10.3, 10.4}, true},
                               Row{"ended at once", TreemapRect(10, 10, 200, 100), {10.0}, false}}) {
            HomeAndFolder f;
            auto& [size, home, folder, window, view] = f;
            view.setScene(folder);
            view.setAnimation(MapAnimation::zoomIn(row.from, 10));
            for (const double time : row.frames) {
                view.setProperty("frameTime", time);
                window.grabWindow();
            }
            QVERIFY2(view.basePaints() == 1, row.name);
            QVERIFY2(view.basePixels() == QSize(200, 150), row.name);
            if (row.workerDone) {
                QTRY_VERIFY2(view.hasLayerAhead(), row.name);
            }
            view.setAnimation(std::nullopt);
            const QImage ended = window.grabWindow();
            QVERIFY2(view.basePaints() == (row.workerDone ? 1 : 2), row.name);
            QVERIFY2(view.basePixels() == QSize(400, 300), row.name);
            QVERIFY2(ended == f.fresh(folder), row.name);
            const int paints = view.basePaints();
            QTest::qWait(20); // a worker late for the end goes on no further
            QVERIFY2(window.grabWindow() == ended, row.name);
            QVERIFY2(view.basePaints() == paints, row.name);
            QVERIFY2(!view.hasLayerAhead(), row.name);
            QVERIFY2(view.zoomsMadeAhead() == 0, row.name);
        }
    }

    // A click into another folder while a zoom runs drops the sharp layer
    // painted behind it: the zoom into the second folder ends on that
    // folder's own, never on the first's.
    void aZoomCutShortByAnotherClickEndsOnItsOwnLayer() {
        HomeAndFolder f;
        auto& [size, home, folder, window, view] = f;
        const auto other = homeScene(size.width(), size.height() - 1);
        view.setScene(home);
        window.grabWindow();
        const auto zoomInto = [&](const std::shared_ptr<const MapScene>& scene) {
            view.setScene(scene);
            view.setAnimation(MapAnimation::zoomIn(TreemapRect(10, 10, 200, 100), 10));
            for (const double time : {10.0, 10.1}) {
                view.setProperty("frameTime", time);
                window.grabWindow();
            }
        };
        zoomInto(folder);
        QTRY_VERIFY(view.hasLayerAhead()); // the first folder's sharp layer waits
        zoomInto(other);
        QTRY_VERIFY(view.hasLayerAhead());
        const int paints = view.basePaints();
        view.setAnimation(std::nullopt);
        const QImage ended = window.grabWindow();
        QCOMPARE(view.basePaints(), paints);
        QCOMPARE(ended, f.fresh(other));
    }

    // A zoom into a folder from a small shape, with nothing painted ahead,
    // paints on its first frame only the small layer that frame shows, and
    // looks as the zoom painted ahead does; the worker paints the rough and
    // the sharp layers meanwhile, which the later frames and the map it ends
    // on show, none painted by the frames.
    void aZoomFromASmallShapePaintsOnlyWhatItsFirstFrameShows() {
        const auto zoomIn = MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 10);
        // The frames at these times of the zoom with the layers painted ahead.
        HomeAndFolder ahead;
        ahead.view.setScene(ahead.home);
        ahead.window.grabWindow();
        ahead.view.setNextScene(ahead.folder);
        QTRY_VERIFY(ahead.view.hasLayerAhead());
        ahead.view.setScene(ahead.folder);
        ahead.view.setAnimation(zoomIn);
        std::vector<QImage> paintedAhead;
        for (const double time : {10.0, 10.01}) {
            ahead.view.setProperty("frameTime", time);
            paintedAhead.push_back(ahead.window.grabWindow());
        }
        // Drawn from fewer pixels: where, and how much, a frame differs.
        struct Difference {
            QRect where;
            int largest = 0;
            double mean = 0;
        };
        const auto differenceOf = [](const QImage& a, const QImage& b) {
            Difference difference;
            double sum = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                            std::abs(qBlue(p) - qBlue(q))});
                    if (d > 0) {
                        difference.where |= QRect(x, y, 1, 1);
                        difference.largest = std::max(difference.largest, d);
                        sum += d;
                    }
                }
            }
            difference.mean = difference.where.isEmpty() ? 0 : sum / (difference.where.width() * difference.where.height());
            return difference;
        };

        HomeAndFolder f;
        auto& [size, home, folder, window, view] = f;
        view.setScene(home);
        window.grabWindow();
        view.setScene(folder);
        view.setAnimation(zoomIn);
        view.setProperty("frameTime", 10.0);
        const QImage first = window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
        QCOMPARE(view.basePixels(), QSize(50, 38)); // the first frame shows it 40 × 30 large
        // The folder, 40 × 30 large at a quarter of its opacity.
        const Difference firstDifference = differenceOf(first, paintedAhead[0]);
        QVERIFY(QRect(9, 9, 42, 32).contains(firstDifference.where));
        QVERIFY2(firstDifference.mean < 4 && firstDifference.largest < 32,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(firstDifference.mean).arg(firstDifference.largest)));
        // The next frame shows the small layer, grown, or the worker's rough one: painted by neither.
        view.setProperty("frameTime", 10.01);
        const Difference next = differenceOf(window.grabWindow(), paintedAhead[1]);
        QCOMPARE(view.basePaints(), 2);
        QVERIFY2(next.mean < 6 && next.largest < 32,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(next.mean).arg(next.largest)));

        QTRY_VERIFY(view.hasLayerAhead());
        for (const double time : {10.2, 10.4}) {
            view.setProperty("frameTime", time);
            window.grabWindow();
            QCOMPARE(view.basePixels(), QSize(200, 150));
        }
        view.setAnimation(std::nullopt);
        const QImage ended = window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
        QCOMPARE(view.basePixels(), QSize(400, 300));
        QCOMPARE(view.zoomsMadeAhead(), 0);
        QCOMPARE(ended, f.fresh(folder));
    }

    // A step back to the scene left (out of a folder) shows the layer it
    // had, kept: its zoom and the map it ends on paint nothing, and look as
    // a map drawn afresh. Drawn with other inputs, it is painted again.
    void aStepBackShowsTheLayerOfTheSceneLeft() {
        HomeAndFolder f;
        auto& [size, home, folder, window, view] = f;
        const auto zoom = [&](const std::shared_ptr<const MapScene>& scene, MapAnimation animation) {
            view.setScene(scene);
            view.setAnimation(animation);
            for (const double time : {10.02, 10.2, 10.4}) {
                view.setProperty("frameTime", time);
                window.grabWindow();
            }
            view.setAnimation(std::nullopt);
            return window.grabWindow();
        };
        const auto fresh = [&f](const std::shared_ptr<const MapScene>& scene, bool dark) { return f.fresh(scene, dark); };
        view.setScene(home);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        zoom(folder, MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 10));
        // Roughly; sharp on the worker behind the zoom, or by its end if the worker is late.
        QVERIFY(view.basePaints() == 2 || view.basePaints() == 3);
        const int painted = view.basePaints();

        QCOMPARE(zoom(home, MapAnimation::zoomOut(10)), fresh(home, false));
        QCOMPARE(view.basePaints(), painted);
        QCOMPARE(zoom(folder, MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 10)), fresh(folder, false));
        QCOMPARE(view.basePaints(), painted);

        view.setProperty("dark", true);
        window.grabWindow();
        QCOMPARE(view.basePaints(), painted + 1);
        QCOMPARE(zoom(home, MapAnimation::zoomOut(10)), fresh(home, true)); // kept before the colours changed
        QVERIFY(view.basePaints() > painted + 1);
    }

    // The scene shown next (the folder the pointer rests on) has its layer
    // painted ahead while the map stands still: the zoom into it paints
    // nothing, on its first frame or after, and ends on the map a fresh
    // paint shows.
    void aZoomIntoTheNextSceneShowsTheLayerPaintedAhead() {
        HomeAndFolder f;
        auto& [size, home, folder, window, view] = f;
        view.setScene(home);
        window.grabWindow();
        view.setNextScene(folder);
        QTRY_VERIFY(view.hasLayerAhead()); // once the map has stood still
        QCOMPARE(view.zoomsPrepared(), 1);
        QCOMPARE(view.basePaints(), 1);

        view.setScene(folder);
        view.setAnimation(MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 10));
        for (const double time : {10.02, 10.2, 10.4}) {
            view.setProperty("frameTime", time);
            window.grabWindow();
            QCOMPARE(view.basePaints(), 1);
        }
        view.setAnimation(std::nullopt);
        const QImage ended = window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        QCOMPARE(view.zoomsMadeAhead(), 1);
        QCOMPARE(ended, f.fresh(folder));
    }

    // What the layer painted ahead no longer matches drops it: the zoom
    // into the scene paints it then, as it would have anyway.
    void aChangeDropsTheLayerPaintedAhead() {
        const auto other = homeScene(400, 300);
        struct Row {
            const char* name;
            std::function<void(HomeAndFolder&)> change;
        };
        const std::vector<Row> rows{
            {"the theme", [](HomeAndFolder& f) { f.view.setProperty("dark", true); }},
            {"the mode", [](HomeAndFolder& f) { f.view.setMode(MapMode::treemap); }},
            {"the size", [](HomeAndFolder& f) { showIn(f.window, f.view, f.size - QSize(20, 10)); }},
            {"another scene shown", [&other](HomeAndFolder& f) { f.view.setScene(other); }},
            {"another scene next", [&other](HomeAndFolder& f) { f.view.setNextScene(other); }},
            {"a live scan", [](HomeAndFolder& f) { f.view.setLive(true); }},
            {"reduced motion", [](HomeAndFolder& f) { f.view.setReduceMotion(true); }},
        };
        for (const Row& row : rows) {
            HomeAndFolder f;
            f.view.setScene(f.home);
            f.window.grabWindow();
            f.view.setNextScene(f.folder);
            QTRY_VERIFY(f.view.hasLayerAhead());
            row.change(f);
            f.window.grabWindow();
            const int paints = f.view.basePaints();
            f.view.setScene(f.folder);
            f.window.grabWindow();
            QVERIFY2(f.view.basePaints() == paints + 1, row.name);
            QVERIFY2(f.view.zoomsMadeAhead() == 0, row.name);
        }
    }

    // Scenes that follow one another frame after frame (a window resized, a
    // tree that grows) make no parts of a morph that the next scene would
    // drop: only once the map stands still are they made, once.
    void aBurstOfScenesMakesNoMorphAheadUntilTheMapStandsStill() {
        HomeAndFolder f;
        for (int frame = 0; frame < 12; ++frame) {
            f.view.setScene(deepScene(f.size.width() - frame % 3, f.size.height()));
            f.window.grabWindow();
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.view.morphsPrepared(), 0);
        QTRY_COMPARE(f.view.morphsPrepared(), 1);
        QTest::qWait(250);
        QCOMPARE(f.view.morphsPrepared(), 1);
    }

    // Nothing is painted ahead while a scan is live, nor when no zoom would
    // show it, and not while the map moves.
    void nothingIsPaintedAheadLiveUnderReducedMotionOrWhileTheMapMoves() {
        struct Row {
            const char* name;
            std::function<void(MapView&)> set;
            bool zooms; // its own sharp layer is painted behind the zoom
        };
        const std::vector<Row> rows{
            {"live", [](MapView& view) { view.setLive(true); }, false},
            {"reduced motion", [](MapView& view) { view.setReduceMotion(true); }, false},
            {"a zoom under way",
             [](MapView& view) { view.setAnimation(MapAnimation::zoomOut(mapClockNow() + 60)); }, true},
        };
        for (const Row& row : rows) {
            HomeAndFolder f;
            f.view.setScene(f.home);
            row.set(f.view);
            f.window.grabWindow();
            f.view.setNextScene(f.folder);
            QTest::qWait(250); // the map stands still, as long as it may
            QVERIFY2(f.view.zoomsPrepared() == 0, row.name);
            QVERIFY2(row.zooms || !f.view.hasLayerAhead(), row.name);
            // Shown, the folder is painted then: no layer of it waited.
            const int paints = f.view.basePaints();
            f.view.setAnimation(std::nullopt);
            f.view.setScene(f.folder);
            f.window.grabWindow();
            QVERIFY2(f.view.basePaints() == paints + 1, row.name);
            QVERIFY2(f.view.zoomsMadeAhead() == 0, row.name);
        }
    }

    void readoutsFollowTheHoveredShape() {
        MapView view;
        const auto scene = homeScene(600, 400);
        view.setScene(scene);
        QVERIFY(!view.hoverTooltip().valid);
        // Only the mode shown has its readout.
        QCOMPARE(view.hubReadout().title, QStringLiteral("me"));
        QVERIFY(!view.treemapReadout().valid);
        view.setMode(MapMode::treemap);
        QVERIFY(view.treemapReadout().valid);
        QCOMPARE(view.treemapReadout().name, QStringLiteral("me"));
        QCOMPARE(view.hubReadout(), HubReadoutContent());
        view.setMode(MapMode::sunburst);
        QVERIFY(!view.treemapReadout().valid);

        QSignalSpy changed(&view, &MapView::readoutsChanged);
        view.setProperty("hovered", 0);
        QCOMPARE(changed.count(), 1);
        const QString name = MapTextSources::nameOf(scene->segments[0].node);
        QCOMPARE(view.hoverTooltip().label, name);
        QCOMPARE(view.hubReadout().title, name);
        QCOMPARE(view.dragPreview().name, name);
        view.setDragRefusal(MapRefusal::scanRoot);
        QCOMPARE(view.dragPreview().symbol, QStringLiteral("nosign"));

        // Nothing hovered: the keyboard's shape stands in.
        view.setProperty("hovered", -1);
        view.setProperty("focused", 1);
        QCOMPARE(view.hubReadout().title, MapTextSources::nameOf(scene->segments[1].node));
        QVERIFY(!view.hoverTooltip().valid);
        QCOMPARE(view.tooltipAt(1, QStringLiteral("note")).refusal, QStringLiteral("note"));

        // While a scan runs the treemap has no readout without a shape.
        view.setProperty("focused", -1);
        view.setProperty("live", true);
        QCOMPARE(view.hubReadout().title, QStringLiteral("Scanning"));
        view.setMode(MapMode::treemap);
        QVERIFY(!view.treemapReadout().valid);
        view.setProperty("focused", 1);
        QCOMPARE(view.treemapReadout().name, MapTextSources::nameOf(scene->tiles[1].node));
    }

    // The views over the map show the rows the item gives them.
    void readoutViewsShowTheirRows() {
        test::TestHome home;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dustmere
Item {
    width: 600; height: 400
    MapView { objectName: "map"; id: map; anchors.fill: parent; hovered: 0; tooltipNote: "Click to see them." }
    HubReadout { objectName: "hub"; content: map.hubReadout; width: 120; height: 100 }
    MapTooltip { objectName: "tooltip"; content: map.hoverTooltip; width: 270 }
    TreemapReadout { objectName: "readout"; content: map.treemapReadout }
    MapDragPreview { objectName: "preview"; content: map.dragPreview }
})", QUrl(QStringLiteral("qrc:/test/View.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* map = child<MapView>(root.get(), "map");
        map->setScene(homeScene(600, 400));
        QCoreApplication::processEvents();

        QObject* tooltip = child(root.get(), "tooltip");
        QVERIFY(tooltip->property("visible").toBool());
        QCOMPARE(child(tooltip, "label")->property("text").toString(), map->hoverTooltip().label);
        QCOMPARE(child(tooltip, "refusal")->property("text").toString(), QStringLiteral("Click to see them."));
        QVERIFY(!child(tooltip, "growth")->property("visible").toBool());
        QCOMPARE(child(child(root.get(), "hub"), "title")->property("text").toString(), map->hubReadout().title);
        QVERIFY(!child(child(root.get(), "hub"), "knownLocation")->property("visible").toBool());
        QVERIFY(child(child(root.get(), "preview"), "size")->property("visible").toBool());
        map->setMode(MapMode::treemap);
        QCoreApplication::processEvents();
        QVERIFY(!map->treemapReadout().name.isEmpty());
        QCOMPARE(child(child(root.get(), "readout"), "name")->property("text").toString(), map->treemapReadout().name);

        map->setProperty("hovered", -1);
        QCoreApplication::processEvents();
        QVERIFY(!tooltip->property("visible").toBool());
    }
};

QTEST_MAIN(MapViewTest)
#include "tst_MapView.moc"

// The snapshot tool and the SoftGlass controls that take input.
#include "KorvelEnvironment.h"
#include "KorvelSnapshot.h"
#include "KorvelThemeColor.h"
#include "KorvelThemeStore.h"
#include "PictureCoverage.h"
#include "SoftGlass.h"
#include "SoftShadowOnly.h"
#include "SoftShadowPictures.h"

#include "TestHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string_view>
#include <thread>

// Tests the KorvelUI module at three levels: static functions called directly, pictures compared
// pixel by pixel, and QML controls driven with mouse and key events. A typical control test passes
// QML source to show, which compiles it through component and puts it in a window of its own;
// findItem then locates parts by object name, and the test clicks them and reads properties or
// grabbed pixels. The tests share one QML engine, one temporary folder, the application's settings
// and the theme store. Settings for the snapshot tool are removed by cleanup after every test,
// while tests that change the theme store set it back themselves.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;

namespace {

QByteArray withImports(const QByteArray& body) { return "import QtQuick\nimport KorvelUI\n" + body; }

// Finds an item by object name among the visual descendants (delegates of a
// Repeater are not QObject children of the view).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    // The search is depth first and starts with the root itself, so a control that is the root can
    // be found by its own name. With duplicate names the first in child order wins, and a name
    // that is not there gives null.
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// A clock for Qt Quick animations that moves only when the test steps it,
// so that a value can be read at an exact moment of its animation. An
// animation starts on the next turn of the event loop: `begin` gives it that.
class SteppedClock : public QAnimationDriver {
public:
    // Installing makes this the driver of the thread's animations and uninstalling returns to the
    // default one, so the stepped time lasts exactly as long as the object's scope.
    SteppedClock() { install(); }
    ~SteppedClock() override { uninstall(); }
    static void begin() { QTest::qWait(5); }
    void step(int milliseconds) {
        // The time has to be added before advancing, because the animations read elapsed() while
        // they advance.
        elapsed_ += milliseconds;
        advanceAnimation();
    }
    qint64 elapsed() const override { return elapsed_; }

protected:
    void start() override {
        // Qt counts a driver's elapsed time from its start, so a new run of animations must begin
        // at zero. Without this, an animation started after earlier steps would begin with their
        // milliseconds already counted.
        elapsed_ = 0;
        QAnimationDriver::start();
    }

private:
    qint64 elapsed_ = 0;
};

// Gives the eased progress a motion should have reached after some seconds, by the same easing and
// duration that SoftAnimation derives from the curve. Durations are in milliseconds, hence the
// factor 1000: with a duration of 120, 0.06 s becomes 60 / 120 = 0.5, which the easing then bends.
// Times past the end count as 1.
double progressOf(const SoftMotionCurve& curve, double seconds) {
    const SoftAnimation animation = SoftAnimation::from(curve);
    return animation.easing.valueForProgress(std::min(1.0, seconds * 1000 / animation.duration));
}

// How far apart two colours of a picture are, summed over the channels.
int distance(QColor a, QColor b) {
    // Alpha is left out, so the result runs from 0 for equal colours to 765 between black and
    // white. The thresholds 30 and 150 used for the pill are on this scale.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the test of the same name, and initTestCase and cleanup are called by the framework
// because of their names, so renaming them would silently turn them into tests.
class KorvelSurfacesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Shared by all tests, so the import path added in initTestCase holds for every component made
    // later.
    QQmlEngine engine_;

    // Compiles QML from memory; the URL is just the base for relative paths and the name shown in
    // errors, and no file is read from it. A compile error is logged here and not raised: creating
    // from such a component gives null, which the callers check for.
    std::unique_ptr<QQmlComponent> component(const QByteArray& body) {
        auto result = std::make_unique<QQmlComponent>(&engine_);
        result->setData(withImports(body), QUrl(QStringLiteral("qrc:/test/Snapshot.qml")));
        if (result->isError()) qWarning().noquote() << result->errorString();
        return result;
    }

    // Shows a view in a window of its own, for pointer events.
    struct Shown {
        // The window is declared before the root because members are destroyed in reverse order:
        // the item leaves the scene while its window still exists. Both are held by pointer, so a
        // Shown can be moved without changing their addresses.
        std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
        std::unique_ptr<QQuickItem> root;
    };

    // Returns a null root for each way this can fail: QML that does not compile, a root object
    // that is not an Item, or a window that is not exposed in time. Every test has to check the
    // root before using it. The component may go at the end of this method, since the object it
    // created does not depend on it.
    Shown show(const QByteArray& body, QSize size = QSize(400, 120)) {
        Shown shown;
        auto made = component(body);
        shown.root.reset(qobject_cast<QQuickItem*>(made->create()));
        if (shown.root) {
            shown.window->resize(size);
            // This sets the visual parent, which puts the item in the window's scene so it is
            // drawn and gets events. Ownership stays with the unique_ptr in Shown.
            shown.root->setParentItem(shown.window->contentItem());
            shown.window->show();
            // Grabs and pointer events need a window that is really on show, so the wait comes
            // before any test code touches it.
            if (!QTest::qWaitForWindowExposed(shown.window.get())) shown.root.reset();
        }
        return shown;
    }

    static QPoint centreOf(QQuickItem* item) {
        // Mapping to the scene takes the positions and transforms of all ancestors into account.
        // The scene's origin is the window's corner, so the result can be passed to QTest's mouse
        // functions as it is.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Whether the selected segment is drawn differently from an unselected
    // one, at the same spot (just inside its left end, clear of the label),
    // and its label still shows on the pill.
    static bool selectedSegmentShowsThePill(Shown& shown, const char* selected, const char* other) {
        // One grab serves all the samples below, so the colours compared come from the same frame.
        // Scene positions are used directly as pixel positions, which takes one image pixel for
        // one scene unit.
        const QImage picture = shown.window->grabWindow();
        QQuickItem* segment = findItem(shown.root.get(), QString::fromLatin1(selected));
        auto spot = [&](const char* name) {
            QQuickItem* item = findItem(shown.root.get(), QString::fromLatin1(name));
            return picture.pixelColor(item->mapToScene(QPointF(4, item->height() / 2)).toPoint());
        };
        const QColor pill = spot(selected);
        // Both samples are taken 4 units from the left end at mid height, so a difference comes
        // from what is drawn behind the labels. More than 30 out of 765 is asked for, so that a
        // slight rounding of colours does not pass for a pill.
        const int apart = distance(pill, spot(other));
        if (apart <= 30) qWarning() << selected << pill << other << spot(other);
        // The label is looked for 12 units in from either end: in a segment 60 wide, from 12 to
        // 48. That keeps the rounded ends of the pill, where the background shows, from counting
        // as ink.
        const QRect label = segment->mapRectToScene(QRectF(12, 0, segment->width() - 24, segment->height())).toRect();
        int inked = 0;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.left(); x <= label.right(); ++x) {
                // Only pixels far from the pill's colour count as ink, which leaves out the faint
                // edges of smoothed letters. At least ten are needed, so a stray pixel is not
                // taken for a label.
                if (distance(picture.pixelColor(x, y), pill) > 150) ++inked;
            }
        }
        if (inked < 10) qWarning() << "no label on the pill of" << selected;
        return apart > 30 && inked >= 10;
    }

private slots:
    void initTestCase() {
        // Makes the engine look for modules in the resources as well, where it can find KorvelUI
        // for the import that withImports adds.
        engine_.addImportPath(QStringLiteral("qrc:/"));
        // A failure here makes Qt Test skip the remaining tests, which is right because many of
        // them write into this folder.
        QVERIFY(folder_.isValid());
    }

    // Runs after every test and after every data row, also when one fails. The "unset" row of
    // nameFilter and the first check of outputDirectory depend on these settings being absent.
    void cleanup() {
        QSettings settings;
        settings.remove(QStringLiteral("KorvelSnapshotsOnly"));
        settings.remove(QStringLiteral("KorvelSnapshots"));
    }

    // Snapshot tool

    void nameFilter_data() {
        QTest::addColumn<QVariant>("only");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rendered");
        // The blank after the comma is part of the test: "Onboarding*" has to match although the
        // stored text has a space before it.
        const QVariant list(QStringLiteral("Settings, Onboarding*"));
        QTest::newRow("exact, light") << list << "Settings-light" << true;
        QTest::newRow("exact, dark") << list << "Settings-dark" << true;
        QTest::newRow("prefix") << list << "OnboardingStep2" << true;
        QTest::newRow("longer name") << list << "SettingsPane-light" << false;
        QTest::newRow("letter case") << QVariant("settings") << "Settings" << false;
        QTest::newRow("unset") << QVariant() << "Anything-dark" << true;
        // A filter that holds no name once it is split counts as no filter, so everything is
        // rendered, as when the setting is absent.
        QTest::newRow("only separators") << QVariant(" , ,\t,") << "Anything" << true;
        QTest::newRow("star alone") << QVariant("*") << "Anything" << true;
        // This row and the next two fix the order in which suffixes are dropped: one "-light" at
        // the end first, then one "-dark". "Map-dark-light" becomes "Map-dark" and then "Map",
        // which matches. "Map-light-dark" does not end in "-light", so it loses just "-dark" and
        // stays "Map-light", which matches the entry "Map-light" but not "Map".
        QTest::newRow("dark then light suffix") << QVariant("Map") << "Map-dark-light" << true;
        QTest::newRow("light then dark keeps light") << QVariant("Map") << "Map-light-dark" << false;
        QTest::newRow("light then dark, entry with light") << QVariant("Map-light") << "Map-light-dark" << true;
    }

    void nameFilter() {
        QFETCH(QVariant, only);
        QFETCH(QString, name);
        // For the "unset" row nothing is written, so the tool sees a missing key and not a stored
        // empty value.
        if (only.isValid()) QSettings().setValue(QStringLiteral("KorvelSnapshotsOnly"), only);
        QTEST(KorvelSnapshot::shouldRender(name), "rendered");
    }

    void nameListParsing() {
        // The names are split at commas, stripped of blanks and tabs, and dropped when nothing is
        // left, as between the two commas here. The star stays in the name, since matching needs
        // it later.
        QCOMPARE(KorvelSnapshot::parseNameList(QStringLiteral(" a ,\tb*\t,, c")), (QStringList{"a", "b*", "c"}));
        // Without the setting there is no output directory at all; once it is set, the path comes
        // back unchanged.
        QVERIFY(!KorvelSnapshot::outputDirectory());
        QSettings().setValue(QStringLiteral("KorvelSnapshots"), folder_.filePath("out"));
        QCOMPARE(*KorvelSnapshot::outputDirectory(), folder_.filePath("out"));
    }

    // A shadow's picture, pixel for pixel as first made (the blur's loops
    // were made faster without changing a sum): a floating bar, a card at
    // twice the pixels and a layer so small its blur reaches across it.
    void aShadowsPictureStaysTheSame() {
        struct Row {
            const char* name;
            QSizeF shape;
            double cornerRadius;
            SoftShadow shadow;
            double pixelRatio;
            const char* sha1;
        };
        // The digests pin down every byte of the pictures, so any change to the rendering, even by
        // one step in one pixel, fails here. They may be replaced only when the look of a shadow
        // is meant to change.
        const std::vector<Row> rows{
            {"floating bar", {831, 44}, 22, {{0.04, 3, 2}, {0.12, 18, 12}}, 1, "33a514c07f893d217c2f6f79f611e6244dab9d84"},
            {"card at 2x", {120, 75}, 10, {{0.16, 0.75, 0.5}, {0.20, 7, 4}}, 2, "aa7e175c2a71b826b9569ffdc65886d9050c6b13"},
            {"tiny", {3, 2}, 1, {{0.30, 1.5, 1}, {0.30, 6, 5}}, 1.5, "5f3d3a1dcc8e98ac9f557bc02a335646be9d493e"},
        };
        for (const Row& row : rows) {
            const QImage picture = SoftShadowOnly::render(row.shape, row.cornerRadius, row.shadow,
                                                          SoftShadowOnly::margin(row.shadow), row.pixelRatio);
            QByteArray bytes;
            for (int y = 0; y < picture.height(); ++y) {
                // Rows are added one by one with exactly 4 bytes per pixel, so any padding at the
                // end of a scan line stays out of the digest.
                bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 4);
            }
            const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
            QVERIFY2(sha1 == row.sha1, row.name);
        }
    }

    // The parts of a picture a renderer is given hold every pixel that is
    // not empty and the pixels around it (smoothing reads those), once each,
    // and leave out the empty inside and far margin of a shadow.
    void thePartsOfAPictureHoldAllItDraws() {
        const auto dots = [](QSize size, std::vector<QPoint> points) {
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it must be cleared before the dots are set;
            // otherwise leftover memory could count as drawn.
            picture.fill(Qt::transparent);
            // Black with alpha 40 is valid in a premultiplied format, where no colour channel may
            // exceed the alpha.
            for (const QPoint point : points) picture.setPixel(point, qRgba(0, 0, 0, 40));
            return picture;
        };
        struct Row {
            const char* name;
            QImage picture;
            int parts;            // how many, or -1 for any
            double mostOfTheArea; // the parts' share of the picture at most
        };
        const SoftShadow bar{{0.04, 3, 2}, {0.12, 18, 12}};
        const SoftShadow card{{0.16, 0.75, 0.5}, {0.20, 7, 4}};
        // The area limits for the dots leave room for a part to be somewhat larger than needed. A
        // dot and its neighbours take 9 pixels, and 0.03 of 40 by 40 allows 48; in the corner just
        // 4 neighbouring pixels lie inside, and 0.01 allows 16. For the two close dots, 0.05 of
        // 200 by 20 allows 200 pixels.
        const std::vector<Row> rows{
            {"nothing", dots({64, 32}, {}), 0, 0},
            {"two dots far apart", dots({200, 20}, {{10, 5}, {150, 6}}), 2, 0.05},
            {"two dots close", dots({200, 20}, {{10, 5}, {20, 6}}), 1, 0.05},
            {"a dot at the corner", dots({40, 40}, {{39, 39}}), 1, 0.01},
            {"a dot on a band's edge", dots({40, 40}, {{20, 8}}), 1, 0.03}, // both bands, one part
            {"floating bar", SoftShadowOnly::render({831, 44}, 22, bar, SoftShadowOnly::margin(bar), 1), -1, 0.6},
            {"card at 2x", SoftShadowOnly::render({120, 75}, 10, card, SoftShadowOnly::margin(card), 2), -1, 0.7},
        };
        // Bands read last first, each on a thread of its own, find the same parts.
        const ForEachBand backwardsOnThreads = [](int count, const std::function<void(int)>& body) {
            std::vector<std::thread> threads;
            for (int index = count - 1; index >= 0; --index) threads.emplace_back(body, index);
            // All threads are joined before returning: the caller goes on to use what the bands
            // found, and destroying a std::thread that is still joinable ends the program.
            for (std::thread& thread : threads) thread.join();
        };
        for (const Row& row : rows) {
            const std::vector<QRect> parts = pictureCoverage(row.picture);
            // The result must be equal including the order of the parts, so it may not depend on
            // which band finishes first.
            QVERIFY2(pictureCoverage(row.picture, 8, 16, backwardsOnThreads) == parts, row.name);
            if (row.parts >= 0) QVERIFY2(int(parts.size()) == row.parts, row.name);
            const int width = row.picture.width();
            // Marks the pixels covered so far, row after row. It holds char and not bool because a
            // vector of bool cannot give out the plain reference that the lambda below returns.
            std::vector<char> drawn(std::size_t(width) * std::size_t(row.picture.height()), 0);
            const auto at = [&](QPoint point) -> char& { return drawn[std::size_t(point.y() * width + point.x())]; };
            long long area = 0;
            for (const QRect& part : parts) {
                // This has to come before the marking: a part reaching outside the picture would
                // index past the end of the vector, and a failed check leaves the test at once.
                QVERIFY2(row.picture.rect().contains(part), row.name);
                // Widened before multiplying, so the product is not computed in int.
                area += qlonglong(part.width()) * part.height();
                // The bottom and right of a QRect are its last row and column, not one past them,
                // hence the "less or equal" here and in the loop inside.
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    for (int x = part.left(); x <= part.right(); ++x) {
                        QVERIFY2(!at({x, y}), row.name); // drawn once only
                        at({x, y}) = 1;
                    }
                }
            }
            const QRect inside = row.picture.rect();
            for (int y = 0; y < row.picture.height(); ++y) {
                for (int x = 0; x < row.picture.width(); ++x) {
                    // Any pixel that is not fully empty counts, however faint, since leaving out
                    // even a weak edge would change what is drawn.
                    if (row.picture.pixel(x, y) == 0) continue;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const QPoint near(x + dx, y + dy);
                            // Neighbours beyond the picture's edge are not asked for: for the dot
                            // at (39, 39) of a 40 by 40 picture, four of the nine spots remain.
                            // The bounds are tested first, so the lookup stays inside the vector.
                            if (inside.contains(near) && !at(near)) {
                                QFAIL(qPrintable(QStringLiteral("%1: (%2, %3) left out")
                                                     .arg(QLatin1String(row.name)).arg(near.x()).arg(near.y())));
                            }
                        }
                    }
                }
            }
            // Because no pixel is covered twice, the summed area is the true share of the picture.
            // For the row without dots both the share and its limit are 0.
            const double share = double(area) / (double(row.picture.width()) * row.picture.height());
            QVERIFY2(share <= row.mostOfTheArea, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(row.name)).arg(share)));
        }
    }

    // A shadow drawn in its parts shows what its whole picture would, over
    // a surface that shows through it; one that casts nothing shows nothing.
    void aShadowShowsItsWholePicture() {
        // These values have to be the ones KorvelFlat.shadow(false, true) gives in the QML below,
        // because this picture is the reference for that item.
        const SoftShadow shadow{{0.04, 2, 1}, {0.09, 32, 12}};
        const double margin = SoftShadowOnly::margin(shadow);
        const QImage picture = SoftShadowOnly::render(QSizeF(300, 60), 12, shadow, margin, 1);
        const QString file = folder_.filePath("whole-shadow.png");
        QVERIFY(picture.save(file));
        // The shape is 300 by 60 with its corner at (40, 40), and the item that draws the shadow
        // reaches out by the margin on every side. So it starts at 40 - margin and is larger by
        // twice the margin each way; the reference image gets the same place, which keeps it at
        // its own size, unscaled.
        const QByteArray place = "x: " + QByteArray::number(40 - margin) + "; y: " + QByteArray::number(40 - margin) +
                                 "; width: " + QByteArray::number(300 + 2 * margin) +
                                 "; height: " + QByteArray::number(60 + 2 * margin);
        const QByteArray backdrop = "Rectangle { anchors.fill: parent; color: '#c8d2dc' }";
        Shown parts = show("Item { width: 600; height: 300; " + backdrop +
                               " SoftShadowOnly { " + place + "; cornerRadius: 12; shadow: KorvelFlat.shadow(false, true) } }",
                           QSize(600, 300));
        // The reference is the whole picture saved as PNG, which loses nothing, shown by a plain
        // Image in the same place over the same backdrop.
        Shown whole = show("Item { width: 600; height: 300; " + backdrop + " Image { " + place + "; source: '" +
                               QUrl::fromLocalFile(file).toString().toUtf8() + "' } }",
                           QSize(600, 300));
        Shown none = show("Item { width: 600; height: 300; " + backdrop +
                              " SoftShadowOnly { " + place + "; cornerRadius: 12; shadow: KorvelFlat.shadow(false, false) } }",
                          QSize(600, 300));
        Shown bare = show("Item { width: 600; height: 300; " + backdrop + " }", QSize(600, 300));
        QVERIFY(parts.root && whole.root && none.root && bare.root);
        const QImage expected = whole.window->grabWindow();
        // Makes sure there is a shadow to compare, as two pictures without one would be equal too.
        // The shape ends at y = 40 + 60 = 100, so (200, 110) lies 10 below its lower edge.
        QVERIFY(expected.pixel(200, 110) != bare.window->grabWindow().pixel(200, 110)); // the shadow below the shape
        QCOMPARE(parts.window->grabWindow(), expected);
        QCOMPARE(none.window->grabWindow(), bare.window->grabWindow());
    }

    // A shadow of a shape a window has shown a shadow of before is not
    // painted again (a scan's floating bar, made for every scan), nor are its
    // drawn parts looked for again, and it shows what painting it would have;
    // pictures of other shapes are painted, and the kept ones stay few.
    void aShadowOfAShapeShownBeforeIsNotPaintedAgain() {
        const QByteArray bar = "SoftShadowOnly { x: 20; y: 20; width: 300; height: 60; cornerRadius: 12;"
                               " shadow: KorvelFlat.shadow(false, true) }";
        Shown first = show("Item { " + bar + " }", QSize(340, 100));
        QVERIFY(first.root);
        // The pictures are kept for a window and not for an item, which is why they can outlive
        // the shadow item deleted below.
        const std::shared_ptr<SoftShadowPictures> pictures = SoftShadowPictures::of(*first.window);
        // Painting may happen a little after the window is exposed, so the count is waited for and
        // not read at once.
        QTRY_COMPARE(pictures->paints(), 1);
        const QImage before = first.window->grabWindow();
        QCOMPARE(pictures->coverages(), 1);
        // The same bar made again, as a screen made again makes it.
        auto* item = first.root->childItems().front();
        // Deleting the item takes it out of the scene, so the shadow seen afterwards can come from
        // the remade item alone.
        delete item;
        auto again = component(bar);
        std::unique_ptr<QQuickItem> remade(qobject_cast<QQuickItem*>(again->create()));
        QVERIFY(remade);
        remade->setParentItem(first.root.get());
        // The grab is repeated on each try until the remade item has been drawn. Its picture must
        // match before the counts are read, or they could be unchanged merely because nothing was
        // drawn yet.
        QTRY_COMPARE(first.window->grabWindow(), before);
        QCOMPARE(pictures->paints(), 1);
        QCOMPARE(pictures->coverages(), 1);
        // The size is part of what identifies a picture, so one unit more in width needs a new
        // painting and a new search for its parts.
        remade->setWidth(301);
        QTRY_COMPARE(pictures->paints(), 2);
        QTRY_COMPARE(pictures->coverages(), 2);

        // Pictures are kept up to a bound (here three of 8 MB), the one used longest ago going first.
        SoftShadowPictures kept;
        const auto picture = [&kept](int radius) {
            // The keys differ in the radius alone. Each picture takes 2048 * 1024 * 4 bytes, which
            // is 8 MB, so the bound is reached with few of them. The text stored in a picture
            // tells which key it was painted for, so that a wrong one handed back would be
            // noticed.
            return kept.picture(SoftShadowPictures::Key{QSizeF(2048, 1024), double(radius), {}, 0, 1}, [radius] {
                QImage painted(2048, 1024, QImage::Format_ARGB32_Premultiplied);
                painted.setText(QStringLiteral("radius"), QString::number(radius));
                return painted;
            });
        };
        // The first round paints three pictures and the second finds all of them kept, so the
        // count stays at 3.
        for (int radius : {1, 2, 3, 1, 2, 3}) {
            QCOMPARE(picture(radius).text(QStringLiteral("radius")), QString::number(radius));
        }
        QCOMPARE(kept.paints(), 3);
        // Asking for 1 again makes 2 the one used longest ago. Painting 4 then pushes out 2, while
        // 1 and 3 are still found: 4 paintings. Asking for 2 at the end has to paint it again, the
        // fifth. If the oldest painted went first, 1 would be lost instead.
        picture(1);
        picture(4); // 2 goes
        picture(1);
        picture(3);
        QCOMPARE(kept.paints(), 4);
        picture(2);
        QCOMPARE(kept.paints(), 5);
    }

    void writesPicturesOfTheAskedSize() {
        auto view = component("Rectangle { color: Korvel.colors.background }");
        // Neither folder exists yet, so the tool has to create the whole path before it can write.
        const QString folder = folder_.filePath("new/deeper");
        KorvelSnapshot::renderLightAndDark(*view, QStringLiteral("Plain"), folder, QStringLiteral("Plain"), 120, 80);
        const QImage light(folder + "/Plain-light.png");
        const QImage dark(folder + "/Plain-dark.png");
        QCOMPARE(light.size(), QSize(120, 80));
        QCOMPARE(dark.size(), QSize(120, 80));
        using Token = KorvelThemeColor::Token;
        // The view fills the picture with one colour, so the pixel in the middle tells which
        // appearance it was rendered in.
        QCOMPARE(light.pixelColor(60, 40), KorvelThemeColor::systemColor(Token::background, false, false));
        QCOMPARE(dark.pixelColor(60, 40), KorvelThemeColor::systemColor(Token::background, true, false));
    }

    void replacesAnExistingFile() {
        const QString path = folder_.filePath("replace/Same-light.png");
        QDir().mkpath(folder_.filePath("replace"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a picture");
        }
        auto view = component("Item { implicitWidth: 10; implicitHeight: 10 }");
        // The asked size of 64 by 48 must win over the view's implicit 10 by 10.
        QVERIFY(KorvelSnapshot::render(*view, path, false, QString(), 64, 48, 0.05));
        QCOMPARE(QImage(path).size(), QSize(64, 48));
    }

    void filteredNamesAreNotWritten() {
        QSettings().setValue(QStringLiteral("KorvelSnapshotsOnly"), QStringLiteral("Other"));
        auto view = component("Item {}");
        const QString path = folder_.filePath("filtered/Skipped-light.png");
        // The name judged by the filter can come just from the path here, as no other name is
        // passed. A name that is filtered out makes render return false and leaves no file behind.
        QVERIFY(!KorvelSnapshot::render(*view, path, false, QString(), 32, 32, 0.05));
        QVERIFY(!QFile::exists(path));
    }

    void themedRenderUsesTheThemeAndRestoresTheStoresTheme_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("seenID");
        QTest::addColumn<bool>("seenDark");
        QTest::newRow("dark-only theme") << "nord" << "nord" << true;
        QTest::newRow("light-only theme") << "paper" << "paper" << false;
        // An ID that no theme has falls back to the system theme in its light form.
        QTest::newRow("unknown theme") << "oceanic" << "system" << false;
    }

    void themedRenderUsesTheThemeAndRestoresTheStoresTheme() {
        QFETCH(QString, theme);
        // Graphite is none of the themes rendered in the rows, so a theme left behind by the
        // render would show in the check at the end.
        KorvelThemeStore::shared().setThemeID(QStringLiteral("graphite"));
        // Receives what the view sees while it is rendered. The view writes its theme on
        // completion, and the test reads it after the render, when the store has its own theme
        // back.
        QQmlPropertyMap probe;
        engine_.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);
        auto view = component(R"(
            Rectangle {
                color: Korvel.colors.background
                Component.onCompleted: { probe.themeID = Korvel.themeID; probe.dark = Korvel.dark }
            })");
        // A themed picture is saved under the plain name, without the "-light" or "-dark" that
        // renderLightAndDark adds.
        KorvelSnapshot::renderThemed(*view, QStringLiteral("Themed-") + theme, theme, folder_.path(),
                                     QString(), 50, 40);
        QTEST(probe.value("themeID").toString(), "seenID");
        QTEST(probe.value("dark").toBool(), "seenDark");
        const QImage picture(folder_.filePath("Themed-" + theme + ".png"));
        QCOMPARE(picture.size(), QSize(50, 40));
        QFETCH(QString, seenID);
        QFETCH(bool, seenDark);
        QCOMPARE(picture.pixelColor(25, 20),
                 KorvelThemeColor::resolve(KorvelThemeColor::Token::background, seenID, seenDark, false));
        QCOMPARE(currentTheme().id(), QStringLiteral("graphite"));
        KorvelThemeStore::shared().setThemeID(QStringLiteral("system"));
    }

    // Appearance pane

    void appearancePaneSetsTheStore() {
        KorvelThemeStore& store = KorvelThemeStore::shared();
        // Stored first so that it can be told later whether choosing a theme with a single
        // appearance overwrote the mode.
        store.setMode(KorvelAppearanceMode::light);
        Shown shown = show("KorvelAppearanceSettings { width: 600 }");
        QVERIFY(shown.root);
        // The window starts at 400 by 120, too narrow for a pane 600 wide. It has to hold the
        // whole pane, as a click outside the window would not reach a swatch.
        shown.window->resize(600, 320);
        auto* picker = findItem(shown.root.get(), "modePicker");
        auto* footer = findItem(shown.root.get(), "footer");
        QVERIFY(picker->isEnabled());
        QVERIFY(!footer->isVisible());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-nord")));
        QCOMPARE(store.themeID(), QStringLiteral("nord"));
        // Nord has one appearance, so there is no mode to pick: the picker is disabled and the
        // footer says why.
        QVERIFY(!picker->isEnabled());
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->property("text").toString(), QStringLiteral("Nord is a dark-only theme."));
        QVERIFY(findItem(shown.root.get(), "swatch-nord")->property("selected").toBool());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-paper")));
        QCOMPARE(footer->property("text").toString(), QStringLiteral("Paper is a light-only theme."));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-graphite")));
        QVERIFY(picker->isEnabled());
        QCOMPARE(picker->property("selection").toString(), QStringLiteral("light")); // the stored mode survived
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "segment-Dark")));
        QVERIFY(store.mode() == KorvelAppearanceMode::dark);
        // A stored ID that is unknown selects no swatch, not even the system one, and leaves the
        // picker usable.
        store.setThemeID(QStringLiteral("oceanic"));
        for (const char* id : {"system", "graphite", "nord"}) {
            QVERIFY(!findItem(shown.root.get(), QStringLiteral("swatch-") + id)->property("selected").toBool());
        }
        QVERIFY(picker->isEnabled());
        // The store is shared by the whole program, so it goes back to the system theme and mode
        // for the tests that follow.
        store.setThemeID(QStringLiteral("system"));
        store.setMode(KorvelAppearanceMode::system);
    }

    // Catalog

    void catalogSamplesBehave() {
        Shown shown = show("SoftGlassCatalog { width: 720; height: 940 }", QSize(720, 940));
        QVERIFY(shown.root);
        QQuickItem* root = shown.root.get();
        QCOMPARE(root->property("segment").toString(), QStringLiteral("Day"));
        QVERIFY(root->property("showsCard").toBool());

        // The cards appear one after another, 0.06 s apart.
        QCOMPARE(findItem(root, "cardAppear2")->property("delay").toDouble(), 0.12);
        QTRY_VERIFY(findItem(root, "cardAppear2")->property("shown").toBool());

        // Hide and show the popover-like panel; the section keeps its height.
        auto* toggle = findItem(root, "toggleButton");
        auto* popover = findItem(root, "popover");
        // The section is two levels above the popover. Its height is read before hiding, to be
        // compared once the popover is gone.
        const double sectionHeight = popover->parentItem()->parentItem()->height();
        QCOMPARE(sectionHeight, 110.0);
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(toggle));
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Show"));
        // Hiding is animated, so the popover stays visible for a while after the click although
        // the button's text has changed at once.
        QTRY_VERIFY(!popover->isVisible());
        QCOMPARE(popover->parentItem()->parentItem()->height(), sectionHeight);
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(toggle));
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Hide"));
        QTRY_COMPARE(popover->opacity(), 1.0);

        // The segmented sample follows the choice.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(root, "segment-Month")));
        QCOMPARE(root->property("segment").toString(), QStringLiteral("Month"));

        // The disabled button shows no hover and cannot be pressed.
        auto* disabled = findItem(root, "disabledButton");
        // The signal is named as text because the button is known here just as a QQuickItem, which
        // has no such signal to point to; it is looked up at run time.
        QSignalSpy clicked(disabled, SIGNAL(clicked()));
        QTest::mouseMove(shown.window.get(), centreOf(disabled));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(disabled));
        QVERIFY(!disabled->property("hovering").toBool());
        QCOMPARE(disabled->property("fillRole").toString(), QStringLiteral("rest"));
        QCOMPARE(disabled->opacity(), 0.45);
        QCOMPARE(clicked.count(), 0);

        // Submitting the dock's field does nothing and keeps the text.
        auto* dock = findItem(root, "dock");
        QQuickItem* field = qvariant_cast<QQuickItem*>(dock->property("field"));
        // The click gives the field the keyboard focus; without it the keys sent to the window
        // would not reach it.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(field));
        // The string_view ends before the literal's closing zero. Looping over the literal itself
        // would send that zero as one more key.
        for (char key : std::string_view("Lunch?")) QTest::keyClick(shown.window.get(), key);
        QTest::keyClick(shown.window.get(), Qt::Key_Return);
        QCOMPARE(dock->property("text").toString(), QStringLiteral("Lunch?"));
        QCOMPARE(root->property("note").toString(), QStringLiteral("Lunch?"));
    }

    void capsuleButtonHoversOnlyWhileEnabled() {
        Shown shown = show(R"(
            Row {
                SoftCapsuleButton { objectName: "on"; text: "Drop"; prominence: "secondary" }
                SoftCapsuleButton { objectName: "off"; text: "Off"; prominence: "secondary"; enabled: false }
            })");
        QVERIFY(shown.root);
        auto* on = findItem(shown.root.get(), "on");
        QTest::mouseMove(shown.window.get(), centreOf(on));
        // Hover arrives through the event loop, so it is waited for. A press is handled within the
        // call, so the role can be compared directly after it.
        QTRY_VERIFY(on->property("hovering").toBool());
        QCOMPARE(on->property("fillRole").toString(), QStringLiteral("hover"));
        QTest::mousePress(shown.window.get(), Qt::LeftButton, {}, centreOf(on));
        QCOMPARE(on->property("fillRole").toString(), QStringLiteral("pressed"));
        // Released before moving on, as a pressed button keeps hold of the pointer and the other
        // button would see no hover.
        QTest::mouseRelease(shown.window.get(), Qt::LeftButton, {}, centreOf(on));
        auto* off = findItem(shown.root.get(), "off");
        QTest::mouseMove(shown.window.get(), centreOf(off));
        // A check that something does not happen needs time for it to happen: waiting with
        // QTRY_VERIFY would succeed at once, before the move had been handled.
        QTest::qWait(20);
        QVERIFY(!off->property("hovering").toBool());
    }

    // Segmented control

    void segmentedSelectsWhatIsPressed() {
        // The control is the root here, so its properties are read from the root. Its handler
        // collects every report in "chosen" before it writes the period.
        Shown shown = show(R"(
            SoftSegmented { options: ["Day", "Week", "Month"]; property string period: "Day"; selection: period
                            property var chosen: []
                            onActivated: option => { chosen = chosen.concat([option]); period = option } })");
        QVERIFY(shown.root);
        auto* week = findItem(shown.root.get(), "segment-Week");
        auto* day = findItem(shown.root.get(), "segment-Day");
        QVERIFY(week && day);
        QVERIFY(day->property("selected").toBool());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        QCOMPARE(shown.root->property("selection").toString(), QStringLiteral("Week"));
        QVERIFY(week->property("selected").toBool());
        QVERIFY(!day->property("selected").toBool());
        // Pressing the selected segment changes nothing.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        // Two clicks were made on Week, but there is one report: a second one would have given the
        // list Week, Week.
        QCOMPARE(shown.root->property("chosen").toStringList(), QStringList{"Week"});
        QVERIFY(findItem(shown.root.get(), "pill")->isVisible());
    }

    void aSelectionThatIsNotAnOptionSelectsNothing() {
        // "List" is not among the options. That must not fall back to the first segment, and a
        // click has to lead out of this state.
        Shown shown = show(R"(
            SoftSegmented { options: ["Sunburst", "Treemap"]; property string mode: "List"; selection: mode
                            onActivated: option => mode = option })");
        QVERIFY(shown.root);
        auto* treemap = findItem(shown.root.get(), "segment-Treemap");
        QVERIFY(!treemap->property("selected").toBool());
        QVERIFY(!findItem(shown.root.get(), "segment-Sunburst")->property("selected").toBool());
        QVERIFY(!findItem(shown.root.get(), "pill")->isVisible());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(treemap));
        QCOMPARE(shown.root->property("selection").toString(), QStringLiteral("Treemap"));
        QVERIFY(findItem(shown.root.get(), "pill")->isVisible());
    }

    void segmentedShowsThePillAtFirstRender_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light, reduce motion") << false << true;
        QTest::newRow("dark, reduce motion") << true << true;
    }

    void segmentedShowsThePillAtFirstRender() {
        QFETCH(bool, dark);
        QFETCH(bool, reduceMotion);
        // The appearance and the motion setting are set on the rectangle around the control, so
        // they apply to this view without touching the shared store. The rectangle also paints the
        // background, which the unselected segment is compared against.
        Shown shown = show(QByteArray(R"(
            Rectangle {
                width: 400; height: 120
                color: Korvel.colors.background
                Korvel.dark: %dark
                Korvel.reduceMotion: %motion
                SoftSegmented { x: 20; y: 20; options: ["Day", "Week", "Month"]; selection: "Week" }
            })").replace("%dark", dark ? "true" : "false").replace("%motion", reduceMotion ? "true" : "false"));
        QVERIFY(shown.root);
        auto* week = findItem(shown.root.get(), "segment-Week");
        QVERIFY(week);
        QVERIFY(selectedSegmentShowsThePill(shown, "segment-Week", "segment-Day"));
        // With motion, the pill has to lie exactly on the selected segment from the first frame,
        // and not slide there from elsewhere. With reduced motion the pixels alone are checked.
        if (!reduceMotion) {
            auto* pill = findItem(shown.root.get(), "pill");
            QVERIFY(pill->isVisible());
            QCOMPARE(pill->mapToScene(QPointF(0, 0)), week->mapToScene(QPointF(0, 0)));
            QCOMPARE(pill->width(), week->width());
        }
    }

    void pickersShowThePillAtFirstRender() {
        KorvelThemeStore::shared().setMode(KorvelAppearanceMode::light);
        {
            Shown pane = show("KorvelAppearanceSettings { width: 600 }", QSize(600, 320));
            QVERIFY(pane.root);
            QVERIFY(selectedSegmentShowsThePill(pane, "segment-Light", "segment-Dark"));
        }
        KorvelThemeStore::shared().setMode(KorvelAppearanceMode::system);
        Shown catalog = show("SoftGlassCatalog { width: 720; height: 940 }", QSize(720, 940));
        QVERIFY(catalog.root);
        QVERIFY(selectedSegmentShowsThePill(catalog, "segment-Day", "segment-Week"));
    }

    void segmentedReportsTheChoiceAndTheOwnerWrites() {
        Shown shown = show(R"(
            Item {
                property string choice: "Day"
                property bool ownerWrites: false
                property var reported: []
                SoftSegmented {
                    objectName: "control"
                    options: ["Day", "Week", "Month"]
                    selection: parent.choice
                    onActivated: option => {
                        parent.reported = parent.reported.concat([option])
                        if (parent.ownerWrites) parent.choice = option
                    }
                }
            })");
        QVERIFY(shown.root);
        QQuickItem* root = shown.root.get();
        auto* control = findItem(root, "control");
        auto* week = findItem(root, "segment-Week");
        // The control reports the choice and leaves its selection to the owner.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        QCOMPARE(root->property("reported").toStringList(), QStringList{"Week"});
        QCOMPARE(control->property("selection").toString(), QStringLiteral("Day"));
        QVERIFY(!week->property("selected").toBool());
        // The owner writes its model; the control follows it, and keeps following.
        root->setProperty("ownerWrites", true);
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        QCOMPARE(root->property("choice").toString(), QStringLiteral("Week"));
        QCOMPARE(control->property("selection").toString(), QStringLiteral("Week"));
        // A change that comes from the owner and not from a click. Had the control assigned its
        // own selection on a click, that would have removed the binding and it would stay at Week
        // here.
        root->setProperty("choice", QStringLiteral("Month"));
        QCOMPARE(control->property("selection").toString(), QStringLiteral("Month"));
        QVERIFY(findItem(root, "segment-Month")->property("selected").toBool());
    }

    void appearancePickerFollowsTheStore() {
        KorvelThemeStore& store = KorvelThemeStore::shared();
        store.setMode(KorvelAppearanceMode::light);
        Shown shown = show("KorvelAppearanceSettings { width: 600 }", QSize(600, 320));
        QVERIFY(shown.root);
        auto* picker = findItem(shown.root.get(), "modePicker");
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "segment-Dark")));
        QVERIFY(store.mode() == KorvelAppearanceMode::dark);
        QCOMPARE(picker->property("selection").toString(), QStringLiteral("dark"));
        // The picker was clicked just before, so this also shows that the click did not cut its
        // link to the store.
        store.setMode(KorvelAppearanceMode::light); // from elsewhere: a menu, another window
        QCOMPARE(picker->property("selection").toString(), QStringLiteral("light"));
        QVERIFY(findItem(shown.root.get(), "segment-Light")->property("selected").toBool());
        QVERIFY(!findItem(shown.root.get(), "segment-Dark")->property("selected").toBool());
        store.setMode(KorvelAppearanceMode::system);
    }

    void appearanceSwatchesAre10ApartAndRows12() {
        Shown shown = show("KorvelAppearanceSettings { width: 600 }", QSize(600, 320));
        QVERIFY(shown.root);
        auto* first = findItem(shown.root.get(), "swatch-system");
        auto* beside = findItem(shown.root.get(), "swatch-graphite");
        auto* below = findItem(shown.root.get(), "swatch-midnight"); // the first of the second row
        QCOMPARE(beside->y(), first->y());
        // The gap is measured from the right edge of the first swatch to the left edge of the
        // next, so it holds for any swatch width. Below, the same is done from bottom to top edge.
        QCOMPARE(beside->x() - (first->x() + first->width()), 10.0);
        QCOMPARE(below->x(), first->x());
        QCOMPARE(below->y() - (first->y() + first->height()), 12.0);
    }

    void buttonsAnimateWithTheirPressAndHoverMotions() {
        // Icon button: fill from none to hover to pressed, glyph from 0.55 to
        // 0.88, scale to 0.97; secondary capsule: fill from rest to hover to pressed.
        Shown shown = show(R"(
            Row {
                spacing: 20
                SoftIconButton { objectName: "icon"; symbol: "gearshape"; label: "Settings"; showsHelp: false }
                SoftCapsuleButton { objectName: "drop"; text: "Drop"; prominence: "secondary" }
            })");
        QVERIFY(shown.root);
        auto* icon = findItem(shown.root.get(), "icon");
        auto* capsule = findItem(shown.root.get(), "drop");
        auto* iconFill = findItem(icon, "iconFill");
        auto* capsuleFill = findItem(capsule, "capsule");
        auto* glyph = qvariant_cast<QQuickItem*>(icon->property("contentItem"));
        // The fills fade by the alpha of their colour, not by the item's opacity, so this is where
        // their progress can be read.
        auto alpha = [](QQuickItem* item) { return item->property("color").value<QColor>().alphaF(); };
        const auto hover = SoftMotionCurve::easeOut(0.12);
        const auto press = SoftMotionCurve::easeOut(0.12);
        const auto release = SoftMotionCurve::springOf(SoftGlass::Motion::hover);
        const double restFill = SoftGlass::Palette::fill(SoftFillRole::rest, false, false).opacity;
        const double hoverFill = SoftGlass::Palette::fill(SoftFillRole::hover, false, false).opacity;
        const double pressedFill = SoftGlass::Palette::fill(SoftFillRole::pressed, false, false).opacity;
        // The tolerance is about one step of an 8-bit colour channel, 1 / 255 = 0.0039. The values
        // are printed on a mismatch, as QVERIFY alone would not show them.
        auto near = [](double actual, double expected) {
            const bool ok = std::abs(actual - expected) < 0.004;
            if (!ok) qWarning() << "got" << actual << "expected" << expected;
            return ok;
        };

        // Made after the window is on show, so showing it runs on the normal clock. Being declared
        // later, it is also uninstalled before the window is destroyed.
        SteppedClock clock;
        QTest::mouseMove(shown.window.get(), centreOf(icon));
        // Waiting here runs the event loop, but the stepped clock stands still, so the hover
        // animation has not moved when the stepping begins.
        QTRY_VERIFY(icon->property("hovering").toBool());
        SteppedClock::begin();
        // 60 ms is half of the 0.12 s motion, where a wrong curve or duration shows clearly. At
        // the end of the motion every curve would give the same value.
        clock.step(60);
        const double hovered = progressOf(hover, 0.06);
        QVERIFY(near(glyph->opacity(), 0.55 + (0.88 - 0.55) * hovered));
        QVERIFY(near(alpha(iconFill), hoverFill * hovered));
        // Together 360 ms, well past the 120 ms of the motion, so the final values must be reached
        // and held.
        clock.step(300);
        QVERIFY(near(glyph->opacity(), 0.88));
        QVERIFY(near(alpha(iconFill), hoverFill));

        QTest::mousePress(shown.window.get(), Qt::LeftButton, {}, centreOf(icon));
        SteppedClock::begin();
        clock.step(60);
        const double pressed = progressOf(press, 0.06);
        QVERIFY(near(alpha(iconFill), hoverFill + (pressedFill - hoverFill) * pressed));
        // The scale goes from 1 to 0.97, a way of 0.03, at the same progress as the fill.
        QVERIFY(near(icon->scale(), 1 - 0.03 * pressed));
        clock.step(300);
        QVERIFY(near(icon->scale(), 0.97));
        QTest::mouseRelease(shown.window.get(), Qt::LeftButton, {}, centreOf(icon));
        SteppedClock::begin();
        clock.step(60);
        const double released = progressOf(release, 0.06);
        // The pointer is still over the button, so the fill goes back from pressed to hover and
        // not to none, and it does so with the spring and not with the curve of the press.
        QVERIFY(near(alpha(iconFill), pressedFill - (pressedFill - hoverFill) * released));
        QVERIFY(near(icon->scale(), 0.97 + 0.03 * released));

        QVERIFY(near(alpha(capsuleFill), restFill));
        QTest::mouseMove(shown.window.get(), centreOf(capsule));
        QTRY_VERIFY(capsule->property("hovering").toBool());
        SteppedClock::begin();
        clock.step(60);
        // Unlike the icon's fill, this one starts from the rest fill and not from nothing. The
        // progress worked out above is used again, since the curve and the 60 ms are the same.
        QVERIFY(near(alpha(capsuleFill), restFill + (hoverFill - restFill) * hovered));
        clock.step(300);
        QTest::mousePress(shown.window.get(), Qt::LeftButton, {}, centreOf(capsule));
        SteppedClock::begin();
        clock.step(60);
        QVERIFY(near(alpha(capsuleFill), hoverFill + (pressedFill - hoverFill) * pressed));
        QTest::mouseRelease(shown.window.get(), Qt::LeftButton, {}, centreOf(capsule));
        clock.step(600);
    }

    void hoverFillOnlyOnUnselectedSegments() {
        Shown shown = show(R"(SoftSegmented { options: ["Day", "Week"]; selection: "Day" })");
        QVERIFY(shown.root);
        auto* day = findItem(shown.root.get(), "segment-Day");
        auto* week = findItem(shown.root.get(), "segment-Week");
        QTest::mouseMove(shown.window.get(), centreOf(week));
        QTRY_VERIFY(week->property("hoverFillShown").toBool());
        QTest::mouseMove(shown.window.get(), centreOf(day));
        // Waiting for the fill to leave Week shows that the move has been handled, so the check on
        // Day that follows is not made too early.
        QTRY_VERIFY(!week->property("hoverFillShown").toBool());
        QVERIFY(!day->property("hoverFillShown").toBool()); // the pointer is over it, but it is selected
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    // QSettings objects made without arguments, as in these tests, find their place by these two
    // names, so they are set before any test runs.
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationName(QStringLiteral("Dustmere"));
    KorvelSurfacesTest test;
    // The return value is the number of failed tests, so the program exits with 0 when everything
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelSurfaces.moc"

// The sweep celebration and the Collector fly-in in the real main window, on
// a clock the test steps, over a temporary home and a session bus of the
// test's own. After a window resize and a wider sidebar, Smart Scan's dots
// leave the button's centre and land 18 points below the middle of the
// tray's top edge; its sweep celebrates until 3.6 s and clears; the overlay
// takes no click; with reduce motion a still card and no dots, and no frame
// is asked for.
#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "cleaners/SmartScanModel.h"
#include "core/AnimationClock.h"
#include "core/CelebrationAnimation.h"
#include "core/CelebrationGeometry.h"
#include "core/FlyInAnimation.h"
#include "core/FlyInGeometry.h"
#include "shell/AppStartup.h"

#include "KorvelAppearance.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;

namespace {

// Points at the TestHome in main(), which outlives the test object. Window's constructor and
// writeCaches() dereference it, so it must be set before a test runs.
const test::TestHome* testHome = nullptr;

// Compares each axis on its own, so the tolerance is a square, not a circle: (0, 0) and (0.9, 0.9)
// are near at 1.0 although they lie about 1.27 apart.
bool near(QPointF a, QPointF b, double tolerance = 1.0) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

QString pointText(QPointF point) { return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y()); }

} // namespace

// The first test runs a real Smart Scan from click to cleared card; the second puts its fly-in and
// celebration straight into the model. Both step time only through the manual clock, while scans,
// moves and the tray's spring run in real time.
class OverlaysJourneyTest : public QObject {
    Q_OBJECT

    // The window with both overlays on the test's clock.
    struct Window {
        // Declared before the window so that it is destroyed after it: the overlays are given a
        // plain pointer to this clock.
        ManualAnimationClock clock;
        MainWindowFixture dustmere;
        // Both overlays belong to the window's item tree and stay null until launch() has found
        // them.
        QQuickItem* celebrationOverlay = nullptr;
        QQuickItem* flyInOverlay = nullptr;

        Window() : dustmere(*testHome, {}, [](DustmereApp::Options& options) { adjust(options); }) {}

        // Replaces Smart Scan's services so that it looks in the temporary home, sees no running
        // application and has no exceptions. What it finds then depends on the files of
        // writeCaches(), not on the machine running the test.
        static void adjust(DustmereApp::Options& options) {
            const fs::path home = testHome->home();
            RunningApps::Options appOptions;
            appOptions.procRoot = testHome->scratch() / "proc"; // nothing runs
            appOptions.applicationFolders = {};
            options.smartScanServices = SmartScanModel::Services{
                .locations = PlatformLocations::forHome(home.string()),
                .runningApps = RunningAppsService::over(RunningApps(appOptions), QDBusConnection::sessionBus(),
                                                        [](const std::vector<std::string>&) { return true; }),
                .exceptions = CacheExceptions::fromData("[]")};
        }

        // The overlays can be looked up only once the window is up, so the clock goes in last.
        // setProperty() returns false for a property the item doesn't declare, so a renamed
        // "clock" fails the launch instead of leaving an overlay on real time.
        [[nodiscard]] bool launch() {
            if (!dustmere.launch()) {
                return false;
            }
            celebrationOverlay = dustmere.item(QStringLiteral("celebrationOverlay"));
            flyInOverlay = dustmere.item(QStringLiteral("flyInOverlay"));
            if (!celebrationOverlay || !flyInOverlay) {
                return false;
            }
            // The cast makes the variant carry the base pointer type; without it, it would carry
            // ManualAnimationClock*.
            const QVariant manual = QVariant::fromValue(static_cast<AnimationClock*>(&clock));
            return celebrationOverlay->setProperty("clock", manual) && flyInOverlay->setProperty("clock", manual);
        }
        CelebrationAnimation* celebration() const {
            return celebrationOverlay->property("animation").value<CelebrationAnimation*>();
        }
        FlyInAnimation* flyIn() const { return flyInOverlay->property("animation").value<FlyInAnimation*>(); }
        // Whether the overlay's frame animation asks the display for frames.
        static bool asksForFrames(QQuickItem* overlay) {
            // Looks at direct children only and matches part of the class name, as the C++ class
            // of a QML type can carry a prefix or suffix.
            for (QObject* child : overlay->children()) {
                if (QByteArray(child->metaObject()->className()).contains("FrameAnimation")) {
                    return child->property("running").toBool();
                }
            }
            // Answering true makes the checks that no frame is asked for fail when the animation
            // can't be found, instead of passing by accident.
            qWarning("the overlay has no frame animation");
            return true;
        }
        // The scene centres of the drawn dots.
        std::vector<QPointF> drawnDots() const {
            std::vector<QPointF> centres;
            // The list follows the layer's child order, so index 0 is the first dot still drawn. A
            // layer that isn't found gives an empty list, just as landed dots do.
            QQuickItem* layer = findItem(flyInOverlay, QStringLiteral("flyInDots"));
            for (QQuickItem* dot : layer ? layer->childItems() : QList<QQuickItem*>()) {
                // isVisible() takes the parents into account too, so a hidden overlay has no drawn
                // dots.
                if (dot->isVisible() && dot->width() > 0) {
                    centres.push_back(dot->mapToScene(QPointF(dot->width() / 2, dot->height() / 2)));
                }
            }
            return centres;
        }
        QRectF trayInScene() {
            QQuickItem* tray = dustmere.item(QStringLiteral("collectorTray"));
            // Only the corner is mapped and the size is taken as it is, which holds as long as
            // nothing scales the tray.
            return QRectF(tray->mapToScene(QPointF(0, 0)), tray->size());
        }
    };

    // Starts from empty caches and an empty Trash, then writes three cache folders of 200'000,
    // 300'000 and 60'000 bytes. That gives the three dots of the fly-in and the 560'000 bytes the
    // celebration must at least report.
    static void writeCaches() {
        const fs::path caches = testHome->cacheHome();
        fs::remove_all(caches);
        fs::remove_all(testHome->dataHome() / "Trash");
        fs::create_directories(testHome->scratch() / "proc");
        test::writeSized(caches / "pip/http/a/1", 200'000);
        test::writeSized(caches / "thumbnails-x/large/a.png", 300'000);
        test::writeSized(caches / "old-tool/x", 60'000);
    }

    // Drags the split view's handle, right of the sidebar, to `x`.
    static void dragSidebarEdge(MainWindowFixture& dustmere, int x) {
        QQuickItem* sidebar = dustmere.item(QStringLiteral("sidebar"));
        const QPointF edge = sidebar->mapToScene(QPointF(sidebar->width(), sidebar->height() / 2));
        const QPoint from(static_cast<int>(edge.x()), static_cast<int>(edge.y()));
        QTest::mousePress(dustmere.window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the last step land exactly on x: from 240 to 300
            // the moves go to 255, 270, 285 and 300. Several moves let the handle see a drag
            // rather than one jump.
            QTest::mouseMove(dustmere.window(), QPoint(from.x() + (x - from.x()) * step / 4, from.y()));
        }
        QTest::mouseRelease(dustmere.window(), Qt::LeftButton, Qt::NoModifier, QPoint(x, from.y()));
    }

private slots:
    // Qt Test runs this before each test function. A warning from the QML files of either module
    // fails the test; other warnings do not.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/"))); }
    // Runs even after a failed check has left the test function early, so the override on the
    // shared appearance can't leak into the next test.
    void cleanup() { korvel::KorvelAppearance::shared().setReduceMotionOverride(std::nullopt); }

    void smartScanFliesFromTheButtonAndItsSweepCelebratesUntilItClears() {
        writeCaches();
        // Set explicitly and before the window exists, so a desktop that asks for reduced motion
        // can't hide the dots.
        korvel::KorvelAppearance::shared().setReduceMotionOverride(false);
        Window w;
        QVERIFY(w.launch());
        MainWindowFixture& dustmere = w.dustmere;
        QQuickWindow* window = dustmere.window();

        // The button and the tray move: a larger window, a wider sidebar.
        QQuickItem* button = dustmere.item(QStringLiteral("smartScan"));
        // Kept to prove that the button really moves. If it stayed put, the later check of the
        // start point could pass with a stale position.
        const QPointF centreBefore = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        window->resize(1360, 880);
        QVERIFY(dustmere.drawn());
        dragSidebarEdge(dustmere, 300);
        QVERIFY(dustmere.drawn());
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // The wider sidebar has to push the button right by more than 20 points, well above the
        // tolerances used for the dots.
        QVERIFY2(centre.x() > centreBefore.x() + 20, qPrintable(pointText(centreBefore) + pointText(centre)));
        const QRectF tray = w.trayInScene();
        QCOMPARE(dustmere.model().collectorFrame(), tray);

        // Pressed: the dots leave the button's centre one after another.
        SmartScanModel& smart = dustmere.app().smartScan();
        dustmere.click(button);
        // The scan works on real files in real time, hence the long limit. The manual clock stands
        // still meanwhile, so the animation can't run ahead.
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().flyIns().empty(), 20'000);
        QCOMPARE(dustmere.model().flyIns().front().count, 3);
        QVERIFY(near(dustmere.model().flyIns().front().start, centre));
        QVERIFY(w.flyIn()->shown());
        QVERIFY(Window::asksForFrames(w.flyInOverlay));
        // At 0.01 s a single dot is out and has hardly left the centre, which is why 2 points of
        // tolerance are enough.
        w.clock.advance(0.01);
        QVERIFY(dustmere.drawn());
        std::vector<QPointF> dots = w.drawnDots();
        QCOMPARE(dots.size(), size_t{1});
        QVERIFY2(near(dots[0], centre, 2), qPrintable(pointText(dots[0]) + " from " + pointText(centre)));
        // 0.01 + 0.39 puts the clock at 0.40 s, with the dots in mid-flight for the picture.
        w.clock.advance(0.39);
        QVERIFY(dustmere.drawn());
        test::shootWindow(window, QStringLiteral("overlays-fly-in"));

        // ...and land 18 points below the middle of the tray's top edge,
        // where the tray is now that it has grown to hold them.
        QTest::qWait(1000); // the tray's spring, on the real clock
        QCOMPARE(dustmere.model().collectorFrame(), w.trayInScene());
        // Worked out after the tray has settled: its frame grew during the flight, and the dots
        // must land where it is now.
        const QPointF end(dustmere.model().collectorFrame().center().x(), dustmere.model().collectorFrame().top() + 18);
        w.clock.advance(0.349); // 0.749 s: dot 0 lands at 0.75 s
        QVERIFY(dustmere.drawn());
        dots = w.drawnDots();
        QVERIFY(!dots.empty());
        QVERIFY2(near(dots[0], end, 2), qPrintable(pointText(dots[0]) + " to " + pointText(end)));
        // 0.749 + 0.25 = 0.999 s, past the last landing. The dots are gone and no frame is asked
        // for, but the fly-in stays in the model until a later step.
        w.clock.advance(0.25); // the last of three lands at 0.85 s
        QVERIFY(w.drawnDots().empty());
        QVERIFY(!Window::asksForFrames(w.flyInOverlay));
        QVERIFY(!dustmere.model().flyIns().empty());
        w.clock.advance(0.31); // 1.31 s
        QVERIFY(dustmere.model().flyIns().empty());
        QVERIFY(!w.flyInOverlay->isVisible());

        // The sweep celebrates.
        QTRY_VERIFY_WITH_TIMEOUT(smart.showsConfirm(), 20'000);
        QQuickItem* move = nullptr;
        // The lookup is part of the retried condition because the button may not exist or be
        // enabled yet when the confirmation first shows.
        QTRY_VERIFY((move = dustmere.item(QStringLiteral("smartScanMove"))) && move->isEnabled());
        QVERIFY(dustmere.drawn());
        dustmere.click(move);
        QTRY_VERIFY_WITH_TIMEOUT(dustmere.model().celebration().has_value(), 20'000);
        QVERIFY(!fs::exists(testHome->cacheHome() / "pip"));
        // Kept to show further down that the click on the sidebar neither replaced nor ended this
        // celebration.
        const QString id = dustmere.model().celebration()->idText();
        CelebrationAnimation* celebration = w.celebration();
        QVERIFY(w.celebrationOverlay->isVisible());
        QCOMPARE(celebration->freed(), dustmere.model().celebration()->freed);
        // 200'000 + 300'000 + 60'000 bytes were written. It is a lower bound because files take
        // whole blocks on disk.
        QVERIFY(celebration->freed() >= 560'000);
        QVERIFY(Window::asksForFrames(w.celebrationOverlay));
        // The celebration counts from its own start, so this is its 1.0 s mark although the clock
        // has already run through the fly-in.
        w.clock.advance(1.0);
        QVERIFY(dustmere.drawn());
        QVERIFY(celebration->sweeping());
        QVERIFY(!celebration->dust().empty());
        test::shootWindow(window, QStringLiteral("overlays-celebration-sweeping"));

        // The overlay takes no click: the sidebar row under it does.
        QQuickItem* largeFiles =
            dustmere.item(QStringLiteral("section-%1").arg(static_cast<int>(AppModel::Section::largeFiles)));
        QVERIFY(largeFiles);
        // Proves that the overlay really covers the row; otherwise the click would reach the row
        // whatever the overlay did.
        QVERIFY(w.celebrationOverlay->contains(w.celebrationOverlay->mapFromScene(MainWindowFixture::centerOf(largeFiles))));
        dustmere.click(largeFiles);
        QTRY_COMPARE(dustmere.model().section(), AppModel::Section::largeFiles);
        QCOMPARE(dustmere.model().celebration()->idText(), id);

        // Still from 1.6 s to 3.1 s: no frame asked for.
        w.clock.advance(1.0);
        QVERIFY(dustmere.drawn());
        QVERIFY(!Window::asksForFrames(w.celebrationOverlay));
        QVERIFY(celebration->dust().empty());
        test::shootWindow(window, QStringLiteral("overlays-celebration-card"));
        w.clock.advance(1.3); // 3.3 s: fading
        QVERIFY(Window::asksForFrames(w.celebrationOverlay));
        QVERIFY(celebration->fade() < 1);
        // 3.3 + 0.29 = 3.59 s is just short of the end and the next step just past it. Nothing is
        // drawn in between, so the clock step alone has to clear the model.
        w.clock.advance(0.29);
        QVERIFY(dustmere.model().celebration().has_value());
        w.clock.advance(0.02); // 3.61 s
        QVERIFY(!dustmere.model().celebration().has_value());
        QVERIFY(!w.celebrationOverlay->isVisible());
        QVERIFY(!Window::asksForFrames(w.celebrationOverlay));
    }

    void reduceMotionDrawsAStillCardAndNoDots() {
        korvel::KorvelAppearance::shared().setReduceMotionOverride(true);
        Window w;
        QVERIFY(w.launch());
        MainWindowFixture& dustmere = w.dustmere;

        // Both are put into the model directly, without a scan, so the amount and the counts are
        // fixed.
        FlyIn flyIn;
        flyIn.start = QPointF(120, 40);
        flyIn.count = 12;
        dustmere.model().appendFlyIn(flyIn);
        Celebration celebration;
        celebration.freed = 3'200'000'000;
        celebration.count = 4;
        dustmere.model().setCelebration(celebration);
        QVERIFY(dustmere.drawn());

        CelebrationAnimation* animation = w.celebration();
        QVERIFY(w.celebrationOverlay->isVisible());
        QVERIFY(!w.flyInOverlay->isVisible());
        // Counted after the first drawing, so the comparison below covers only the clock steps.
        const int framesBefore = animation->framesDrawn();
        for (double t : {0.1, 0.5, 1.0, 2.0}) {
            // advance() takes a step, not a time, so the difference is passed: 0.1, 0.4, 0.5 and
            // 1.0 bring the clock to 0.1, 0.5, 1.0 and 2.0 s.
            w.clock.advance(t - w.clock.seconds());
            QVERIFY(dustmere.drawn());
            QVERIFY(!Window::asksForFrames(w.celebrationOverlay));
            QVERIFY(!Window::asksForFrames(w.flyInOverlay));
            QVERIFY(!animation->sweeping());
            // The card has its final size, opacity and amount at every step, with no growing,
            // fading or counting up.
            QCOMPARE(animation->cardScale(), 1.0);
            QCOMPARE(animation->fade(), 1.0);
            QCOMPARE(animation->amount(), celebration.freed);
            QVERIFY(w.drawnDots().empty());
        }
        QCOMPARE(animation->framesDrawn(), framesBefore);
        test::shootWindow(dustmere.window(), QStringLiteral("overlays-reduce-motion"));
        QCOMPARE(dustmere.model().flyIns().size(), size_t{1}); // kept for when motion is allowed

        // It still clears, at 3.6 s.
        w.clock.advance(1.61);
        QVERIFY(!dustmere.model().celebration().has_value());
        QCOMPARE(dustmere.model().flyIns().size(), size_t{1});
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    // home is the first local and therefore destroyed last, so the pointer stays valid while the
    // application and the test exist.
    testHome = &home;
    test::PrivateSessionBus bus; // before anything connects to a bus
    QGuiApplication application(argc, argv);
    configureApplication(application);
    OverlaysJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OverlaysJourney.moc"

// Journeys through the Collector's screens on a fixture tree with a Trash of
// the test's own: files dropped on the tray are swept, the outcome banner
// says so and goes away after its countdown unless looked at, its log lists
// them, Undo brings them back, and the History settings section shows and
// clears the log. And the Empty Trash confirmation of two Trash folders,
// which never deletes an item that took a measured item's name.
#include "AppTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CleanupHistoryModel.h"
#include "collector/CollectorTrayModel.h"
#include "collector/EmptyTrashConfirmationModel.h"
#include "collector/OutcomeBannerModel.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/Paths.h"

#include "SoftMotion.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace dustmere;
using dustmere::test::findItem;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Both folders stay empty until main has set up its TestHome, so nothing may read them during
// static initialisation. A Fixture makes its own folder below scratchFolder.
fs::path scratchFolder;
fs::path homeFolder;

// Looks at the entry itself and does not follow it, so a symbolic link whose target is gone still
// counts as present.
bool present(const fs::path& path) { return fs::symlink_status(path).type() != fs::file_type::not_found; }

// The banner's seconds, ticked by the test.
class ManualClock final : public CountdownClock {
public:
    // The pointer leads to the Fixture's tick, which the clock does not own. That variable has to
    // outlive the clock, because both start() and stop() write to it.
    explicit ManualClock(std::function<void()>* tick) : tick_(tick) {}
    // A second start replaces the function of the first, so at most one countdown can be driven at
    // a time.
    void start(std::function<void()> tick) override { *tick_ = std::move(tick); }
    // Clearing the function ends the loop in ticks() and lets a test read a stopped countdown as
    // an empty tick.
    void stop() override { *tick_ = nullptr; }

private:
    std::function<void()>* tick_;
};

// Puts a file into a Trash folder as the desktop does: the item and its info.
void trashFile(const fs::path& trash, const std::string& name, size_t bytes) {
    test::writeSized(trash / "files" / name, bytes);
    // The info file carries the item's whole name plus the suffix: files/a.txt goes with
    // info/a.txt.trashinfo. The pair must agree for the item to count as properly trashed.
    test::writeFile(trash / "info" / (name + ".trashinfo"),
                    "[Trash Info]\nPath=/somewhere/" + name + "\nDeletionDate=2025-03-01T10:00:00\n");
}

// An item by name among the object's children and, for list delegates,
// which are no QObject children of their view, among the items it shows.

QQuickItem* child(QObject* root, const char* name) {
    // A missing name ends the whole test program through qFatal instead of failing one test. In
    // return the result is never null, which is why callers use it without a check.
    QQuickItem* found = findItem(root, QString::fromLatin1(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}

// Emits the signal by name and sends no mouse event, so a hidden or disabled button would react as
// well. Where visibility or the enabled state matters, the tests check it separately.
void press(QObject* button) { QMetaObject::invokeMethod(button, "clicked"); }

} // namespace

// Qt Test runs the private slots one after the other in one process. Those that need screens build
// a Fixture of their own, so the Collector, log and Trash of one test do not reach the next.
class CollectorJourneyTest : public QObject {
    Q_OBJECT

    // The screens of this issue in one window, over one application model.
    struct Fixture {
        QTemporaryDir settingsFolder;
        fs::path root;
        fs::path items;
        fs::path trash;
        ExclusionStore exclusions{std::nullopt};
        std::unique_ptr<ScanHistoryModel> scans = std::make_unique<ScanHistoryModel>(std::nullopt);
        std::unique_ptr<CleanupHistoryModel> log;
        // Holds plain pointers to scans and log and is built with exclusions. It is declared after
        // all three, so that it is destroyed before them; keep that order when adding members.
        std::unique_ptr<AppModel> app;
        SmartScanModel smart{nullptr};
        // Declared after the models its QML uses and before the window, so the window goes first,
        // then the engine, then the models.
        QQmlEngine engine;
        std::unique_ptr<QObject> window;
        // Empty while no countdown runs. ManualClock fills and clears it from inside the window.
        std::function<void()> tick;

        // The adjust function sees the services after the defaults below are set and before
        // AppModel takes them over, so it can replace one of them, as the test with a second
        // volume does with mounts.
        explicit Fixture(const std::function<void(AppModelServices&)>& adjust = {}) {
            // Counts across all fixtures of the process, giving journey-1, journey-2 and so on.
            // Without it two tests would share one Trash and one history folder.
            static int counter = 0;
            root = scratchFolder / ("journey-" + std::to_string(++counter));
            items = root / "items";
            trash = root / "Trash";
            fs::create_directories(items);
            // The log is kept on disk in the fixture's own folder, so a test can open the same
            // folder with a second store and see what was really written.
            log = std::make_unique<CleanupHistoryModel>(CleanupHistoryStore((root / "history").string(), 90));
            AppModelServices services = test::trashTestServices(
                homeFolder.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
            // Moving and emptying are pointed at the same folder, so what a sweep puts away is
            // what a later emptying finds, and the desktop's real Trash is left alone.
            services.moveToTrash = test::gatedMove(trash.string(), test::CallGate());
            services.emptier = test::gatedEmptier(trash.string(), test::CallGate());
            services.emptySettleTime = std::chrono::milliseconds(0);
            services.cleanupHistory = log.get();
            // Does nothing on purpose: a link opened by the application must not start a program
            // on the desktop that runs the tests.
            services.openUrl = [](const QUrl&) {};
            if (adjust) {
                adjust(services);
            }
            // The services are moved away here, so every change to them has to come before this
            // line.
            app = std::make_unique<AppModel>(scans.get(), std::move(services));
            // The two models need each other: the application took the log's pointer through its
            // services, and the log can be attached only once the application exists.
            log->attach(app.get());
            log->setDayClock([] { return DayClock{std::chrono::system_clock::now(), {}}; });

            engine.addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(&engine);
            component.setData(R"(
import QtQuick
import QtQuick.Window
import Dustmere
Window {
    id: window
    required property var app
    required property var smart
    property bool showsHistory: false
    width: 1000; height: 760; visible: true
    CollectorView { objectName: "tray"; app: window.app; smart: window.smart; width: 230; y: 500 }
    OutcomeBanner { objectName: "banner"; app: window.app; width: 760; x: 240; y: 600 }
    EmptyTrashConfirmation { app: window.app }
    CleanupHistorySettingsView {
        objectName: "historySection"
        visible: window.showsHistory
        history: window.app.cleanupLog
        x: 240; width: 600; height: 500
    }
})",
                              QUrl(QStringLiteral("qrc:/test/Journey.qml")));
            // The window declares app and smart as required properties, so they have to be handed
            // over at creation; setting them afterwards would be too late and creation would fail.
            window.reset(component.createWithInitialProperties(
                {{QStringLiteral("app"), QVariant::fromValue(app.get())},
                 {QStringLiteral("smart"), QVariant::fromValue(&smart)}}));
            // QVERIFY would only leave the constructor, so the QML errors are printed and window
            // stays null. That is why a test checks f.window before it touches anything else.
            if (!window) {
                qWarning("%s", qPrintable(component.errorString()));
                return;
            }
            // Swapped in before a test sets an outcome, so from the first second on the countdown
            // moves by ticks() and not by real time.
            banner()->setClock(std::make_unique<ManualClock>(&tick));
        }
        // tick is the last member and would be destroyed before the window. Closing the window
        // here first means that a clock stopped on the way out still writes to a living variable.
        ~Fixture() { window.reset(); }

        QQuickItem* bannerView() const { return child(window.get(), "banner"); }
        // The model belongs to the banner view, so the pointer is good only as long as the window
        // lives.
        OutcomeBannerModel* banner() const {
            return child(window.get(), "banner")->property("banner").value<OutcomeBannerModel*>();
        }
        CollectorTrayModel* tray() const {
            return child(window.get(), "tray")->property("tray").value<CollectorTrayModel*>();
        }
        // Popups are QObjects but no QQuickItems, so child() cannot return them. Unlike child(),
        // this gives null for an unknown name.
        QObject* popup(const char* name) const { return window->findChild<QObject*>(QString::fromLatin1(name)); }
        // The name may contain a folder, as in sub/c.txt. The returned path is the form in which
        // the tests compare and drop the item.
        std::string makeItem(const std::string& name, size_t bytes) const {
            test::writeSized(items / name, bytes);
            return (items / name).string();
        }
        // Waits for both flags, because the Trash may still be measured when the move or deletion
        // itself is over. Events are handled meanwhile; after ten seconds the result is false.
        bool waitUntilIdle() const {
            return QTest::qWaitFor([&] { return !app->isTrashBusy() && !app->measuringTrash(); }, 10'000);
        }
        void ticks(int count) {
            // Ends early once the clock has stopped, so asking for more ticks than there are
            // seconds left calls no empty function. The copy below is needed because stop() clears
            // tick, which would destroy the function while it runs.
            for (int i = 0; i < count && tick; ++i) {
                const std::function<void()> current = tick; // a tick may stop the clock
                current();
            }
        }
    };

private slots:
    // Fixes the number format before any size is written, so the texts do not depend on the
    // language of the machine.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void sweepViewLogUndoAndHistory() {
        // One fixture carries the whole journey, and the steps build on each other: Undo needs the
        // outcome still on show, so the countdown must not run out before it.
        Fixture f;
        QVERIFY(f.window);
        const std::string a = f.makeItem("a.txt", 5000);
        const std::string b = f.makeItem("b.txt", 7000);
        const std::string c = f.makeItem("sub/c.txt", 9000);

        // Dropped on the tray from a file manager, then swept.
        QVERIFY(f.tray()->drop({fileUrl(a), fileUrl(b), fileUrl(c)}));
        // The drop only reports that it was accepted; the entries arrive later, so the count is
        // polled.
        QVERIFY(QTest::qWaitFor([&] { return f.app->collectorCount() == 3; }, 10'000));
        press(child(child(f.window.get(), "tray"), "sweep"));
        // The sweep button merely asks. Nothing is moved until the pending request is confirmed,
        // which the next line does in place of the user.
        QVERIFY(f.app->hasPendingTrash());
        f.app->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(!present(a) && !present(b) && !present(c));
        QVERIFY(present(f.trash / "files/a.txt"));
        QCOMPARE(f.app->collectorCount(), 0);

        // The banner reads what was done and counts down from ten.
        OutcomeBannerModel* banner = f.banner();
        QVERIFY(banner->shown());
        // The amount is taken from the outcome rather than from 5000 + 7000 + 9000, so the check
        // is about the sentence and not about how sizes on disk are counted.
        const QString expected = QStringLiteral("Moved 3 items to the Trash · %1 will be freed when you empty it")
                                     .arg(QString::fromStdString(ByteSize::string(f.app->lastOutcome()->freed)));
        QCOMPARE(child(f.bannerView(), "summary")->property("text").toString(), expected);
        QTRY_VERIFY(child(f.bannerView(), "undo")->isVisible()); // once it has faded in
        QVERIFY(child(f.bannerView(), "viewLog")->isVisible());
        QCOMPARE(banner->secondsLeft(), 10);
        // Seconds under the pointer do not count.
        banner->setHovering(true);
        f.ticks(3);
        QCOMPARE(banner->secondsLeft(), 10);
        banner->setHovering(false);
        // Nine of ten seconds pass, which leaves the banner one tick from closing. That makes the
        // later check on the open log a sharp one.
        f.ticks(9);
        QCOMPARE(banner->secondsLeft(), 1);
        QVERIFY(banner->shown());

        // "View Log" lists the three items; the countdown waits meanwhile.
        press(child(f.bannerView(), "viewLog"));
        // The log is fetched in the background; presentedLog() may be read only after this wait
        // has succeeded.
        QVERIFY(QTest::qWaitFor([&] { return f.log->hasPresentedLog(); }, 5000));
        QCOMPARE(f.log->presentedLog()->entries.size(), size_t{3});
        QVERIFY(QTest::qWaitFor([&] { return f.popup("logSheet")->property("opened").toBool(); }, 2000));
        auto* entries = f.popup("logSheet")->findChild<QQuickItem*>(QStringLiteral("entries"));
        QVERIFY(entries);
        QCOMPARE(entries->property("count").toInt(), 3);
        // With one second left, a single counted tick would take the banner away. Five without
        // effect show that the open log holds the countdown.
        f.ticks(5);
        QCOMPARE(banner->secondsLeft(), 1);
        QMetaObject::invokeMethod(f.popup("logSheet"), "close");
        // Closing the sheet takes a moment, and the model keeps the presented log until it is
        // done.
        QVERIFY(QTest::qWaitFor([&] { return !f.log->hasPresentedLog(); }, 2000));

        // The History section: today, with the lifetime total.
        f.window->setProperty("showsHistory", true);
        QVERIFY(QTest::qWaitFor([&] { return f.log->hasLoaded(); }, 5000));
        QObject* section = child(f.window.get(), "historySection");
        QCOMPARE(f.log->rows()->rowCount(), 1);
        QCOMPARE(f.log->rows()->allRows().front().dayTitle, QStringLiteral("Today"));
        // The model can have its row before the list has built a delegate for it, so the item is
        // waited for and not looked up at once.
        QVERIFY(QTest::qWaitFor([&] { return section->findChild<QQuickItem*>(QStringLiteral("dayTitle")); }, 2000));
        QCOMPARE(section->findChild<QQuickItem*>(QStringLiteral("dayTitle"))->property("text").toString(),
                 QStringLiteral("Today"));
        // Only the beginning is compared, since the words after "since" are not fixed by the
        // fixture.
        QVERIFY(child(section, "totals")->property("text").toString().startsWith(
            QString::fromStdString(ByteSize::string(f.app->lastOutcome()->freed)) +
            QStringLiteral(" moved to the Trash · since ")));
        QVERIFY(child(section, "putBack")->isVisible());
        f.window->setProperty("showsHistory", false);

        // Undo puts them back where they were.
        press(child(f.bannerView(), "undo"));
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(a) && present(b) && present(c));
        // The size shows that the swept file itself came back, and in its subfolder too.
        QCOMPARE(fs::file_size(c), uintmax_t{9000});
        QCOMPARE(child(f.bannerView(), "summary")->property("text").toString(), QStringLiteral("Put back 3 items"));
        // A new outcome counts from ten again, and goes away unattended.
        QCOMPARE(banner->secondsLeft(), 10);
        // Exactly as many ticks as seconds: the last one clears the outcome, which also hides the
        // banner.
        f.ticks(10);
        QVERIFY(!f.app->lastOutcome());
        QVERIFY(!banner->shown());

        // The log knows they came back; Clear History empties it.
        f.window->setProperty("showsHistory", true);
        // The row count comes first in the condition, so front() is never called on an empty list
        // while the log is still being read again.
        QVERIFY(QTest::qWaitFor(
            [&] { return f.log->rows()->rowCount() == 1 && !f.log->rows()->allRows().front().canPutBack; }, 5000));
        QCOMPARE(f.log->rows()->allRows().front().summary, QStringLiteral("Moved 3 items to the Trash · 3 put back"));
        // The row stays in the log although the total is back to nothing, because all three items
        // were put back.
        QCOMPARE(child(section, "totals")->property("text").toString(), QStringLiteral("Nothing cleaned yet"));
        QVERIFY(child(section, "clearHistory")->isEnabled());
        press(child(section, "clearHistory"));
        QVERIFY(QTest::qWaitFor([&] { return f.popup("clearConfirmation")->property("opened").toBool(); }, 2000));
        // Looked up inside this popup, because the Empty Trash dialog has a button named "confirm"
        // as well.
        press(f.popup("clearConfirmation")->findChild<QQuickItem*>(QStringLiteral("confirm")));
        QCOMPARE(f.log->recordCount(), 0);
        QVERIFY(child(section, "emptyState")->isVisible());
        QCOMPARE(child(section, "emptyNote")->property("text").toString(),
                 QStringLiteral("Sweeps and emptied Trash appear here."));
        QVERIFY(!child(section, "clearHistory")->isEnabled());
        // The count drops to zero at once while the store may still be writing. Reading the folder
        // with a second store before this wait could find the old records.
        f.log->waitForStore();
        QVERIFY(CleanupHistoryStore((f.root / "history").string(), 90).loadAll().empty());
    }

    // A banner with failures stays; one without a log offers no "View Log".
    void aBannerWithFailuresStays() {
        Fixture f;
        QVERIFY(f.window);
        TrashOutcome outcome;
        // Set by hand without sweeping anything, which keeps the test to what the banner makes of
        // an emptying that failed for one item.
        outcome.kind = TrashOutcome::Kind::emptied;
        outcome.failures = {QStringLiteral("a.txt: Permission denied")};
        f.app->setLastOutcome(outcome);
        // An empty tick means that no countdown is running, so the banner cannot go away by
        // itself.
        QVERIFY(!f.tick);
        QTRY_VERIFY(child(f.bannerView(), "failures")->isVisible());
        QCOMPARE(child(f.bannerView(), "failures")->property("text").toString(),
                 QStringLiteral("1 couldn't be deleted…"));
        // Checked only after the failures text is visible. Before the banner has faded in
        // everything in it is invisible, and these checks would pass without proving anything.
        QVERIFY(!child(f.bannerView(), "viewLog")->isVisible());
        QVERIFY(!child(f.bannerView(), "undo")->isVisible());
        QVERIFY(!child(f.bannerView(), "emptyTrash")->isVisible());
        press(child(f.bannerView(), "dismiss"));
        QVERIFY(!f.app->lastOutcome());
    }

    // The banner comes in on the design's appear spring, growing from 0.96;
    // the tray follows its entries on the quick spring.
    void theBannerAndTheTrayMoveOnTheDesignsSprings() {
        Fixture f;
        QVERIFY(f.window);
        // Two motions count as the same when their durations are equal and their curves agree at
        // four points between start and end. The ends are left out because easing curves usually
        // meet there whatever the spring.
        const auto sameMotion = [](const korvel::SoftAnimation& motion, korvel::SoftSpring spring) {
            const korvel::SoftAnimation expected =
                korvel::SoftAnimation::from(korvel::SoftMotionCurve::springOf(spring));
            if (motion.duration != expected.duration) {
                return false;
            }
            for (const double progress : {0.1, 0.3, 0.6, 0.9}) {
                if (!qFuzzyCompare(motion.easing.valueForProgress(progress),
                                   expected.easing.valueForProgress(progress))) {
                    return false;
                }
            }
            return true;
        };
        QObject* presence = f.bannerView()->findChild<QObject*>(QStringLiteral("presence"));
        QVERIFY(presence);
        TrashOutcome outcome;
        outcome.kind = TrashOutcome::Kind::swept;
        outcome.movedCount = 1;
        f.app->setLastOutcome(outcome);
        // Read directly after the outcome is set, before the event loop can advance the animation,
        // so this is the starting value.
        QCOMPARE(presence->property("scale").toDouble(), 0.96);
        QVERIFY(sameMotion(presence->property("motion").value<korvel::SoftAnimation>(), {0.4, 0.86}));
        QTRY_COMPARE(presence->property("scale").toDouble(), 1.0);

        auto* tray = child(f.window.get(), "tray")->findChild<QObject*>(QStringLiteral("traySpring"));
        QVERIFY(tray);
        // The tray offers duration and curve as two properties; they are put together here so that
        // the same comparison can be used.
        QVERIFY(sameMotion({tray->property("duration").toInt(), tray->property("easing").value<QEasingCurve>()},
                           {0.28, 0.72}));
    }

    // Two Trash folders hold items: the confirmation names each with its
    // share. What it deletes is what was measured: an item put back and
    // replaced by another of the same name meanwhile stays.
    void emptyTrashConfirmation() {
        // The folder's last part, Backup, is the name the dialog shows for the volume. On the
        // volume the user's Trash is named after the user id, following the freedesktop
        // convention.
        const fs::path volume = scratchFolder / "Backup";
        const fs::path volumeTrash = volume / (".Trash-" + std::to_string(::getuid()));
        trashFile(volumeTrash, "old.iso", 20'000);
        Fixture f([&](AppModelServices& services) {
            // Replaces the list of mounts with one made-up entry that points at the folder above,
            // so the test needs no second disk.
            services.mounts = [volume] {
                return std::vector<MountEntry>{{101, 0, volume.string(), "ext4", "/dev/sdz1"}};
            };
        });
        QVERIFY(f.window);
        trashFile(f.trash, "a.txt", 5000);
        trashFile(f.trash, "b.txt", 3000);

        f.app->requestEmptyTrash();
        // The Trash is measured first; the request becomes pending, and the dialog opens, only
        // when the figures are there.
        QVERIFY(QTest::qWaitFor([&] { return f.app->hasPendingEmptyTrash(); }, 5000));
        QObject* dialog = f.popup("emptyTrashConfirmation");
        QVERIFY(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 2000));
        // A copy, because the pending summary is gone as soon as the dialog is answered.
        const TrashSummary summary = *f.app->pendingEmptyTrash();
        const std::vector<TrashBinContents> bins = summary.nonEmptyBins();
        QCOMPARE(bins.size(), size_t{2});
        const QString title = QStringLiteral("Permanently delete 3 items (%1)?")
                                  .arg(QString::fromStdString(ByteSize::string(summary.totalSize())));
        const QString message = QStringLiteral("Home: %1 · Backup: %2\nThis can't be undone.")
                                    .arg(QString::fromStdString(ByteSize::string(bins[0].size)),
                                         QString::fromStdString(ByteSize::string(bins[1].size)));
        QCOMPARE(dialog->findChild<QQuickItem*>(QStringLiteral("title"))->property("text").toString(), title);
        QCOMPARE(dialog->findChild<QQuickItem*>(QStringLiteral("message"))->property("text").toString(), message);

        // Meanwhile a.txt is put back and another file is trashed under its name.
        test::writeSized(f.trash / "files/a.new", 5000);
        fs::rename(f.trash / "files/a.new", f.trash / "files/a.txt");
        press(dialog->findChild<QQuickItem*>(QStringLiteral("confirm")));
        // The question is settled at once, while the deletion goes on and reports through the
        // outcome awaited next.
        QVERIFY(!f.app->hasPendingEmptyTrash());
        QVERIFY(QTest::qWaitFor([&] { return f.app->lastOutcome().has_value(); }, 10'000));
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(f.trash / "files/a.txt"));
        QVERIFY(!present(f.trash / "files/b.txt"));
        QVERIFY(!present(volumeTrash / "files/old.iso"));
        QCOMPARE(f.app->lastOutcome()->failures,
                 QStringList{QStringLiteral("a.txt: changed since the Trash was measured")});
        // Three items were measured and one had changed, so two were deleted: b.txt and old.iso.
        // One refused item does not stop the others.
        QCOMPARE(f.app->lastOutcome()->movedCount, 2);

        // One Trash folder: no shares; Cancel drops the measurement.
        f.app->requestEmptyTrash();
        // This is a new measurement, which takes the replaced a.txt as it now is. Only the home
        // Trash still holds something, so the message has no line with shares.
        QVERIFY(QTest::qWaitFor([&] { return f.app->hasPendingEmptyTrash(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 2000));
        QCOMPARE(dialog->findChild<QQuickItem*>(QStringLiteral("message"))->property("text").toString(),
                 QStringLiteral("This can't be undone."));
        press(dialog->findChild<QQuickItem*>(QStringLiteral("cancel")));
        QVERIFY(QTest::qWaitFor([&] { return !f.app->hasPendingEmptyTrash(); }, 2000));
        QVERIFY(present(f.trash / "files/a.txt"));
    }

    // The home Trash that cannot be read is left out, and said so.
    void unreadableHomeTrashIsNoted() {
        TrashSummary summary;
        // The last argument marks the folder as one that could not be read. It has no items and no
        // size, so nothing but this flag can bring up the note.
        summary.bins.emplace_back(TrashBin{"/home/ann/.local/share/Trash", "Home", true, {}},
                                  std::vector<std::string>{}, 0, std::map<std::string, int64_t>{}, true);
        summary.bins.emplace_back(TrashBin{"/media/usb/.Trash-1000", "usb", false, "/media/usb"},
                                  std::vector<std::string>{"/media/usb/.Trash-1000/files/x"}, 2000,
                                  std::map<std::string, int64_t>{}, false);
        QCOMPARE(emptyTrashMessage(summary),
                 QStringLiteral("This can't be undone.\nYour home Trash isn't included: its folder can't be read."));
        // The unreadable folder adds nothing to the title: one item of 2000 bytes, with the
        // singular "item".
        QCOMPARE(emptyTrashTitle(summary),
                 QStringLiteral("Permanently delete 1 item (%1)?").arg(QString::fromStdString(ByteSize::string(2000))));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    // The tests build their paths from these two, so they are set before any test runs. home is
    // declared first and therefore outlives the application and the test object.
    scratchFolder = home.scratch();
    homeFolder = home.home();
    // Without a session bus no file manager can answer.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Windows and QML engines need the application object, so it is created before the test runs,
    // and after the environment has been changed.
    QGuiApplication application(argc, argv);
    CollectorJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CollectorJourney.moc"

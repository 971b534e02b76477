// Smart Scan through the real main window over a temporary home, on a
// session bus of the test's own: the sidebar's button measures, holds back
// the cache of a running application (found through its scope and desktop
// entry) and a folder that holds data, and asks once; one entry is left and
// one excluded for good through their rows' menus (the next run lists it
// ignored); Move to Trash sweeps the rest while another section shows, the
// desktop's own tool lists them in the Trash, the history says Smart Scan,
// and Undo puts every byte back. Quit & Clean whose sweep is refused opens
// the application it closed again.
#include "AppTestSupport.h"
#include "DiskUsage.h"
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "QuickCleanTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "TrashTestSupport.h"
#include "WindowShots.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "shell/AppStartup.h"

#include "apps/AppOwners.h"

#include "KorvelType.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <unistd.h>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::requiredItem;
using dustmere::test::shownItem;
using dustmere::test::MainWindowFixture;
using dustmere::test::contentsBelow;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;

void shoot(QQuickWindow* window, const char* stage) {
    QTest::mouseMove(window, QPoint(window->width() - 5, window->height() - 5));
    test::shootWindow(window, QStringLiteral("smart-scan-") + QLatin1String(stage));
}

// What the desktop's own tool lists in the test home's Trash: one line per
// item, its name in the Trash, a tab, where it came from.
QString trashListing() {
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("trash"), QStringLiteral("--list")});
    if (!gio.waitForFinished(30'000) || gio.exitCode() != 0) {
        qWarning() << "gio trash --list failed:" << gio.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(gio.readAllStandardOutput());
}

bool listedInTrash(const QString& listing, const fs::path& original) {
    return listing.contains(QLatin1Char('\t') + QString::fromStdString(original.string()) + QLatin1Char('\n'));
}

} // namespace

class SmartScanJourneyTest : public QObject {
    Q_OBJECT

    struct World {
        fs::path home = testHome->home();
        fs::path caches = testHome->cacheHome();
        fs::path trash = testHome->dataHome() / "Trash";
        test::RunningEditor editor{*testHome};
        test::CallGate gate;
        // Quit requests and their answers, which the test gives when it likes.
        std::shared_ptr<std::vector<std::vector<std::string>>> asked =
            std::make_shared<std::vector<std::vector<std::string>>>();
        std::shared_ptr<std::vector<std::function<void()>>> answers =
            std::make_shared<std::vector<std::function<void()>>>();
        std::shared_ptr<std::vector<std::vector<std::string>>> launched =
            std::make_shared<std::vector<std::vector<std::string>>>();

        World() {
            for (const fs::path& folder : {caches, home / ".npm", home / "Documents", trash}) {
                fs::remove_all(folder);
            }
            editor.start();
            test::writeFile(editor.applications / "org.example.Viewer.desktop",
                            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nIcon=image-x-generic\n");
        }

        void adjustServices(AppModelServices& services) const {
            services.moveToTrash = test::gatedMove(trash.string(), gate);
        }

        void adjust(DustmereApp::Options& options) const {
            // Started again, the editor runs again.
            RunningAppsService apps = RunningAppsService::over(
                RunningApps(editor.options()), QDBusConnection::sessionBus(),
                [launched = launched, editor = editor](const std::vector<std::string>& arguments) {
                    launched->push_back(arguments);
                    editor.start();
                    return true;
                });
            // Asked to quit, the editor closes; the answer waits for the test.
            apps.quit = [asked = asked, answers = answers, editor = editor](
                            const std::vector<std::string>& ids, std::chrono::milliseconds, QObject* context,
                            RunningAppsService::QuitDone done) {
                asked->push_back(ids);
                editor.stop();
                answers->push_back([context = QPointer<QObject>(context), done, entry = editor.entry()] {
                    if (context) {
                        done({{entry}, {}});
                    }
                });
            };
            SmartScanModel::Services services{.locations = PlatformLocations::forHome(home.string()),
                                              .runningApps = apps};
            services.owners = [applications = editor.applications] {
                return AppOwners::installed({applications}, "en_US");
            };
            options.smartScanServices = services;
        }
        void answerQuits() const {
            for (const std::function<void()>& answer : std::exchange(*answers, {})) {
                answer();
            }
        }
    };

    // Chooses an entry of a queued row's menu, as a right click opens it.
    static bool chooseFromRowMenu(test::MainWindowFixture& dustmere, const char* row, const char* choice) {
        QQuickItem* entry = shownItem(dustmere.root(), "smartScanEntry", "name", QString::fromLatin1(row));
        if (!entry) {
            qWarning("no row %s", row);
            return false;
        }
        dustmere.click(entry, Qt::RightButton);
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = shownItem(dustmere.root(), choice, "visible", true)); })) {
            qWarning("no menu entry %s", choice);
            return false;
        }
        if (!dustmere.drawn()) {
            return false;
        }
        dustmere.click(item);
        return true;
    }

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/"))); }

    void pressQueueLeaveIgnoreMoveAndUndo() {
        World world;
        test::writeSized(world.caches / "thumbnails-x/large/a.png", 300'000);
        test::writeSized(world.caches / "pip/http/a/1", 200'000);
        test::writeSized(world.caches / "org.example.Editor/cache.db", 120'000);
        test::writeSized(world.caches / "huggingface/hub/model.safetensors", 500'000);
        test::writeSized(world.caches / "old-tool/x", 60'000);
        test::writeSized(world.caches / "org.example.Viewer/thumbs/1", 40'000);
        test::writeSized(world.home / ".npm/_cacache/index-v5/00/e", 90'000);
        test::writeSized(world.home / ".npm/_cacache/content-v2/sha512/b", 140'000);
        test::writeSized(world.home / "Documents/other.bin", 1'000);
        const std::map<fs::path, std::string> before =
            contentsBelow({world.caches / "thumbnails-x", world.caches / "pip", world.caches / "org.example.Viewer",
                           world.home / ".npm"});

        MainWindowFixture dustmere(
            *testHome, [&](AppModelServices& services) { world.adjustServices(services); },
            [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        SmartScanModel& smart = dustmere.app().smartScan();
        dustmere.click(dustmere.item(QStringLiteral("smartScan")));
        QTRY_VERIFY_WITH_TIMEOUT(smart.showsConfirm(), 20'000);
        QTRY_VERIFY(dustmere.item(QStringLiteral("smartScanTotal")));
        QVERIFY(dustmere.drawn());

        // Six queued, the viewer's cache under its application's name, the
        // editor's held with its name, the model weights kept by the
        // exceptions the application ships.
        QStringList queuedNames;
        for (const QVariant& entry : smart.entries()) {
            queuedNames << entry.toMap().value(QStringLiteral("name")).toString();
        }
        queuedNames.sort();
        QCOMPARE(queuedNames,
                 (QStringList{"content-v2", "index-v5", "old-tool", "org.example.Viewer", "pip", "thumbnails-x"}));
        QCOMPARE(smart.holdBackSummary(), QStringLiteral("Editor is open · 1 held back · 1 kept (hold data)"));
        QTRY_COMPARE(qvariant_cast<QString>(dustmere.item(QStringLiteral("smartScanTotal"))->property("text")),
                     smart.queuedTotalText());
        QCOMPARE(smart.categories().size(), 2);
        // The npm entries regenerate, by the plan; the badges say so.
        QStringList badgeTexts;
        for (QQuickItem* badge : test::itemsNamed(dustmere.root(), QStringLiteral("entryBadge"))) {
            badgeTexts << badge->property("text").toString();
        }
        QCOMPARE(badgeTexts.size(), 6);
        QCOMPARE(badgeTexts.count(QStringLiteral("Regenerates")), 2);
        QVERIFY(requiredItem(dustmere.root(), "smartScanBroom")->isVisible());
        QQuickItem* viewer = shownItem(dustmere.root(), "entryOwner", "name", QStringLiteral("org.example.Viewer"));
        QVERIFY(viewer);
        QCOMPARE(viewer->property("ownerName").toString(), QStringLiteral("Viewer"));
        QCOMPARE(requiredItem(viewer, "ownerIcon")->property("iconName").toString(), QStringLiteral("image-x-generic"));
        QCOMPARE(requiredItem(shownItem(dustmere.root(), "entryOwner", "name", QStringLiteral("pip")), "ownerIcon")
                     ->property("iconName")
                     .toString(),
                 QStringLiteral("folder"));
        QVERIFY(requiredItem(dustmere.root(), "holdBackQuitAndClean")->isVisible());
        shoot(window, "sheet");

        // The line keeps its type style at its weight, and "Show" under the
        // pointer is underlined in it (a weight or an underline set on its
        // own replaced the style's whole font).
        const QFont lineStyle = korvel::KorvelType::specNamed(QStringLiteral("subheadline")).font(1);
        const QFont summaryFont = requiredItem(dustmere.root(), "holdBackSummary")->property("font").value<QFont>();
        QCOMPARE(summaryFont.pointSizeF(), lineStyle.pointSizeF());
        QCOMPARE(summaryFont.weight(), QFont::Medium);
        QQuickItem* show = requiredItem(dustmere.root(), "holdBackShow");
        QTest::mouseMove(window, show->mapToScene(QPointF(show->width() / 2, show->height() / 2)).toPoint());
        QTRY_VERIFY(show->property("hovered").toBool());
        const QFont showFont = qvariant_cast<QQuickItem*>(show->property("contentItem"))->property("font").value<QFont>();
        QVERIFY(showFont.underline());
        QCOMPARE(showFont.pointSizeF(), lineStyle.pointSizeF());
        QCOMPARE(showFont.weight(), QFont::Medium);
        test::shootWindow(window, QStringLiteral("smart-scan-show-hovered"));

        // Escape closes the details and leaves the sheet open.
        dustmere.click(requiredItem(dustmere.root(), "holdBackShow"));
        auto* details = dustmere.window()->findChild<QObject*>(QStringLiteral("holdBackDetails"));
        QVERIFY(details);
        QTRY_VERIFY(details->property("opened").toBool());
        QVERIFY(dustmere.drawn());
        shoot(window, "popover");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!details->property("visible").toBool());
        QVERIFY(dustmere.drawn());
        QVERIFY(smart.showsConfirm());
        QVERIFY(requiredItem(dustmere.root(), "smartScanMove")->isVisible());

        // Leave one for now, exclude one for good, through the rows' menus.
        QVERIFY(chooseFromRowMenu(dustmere, "pip", "leaveThisOne"));
        QTRY_COMPARE(smart.queuedCount(), 5);
        QVERIFY(chooseFromRowMenu(dustmere, "old-tool", "dontSuggestAgain"));
        QTRY_COMPARE(smart.queuedCount(), 4);
        QVERIFY(smart.showsConfirm());

        // Move while another section shows: the history still says Smart Scan.
        dustmere.model().setSection(AppModel::Section::largeFiles);
        QQuickItem* move = requiredItem(dustmere.root(), "smartScanMove");
        QVERIFY(move->isEnabled());
        dustmere.click(move);
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().isTrashBusy() && dustmere.model().lastOutcome(), 20'000);
        QVERIFY(!fs::exists(world.caches / "thumbnails-x"));
        QVERIFY(!fs::exists(world.home / ".npm/_cacache/index-v5"));
        QVERIFY(fs::exists(world.caches / "pip/http/a/1"));
        QVERIFY(fs::exists(world.caches / "old-tool/x"));
        QVERIFY(fs::exists(world.caches / "org.example.Editor/cache.db"));
        QVERIFY(fs::exists(world.caches / "huggingface/hub/model.safetensors"));
        const QString listing = trashListing();
        for (const fs::path& moved : {world.caches / "thumbnails-x", world.caches / "org.example.Viewer",
                                      world.home / ".npm/_cacache/index-v5",
                                      world.home / ".npm/_cacache/content-v2"}) {
            QVERIFY2(listedInTrash(listing, moved), qPrintable(listing));
        }
        QVERIFY(!listedInTrash(listing, world.caches / "pip"));
        QTRY_COMPARE(smart.phase(), SmartScanModel::Phase::Idle);

        dustmere.model().undoLastSweep();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(world.caches / "thumbnails-x/large/a.png") &&
                                     fs::exists(world.home / ".npm/_cacache/index-v5/00/e") &&
                                     fs::exists(world.home / ".npm/_cacache/content-v2/sha512/b"),
                                 20'000);
        QVERIFY(contentsBelow({world.caches / "thumbnails-x", world.caches / "pip", world.caches / "org.example.Viewer",
                               world.home / ".npm"}) == before);
        QVERIFY(!listedInTrash(trashListing(), world.caches / "thumbnails-x"));

        // The next run lists the excluded folder as ignored.
        dustmere.model().removeSmartScanItems();
        smart.startScan();
        QTRY_VERIFY_WITH_TIMEOUT(smart.phase() == SmartScanModel::Phase::Ready, 20'000);
        QCOMPARE(smart.ignored().size(), size_t{1});
        QCOMPARE(smart.ignored()[0].url, (world.caches / "old-tool").string());
        QCOMPARE(smart.holdBackSummary(),
                 QStringLiteral("Editor is open · 1 held back · 1 kept (hold data) · 1 ignored items hidden"));
        QVERIFY(dustmere.drawn());
        shoot(window, "three-segments");

        for (const QVariant& entry : smart.entries()) {
            smart.leave(entry.toMap().value(QStringLiteral("url")).toUrl());
        }
        QCOMPARE(smart.queuedCount(), 0);
        QVERIFY(!requiredItem(dustmere.root(), "smartScanMove")->isEnabled());
        QVERIFY(dustmere.drawn());
        shoot(window, "all-left");

        // Quit & Clean: the editor closes, but a move starts meanwhile and
        // the sweep is refused; the editor opens again and keeps its cache.
        QVERIFY(world.asked->empty());
        dustmere.click(requiredItem(dustmere.root(), "holdBackQuitAndClean"));
        QTRY_COMPARE(world.asked->size(), size_t{1});
        QVERIFY(!world.editor.isRunning());
        world.gate.holdAt(world.gate.calls() + 1);
        TrashRequest other;
        other.items.emplace_back((world.home / "Documents/other.bin").string(), 1'000);
        QVERIFY(dustmere.model().trashWithoutConfirmation(std::move(other)));
        QTRY_VERIFY(world.gate.isHolding());
        world.answerQuits();
        QTRY_COMPARE(world.launched->size(), size_t{1});
        QCOMPARE(world.launched->front(), (std::vector<std::string>{"editor"}));
        QVERIFY(world.editor.isRunning());
        QVERIFY(dustmere.model().hasAlertMessage());
        world.gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().isTrashBusy(), 20'000);
        QVERIFY(fs::exists(world.caches / "org.example.Editor/cache.db"));
        QVERIFY(!fs::exists(world.home / "Documents/other.bin"));
        QVERIFY(!smart.showsConfirm());
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::adoptBusDaemons();
    int result = 0;
    {
        test::TestHome home; // before Qt reads any setting or path
        testHome = &home;
        test::PrivateSessionBus bus; // before anything connects to a bus
        QGuiApplication application(argc, argv);
        configureApplication(application);
        SmartScanJourneyTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    dustmere::test::reapBusDaemons();
    return result;
}

#include "tst_SmartScanJourney.moc"

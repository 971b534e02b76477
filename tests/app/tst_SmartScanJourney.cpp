// Smart Scan through the real main window over a temporary home: the
// sidebar's button measures, holds back the cache of a running application
// (found through its scope and desktop entry) and a folder that holds data,
// and asks once; one entry is left, one excluded for good (the next run
// lists it ignored); Move to Trash sweeps the rest while another section
// shows, the history says Smart Scan, and Undo puts every byte back.
#include "AppTestSupport.h"
#include "DiskUsage.h"
#include "MainWindowFixture.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <unistd.h>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
using dustmere::test::contentsBelow;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;

void shoot(QQuickWindow* window, const char* stage) {
    QTest::mouseMove(window, QPoint(window->width() - 5, window->height() - 5));
    test::shootWindow(window, QStringLiteral("smart-scan-") + QLatin1String(stage));
}

} // namespace

class SmartScanJourneyTest : public QObject {
    Q_OBJECT

    struct World {
        fs::path home = testHome->home();
        fs::path caches = testHome->cacheHome();
        fs::path trash = testHome->dataHome() / "Trash";
        fs::path proc = testHome->scratch() / "proc";
        fs::path applications = testHome->scratch() / "applications";

        World() {
            for (const fs::path& folder : {caches, home / ".npm", proc, applications, trash}) {
                fs::remove_all(folder);
            }
            fs::create_directories(proc);
            test::writeFile(applications / "org.example.Editor.desktop",
                            "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %U\n");
            const fs::path process = proc / "4242";
            test::writeFile(process / "status", "Name:\teditor\nUid:\t" + std::to_string(::getuid()) + "\t0\t0\t0\n");
            test::writeFile(process / "cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                                "app-gnome-org.example.Editor-4242.scope\n");
        }

        void adjust(DustmereApp::Options& options) const {
            RunningApps::Options appOptions;
            appOptions.procRoot = proc;
            appOptions.applicationFolders = {applications};
            const RunningAppsService apps = RunningAppsService::over(
                RunningApps(appOptions), QDBusConnection::sessionBus(), [](const std::vector<std::string>&) { return true; });
            options.smartScanServices =
                SmartScanModel::Services{.locations = PlatformLocations::forHome(home.string()),
                                         .runningApps = apps,
                                         .exceptions = CacheExceptions::fromData(
                                             R"([{"path": "huggingface", "reason": "Holds model weights."}])")};
        }
    };

    static QQuickItem* child(QQuickItem* root, const char* name) {
        QQuickItem* found = findItem(root, QString::fromLatin1(name));
        if (!found) {
            qWarning("no item %s", name);
        }
        return found;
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
        test::writeSized(world.home / ".npm/_cacache/index-v5/00/e", 90'000);
        test::writeSized(world.home / ".npm/_cacache/content-v2/sha512/b", 140'000);
        const std::map<fs::path, std::string> before =
            contentsBelow({world.caches / "thumbnails-x", world.caches / "pip", world.home / ".npm"});

        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        SmartScanModel& smart = dustmere.app().smartScan();
        dustmere.click(dustmere.item(QStringLiteral("smartScan")));
        QTRY_VERIFY_WITH_TIMEOUT(smart.showsConfirm(), 20'000);
        QQuickItem* sheet = nullptr;
        QTRY_VERIFY((sheet = dustmere.item(QStringLiteral("smartScanTotal"))));
        QVERIFY(dustmere.drawn());

        // Five queued, the editor's cache held with its name, the model weights kept.
        QStringList queuedNames;
        for (const QVariant& entry : smart.entries()) {
            queuedNames << entry.toMap().value(QStringLiteral("name")).toString();
        }
        queuedNames.sort();
        QCOMPARE(queuedNames, (QStringList{"content-v2", "index-v5", "old-tool", "pip", "thumbnails-x"}));
        QCOMPARE(smart.holdBackSummary(), QStringLiteral("Editor is open · 1 held back · 1 kept (hold data)"));
        QCOMPARE(qvariant_cast<QString>(dustmere.item(QStringLiteral("smartScanTotal"))->property("text")),
                 smart.queuedTotalText());
        QCOMPARE(smart.categories().size(), 2);
        QStringList levels;
        for (const QVariant& entry : smart.entries()) {
            levels << entry.toMap().value(QStringLiteral("level")).toString();
        }
        QCOMPARE(levels.count(QStringLiteral("regenerates")), 2); // the npm entries, from the plan
        QVERIFY(child(dustmere.root(), "holdBackQuitAndClean")->isVisible());
        shoot(window, "sheet");

        dustmere.click(child(dustmere.root(), "holdBackShow"));
        QVERIFY(dustmere.drawn());
        shoot(window, "popover");
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(dustmere.drawn());
        smart.setShowsConfirm(true);

        // Leave one for now, exclude one for good.
        smart.leave(fileUrl((world.caches / "pip").string()));
        smart.dontSuggestAgain(fileUrl((world.caches / "old-tool").string()));
        QCOMPARE(smart.queuedCount(), 3);

        // Move while another section shows: the history still says Smart Scan.
        dustmere.model().setSection(AppModel::Section::largeFiles);
        QQuickItem* move = child(dustmere.root(), "smartScanMove");
        QVERIFY(move->isEnabled());
        dustmere.click(move);
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().isTrashBusy() && dustmere.model().lastOutcome(), 20'000);
        QVERIFY(!fs::exists(world.caches / "thumbnails-x"));
        QVERIFY(!fs::exists(world.home / ".npm/_cacache/index-v5"));
        QVERIFY(fs::exists(world.caches / "pip/http/a/1"));
        QVERIFY(fs::exists(world.caches / "org.example.Editor/cache.db"));
        QVERIFY(fs::exists(world.caches / "huggingface/hub/model.safetensors"));
        QVERIFY(fs::exists(world.trash / "files/thumbnails-x/large/a.png"));
        QVERIFY(fs::exists(world.trash / "info/thumbnails-x.trashinfo"));
        QTRY_COMPARE(smart.phase(), SmartScanModel::Phase::Idle);

        dustmere.model().undoLastSweep();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(world.caches / "thumbnails-x/large/a.png") &&
                                     fs::exists(world.home / ".npm/_cacache/index-v5/00/e") &&
                                     fs::exists(world.home / ".npm/_cacache/content-v2/sha512/b"),
                                 20'000);
        QVERIFY(contentsBelow({world.caches / "thumbnails-x", world.caches / "pip", world.home / ".npm"}) == before);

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
        QVERIFY(!child(dustmere.root(), "smartScanMove")->isEnabled());
        QVERIFY(dustmere.drawn());
        shoot(window, "all-left");
        dustmere.click(child(dustmere.root(), "smartScanReview"));
        QTRY_VERIFY(!smart.showsConfirm());
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    configureApplication(application);
    SmartScanJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SmartScanJourney.moc"

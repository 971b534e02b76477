// The main road through the real main window on a fixture tree in a
// temporary home: start → scan → results → open a folder → two items into
// the Collector → sweep → confirm → the items lie in the home's Trash with
// their info files → Undo Sweep (Ctrl+Z) → the items are back, byte for byte.
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/AppStartup.h"
#include "core/DustmereApp.h"
#include "core/ExclusionStore.h"
#include "integration/FreeSpaceMonitor.h"

#include "base/Paths.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

// Distinct bytes per file, so that a restored file is told from another.
void writePattern(const fs::path& path, size_t bytes, char seed) {
    fs::create_directories(path.parent_path());
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        data[i] = static_cast<char>(seed + i % 23);
    }
    std::ofstream(path, std::ios::binary) << data;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

class MainJourneyTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_;
    ExclusionStore exclusions_{std::nullopt};

private slots:
    void theMainRoad() {
        // Every QML warning of the program's own screens fails the journey.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/")));
        const fs::path home = testHome->home();
        const fs::path projects = home / "Projects";
        writePattern(projects / "build.bin", 3'000'000, 'a');
        writePattern(projects / "cache.dat", 2'000'000, 'k');
        writePattern(projects / "notes.txt", 40'000, 'q');
        writePattern(home / "Documents/letter.txt", 20'000, 'x');
        const std::string buildBytes = contents(projects / "build.bin");
        const std::string cacheBytes = contents(projects / "cache.dat");

        FreeSpaceMonitor::shared().stop();
        const Defaults defaults = Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini")));
        AppModelServices services = AppModelServices::system();
        services.defaults = defaults;
        services.exclusions = &exclusions_;
        services.home = home.string();
        services.openUrl = [](const QUrl&) {};
        DustmereApp dustmere(DustmereApp::Options{
            .arguments = {QStringLiteral("dustmere")},
            .defaults = defaults,
            .services = services,
            .volumeListing = [] { return std::vector<VolumeInfo>{}; },
            .onStep = {},
        });
        QQmlApplicationEngine engine;
        QVERIFY(dustmere.launch(engine));
        QQuickWindow* window = dustmere.mainWindow();
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        AppModel& model = dustmere.model();
        QQuickItem* root = window->contentItem();

        // Start: the Disk Map shows the start screen, which scans the home folder.
        QCOMPARE(model.section(), AppModel::Section::diskMap);
        QQuickItem* scanHome = findItem(root, QStringLiteral("scanHome"));
        QVERIFY(scanHome);
        QMetaObject::invokeMethod(scanHome, "clicked");

        // Scan → results: the map of the home folder.
        QTRY_COMPARE_WITH_TIMEOUT(model.phase(), AppModel::Phase::results, 20'000);
        QVERIFY(model.current());
        QCOMPARE(model.current()->url(), normalizePath(home.string()));
        QQuickItem* resultsMap = nullptr;
        QTRY_VERIFY((resultsMap = findItem(root, QStringLiteral("resultsMap"))));

        // Open a folder: the largest item, Projects, stepped to and opened on the map.
        auto* canvas = resultsMap->findChild<QObject*>(QStringLiteral("canvasModel"));
        QVERIFY(canvas);
        QMetaObject::invokeMethod(canvas, "step", Q_ARG(int, 1));
        QMetaObject::invokeMethod(canvas, "open");
        QTRY_COMPARE(model.current() ? model.current()->url() : std::string(), normalizePath(projects.string()));

        // Two items into the Collector, as the item list adds them.
        for (const char* name : {"build.bin", "cache.dat"}) {
            FileNode::Ptr item = model.current()->descendant((projects / name).string());
            QVERIFY2(item, name);
            model.collectNode(item);
        }
        QTRY_COMPARE(model.collectorCount(), 2);
        const std::vector<std::string> collected{(projects / "build.bin").string(), (projects / "cache.dat").string()};
        for (const std::string& path : collected) {
            QVERIFY2(model.collector().contains(path), path.c_str());
        }

        // Sweep from the tray, then confirm in the window's dialog.
        QQuickItem* tray = findItem(root, QStringLiteral("collectorTray"));
        QVERIFY(tray);
        QQuickItem* sweep = findItem(tray, QStringLiteral("sweep"));
        QVERIFY(sweep);
        QMetaObject::invokeMethod(sweep, "clicked");
        QTRY_VERIFY(model.hasPendingTrash());
        auto* confirmation = window->findChild<QObject*>(QStringLiteral("trashConfirmation"));
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        auto* confirm = confirmation->findChild<QObject*>(QStringLiteral("confirm"));
        QVERIFY(confirm);
        QMetaObject::invokeMethod(confirm, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(model.canUndoSweep() && !model.isTrashBusy(), 10'000);
        QVERIFY(!model.hasPendingTrash());

        // The items lie in the home's Trash, each with its info file naming where it was.
        const fs::path trash = testHome->dataHome() / "Trash";
        for (const char* name : {"build.bin", "cache.dat"}) {
            QVERIFY2(!fs::exists(projects / name), name);
            QVERIFY2(fs::exists(trash / "files" / name), name);
            const std::string info = contents(trash / "info" / (std::string(name) + ".trashinfo"));
            QVERIFY2(info.starts_with("[Trash Info]\n"), info.c_str());
            QVERIFY2(info.find("Path=" + (projects / name).string() + "\n") != std::string::npos, info.c_str());
            QVERIFY2(info.find("DeletionDate=") != std::string::npos, info.c_str());
        }
        QCOMPARE(contents(trash / "files/build.bin"), buildBytes);

        // Undo Sweep with Ctrl+Z: everything comes back where it was, byte for byte.
        QCOMPARE(window->findChild<QObject*>(QStringLiteral("undo"))->property("text").toString(),
                 QStringLiteral("Undo Sweep"));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!model.canUndoSweep() && !model.isTrashBusy(), 10'000);
        QCOMPARE(contents(projects / "build.bin"), buildBytes);
        QCOMPARE(contents(projects / "cache.dat"), cacheBytes);
        QVERIFY(!fs::exists(trash / "files/build.bin"));
        QVERIFY(!fs::exists(trash / "info/build.bin.trashinfo"));
        QVERIFY(!fs::exists(trash / "files/cache.dat"));
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    configureApplication(application);
    MainJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainJourney.moc"

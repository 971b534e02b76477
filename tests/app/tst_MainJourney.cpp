// The main road through the real main window on a fixture tree in a
// temporary home: start → scan → results → open a folder → two items into
// the Collector → sweep → confirm → the items lie in the home's Trash with
// their info files → Undo Sweep (Ctrl+Z) → the items are back, byte for byte.
#include "MainWindowFixture.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "core/AppModel.h"
#include "core/FolderPanel.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "map/MapNavigator.h"
#include "results/ItemListModel.h"
#include "shell/AppStartup.h"

#include "base/Paths.h"

#include "KorvelAppearance.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

using namespace dustmere;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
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


QPoint centerOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void clickItem(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centerOf(item));
}

// The row the item list shows for the named child of its folder, once drawn.
QQuickItem* rowItem(QQuickItem* rows, const ItemListModel& list, const char* name) {
    if (!list.folderRef().isAlive()) {
        return nullptr;
    }
    const FileNode::Ptr folder = list.folderRef().node();
    for (const FileNode::Ref child : folder->children()) {
        if (child->name() == name) {
            const int row = list.rowOf(NodeRef(FileNode::Ptr(child)));
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
            return row >= 0 ? item : nullptr;
        }
    }
    return nullptr;
}

// Whether the item lies wholly inside the view of every list it is in: a
// menu's entry is placed only when its list is laid out, a moment after the
// menu opens, and a click before that lands elsewhere.
bool placedInItsLists(QQuickItem* item) {
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (view->inherits("QQuickFlickable") &&
            !view->boundingRect().contains(view->mapRectFromItem(item, item->boundingRect()))) {
            return false;
        }
    }
    return true;
}

// An entry of an open menu, found by its text.
QQuickItem* visibleItemWithText(QQuickItem* root, const QString& text) {
    if (!root || !root->isVisible()) {
        return nullptr;
    }
    if (root->property("text").toString() == text && root->isEnabled() && root->width() > 0 &&
        placedInItsLists(root)) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = visibleItemWithText(child, text)) {
            return found;
        }
    }
    return nullptr;
}

void shoot(QQuickWindow* window, const char* stage) { test::shootWindow(window, QLatin1String(stage)); }

} // namespace

class MainJourneyTest : public QObject {
    Q_OBJECT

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

        MainWindowFixture dustmere(*testHome);
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        AppModel& model = dustmere.model();
        QQuickItem* root = dustmere.root();

        // Start: the start screen's Choose Folder…, answered with the home folder.
        QCOMPARE(model.section(), AppModel::Section::diskMap);
        QQuickItem* chooseFolder = nullptr;
        // (The File menu has a "chooseFolder" too: look in the start screen.)
        QTRY_VERIFY((chooseFolder = findItem(findItem(root, QStringLiteral("startView")), QStringLiteral("chooseFolder"))));
        shoot(window, "start");
        clickItem(window, chooseFolder);
        QTRY_VERIFY(FolderPanel::shared().active());
        FolderPanel::shared().choose({fileUrl(home.string())});

        // Scan → results: the map and the item list of the home folder.
        QTRY_COMPARE_WITH_TIMEOUT(model.phase(), AppModel::Phase::results, 20'000);
        QVERIFY(model.current());
        QCOMPARE(model.current()->url(), normalizePath(home.string()));
        // The item list beside the map, from the toolbar's toggle.
        QVERIFY(!model.showsList());
        QQuickItem* listToggle = nullptr;
        QTRY_VERIFY((listToggle = findItem(root, QStringLiteral("itemListToggle"))));
        clickItem(window, listToggle);
        QTRY_VERIFY(model.showsList());
        QQuickItem* rows = nullptr;
        QTRY_VERIFY((rows = findItem(root, QStringLiteral("itemRows"))));
        auto* list = window->findChild<ItemListModel*>(QStringLiteral("itemListModel"));
        QVERIFY(list);

        // Open Projects with a double-click on its row.
        QQuickItem* projectsRow = nullptr;
        QTRY_VERIFY((projectsRow = rowItem(rows, *list, "Projects")));
        // The list has slid in when its right edge is the window's.
        QTRY_COMPARE(qRound(rows->mapToScene(QPointF(rows->width(), 0)).x()) + 6, window->width());
        shoot(window, "results-sunburst");
        if (!qEnvironmentVariable("DUSTMERE_SHOTS").isEmpty()) {
            model.setMapMode(MapMode::treemap);
            QTest::qWait(800); // the morph into the treemap ends
            shoot(window, "results-treemap");
            model.setMapMode(MapMode::sunburst);
        }
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centerOf(projectsRow));
        QTRY_COMPARE(model.current() ? model.current()->url() : std::string(), normalizePath(projects.string()));

        // Space on a selected file row previews it in its own window; Escape closes it.
        QQuickItem* notesRow = nullptr;
        QTRY_VERIFY((notesRow = rowItem(rows, *list, "notes.txt")));
        clickItem(window, notesRow);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(model.quickLookURL(), std::optional((projects / "notes.txt").string()));
        auto* preview = window->findChild<QQuickWindow*>(QStringLiteral("quickLook"));
        QVERIFY(preview);
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->title(), QStringLiteral("notes.txt"));
        preview->close();
        QTRY_VERIFY(!model.quickLookURL());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));

        // Two items into the Collector through their rows' context menu.
        for (const char* name : {"build.bin", "cache.dat"}) {
            QQuickItem* row = nullptr;
            QTRY_VERIFY2((row = rowItem(rows, *list, name)), name);
            QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centerOf(row));
            QQuickItem* entry = nullptr;
            QTRY_VERIFY2((entry = visibleItemWithText(root, QStringLiteral("Add to Collector"))), name);
            clickItem(window, entry);
            QTRY_VERIFY2(model.collector().contains((projects / name).string()), name);
        }
        QCOMPARE(model.collectorCount(), 2);
        shoot(window, "collector");

        // The tray's expand button opens the review of both items over the window; Escape closes it.
        QQuickItem* tray0 = findItem(root, QStringLiteral("collectorTray"));
        QVERIFY(tray0);
        QQuickItem* expand = findItem(tray0, QStringLiteral("expandButton"));
        QVERIFY(expand);
        clickItem(window, expand);
        auto* review = window->findChild<QObject*>(QStringLiteral("reviewSheet"));
        QVERIFY(review);
        QTRY_VERIFY(review->property("opened").toBool());
        shoot(window, "collector-review");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!review->property("visible").toBool());
        QCOMPARE(model.collectorCount(), 2);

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
        shoot(window, "trash-confirmation");
        auto* confirm = confirmation->findChild<QObject*>(QStringLiteral("confirm"));
        QVERIFY(confirm);
        QMetaObject::invokeMethod(confirm, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(model.canUndoSweep() && !model.isTrashBusy(), 10'000);
        QVERIFY(!model.hasPendingTrash());
        QVERIFY(model.celebration());
        shoot(window, "celebration");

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

        // New Scan: the start screen, with its way back to the map just made.
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(model.phase(), AppModel::Phase::start);
        QQuickItem* backToMap = nullptr;
        QTRY_VERIFY((backToMap = findItem(findItem(root, QStringLiteral("startView")), QStringLiteral("currentScan"))));
        QTRY_VERIFY(backToMap->isVisible() && backToMap->height() > 0);
        // Drawn, so laid out: a binding loop is reported by now, and the
        // window is not taken down in the middle of its first layout.
        QVERIFY(dustmere.drawn());
    }

    // The menus' enabling rules, as the real menu bar shows them, state by state.
    void theMenusFollowTheModel() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/")));
        const fs::path folder = testHome->scratch() / "menus";
        writePattern(folder / "a/one.bin", 10'000, 'a');
        MainWindowFixture dustmere(*testHome);
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        AppModel& model = dustmere.model();
        auto enabled = [&](const char* item) {
            auto* menuItem = window->findChild<QObject*>(QString::fromLatin1(item));
            return menuItem && menuItem->property("enabled").toBool();
        };
        auto text = [&](const char* item) {
            return window->findChild<QObject*>(QString::fromLatin1(item))->property("text").toString();
        };

        struct Row {
            const char* state;
            std::function<void()> enter;
            bool newScan, chooseFolder, rescan, emptyTrash;
            const char* undo;
        };
        const std::vector<Row> rows{
            {"before any scan", [] {}, true, true, false, true, "Undo"},
            {"after a scan", [&] {
                 model.startScan(folder.string(), std::nullopt, true);
                 QTRY_COMPARE_WITH_TIMEOUT(model.phase(), AppModel::Phase::results, 10'000);
             }, true, true, true, true, "Undo"},
            {"while a Trash run goes", [&] { model.setTrashProgress(TrashProgress::Snapshot{1, 3, "one.bin"}); },
             false, true, true, false, "Undo"},
            {"after the run", [&] { model.setTrashProgress(std::nullopt); }, true, true, true, true, "Undo"},
        };
        for (const Row& row : rows) {
            row.enter();
            QVERIFY2(enabled("newScan") == row.newScan, row.state);
            QVERIFY2(enabled("chooseFolder") == row.chooseFolder, row.state);
            QVERIFY2(enabled("rescan") == row.rescan, row.state);
            QVERIFY2(enabled("emptyTrash") == row.emptyTrash, row.state);
            QVERIFY2(text("undo") == QString::fromLatin1(row.undo), row.state);
        }

        // While a run goes the overlay stands over the detail column.
        model.setTrashProgress(TrashProgress::Snapshot{0, 0, "one.bin"});
        auto* overlay = findItem(window->contentItem(), QStringLiteral("trashProgressOverlay"));
        QVERIFY(overlay);
        QTRY_VERIFY(overlay->isVisible());
        model.setTrashProgress(TrashProgress::Snapshot{1, 3, "a-rather-long-file-name-from-the-projects-folder.bin"});
        shoot(window, "trash-progress");
        model.setTrashProgress(TrashProgress::Snapshot{0, 0, "one.bin"});
        QCOMPARE(findItem(overlay, QStringLiteral("progress"))->property("value").toDouble(), 0.0);
        model.setTrashProgress(std::nullopt);
        QTRY_VERIFY(!overlay->isVisible());

        // Ctrl+1 … Ctrl+9 switch sections; the tenth has no key.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(window, Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
            QTRY_COMPARE(model.section(), AppModel::allSections[i]);
        }
        QCOMPARE(model.section(), AppModel::Section::libraries);
        auto* placeholder = findItem(window->contentItem(), QStringLiteral("sectionPlaceholder"));
        QVERIFY(placeholder);
        QCOMPARE(placeholder->property("title").toString(), QStringLiteral("Backups & Libraries"));
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(model.section(), AppModel::Section::diskMap);
        QVERIFY(dustmere.drawn());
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

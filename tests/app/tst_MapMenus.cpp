// The map's menus: the context menu of an item (its entries and enabled
// states for every kind of item, and what each entry does), the Go and Map
// menus' enabling rules and commands, their keys in a real window, the reveal
// in the file manager and the symbols of the file kinds.
#include "AppTestSupport.h"
#include "PrivateSessionBus.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "collector/CleanupHistoryModel.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/FileKindSymbol.h"
#include "core/MenuShortcuts.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "core/SharedModels.h"
#include "core/TextTables.h"
#include "history/ScanHistoryModel.h"
#include "map/MapMenuCommands.h"
#include "map/MapNavigator.h"
#include "map/NodeMenuModel.h"
#include "platform/FileManager.h"

#include "KorvelSymbol.h"

#include "base/Paths.h"

#include <QClipboard>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

fs::path scratchFolder;
bool privateBusRunning = false;

using Entry = NodeMenuModel::Entry;
using Command = NodeMenuModel::Command;
using Section = AppModel::Section;

// A menu as the tables write it: titles in order, "—" for a divider,
// "(off)" after what cannot be chosen, a note in brackets.
std::string describe(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        text += text.empty() ? "" : " | ";
        switch (entry.kind) {
        case NodeMenuModel::Kind::separator: text += "—"; break;
        case NodeMenuModel::Kind::note: text += QStringLiteral("[%1]").arg(entry.title).toStdString(); break;
        case NodeMenuModel::Kind::command:
            text += entry.title.toStdString() + (entry.enabled ? "" : " (off)");
            break;
        }
    }
    return text;
}

// A home folder of its own, scanned, with a model that moves to a Trash of
// the case's own and a navigator told of every folder shown, as the results
// screen tells it.
struct Fixture {
    QTemporaryDir settingsFolder;
    fs::path folder;
    fs::path home;
    std::string trash;
    ExclusionStore exclusions{std::nullopt};
    test::CallGate moves;
    std::unique_ptr<ScanHistoryModel> history;
    std::unique_ptr<CleanupHistoryModel> cleanup;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MapNavigator> navigator;
    int beeps = 0;

    explicit Fixture(const std::function<void(AppModelServices&)>& adjust = {}) {
        static int counter = 0;
        folder = scratchFolder / ("case-" + std::to_string(++counter));
        home = folder / "home";
        trash = (folder / "Trash").string();
        for (const char* file : {"Documents/letter.txt", "Desktop/photo.jpg", "Projects/app/main.c",
                                 "Projects/notes.txt", "Projects/Photos/a.jpg", "Projects/photos/b.jpg"}) {
            test::writeSized(home / file, 8192);
        }
        fs::create_directories(home / "Projects" / "Empty");
        history = std::make_unique<ScanHistoryModel>(std::nullopt);
        cleanup = std::make_unique<CleanupHistoryModel>(CleanupHistoryStore((folder / "history").string(), 90));
        AppModelServices services = test::trashTestServices(
            home.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
        services.moveToTrash = test::gatedMove(trash, moves);
        services.cleanupHistory = cleanup.get();
        if (adjust) {
            adjust(services);
        }
        model = std::make_unique<AppModel>(history.get(), std::move(services));
        navigator = std::make_unique<MapNavigator>(MapNavigator::Services{
            Defaults::atFile(settingsFolder.filePath(QStringLiteral("navigator.ini"))), home.string(),
            [this] { ++beeps; }});
        QObject::connect(model.get(), &AppModel::currentChanged, navigator.get(),
                         [this] { navigator->folderShown(model.get()); });
    }

    void scan() {
        model->startScan(home.string(), std::nullopt, true);
        QVERIFY(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::results; }, 10'000));
        navigator->folderShown(model.get());
    }
    FileNode::Ptr root() const { return model->result()->root; }
    FileNode::Ptr node(const std::string& relative) const {
        return relative.empty() ? root() : root()->descendant((home / relative).string());
    }
    NodeMenuModel::Services menuServices(std::vector<std::string>* revealed = nullptr) const {
        return NodeMenuModel::Services{
            .home = home.string(),
            .cloudState = [](const std::string&) { return std::optional<CloudItemState>(CloudItemState()); },
            .reveal = [revealed](const std::string& path) {
                if (revealed) revealed->push_back(path);
            },
            .showHiddenSpaceDetails = {},
            .thinSnapshots = {},
        };
    }
    std::string menuFor(const FileNode::Ptr& node, NodeMenuModel::Services services) const {
        NodeMenuModel menu(model.get(), std::move(services));
        menu.setNode(node);
        menu.refresh();
        return describe(menu.entries());
    }
    std::string menuFor(const FileNode::Ptr& node) const { return menuFor(node, menuServices()); }
    bool waitUntilIdle() const {
        return QTest::qWaitFor([&] { return !model->isTrashBusy() && !model->measuringTrash(); }, 10'000);
    }
};

const std::string ordinary = "Reveal in Files | Quick Look | — | Add to Collector | Move to Trash… | — | Copy Path";
const std::string folderMenu = "Open | " + ordinary;

// A file manager on the test's own bus that notes what it was asked to show.
class FakeFileManager : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FakeFileManager(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
    void ShowFolders(const QStringList& uris, const QString&) { shown << uris; }
};

std::unique_ptr<QObject> loadQml(QQmlEngine& engine, const QByteArray& text) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(text, QUrl(QStringLiteral("qrc:/test/Menus.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning().noquote() << component.errorString();
    }
    return object;
}

QObject* action(QObject* root, const char* item) {
    auto* found = root->findChild<QObject*>(QString::fromLatin1(item));
    return found ? found->property("action").value<QObject*>() : nullptr;
}

} // namespace

class MapMenusTest : public QObject {
    Q_OBJECT

private slots:
    // --- The context menu of an item ---

    void contextMenuEntriesFollowTheItem() {
        Fixture f;
        f.scan();
        FileNode::Ptr aggregateParent = FileNode::makeRoot("/nowhere", std::nullopt, {FileNode::makeAggregate(300, 9000)});
        FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 5000);
        FileNode::Ptr looseAggregate = FileNode::makeAggregate(300, 9000);
        const std::string protectedLine =
            QStringLiteral("[%1]").arg(localizedKitText(TrashPolicy::protectedMessage)).toStdString();

        struct Row {
            const char* name;
            FileNode::Ptr node;
            std::string menu;
        };
        const std::vector<Row> rows{
            {"the scan root: both moves disabled, no reason line", f.root(),
             "Open | Reveal in Files | Quick Look | — | Add to Collector (off) | Move to Trash… (off) | — | Copy Path"},
            {"a folder with items opens", f.node("Projects"), folderMenu},
            {"an empty folder has no Open", f.node("Projects/Empty"), ordinary},
            {"a file", f.node("Projects/notes.txt"), ordinary},
            {"a protected folder names the reason and refuses both", f.node("Documents"),
             "Open | Reveal in Files | Quick Look | — | Add to Collector (off) | Move to Trash… (off) | " +
                 protectedLine + " | — | Copy Path"},
            {"the smaller items reveal their folder", aggregateParent->children().front(), "Reveal Folder in Files"},
            {"smaller items without a folder have no entries", looseAggregate, ""},
            {"the hidden-space item has its own menu", hidden, "Show Details… | — | Show System Data"},
            {"a gone item has no entries", nullptr, ""},
        };
        for (const Row& row : rows) {
            const std::string menu = f.menuFor(row.node);
            QVERIFY2(menu == row.menu, qPrintable(QStringLiteral("%1: %2").arg(row.name, QString::fromStdString(menu))));
        }

        // Collected a moment earlier: the menu built now says so.
        f.model->collectNode(f.node("Projects/notes.txt"));
        QCOMPARE(f.menuFor(f.node("Projects/notes.txt")),
                 std::string("Reveal in Files | Quick Look | — | Add to Collector (off) | Move to Trash… | — | "
                             "Copy Path"));
    }

    void hiddenSpaceOffersThinningWhereSnapshotsExist() {
        Fixture f;
        FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 5000);
        int thinned = 0;
        int details = 0;
        NodeMenuModel::Services services = f.menuServices();
        services.thinSnapshots = [&] { ++thinned; };
        services.showHiddenSpaceDetails = [&] { ++details; };
        NodeMenuModel menu(f.model.get(), services);
        menu.setNode(hidden);
        menu.refresh();
        QCOMPARE(describe(menu.entries()),
                 std::string("Show Details… | — | Show System Data | Thin Snapshots…"));

        menu.trigger(0);
        QCOMPARE(details, 1);
        menu.trigger(2);
        QCOMPARE(f.model->section(), Section::systemData);
        f.model->setSection(Section::diskMap);
        menu.trigger(3);
        QCOMPARE(thinned, 1);
        QCOMPARE(f.model->section(), Section::systemData);
        menu.trigger(1); // the divider does nothing
        QCOMPARE(thinned, 1);
    }

    void removeDownloadOnlyForDownloadedCloudItems() {
        Fixture f;
        f.scan();
        CloudItemState downloaded;
        downloaded.isUbiquitous = true;
        downloaded.isDownloaded = true;
        CloudItemState evicted = downloaded;
        evicted.isDownloaded = false;
        struct Row {
            const char* name;
            std::string item;
            std::optional<CloudItemState> state;
            bool shown;
        };
        const std::vector<Row> rows{
            {"a downloaded cloud file on the Desktop", "Desktop/photo.jpg", downloaded, true},
            {"an evicted cloud file", "Desktop/photo.jpg", evicted, false},
            {"a local file on the Desktop", "Desktop/photo.jpg", CloudItemState(), false},
            {"an unreadable state", "Desktop/photo.jpg", std::nullopt, false},
            {"a cloud state outside Desktop, Documents and the cloud drive", "Projects/notes.txt", downloaded, false},
            {"the Desktop folder itself", "Desktop", downloaded, false},
        };
        for (const Row& row : rows) {
            NodeMenuModel::Services services = f.menuServices();
            services.cloudState = [state = row.state](const std::string&) { return state; };
            const std::string menu = f.menuFor(f.node(row.item), services);
            QVERIFY2((menu.find("Remove Download") != std::string::npos) == row.shown, row.name);
        }

        // Disabled while a move to the Trash runs.
        NodeMenuModel::Services services = f.menuServices();
        services.cloudState = [downloaded](const std::string&) { return std::optional(downloaded); };
        f.moves.holdAt(1);
        f.model->requestTrashForNode({f.node("Projects/notes.txt")});
        QVERIFY(f.model->hasPendingTrash());
        f.model->confirmPendingTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.moves.isHolding(); }, 10'000));
        QVERIFY(f.menuFor(f.node("Desktop/photo.jpg"), services).find("Remove Download (off)") != std::string::npos);
        f.moves.release();
        QVERIFY(f.waitUntilIdle());

        // Chosen, it asks the model to remove the download (which this
        // system refuses: nothing here is kept in a cloud).
        NodeMenuModel menu(f.model.get(), services);
        menu.setNode(f.node("Desktop/photo.jpg"));
        menu.refresh();
        f.model->clearLastOutcome();
        menu.run(Command::removeDownload);
        QVERIFY(QTest::qWaitFor([&] { return f.model->lastOutcome().has_value(); }, 10'000));
        QCOMPARE(f.model->lastOutcome()->kind, TrashOutcome::Kind::evicted);
        QCOMPARE(f.model->lastOutcome()->movedCount, 0);
    }

    void contextMenuCommandsActOnTheItem() {
        Fixture f;
        f.scan();
        std::vector<std::string> revealed;
        NodeMenuModel menu(f.model.get(), f.menuServices(&revealed));
        const auto run = [&](const FileNode::Ptr& node, Command command) {
            menu.setNode(node);
            menu.refresh();
            menu.run(command);
        };

        run(f.node("Projects"), Command::open);
        QCOMPARE(f.model->current(), f.node("Projects"));
        run(f.node("Projects/notes.txt"), Command::open); // a file is never shown as a folder
        QCOMPARE(f.model->current(), f.node("Projects"));

        run(f.node("Projects/notes.txt"), Command::quickLook);
        QCOMPARE(f.model->quickLookURL(), std::optional((f.home / "Projects/notes.txt").string()));

        run(f.node("Projects/notes.txt"), Command::reveal);
        FileNode::Ptr aggregateParent = FileNode::makeRoot("/nowhere", std::nullopt, {FileNode::makeAggregate(3, 90)});
        run(aggregateParent->children().front(), Command::revealFolder);
        QCOMPARE(revealed, (std::vector<std::string>{(f.home / "Projects/notes.txt").string(), "/nowhere"}));

        run(f.node("Projects/notes.txt"), Command::addToCollector);
        QVERIFY(f.model->collector().contains((f.home / "Projects/notes.txt").string()));

        run(f.node("Projects/app"), Command::moveToTrash);
        QVERIFY(f.model->hasPendingTrash());
        f.model->clearPendingTrash();

        // A disabled entry does nothing when chosen.
        menu.setNode(f.root());
        menu.refresh();
        for (int row = 0; row < menu.count(); ++row) {
            if (menu.entries()[size_t(row)].command == Command::moveToTrash) {
                menu.trigger(row);
            }
        }
        QVERIFY(!f.model->hasPendingTrash());
        QVERIFY(!f.model->hasAlertMessage());

        run(FileNode::makeVirtual("Hidden space", 1), Command::showSystemData);
        QCOMPARE(f.model->section(), Section::systemData);
    }

    // A folder swept while something still holds one of its items (the map
    // until it is drawn again, an open menu): the item's path can no longer
    // be told, and a path made of its bare names would name another place
    // (relative to the working folder). Nothing acts on it.
    void itemsCutOutOfTheScanAreLeftAlone() {
        for (const bool folderHeld : {false, true}) {
            Fixture f;
            f.scan();
            FileNode::Ptr held = f.node("Projects/app/main.c");
            FileNode::Ptr cutFolder = f.node("Projects/app");
            std::vector<std::string> revealed;
            NodeMenuModel menu(f.model.get(), f.menuServices(&revealed));
            menu.setNode(held);
            menu.refresh();
            QCOMPARE(describe(menu.entries()), ordinary);

            cutFolder->removeFromParent(); // swept
            if (!folderHeld) {
                cutFolder.reset();
            }
            for (Command command : {Command::reveal, Command::quickLook, Command::addToCollector,
                                    Command::moveToTrash, Command::copyPath}) {
                menu.run(command);
            }
            QVERIFY(revealed.empty());
            QVERIFY(!f.model->quickLookURL());
            QCOMPARE(f.model->collectorCount(), 0);
            QVERIFY(!f.model->hasPendingTrash());
            menu.refresh();
            QCOMPARE(describe(menu.entries()), std::string());

            // Nor does the model when the map hands it such an item.
            f.model->collectNode(held);
            f.model->requestTrashForNode({held});
            MapMenuCommands commands(f.model.get(), f.navigator.get());
            f.navigator->setFocusedNode(held);
            commands.addToCollector();
            commands.moveToTrash();
            QCOMPARE(f.model->collectorCount(), 0);
            QVERIFY(!f.model->hasPendingTrash());
        }
    }

    void copyPathPutsTextAndAFileUrlOnTheClipboard() {
        Fixture f;
        const std::string strange = "caf\xE9 \xFF.txt"; // not UTF-8
        test::writeSized(f.home / "Projects" / strange, 100);
        f.scan();
        NodeMenuModel menu(f.model.get(), f.menuServices());
        for (const std::string& name : {std::string("notes.txt"), strange}) {
            const std::string path = (f.home / "Projects" / name).string();
            menu.setNode(f.node("Projects/" + name));
            menu.refresh();
            menu.run(Command::copyPath);
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            QVERIFY(data);
            QCOMPARE(data->text(), displayString(path));
            QCOMPARE(data->urls().size(), 1);
            QCOMPARE(localPath(data->urls().front()), std::optional(path)); // every byte kept
        }
    }

    void revealAsksTheFileManagerElseOpensTheFolder() {
        if (!privateBusRunning) {
            QSKIP("dbus-daemon could not be started");
        }
        const fs::path folder = scratchFolder / "reveal";
        test::writeSized(folder / "inside" / "item.txt", 10);
        fs::create_directories(folder / "real");
        fs::create_symlink(folder / "real", folder / "planted");
        std::vector<QUrl> opened;
        const auto open = [&](const QUrl& url) { opened.push_back(url); };

        // No file manager on this bus: the enclosing folder opens, a link
        // planted in its place does not.
        FileManager::reveal((folder / "inside" / "item.txt").string(), this, open);
        FileManager::reveal((folder / "planted" / "item.txt").string(), this, open);
        QTRY_COMPARE(opened.size(), size_t(1));
        QTest::qWait(100);
        QCOMPARE(opened, (std::vector<QUrl>{fileUrl((folder / "inside").string())}));

        // With one, it is asked to select the item.
        QObject service;
        auto* fileManager = new FakeFileManager(&service);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fm"));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &service));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        FileManager::reveal((folder / "inside" / "item.txt").string(), this, open);
        QTRY_COMPARE(fileManager->shown.size(), 1);
        QCOMPARE(QUrl(fileManager->shown.front()), fileUrl((folder / "inside" / "item.txt").string()));
        QCOMPARE(opened.size(), size_t(1));
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    }

    // --- The Go and Map menus ---

    void menuRulesFollowTheModelAndNavigator() {
        test::ScanGate gate;
        Fixture f([&](AppModelServices& services) { services.scan = gate.function(); });
        MapMenuCommands commands(f.model.get(), f.navigator.get());
        struct State {
            bool go, map, back, forward, enclosing;
        };
        const auto state = [&] {
            return State{commands.goCommandsEnabled(), commands.mapCommandsEnabled(), commands.canGoBack(),
                         commands.canGoForward(), commands.canGoToEnclosingFolder()};
        };
        const auto expect = [&](const char* name, State want) {
            const State got = state();
            QVERIFY2(got.go == want.go && got.map == want.map && got.back == want.back &&
                         got.forward == want.forward && got.enclosing == want.enclosing,
                     name);
        };

        expect("the start screen: all off", {false, false, false, false, false});
        // The menus hear of what they show changing, not of every signal behind it.
        QSignalSpy told(&commands, &MapMenuCommands::changed);
        gate.hold(f.home.string());
        f.model->startScan(f.home.string(), std::nullopt, true);
        QCOMPARE(f.model->phase(), AppModel::Phase::scanning);
        expect("while scanning: all off", {false, false, false, false, false});
        QCOMPARE(told.count(), 0);
        gate.release(f.home.string());
        QVERIFY(QTest::qWaitFor([&] { return f.model->phase() == AppModel::Phase::results; }, 10'000));
        QCOMPARE(told.count(), 1);
        f.navigator->folderShown(f.model.get());
        expect("results at the root: nothing behind, no parent", {true, true, false, false, false});
        f.model->setCurrent(f.node("Projects"));
        expect("a folder inside: Back and up", {true, true, true, false, true});
        f.model->setSection(Section::duplicates);
        expect("another section: the map's items are off; up stays", {false, false, false, false, true});
        f.model->setSection(Section::diskMap);
        commands.goBack();
        expect("Back: Forward is on", {true, true, false, true, false});
        f.model->setCurrent(nullptr);
        expect("no folder shown: the map commands are off", {true, false, false, true, false});
        f.model->newScan();
        expect("the start screen again", {false, false, false, false, false});
    }

    void backIsOffWhenEveryFolderBehindWasSwept() {
        Fixture f;
        f.scan();
        MapMenuCommands commands(f.model.get(), f.navigator.get());
        QSignalSpy changes(&commands, &MapMenuCommands::changed);
        // Started inside Projects (as a rescan returns there), then moved on.
        MapNavigator navigator(MapNavigator::Services{Defaults::atFile(f.settingsFolder.filePath("other.ini")),
                                                      f.home.string(), {}});
        commands.setNavigator(&navigator);
        QObject::disconnect(f.model.get(), &AppModel::currentChanged, f.navigator.get(), nullptr);
        QObject::connect(f.model.get(), &AppModel::currentChanged, &navigator,
                         [&] { navigator.folderShown(f.model.get()); });
        f.model->setCurrent(f.node("Projects"));
        f.model->setCurrent(f.node("Desktop"));
        QVERIFY(commands.canGoBack());

        FileNode::Ptr projects = f.node("Projects");
        projects->removeFromParent();
        projects.reset();
        changes.clear();
        f.model->bumpTreeVersion(); // as a sweep does
        QVERIFY(!changes.isEmpty());
        QVERIFY(!navigator.history().back().empty());
        QVERIFY(!commands.canGoBack());
        commands.goBack();
        QCOMPARE(f.model->current(), f.node("Desktop"));
    }

    void mapCommandsActOnThePointedItem() {
        Fixture f;
        f.scan();
        MapMenuCommands commands(f.model.get(), f.navigator.get());

        // Info panel: the title follows it, also when a move closes it.
        QCOMPARE(commands.infoTitle(), QStringLiteral("Show Info"));
        commands.toggleInfo();
        QCOMPARE(commands.infoTitle(), QStringLiteral("Hide Info"));
        f.model->setCurrent(f.node("Projects"));
        QCOMPARE(commands.infoTitle(), QStringLiteral("Show Info"));

        // Nothing pointed at: a beep.
        commands.addToCollector();
        commands.moveToTrash();
        QCOMPARE(f.beeps, 2);
        f.navigator->setFocusedNode(f.node("Projects/notes.txt"));
        commands.addToCollector();
        QVERIFY(f.model->collector().contains((f.home / "Projects/notes.txt").string()));
        commands.moveToTrash();
        QVERIFY(f.model->hasPendingTrash());
        f.model->clearPendingTrash();
        f.navigator->setFocusedNode(f.root());
        commands.addToCollector();
        QCOMPARE(f.model->alertMessage(), std::optional(QStringLiteral("This is the whole scan. Collect the items "
                                                                       "inside it instead.")));

        // Outside the map nothing happens, not even a beep.
        f.model->clearAlertMessage();
        f.model->setSection(Section::quickClean);
        commands.addToCollector();
        commands.moveToTrash();
        commands.toggleInfo();
        QCOMPARE(f.beeps, 2);
        QVERIFY(!f.model->hasAlertMessage());
        QVERIFY(!f.model->hasPendingTrash());
        QVERIFY(!f.navigator->showsInfo());
    }

    void alwaysExpandShowsTheStoredStateOfTheFolderShown() {
        Fixture f;
        f.scan();
        MapMenuCommands commands(f.model.get(), f.navigator.get());
        f.model->setCurrent(f.node("Projects/Photos"));
        QVERIFY(!commands.alwaysExpandChecked());
        commands.setAlwaysExpand(true);
        QVERIFY(commands.alwaysExpandChecked());
        QVERIFY(f.navigator->isAlwaysExpanded(f.node("Projects/Photos")));

        // On Linux a folder differing only in letter case is another folder.
        f.model->setCurrent(f.node("Projects/photos"));
        QVERIFY(!commands.alwaysExpandChecked());
        // A virtual node shows off, whatever is stored for its path.
        FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 10);
        f.navigator->setAlwaysExpand(hidden, true);
        f.model->setCurrent(hidden);
        QVERIFY(!commands.alwaysExpandChecked());

        f.model->setCurrent(f.node("Projects/Photos"));
        commands.setAlwaysExpand(false);
        QVERIFY(!commands.alwaysExpandChecked());
    }

    void mapMenuSwitchesAndGoesUp() {
        Fixture f;
        f.scan();
        MapMenuCommands commands(f.model.get(), f.navigator.get());
        QCOMPARE(commands.mapModeTitle(), QStringLiteral("Show as Treemap"));
        commands.switchMapMode();
        QCOMPARE(f.model->mapMode(), MapMode::treemap);
        QCOMPARE(commands.mapModeTitle(), QStringLiteral("Show as Sunburst"));

        commands.setShowsList(true);
        QVERIFY(commands.showsList());
        QVERIFY(!commands.canShowHeat()); // no earlier scan to compare with
        commands.setHeatEnabled(true);
        QVERIFY(!f.model->heatEnabled());

        f.model->setCurrent(f.node("Projects/app"));
        commands.goToEnclosingFolder();
        QCOMPARE(f.model->current(), f.node("Projects"));
        QCOMPARE(f.navigator->focus(), std::optional(MapFocusKey::item(f.node("Projects/app"))));
        commands.goToEnclosingFolder();
        commands.goToEnclosingFolder(); // at the root: nothing
        QCOMPARE(f.model->current(), f.root());

        QCOMPARE(commands.sectionTitles().size(), 10);
        commands.showSection(8);
        QCOMPARE(f.model->section(), Section::libraries);
        commands.showSection(10);
        QCOMPARE(f.model->section(), Section::libraries);
    }

    void shortcutsAreWrittenAsTheDesktopWritesThem() {
        struct Row {
            QVariant shortcut;
            QString text;
        };
        const std::vector<Row> rows{
            {MenuShortcuts::back(), QStringLiteral("Ctrl+[")},
            {MenuShortcuts::addToCollector(), QStringLiteral("Ctrl+Backspace")},
            {MenuShortcuts::moveToTrash(), QStringLiteral("Ctrl+Del")},
            {MenuShortcuts::toggleItemList(), QStringLiteral("Ctrl+Alt+L")},
            {MenuShortcuts::enclosingFolder(), QStringLiteral("Ctrl+Up")},
            {MenuShortcuts::section(0), QStringLiteral("Ctrl+1")},
            {MenuShortcuts::section(8), QStringLiteral("Ctrl+9")},
            {MenuShortcuts::section(9), QString()},
            {QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+T"))), QStringLiteral("Ctrl+T")},
            {int(QKeySequence::Copy), QStringLiteral("Ctrl+C")},
            {QVariant(), QString()},
        };
        for (const Row& row : rows) {
            QCOMPARE(MenuShortcuts::nativeText(row.shortcut), row.text);
        }
        QCOMPARE(MenuShortcuts::helpText(QStringLiteral("Back"), MenuShortcuts::back()), QStringLiteral("Back (Ctrl+[)"));
        QCOMPARE(MenuShortcuts::helpText(QStringLiteral("Star"), QString()), QStringLiteral("Star"));
    }

    void everyFileKindHasASymbol() {
        for (FileKind kind : allFileKinds) {
            QVERIFY2(korvel::KorvelSymbol::find(symbolName(kind)), qPrintable(symbolName(kind)));
        }
        QCOMPARE(symbolName(FileKind::code), QStringLiteral("chevron.left.forwardslash.chevron.right"));
        QCOMPARE(symbolName(FileKind::folder), QStringLiteral("folder.fill"));
    }

    // --- In a window ---

    void menuBarKeysDriveTheMap() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        Fixture f;
        SharedModels::add(f.model.get());
        QQmlEngine engine;
        std::unique_ptr<QObject> root = loadQml(engine, R"(
import QtQuick
import QtQuick.Controls
import Dustmere
ApplicationWindow {
    width: 600; height: 400; visible: true
    menuBar: MenuBar { GoMenu { objectName: "go" } MapMenu { objectName: "map" } }
    TextInput { objectName: "field"; width: 200; height: 30; text: "one two" }
    Item { objectName: "canvas"; y: 40; width: 200; height: 200; focus: true }
}
)");
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        MapNavigator& navigator = MapNavigator::shared();

        // Before a scan the map's items are off; sections switch anyway.
        QVERIFY(!action(root.get(), "back")->property("enabled").toBool());
        QVERIFY(!action(root.get(), "addToCollector")->property("enabled").toBool());
        QTest::keyClick(window, Qt::Key_9, Qt::ControlModifier);
        QCOMPARE(f.model->section(), Section::libraries);
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(f.model->section(), Section::diskMap);

        f.scan();
        QObject::connect(f.model.get(), &AppModel::currentChanged, &navigator,
                         [&] { navigator.folderShown(f.model.get()); });
        navigator.folderShown(f.model.get());
        QVERIFY(action(root.get(), "addToCollector")->property("enabled").toBool());
        f.model->setCurrent(f.node("Projects"));
        QVERIFY(action(root.get(), "back")->property("enabled").toBool());
        QCOMPARE(action(root.get(), "info")->property("text").toString(), QStringLiteral("Show Info"));
        QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(action(root.get(), "info")->property("text").toString(), QStringLiteral("Hide Info"));

        QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.model->current(), f.root());
        QTest::keyClick(window, Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(f.model->current(), f.node("Projects"));
        QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(f.model->current(), f.root());
        QTest::keyClick(window, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(f.model->current(), f.node("Projects"));
        QTest::keyClick(window, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(f.model->current(), f.root());

        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(f.model->mapMode(), MapMode::treemap);
        QCOMPARE(action(root.get(), "mapMode")->property("text").toString(), QStringLiteral("Show as Sunburst"));
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(f.model->showsList());

        // In a text field the key edits the text and collects nothing.
        navigator.setFocusedNode(f.node("Projects"));
        auto* field = root->findChild<QQuickItem*>(QStringLiteral("field"));
        field->forceActiveFocus();
        field->setProperty("cursorPosition", 7);
        QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(field->property("text").toString(), QStringLiteral("one "));
        QCOMPARE(f.model->collectorCount(), 0);
        // Elsewhere it collects the focused item.
        root->findChild<QQuickItem*>(QStringLiteral("canvas"))->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(f.model->collector().contains((f.home / "Projects").string()));
        QTest::keyClick(window, Qt::Key_Delete);
        QVERIFY(!f.model->hasPendingTrash()); // plain Delete stays with the focused control
        QTest::keyClick(window, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(f.model->hasPendingTrash());
        f.model->clearPendingTrash();

        // Shown with the real keys.
        auto* back = root->findChild<QObject*>(QStringLiteral("back"));
        QCOMPARE(back->property("shortcutText").toString(), QStringLiteral("Ctrl+["));
        QCOMPARE(root->findChild<QObject*>(QStringLiteral("moveToTrash"))->property("shortcutText").toString(),
                 QStringLiteral("Ctrl+Del"));

        navigator.setFocusedNode(nullptr);
        QObject::disconnect(f.model.get(), nullptr, &navigator, nullptr);
        root.reset();
        SharedModels::remove(f.model.get());
    }

    void nodeMenuShowsTheEntriesOfItsItem() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        Fixture f;
        f.scan();
        SharedModels::add(f.model.get());
        QQmlEngine engine;
        std::unique_ptr<QObject> root = loadQml(engine, R"(
import QtQuick
import Dustmere
Window {
    width: 500; height: 500; visible: true
    property alias menu: menu
    Item { anchors.fill: parent; NodeMenu { id: menu; objectName: "menu" } }
}
)");
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* menu = root->property("menu").value<QObject*>();
        QVERIFY(menu);
        const auto shown = [&] {
            QStringList items;
            const int count = menu->property("count").toInt();
            for (int i = 0; i < count; ++i) {
                QQuickItem* item = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
                if (item->property("separator").toBool()) {
                    items << QStringLiteral("—");
                } else {
                    items << item->property("text").toString() +
                                 (item->property("enabled").toBool() ? QString() : QStringLiteral(" (off)"));
                }
            }
            return items.join(QStringLiteral(" | "));
        };

        f.model->collectNode(f.node("Projects/notes.txt"));
        QMetaObject::invokeMethod(menu, "popupFor", Q_ARG(QVariant, QVariant::fromValue(NodeRef(f.node("Projects/notes.txt")))));
        QTRY_VERIFY(menu->property("visible").toBool());
        QCOMPARE(shown(), QStringLiteral("Reveal in Files | Quick Look | — | Add to Collector (off) | "
                                         "Move to Trash… | — | Copy Path"));
        // Walked with the keys.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(menu->property("currentIndex").toInt(), 0);
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());

        // A fold of small files at the top of a scan has nothing to offer:
        // the menu does not open.
        FileNode::Ptr loose = FileNode::makeAggregate(3, 90);
        QMetaObject::invokeMethod(menu, "popupFor", Q_ARG(QVariant, QVariant::fromValue(NodeRef(loose))));
        QTest::qWait(50);
        QVERIFY(!menu->property("visible").toBool());

        // Choosing an entry runs it.
        QMetaObject::invokeMethod(menu, "popupFor", Q_ARG(QVariant, QVariant::fromValue(NodeRef(f.node("Projects")))));
        QTRY_VERIFY(menu->property("visible").toBool());
        QCOMPARE(shown(), QStringLiteral("Open | Reveal in Files | Quick Look | — | Add to Collector | "
                                         "Move to Trash… | — | Copy Path"));
        QQuickItem* open = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, open), Q_ARG(int, 0));
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QVERIFY(frames.wait()); // the menu placed and drawn
        const QPoint point = open->mapToScene(QPointF(20, open->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
        QTRY_COMPARE(f.model->current(), f.node("Projects"));

        root.reset();
        SharedModels::remove(f.model.get());
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    scratchFolder = home.scratch();
    dustmere::test::PrivateSessionBus bus; // before anything connects to a bus
    privateBusRunning = bus.isRunning();
    QGuiApplication application(argc, argv);
    MapMenusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MapMenus.moc"

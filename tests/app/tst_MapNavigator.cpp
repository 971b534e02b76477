// MapNavigator: sequences of visits, smaller items opened and closed, steps
// back and forward, going up, sweeps and new scans, with the places each
// leaves; the always-expanded folders in the settings; the collect and
// trash commands on the pointed item.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/FlyIn.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "core/StoredSettingsValue.h"
#include "history/ScanHistoryModel.h"
#include "map/MapNavigator.h"
#include "map/ScanTargetsModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Checks how MapNavigator records and restores places as a model's current folder changes, and
// what its collect and trash commands do. A Fixture builds an in-memory tree, shows it in an
// AppModel and forwards the model's currentChanged signal to the navigator, so a visit in a test
// is just a setCurrent call. Most expectations are tables: each row gets a new Fixture, its acts
// or pointer state are played out, and the outcome is compared as text, counts or alerts. The
// settings tests build navigators of their own over a settings file, while the QML test uses the
// shared instances and must put the starred list back. main fills the two folder paths before
// anything else runs, as each Fixture depends on them.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Both paths are set in main before the tests run. A Fixture built earlier would get an empty home
// folder and a relative root path.
std::string homeFolder;
fs::path scratchFolder;

FileNode::Ptr folder(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, false, std::move(children));
}

FileNode::Ptr file(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, false); }

// The first node named `name`, breadth first.
FileNode::Ptr find(const FileNode::Ptr& top, std::string_view name) {
    // The vector is queue and visited list in one: nodes are appended while the index moves on, so
    // a whole level is looked at before the next. With the same name at two depths, the shallower
    // node is found.
    std::vector<FileNode::Ptr> queue{top};
    for (size_t next = 0; next < queue.size(); ++next) {
        // Copied, not referenced: the push_back below may move the vector's storage while this
        // node's children are still being read.
        FileNode::Ptr node = queue[next];
        if (node->name() == name) {
            return node;
        }
        for (const auto& child : node->children()) {
            queue.push_back(FileNode::Ptr(child));
        }
    }
    // No match gives null, so a mistyped name in a table reaches the calls as a null node.
    return nullptr;
}

// A place as the tables write it: the folder's name, "+N" with N smaller
// items open, "†" once the folder is gone.
std::string describe(const MapPlace& place) {
    // The place doesn't keep its folder alive, so the lock fails once the tree has let the folder
    // go. On success the local pointer holds the folder while its name is read.
    FileNode::Ptr folder = place.folder.lock();
    if (!folder) {
        return "†";
    }
    std::string text(folder->name());
    // Tests whether a count is present, not whether it is above zero: Photos with 3 items open
    // reads "Photos+3", with none open "Photos", and a stored 0 would show up as "Photos+0"
    // instead of passing for closed.
    if (place.smaller) {
        text += '+';
        text += std::to_string(*place.smaller);
    }
    return text;
}

std::vector<std::string> describe(const std::vector<MapPlace>& places) {
    std::vector<std::string> out;
    for (const MapPlace& place : places) {
        out.push_back(describe(place));
    }
    return out;
}

// Only used for failure messages: {"tree", "Photos"} becomes "[tree Photos]" and an empty list
// "[]", so an empty history can still be seen in the output.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : " ") + part;
    }
    return "[" + out + "]";
}

// A scanned tree shown in a model, with the navigator told of every change
// of the folder shown, as the results screen tells it.
struct Fixture {
    // The order of the members matters. The settings file needs its folder first, the model takes
    // the history, defaults and exclusions declared above it, and the navigator's callback counts
    // into beeps. Destruction runs the other way, so none of these outlives what it was built on.
    QTemporaryDir settingsFolder;
    Defaults defaults = Defaults::atFile(settingsFolder.filePath(QStringLiteral("settings.ini")));
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryModel history{std::nullopt};
    AppModel model{&history, test::servicesWithoutScans(defaults, exclusions, homeFolder)};
    // Counts calls instead of making a sound, so a test can tell one beep from none or from two.
    int beeps = 0;
    MapNavigator navigator{MapNavigator::Services{defaults, homeFolder, [this] { ++beeps; }}};
    FileNode::Ptr root;

    explicit Fixture(std::string rootPath = (scratchFolder / "tree").string()) {
        // Connected before the first scan is shown, so the constructor's own setCurrent already
        // reaches the navigator and gives it its starting place. With the navigator as context,
        // the connection ends when the navigator is destroyed.
        QObject::connect(&model, &AppModel::currentChanged, &navigator,
                         [this] { navigator.folderChanged(model.current(), root); });
        showNewScan(std::move(rootPath));
    }

    // A scan of the folder, new or again: a new tree shown at its root.
    void showNewScan(std::string rootPath) {
        // root is replaced before setCurrent, because the connected lambda passes root along with
        // the current folder. The other way round, the navigator would be told of a new folder
        // under the old root and couldn't tell that a new scan had begun.
        root = FileNode::makeRoot(
            rootPath, std::nullopt,
            {folder("Photos", {folder("2023", {file("a.jpg", 4000)}), folder("2024", {file("b.jpg", 6000)}),
                               file("p1", 30), file("p2", 20), file("p3", 10)}),
             folder("Albums", {file("song.mp3", 3000)}), folder("Documents", {file("letter.txt", 100)}),
             FileNode::makeVirtual("Hidden space", 5000)});
        // Emits currentChanged, which runs folderChanged before this call returns, so the
        // navigator is up to date on the next line of a test.
        model.setCurrent(root);
    }

    FileNode::Ptr node(std::string_view name) const { return find(root, name); }

    // Sweeps a folder out of the tree; nothing else holds it.
    void prune(std::string_view name) {
        // This pointer is the last owner until the function returns; only then do weak references
        // to the folder go dead. A test that keeps its own pointer to the node, or has it as the
        // current folder, would keep it alive.
        FileNode::Ptr gone = node(name);
        QVERIFY(gone);
        gone->removeFromParent();
    }
};

} // namespace

class MapNavigatorTest : public QObject {
    Q_OBJECT

private slots:
    // Plays each row's acts on a new fixture, then compares the current place, both history lists,
    // the focus and the can-go flags. Visits go through the model as in the application; opening,
    // closing and stepping go through the navigator, which is handed the model to work on.
    void navigationSequencesLeaveTheExpectedPlaces() {
        enum class Kind { visit, open, close, back, forward, up, prune, newScan, reshow };
        struct Act {
            Kind kind;
            const char* name = "";
            // Only read by open; for the other kinds it stays 0.
            int count = 0;
        };
        const auto visit = [](const char* name) { return Act{Kind::visit, name}; };
        const auto open = [](const char* name, int count) { return Act{Kind::open, name, count}; };
        const Act close{Kind::close}, back{Kind::back}, forward{Kind::forward}, up{Kind::up}, newScan{Kind::newScan},
            reshow{Kind::reshow};
        const auto prune = [](const char* name) { return Act{Kind::prune, name}; };
        struct Row {
            const char* name;
            std::vector<Act> acts;
            // Written in the notation of describe, so "Photos+3" means Photos with three smaller
            // items open.
            std::string current;
            std::vector<std::string> back;    // oldest first
            std::vector<std::string> forward; // the place left most recently last
            std::string focused = "";         // the item focused, if any
        };
        // One row traced, "Back after closing opens them again". Visiting Photos leaves {tree}
        // behind, opening adds Photos, closing adds Photos+3 and leaves plain Photos current. Back
        // then takes Photos+3 off the end of the back list, which leaves {tree, Photos}, and puts
        // the closed Photos on the forward list. In the pruned row, the back list {tree, Photos,
        // 2023} loses 2023 as dead, so a single Back lands on Photos.
        const std::vector<Row> rows{
            {"a new scan starts with no places", {}, "tree", {}, {}},
            {"Back with an empty history changes nothing", {back, forward}, "tree", {}, {}},
            {"each visit records the folder left", {visit("Photos"), visit("2023")}, "2023", {"tree", "Photos"}, {}},
            {"back and forward walk the places",
             {visit("Photos"), visit("2023"), back},
             "Photos",
             {"tree"},
             {"2023"}},
            {"forward returns", {visit("Photos"), visit("2023"), back, forward}, "2023", {"tree", "Photos"}, {}},
            {"a visit after going back empties forward",
             {visit("Photos"), visit("2023"), back, visit("Albums")},
             "Albums",
             {"tree", "Photos"},
             {}},
            {"Back after opening the smaller items collapses them",
             {visit("Photos"), open("Photos", 3), back},
             "Photos",
             {"tree"},
             {"Photos+3"}},
            {"Forward opens them again",
             {visit("Photos"), open("Photos", 3), back, forward},
             "Photos+3",
             {"tree", "Photos"},
             {}},
            {"closing the smaller items is a place of its own",
             {visit("Photos"), open("Photos", 3), close},
             "Photos",
             {"tree", "Photos", "Photos+3"},
             {}},
            {"Back after closing opens them again",
             {visit("Photos"), open("Photos", 3), close, back},
             "Photos+3",
             {"tree", "Photos"},
             {"Photos"}},
            {"a count of 0 opens nothing", {visit("Photos"), open("Photos", 0)}, "Photos", {"tree"}, {}},
            {"closing with nothing open records nothing", {visit("Photos"), close}, "Photos", {"tree"}, {}},
            {"leaving a folder with its smaller items open keeps them in the place left",
             {visit("Photos"), open("Photos", 3), visit("2023")},
             "2023",
             {"tree", "Photos", "Photos+3"},
             {}},
            {"and Back returns to them open",
             {visit("Photos"), open("Photos", 3), visit("2023"), back},
             "Photos+3",
             {"tree", "Photos"},
             {"2023"}},
            {"pruned folders are skipped",
             {visit("Photos"), visit("2023"), visit("2024"), prune("2023"), back},
             "Photos",
             {"tree"},
             {"2024"}},
            {"forward over a pruned folder only changes nothing",
             {visit("Albums"), back, prune("Albums"), forward},
             "tree",
             {},
             {}},
            {"showing the folder shown again records nothing",
             {visit("Photos"), reshow, reshow},
             "Photos",
             {"tree"},
             {}},
            {"going up focuses the folder just left", {visit("Photos"), visit("2023"), up}, "Photos",
             {"tree", "Photos", "2023"}, {}, "2023"},
            {"going up twice focuses the second folder left", {visit("Photos"), visit("2023"), up, up}, "tree",
             {"tree", "Photos", "2023", "Photos"}, {}, "Photos"},
            {"a new scan clears the history, also of the same folder",
             {visit("Photos"), visit("2023"), back, newScan},
             "tree",
             {},
             {}},
        };
        for (const Row& row : rows) {
            // A new fixture for each row, so history, focus and pruned folders can't leak into the
            // next one. It already shows "tree", which is why that is where each sequence starts.
            Fixture f;
            MapNavigator& navigator = f.navigator;
            for (const Act& act : row.acts) {
                switch (act.kind) {
                case Kind::visit: f.model.setCurrent(f.node(act.name)); break;
                case Kind::open: navigator.openSmallerItems(f.node(act.name), act.count, f.model); break;
                case Kind::close: navigator.closeSmallerItems(&f.model); break;
                case Kind::back: navigator.goBack(&f.model); break;
                case Kind::forward: navigator.goForward(&f.model); break;
                case Kind::up:
                    // What the map does going to the enclosing folder.
                    navigator.setFocusAfterNavigation(f.model.current());
                    // setCurrent changes what current() returns, so the folder to focus has to be
                    // handed over first. Going up from 2023, the line above names 2023 and this
                    // one shows Photos. Going up is recorded like any visit, so 2023 ends up on
                    // the back list. The root has no parent, so the rows go up only from below it.
                    f.model.setCurrent(f.model.current()->parent());
                    break;
                case Kind::prune: f.prune(act.name); break;
                // showNewScan takes the path by value, so the string survives the old root being
                // replaced inside it.
                case Kind::newScan: f.showNewScan(f.root->url()); break;
                // Calls the navigator directly with the folder it already shows, so the case
                // doesn't depend on whether the model signals an unchanged folder.
                case Kind::reshow: navigator.folderChanged(f.model.current(), f.root); break;
                }
            }
            const std::optional<MapPlace> current = navigator.currentPlace(f.model);
            QVERIFY2(current, row.name);
            // Built before the checks so that each failure shows the row, the place and both lists
            // together, not just the value that differed.
            const std::string message = std::string(row.name) + ": " + describe(*current) + " " +
                                        joined(describe(navigator.history().back())) + " " +
                                        joined(describe(navigator.history().forward()));
            QVERIFY2(describe(*current) == row.current, message.c_str());
            QVERIFY2(describe(navigator.history().back()) == row.back, message.c_str());
            QVERIFY2(describe(navigator.history().forward()) == row.forward, message.c_str());
            const FileNode::Ptr focused = navigator.focusedNode();
            // No focus is read as an empty name, which matches the default of the row's focused
            // field.
            QVERIFY2((focused ? std::string(focused->name()) : std::string()) == row.focused, message.c_str());
            QVERIFY2(navigator.hasFocus() == !row.focused.empty(), message.c_str());
            // The smaller items are open exactly where the current place says.
            QVERIFY2(navigator.smallerCount() == current->smaller, message.c_str());
            QVERIFY2(navigator.canGoBack() == !row.back.empty(), message.c_str());
            QVERIFY2(navigator.canGoForward() == !row.forward.empty(), message.c_str());
        }
    }

    // Separates three kinds of change: a repeat of the same folder keeps everything, opening its
    // smaller items drops focus and info panel but keeps the filter, and a different folder drops
    // the filter too.
    void aFolderChangeToTheSameFolderLeavesFocusFilterAndInfoPanel() {
        Fixture f;
        MapNavigator& navigator = f.navigator;
        f.model.setCurrent(f.node("Photos"));
        navigator.setFocus(MapFocusKey::item(f.node("2023")));
        // The filter names the folder it belongs to, and that decides below whether it still
        // applies.
        navigator.setListFilter(MapNavigator::ListFilter{f.node("Photos"), {f.node("p2"), f.node("p3")}});
        navigator.setShowsInfo(true);

        navigator.folderChanged(f.node("Photos"), f.root);
        QVERIFY(navigator.focus() == MapFocusKey::item(f.node("2023")));
        QVERIFY(navigator.hasListFilter());
        QVERIFY(navigator.showsInfo());
        QCOMPARE(navigator.listFilterItems().size(), 2);

        // Opening the smaller items of the same folder keeps its filter; the
        // focus and the info panel go.
        navigator.openSmallerItems(f.node("Photos"), 3, f.model);
        QVERIFY(navigator.hasListFilter());
        QVERIFY(!navigator.hasFocus());
        QVERIFY(!navigator.showsInfo());

        // Another folder: the filter of Photos no longer applies.
        QSignalSpy filters(&navigator, &MapNavigator::listFilterChanged);
        // The spy was created after the earlier steps, so the single signal counted belongs to
        // this change of folder.
        f.model.setCurrent(f.node("Albums"));
        QVERIFY(!navigator.hasListFilter());
        QCOMPARE(filters.count(), 1);
    }

    void focusKeysCompareByIdentity() {
        Fixture f;
        const FileNode::Ptr photos = f.node("Photos");
        // The second lookup walks the tree again but ends at the same node object, so the keys are
        // equal.
        QVERIFY(MapFocusKey::item(photos) == MapFocusKey::item(f.node("Photos")));
        QVERIFY(!(MapFocusKey::item(photos) == MapFocusKey::aggregate(photos, 0)));
        QVERIFY(MapFocusKey::aggregate(photos, 2) == MapFocusKey::aggregate(photos, 2));
        QVERIFY(!(MapFocusKey::aggregate(photos, 2) == MapFocusKey::aggregate(photos, 3)));
        // An aggregate key without a folder is allowed, and two of them with the same count are
        // equal.
        QVERIFY(MapFocusKey::aggregate(nullptr, 1) == MapFocusKey::aggregate(nullptr, 1));
        // The same path in another scan is another node.
        Fixture other;
        // Both fixtures use the default root path, so the two Photos have equal names and paths.
        // Keys comparing by path would wrongly match here.
        QVERIFY(!(MapFocusKey::item(photos) == MapFocusKey::item(other.node("Photos"))));
        QVERIFY(!(NodeRef(photos) == NodeRef(other.node("Photos"))));
        QVERIFY(NodeRef(photos).sameAs(NodeRef(f.node("Photos"))));
    }

    void nodeRefsReadAsNoNodeOnceTheNodeIsGone() {
        // A lone byte E9 isn't valid UTF-8, so passing the name through a QString would lose it.
        // The check on the URL below compares the path byte for byte.
        const fs::path weird = scratchFolder / "caf\xE9";
        Fixture f(weird.string());
        NodeRef music(f.node("Albums"));
        QVERIFY(music.isAlive());
        QCOMPARE(music.name(), QStringLiteral("Albums"));
        QCOMPARE(music.size(), qint64(3000));
        QVERIFY(music.isDirectory());
        // The URL keeps the bytes of a name that is not UTF-8.
        QCOMPARE(localPath(music.url()), std::optional<std::string>((weird / "Albums").string()));
        // The lookup's temporary pointer is gone by now and music doesn't own the node, so pruning
        // destroys it. From then on the reference reads as empty and equals one that was never
        // set.
        f.prune("Albums");
        QVERIFY(!music.isAlive());
        QVERIFY(music.name().isEmpty());
        QVERIFY(music.url().isEmpty());
        QVERIFY(music == NodeRef());
    }

    void theAlwaysExpandedFoldersSurviveARestart() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings.ini"));
        Fixture f;
        {
            // This scope stands for the first run of the application: settings object and
            // navigator are both destroyed before the file is opened again, so the second
            // navigator can only know what was stored.
            Defaults defaults = Defaults::atFile(file);
            MapNavigator navigator({defaults, homeFolder, {}});
            QSignalSpy changes(&navigator, &MapNavigator::expandedChanged);
            navigator.setAlwaysExpand(f.node("Photos"), true);
            navigator.setAlwaysExpand(f.node("Albums"), true);
            navigator.setAlwaysExpand(f.node("Albums"), false);
            navigator.setAlwaysExpand(f.node("2023"), true);
            // Each of the four calls changes the set, the one that takes Albums out again
            // included, so each gives one signal.
            QCOMPARE(changes.count(), 4);
            // Writes the values out, so that the next Defaults on this file finds them.
            defaults.sync();
        }
        MapNavigator restarted({Defaults::atFile(file), homeFolder, {}});
        QVERIFY(restarted.isAlwaysExpanded(f.node("Photos")));
        QVERIFY(restarted.isAlwaysExpanded(NodeRef(f.node("2023"))));
        QVERIFY(!restarted.isAlwaysExpanded(f.node("Albums")));
        // Sorted as strings, a folder's path comes before the paths inside it, so Photos precedes
        // Photos/2023.
        QCOMPARE(restarted.expanded().sortedPaths(),
                 (std::vector<std::string>{f.node("Photos")->url(), f.node("2023")->url()}));
        // On Linux a folder differing only in letter case is another folder;
        // a trailing "/" is the same one.
        QVERIFY(restarted.expanded().contains(f.node("Photos")->url() + "/"));
        QVERIFY(!restarted.expanded().contains((scratchFolder / "tree/photos").string()));
    }

    void aStoredFolderListWithOneBadElementKeepsTheOthers() {
        QTemporaryDir folder;
        Defaults defaults = Defaults::atFile(folder.filePath(QStringLiteral("settings.ini")));
        // A JSON array in which "\/" is the escaped form of "/". The number and the object aren't
        // paths; they are left out while /data/a and /data/b are still read.
        const QString stored = QStringLiteral(R"(["\/data\/a", 7, "\/data\/b", {"x": 1}])");
        defaults.setString(MapNavigator::alwaysExpandKey, stored);
        MapNavigator navigator({defaults, homeFolder, {}});
        QCOMPARE(navigator.expanded().sortedPaths(), (std::vector<std::string>{"/data/a", "/data/b"}));

        // The next write keeps what was there beside the new list.
        Fixture f;
        // The fixture only supplies a node here. The navigator written to is the local one over
        // the damaged setting.
        navigator.setAlwaysExpand(f.node("Photos"), true);
        // The original text is kept whole under a second key, so the 7 and the object aren't lost
        // when the cleaned list replaces it.
        QCOMPARE(defaults.string(StoredSettingsValue::damagedKey(MapNavigator::alwaysExpandKey)), stored);
        MapNavigator restarted({defaults, homeFolder, {}});
        // The two paths that could be read plus Photos, which shows that the write added to the
        // recovered list and didn't start a new one.
        QCOMPARE(restarted.expanded().paths().size(), size_t(3));
    }

    // Checks which item a command picks and how it answers. Over the map the pointer's item comes
    // first, off it the focused one, and each falls back on the other when its node is gone. A
    // command then acts, refuses with an alert or beeps; collecting an item a second time does
    // none of these.
    void theCommandsActOnThePointedItem() {
        enum class Pointed { overMap, focusOnly, overMapWithFocus, pointerGoneFocusKept, nothing };
        enum class Command { collect, trash };
        struct Row {
            const char* name;
            Command command;
            const char* pointer; // the item under the pointer
            const char* focus;   // the item with the keyboard focus
            bool overMap;
            bool preCollected;
            // What happens: the item acted on, else the alert, else a beep.
            const char* acted;
            const char* alert;
            bool beeps;
            // One for a collect that adds an item, 0 otherwise; trash starts none.
            int flyIns;
        };
        const char* root = "tree";
        // With the pointer on 2023 and the focus on Albums, overMap alone decides: true collects
        // 2023, false collects Albums. The two "gone" rows each remove the preferred item, so the
        // result must come from the other one.
        const Row rows[] = {
            {"collects the item under the pointer", Command::collect, "2023", "Albums", true, false, "2023", nullptr,
             false, 1},
            {"off the map the focus counts", Command::collect, "2023", "Albums", false, false, "Albums", nullptr, false,
             1},
            {"a gone pointer falls back on the focus", Command::collect, "gone", "Albums", true, false, "Albums",
             nullptr, false, 1},
            {"a gone focus falls back on the pointer", Command::collect, "2023", "gone", false, false, "2023", nullptr,
             false, 1},
            {"an item already collected: no message, no fly-in", Command::collect, "2023", nullptr, true, true,
             nullptr, nullptr, false, 0},
            {"nothing pointed at beeps", Command::collect, nullptr, nullptr, true, false, nullptr, nullptr, true, 0},
            {"the scan root is refused", Command::collect, root, nullptr, true, false, nullptr,
             "This is the whole scan. Collect the items inside it instead.", false, 0},
            {"hidden space is refused", Command::collect, "Hidden space", nullptr, true, false, nullptr,
             "Hidden space isn't a file, so it can't be collected.", false, 0},
            {"a protected folder is refused", Command::collect, "Documents", nullptr, true, false, nullptr,
             "Protected location: Dustmere never trashes system or top-level folders.", false, 0},
            {"asks to trash the item under the pointer", Command::trash, "2024", nullptr, true, false, "2024",
             nullptr, false, 0},
            {"trash off the map takes the focus", Command::trash, "2024", "Albums", false, false, "Albums", nullptr,
             false, 0},
            {"trash with nothing pointed at beeps", Command::trash, nullptr, nullptr, false, false, nullptr, nullptr,
             true, 0},
            {"trash refuses the scan root", Command::trash, nullptr, root, false, false, nullptr,
             "This is the whole scan. Collect the items inside it instead.", false, 0},
            {"trash refuses a protected folder", Command::trash, "Documents", nullptr, true, false, nullptr,
             "Protected location: Dustmere never trashes system or top-level folders.", false, 0},
        };
        for (const Row& row : rows) {
            // The scan is of the home folder, so that Documents is its own.
            Fixture f(homeFolder);
            MapNavigator& navigator = f.navigator;
            // Turns a name from the table into a node: null stays null, "gone" gives a node that
            // is still alive at this point, and "tree" means the root.
            const auto pick = [&](const char* name) -> FileNode::Ptr {
                if (!name) {
                    return nullptr;
                }
                if (std::string_view(name) == "gone") {
                    return f.node("p1"); // swept below, before the command
                }
                // The root is the home folder here and need not be named "tree", so it is taken
                // directly instead of being searched for.
                return std::string_view(name) == "tree" ? f.root : f.node(name);
            };
            navigator.setPointerNode(pick(row.pointer));
            navigator.setPointerIsOverMap(row.overMap);
            navigator.setFocusedNode(pick(row.focus));
            // Frame and point are set in each row, so whether a fly-in starts depends only on
            // whether something was collected.
            navigator.setCanvasFrame(QRectF(100, 50, 400, 400));
            navigator.setTargetPoint(QPointF(20, 30));
            // Collected through the model, not the navigator, and before the snapshot below, so
            // that the command must leave the bin exactly as this step did.
            if (row.preCollected) {
                f.model.collectNode(f.node(row.pointer));
                QCOMPARE(f.model.collectorCount(), 1);
            }
            // The null check comes first because a string_view can't be built from a null pointer.
            // Pruning waits until pointer and focus are set, so the navigator holds a reference
            // that was good and then went dead.
            if (std::string_view(row.pointer ? row.pointer : "") == "gone" ||
                std::string_view(row.focus ? row.focus : "") == "gone") {
                f.prune("p1");
            }
            // A copy, not a reference, so it keeps the contents from before the command.
            const CollectorBin before = f.model.collector();

            if (row.command == Command::collect) {
                navigator.collectPointedItem(&f.model);
            } else {
                navigator.trashSelectedItem(&f.model);
            }

            QVERIFY2(f.beeps == (row.beeps ? 1 : 0), row.name);
            QVERIFY2(f.model.alertMessage() == (row.alert ? std::optional<QString>(QString::fromUtf8(row.alert))
                                                          : std::optional<QString>()),
                     row.name);
            QVERIFY2(static_cast<int>(f.model.flyIns().size()) == row.flyIns, row.name);
            if (row.command == Command::collect) {
                if (row.acted) {
                    const std::string url = f.node(row.acted)->url();
                    QVERIFY2(f.model.collector().contains(url), row.name);
                    QVERIFY2(f.model.collector().count() == before.count() + 1, row.name);
                } else {
                    QVERIFY2(f.model.collector() == before, row.name);
                }
            } else {
                // Negating both sides turns pointer and optional into bools: a question is pending
                // exactly when the row names an item. The command only asks; nothing is trashed
                // here.
                QVERIFY2(!row.acted == !f.model.pendingTrash(), row.name);
                if (row.acted) {
                    const std::vector<TrashItem>& items = f.model.pendingTrash()->items;
                    // The size is checked first, so front() is never called on an empty list.
                    QVERIFY2(items.size() == 1 && items.front().url == f.node(row.acted)->url(), row.name);
                }
            }
        }
    }

    // Collecting doesn't depend on the animation: without a frame or a target point the item still
    // goes into the bin or at least no fly-in starts. Each step points at another item, since one
    // already collected would start no fly-in anyway and prove nothing.
    void aFlyInStartsAtTheItemInTheWindowAndOnlyOnceTheMapHasAFrame() {
        Fixture f;
        MapNavigator& navigator = f.navigator;
        navigator.setPointerIsOverMap(true);
        navigator.setPointerNode(f.node("2023"));
        navigator.setTargetPoint(QPointF(20, 30));
        navigator.collectPointedItem(&f.model); // no frame reported yet
        QVERIFY(f.model.collector().contains(f.node("2023")->url()));
        QVERIFY(f.model.flyIns().empty());

        navigator.setCanvasFrame(QRectF(100, 50, 400, 400));
        navigator.setTargetPoint(std::nullopt);
        navigator.setPointerNode(f.node("2024"));
        navigator.collectPointedItem(&f.model); // no point known
        QVERIFY(f.model.flyIns().empty());

        navigator.setTargetPoint(QPointF(20, 30));
        navigator.setPointerNode(f.node("Albums"));
        navigator.collectPointedItem(&f.model);
        QCOMPARE(f.model.flyIns().size(), size_t(1));
        const FlyIn& flyIn = f.model.flyIns().front();
        // The target point is relative to the canvas, so the frame's corner is added: (100, 50) +
        // (20, 30) = (120, 80).
        QCOMPARE(flyIn.start, QPointF(120, 80));
        QCOMPARE(flyIn.count, 6);
        QCOMPARE(flyIn.color, QColor(47, 203, 110));
    }

    void qmlReachesTheSharedNavigatorAndTargets() {
        Fixture f;
        MapNavigator& navigator = MapNavigator::shared();
        // The fixture's model is connected to its own navigator, not to the shared one, so the
        // shared one is told of the folder by hand.
        navigator.folderChanged(f.root, f.root);
        // Opening records the closed root as a place left, which is what makes canGoBack true in
        // the probe.
        navigator.openSmallerItems(f.root, 3, f.model);
        const std::string starred = (scratchFolder / "Starred").string();
        ScanTargetsModel::shared().star(starred);

        QQmlEngine engine;
        // Resource paths are where the probe's import is looked up; the plugins imported at the
        // top are linked in statically.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // Each property is a binding on a singleton, so creating the object evaluates them all.
        // sameAs and isStarred are called as functions, to show that QML can pass a node reference
        // and a URL back to C++.
        component.setData("import QtQuick\nimport Dustmere\nQtObject {\n"
                          "  property int smaller: MapNavigator.smallerCount\n"
                          "  property string folder: MapNavigator.smallerFolder.name\n"
                          "  property bool same: MapNavigator.smallerFolder.sameAs(MapNavigator.smallerFolder)\n"
                          "  property bool back: MapNavigator.canGoBack\n"
                          "  property string star: ScanTargetsModel.starred[0].name\n"
                          "  property bool starredThere: ScanTargetsModel.isStarred(ScanTargetsModel.starred[0].url)\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        // create() returns null when the text doesn't compile or a type is missing; the error
        // string then says which.
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("smaller").toInt(), 3);
        QCOMPARE(probe->property("folder").toString(), QStringLiteral("tree"));
        QVERIFY(probe->property("same").toBool());
        QVERIFY(probe->property("back").toBool());
        QCOMPARE(probe->property("star").toString(), QStringLiteral("Starred"));
        QVERIFY(probe->property("starredThere").toBool());
        // The probe goes before the star does, so its bindings on starred[0] can't be evaluated
        // against an emptied list. The shared list is then left without this test's entry.
        probe.reset();
        ScanTargetsModel::shared().unstar(starred);
    }
};

// Written out instead of using QTEST_MAIN because the home and both paths must exist before the
// application object and the tests. Being declared first, home is also destroyed last.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    homeFolder = home.home().string();
    scratchFolder = home.scratch();
    QGuiApplication application(argc, argv);
    MapNavigatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MapNavigator.moc"

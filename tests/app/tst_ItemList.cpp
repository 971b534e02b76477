// The item list beside the map: which rows it lists (the folder, its open
// smaller items, the map's filter), its limit and summary lines, what a
// double-click, Return, Space and a drag do, and what a row shows.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"
#include "map/MapNavigator.h"
#include "results/ItemListModel.h"

#include "base/ByteSize.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <string>
#include <vector>

// Each case builds a tree of nodes in memory, hands it to a ListFixture and reads rows, texts and
// actions back from the list model, so no scan of a disk is needed. The fixture ties an app model,
// a map navigator and the list together and puts one folder on screen in all three. A case then
// changes the navigator, the model or the tree and expects the list to follow, or acts on a row
// and looks for the effect in the model. The two imports link the static QML plugins into the test
// program.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;

namespace {

constexpr int64_t MB = 1'000'000;

FileNode::Ptr file(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, false); }

FileNode::Ptr folder(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, false, std::move(children));
}

// A model that never scans, a navigator of its own and the list on both,
// showing whatever folder the test sets as current.
struct ListFixture {
    // Members are initialised in this order and destroyed in reverse. The home folder, settings,
    // exclusions and history must come before the model and navigator built from them, and the
    // list comes after both because it is given their addresses.
    test::TestHome home;
    QTemporaryDir settings;
    Defaults defaults = Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryModel history{std::nullopt};
    AppModel model{&history, test::servicesWithoutScans(defaults, exclusions, home.home().string())};
    MapNavigator navigator{MapNavigator::Services{defaults, home.home().string(), [] {}}};
    ItemListModel list;
    FileNode::Ptr root;

    // The list gets its model and navigator before the first folder is shown, so the calls in
    // show() reach a fully connected list.
    explicit ListFixture(FileNode::Ptr tree) : root(std::move(tree)) {
        list.setAppModel(&model);
        list.setNavigator(&navigator);
        show(root);
    }
    // Model, navigator and list each hold the folder on screen, so all three are set here. The
    // navigator also gets the tree's root, which stays the same when a subfolder is shown.
    void show(const FileNode::Ptr& shown) {
        model.setCurrent(shown);
        navigator.folderChanged(shown, root);
        list.setFolder(shown);
    }
    // Reads through data() as a view would, so it gives only the rows within the limit, in list
    // order.
    QStringList names() const {
        QStringList names;
        for (int row = 0; row < list.rowCount(); ++row) {
            names << list.data(list.index(row), int(ItemListModel::Role::name)).toString();
        }
        return names;
    }
};

// Sizes run 1000, 1001, 1002 and so on, so no two files tie in size.
FileNode::Ptr rootWithFiles(int count) {
    std::vector<FileNode::Ptr> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(file("f" + std::to_string(i), 1000 + i));
    }
    return FileNode::makeRoot("/data", std::nullopt, std::move(children));
}

// /data: big (60 MB), mid (30 MB), s1..s4 (4, 3, 2, 1 MB), zero (0 bytes).
FileNode::Ptr smallTree() {
    // The sizes add up to 100 MB, so a file's megabytes are also its percentage of the root. The
    // tree is built anew on each call, which lets a case remove nodes from it.
    return FileNode::makeRoot("/data", std::nullopt,
                              {folder("big", {file("inner", 60 * MB)}), file("mid", 30 * MB), file("s1", 4 * MB),
                               file("s2", 3 * MB), file("s3", 2 * MB), file("s4", 1 * MB), file("zero", 0)});
}

} // namespace

// The cases share only the format locale set in initTestCase; each has a fixture of its own, so
// none depends on what another left behind.
class ItemListTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts are written the US way, with a comma in 1,500, so the locale is fixed
    // instead of being taken from the machine.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // The rows sit on both sides of the limit of 1000: one item over gives the singular text,
    // exactly 1000 gives no text, and 2500 leaves 1500 for the plural.
    void limitsTheRowsAndCountsTheRest_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        QTest::newRow("1001 items: one left out") << 1001 << 1000 << QStringLiteral("1 more item not shown");
        QTest::newRow("1000 items: all listed") << 1000 << 1000 << QString();
        QTest::newRow("2500 items") << 2500 << 1000 << QStringLiteral("1,500 more items not shown");
    }
    void limitsTheRowsAndCountsTheRest() {
        QFETCH(int, children);
        QFETCH(int, rows);
        QFETCH(QString, more);
        ListFixture fixture(rootWithFiles(children));
        QCOMPARE(fixture.list.rowCount(), rows);
        QCOMPARE(fixture.list.totalRows(), children);
        QCOMPARE(fixture.list.moreText(), more);
        // The rows beyond the limit are still found for the menu and the keys.
        const NodeRef last = fixture.list.nodeAt(children - 1);
        // With 1001 children this is index 1000, one past the last listed row 999; with 1000
        // children it is simply the last row.
        QVERIFY(last.isAlive());
        QCOMPARE(fixture.list.listedNode(last), last);
        QVERIFY(fixture.list.emptyText().isEmpty());
    }

    void saysWhenAFolderIsEmptyOrUnreadable() {
        FileNode::Ptr empty = folder("empty", {});
        FileNode::Ptr unreadable = folder("locked", {});
        // The error mark changes the text only while the folder has no rows; the partly read
        // folder below carries the same mark and shows its file instead.
        unreadable->setHadError(true);
        FileNode::Ptr partly = folder("partly", {file("seen", 10)});
        partly->setHadError(true);
        ListFixture fixture(FileNode::makeRoot("/data", std::nullopt, {empty, unreadable, partly}));
        fixture.show(fixture.root->child("empty"));
        QCOMPARE(fixture.list.emptyText(), QStringLiteral("This folder is empty."));
        QCOMPARE(fixture.list.rowCount(), 0);
        fixture.show(fixture.root->child("locked"));
        QCOMPARE(fixture.list.emptyText(), QStringLiteral("This folder couldn't be read."));
        // Partly read: its rows and no such line.
        fixture.show(fixture.root->child("partly"));
        QCOMPARE(fixture.list.emptyText(), QString());
        QCOMPARE(fixture.names(), QStringList{QStringLiteral("seen")});
    }

    void listsTheOpenSmallerItemsWithoutTheHiddenSpace() {
        ListFixture fixture(smallTree());
        // The hidden space is the smallest positive item beside the root.
        const FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", MB / 2);
        // At 500,000 bytes this ranks just below s4, so it uses up one of the three places asked
        // for below. If it were not counted, s2 would be listed as well.
        fixture.list.setHiddenSpaceNode(hidden);
        fixture.list.setHiddenSpaceRoot(fixture.root);
        fixture.navigator.openSmallerItems(fixture.root, 3, fixture.model);
        QVERIFY(fixture.list.isNarrowed());
        QVERIFY(!fixture.list.showsShowAll());
        // The last three of positive size among children and hidden space,
        // hidden space left out: s3, s4 (the zero-byte item never counts).
        QCOMPARE(fixture.names(), (QStringList{QStringLiteral("s3"), QStringLiteral("s4")}));
        QCOMPARE(fixture.list.headerText(), QStringLiteral("2 smaller items"));
        // Shares stay relative to the folder on screen.
        QCOMPARE(fixture.list.data(fixture.list.index(0), int(ItemListModel::Role::fraction)).toDouble(),
                 2.0 * MB / fixture.root->size());
    }

    void showsTheMapsFilterUntilShowAll() {
        ListFixture fixture(smallTree());
        // No hidden space is set here, so a count of 2 covers exactly s3 and s4.
        fixture.navigator.openSmallerItems(fixture.root, 2, fixture.model);
        fixture.navigator.setListFilter(MapNavigator::ListFilter{
            fixture.root, {fixture.root->child("s2"), fixture.root->child("s1")}});
        // The rows keep the order of the filter, s2 before the larger s1, and the filter wins over
        // the smaller items that are still open.
        QCOMPARE(fixture.names(), (QStringList{QStringLiteral("s2"), QStringLiteral("s1")}));
        QVERIFY(fixture.list.showsShowAll());
        QCOMPARE(fixture.list.headerText(), QStringLiteral("2 smaller items"));
        fixture.list.showAll();
        // Back to the smaller items, still open.
        QCOMPARE(fixture.names(), (QStringList{QStringLiteral("s3"), QStringLiteral("s4")}));
        fixture.navigator.closeSmallerItems(&fixture.model);
        // All seven children are back, the zero-byte one included, though it never counts among
        // the smaller items.
        QCOMPARE(fixture.list.totalRows(), 7);
        QVERIFY(!fixture.list.isNarrowed());
    }

    void ignoresAFilterOfAnotherFolder() {
        ListFixture fixture(smallTree());
        const FileNode::Ptr big = fixture.root->child("big");
        // A filter carries the folder it was made for. This one names big while the list shows the
        // root, so it must not narrow anything.
        fixture.navigator.setListFilter(MapNavigator::ListFilter{big, {big->child("inner")}});
        QVERIFY(!fixture.list.isNarrowed());
        QCOMPARE(fixture.list.totalRows(), 7);
    }

    // Only a folder with something in it becomes the current one; an empty folder is previewed
    // like a file, and the current folder stays.
    void opensFoldersAndQuickLooksTheRest() {
        ListFixture fixture(FileNode::makeRoot("/data", std::nullopt,
                                               {folder("big", {file("inner", 60 * MB)}), folder("hollow", {}),
                                                file("mid", 30 * MB)}));
        const FileNode::Ptr big = fixture.root->child("big");
        const FileNode::Ptr hollow = fixture.root->child("hollow");
        fixture.list.openItem(hollow);
        QCOMPARE(fixture.model.current(), fixture.root);
        QCOMPARE(fixture.model.quickLookURL(), std::optional<std::string>("/data/hollow"));
        fixture.list.openItem(fixture.root->child("mid"));
        QCOMPARE(fixture.model.quickLookURL(), std::optional<std::string>("/data/mid"));
        fixture.list.openItem(big);
        QCOMPARE(fixture.model.current(), big);
        // A node that is no row does nothing, Space lets the key through.
        fixture.model.setQuickLookURL(std::nullopt);
        // openItem moved only the model to big, so the list is given the folder by hand. From here
        // on mid is no longer one of its rows.
        fixture.list.setFolder(big);
        fixture.list.openItem(fixture.root->child("mid"));
        QCOMPARE(fixture.model.current(), big);
        QVERIFY(!fixture.list.quickLook(NodeRef()));
        QVERIFY(!fixture.list.quickLook(fixture.root->child("mid")));
        QVERIFY(!fixture.model.quickLookURL());
        QVERIFY(fixture.list.quickLook(big->child("inner")));
        QCOMPARE(fixture.model.quickLookURL(), std::optional<std::string>("/data/big/inner"));
    }

    // The folder's total is 0, so dividing a row's size by it would give no number; the share must
    // read as 0 instead.
    void showsSharesOfTheFolderOnScreen() {
        ListFixture fixture(FileNode::makeRoot("/data", std::nullopt,
                                               {folder("zero", {file("a", 0), file("b", 0)}), file("mid", 30 * MB)}));
        fixture.show(fixture.root->child("zero"));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(fixture.list.data(fixture.list.index(row), int(ItemListModel::Role::fraction)).toDouble(), 0.0);
            QCOMPARE(fixture.list.data(fixture.list.index(row), int(ItemListModel::Role::percentText)).toString(),
                     QStringLiteral("0%"));
        }
    }

    void followsTheTreeAfterASweep() {
        ListFixture fixture(smallTree());
        QCOMPARE(fixture.list.totalRows(), 7);
        fixture.root->child("mid")->removeFromParent();
        // Removing the node changes only the tree; the new version is what makes the list read its
        // folder again, without another show().
        fixture.model.bumpTreeVersion();
        QCOMPARE(fixture.list.totalRows(), 6);
        QVERIFY(!fixture.names().contains(QStringLiteral("mid")));
    }

    void dragsARowOutAsItsFileURL() {
        // A name that is not UTF-8 reaches the file manager byte for byte.
        const std::string odd = std::string("caf\xE9 list");
        // The byte E9 would open a three-byte UTF-8 sequence, but a space follows, so the name is
        // invalid UTF-8 and a detour through text would lose the byte. Turning the URL back into a
        // path below proves it survived.
        ListFixture fixture(FileNode::makeRoot("/data", std::nullopt, {file(odd, 5 * MB), FileNode::makeAggregate(3, 30)}));
        std::vector<MapDragOut> drags;
        // The hook records each drag instead of starting one, so no window or source item is
        // needed and null will do.
        fixture.list.drag = [&](QQuickItem*, const MapDragOut& drag) { drags.push_back(drag); };
        fixture.list.dragOut(nullptr, fixture.root->child(odd));
        QCOMPARE(drags.size(), size_t(1));
        QCOMPARE(drags[0].urls.size(), 1);
        QCOMPARE(localPath(drags[0].urls[0]), std::optional<std::string>("/data/" + odd));
        // A fold of small files is no file to drag.
        fixture.list.dragOut(nullptr, fixture.list.nodeAt(1));
        QCOMPARE(drags.size(), size_t(1));
    }
};

// The application object is created before the test object and outlives it, as Qt's GUI classes
// need it while the cases run.
int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    ItemListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ItemList.moc"

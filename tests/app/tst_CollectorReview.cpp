// The Collector's review and tray: rows sorted and grouped as the user chose
// (and kept across a restart), where an item lies written for people, the
// sweep decision shared by the tray and the panel, selection and the
// actions on entries, and what the tray shows.
#include "AppTestSupport.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CleanupHistoryModel.h"
#include "collector/CollectorReview.h"
#include "collector/CollectorReviewPanelModel.h"
#include "collector/CollectorRows.h"
#include "collector/CollectorRowViews.h"
#include "collector/CollectorTrayModel.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/SmartScanPlan.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Set by main from its TestHome; empty until then.
fs::path homeFolder;
// The origin tag that marks an entry as Smart Scan's. Entries without an origin count as added by
// hand.
const std::string smartScan(SmartScanPlan::origin);

// Builds a row without a Collector. Leaving out the origin gives an item added by hand, which the
// grouping by source files under "manual".
ReviewRow row(const std::string& path, int64_t size, SpaceCategory category,
              std::optional<std::string> origin = std::nullopt) {
    return ReviewRow{{path, size, std::move(origin)}, category, std::nullopt};
}

QStringList namesOf(const ReviewGroup& group) {
    QStringList names;
    for (const ReviewRow& r : group.rows) {
        // Takes what follows the last slash: in /h/src/big.o that slash is at position 6, so the
        // name starts at 7. Without a slash rfind gives npos, and adding one wraps to 0, the whole
        // string.
        names << QString::fromStdString(r.entry.url.substr(r.entry.url.rfind('/') + 1));
    }
    return names;
}

// Keeps the order of the groups, so a comparison checks their sorting as well as which ones exist.
QStringList groupIDs(const std::vector<ReviewGroup>& groups) {
    QStringList ids;
    for (const ReviewGroup& group : groups) {
        ids << QString::fromStdString(group.id);
    }
    return ids;
}

// An application model on settings of its own, with a Smart Scan model.
struct Models {
    QString settingsFile;
    ExclusionStore exclusions{std::nullopt};
    std::unique_ptr<ScanHistoryModel> scans = std::make_unique<ScanHistoryModel>(std::nullopt);
    std::unique_ptr<CleanupHistoryModel> log = std::make_unique<CleanupHistoryModel>(std::nullopt);
    // Uses scans, log and exclusions through the services, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<AppModel> app;
    SmartScanModel smart{nullptr};

    // The caller picks the settings file. Two Models given the same file one after the other stand
    // for a restart of the application.
    explicit Models(QString settings) : settingsFile(std::move(settings)) {
        AppModelServices services = test::trashTestServices(homeFolder.string(), settingsFile, exclusions);
        services.cleanupHistory = log.get();
        app = std::make_unique<AppModel>(scans.get(), std::move(services));
    }
    // Replaces the whole content of the Collector instead of adding to it. Sizes are taken as
    // given, so the paths need not exist unless a test goes on to sweep them.
    void collect(std::initializer_list<std::tuple<std::string, int64_t, std::optional<std::string>>> items) {
        CollectorBin bin;
        for (const auto& [path, size, origin] : items) {
            bin.add(path, size, origin);
        }
        app->setCollector(bin);
    }
};

// The panel names entries by ID and not by path, so its selection is compared in this form.
QString id(const std::string& path) { return collectorEntryID(path); }

} // namespace

// The slots share no application model: those that need one build their own Models, usually on a
// settings file not used before.
class CollectorReviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings;
    // Goes up with each call, giving s1.ini, s2.ini and so on, also for each data row of one test,
    // so a choice saved by one run is not read by the next.
    int settingsCounter = 0;
    QString freshSettings() { return settings.filePath(QStringLiteral("s%1.ini").arg(++settingsCounter)); }

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // Sorting and grouping, one row per promise.
    void sortAndGroup() {
        using C = SpaceCategory;
        // The rows are picked for their ties: two clips of equal size, two files of equal name and
        // size, and categories and origins that cut across each other.
        const std::vector<ReviewRow> rows{
            row("/h/Movies/clip10.mov", 100, C::media),      row("/h/Movies/Clip2.mov", 100, C::media),
            row("/h/src/big.o", 2000, C::developer),         row("/h/Library/sys.db", 5000, C::system),
            row("/h/x/same.txt", 7, C::other),               row("/h/y/same.txt", 7, C::other),
            row("/h/cache/a", 50, C::system, smartScan),     row("/h/cache/b", 60, C::developer, "quick-clean"),
        };
        // Equal sizes in natural order, whatever the case of the letters.
        std::vector<ReviewGroup> groups = reviewGroups(rows, ReviewSort::size, ReviewGrouping::category);
        // By total, largest first: system 5000 + 50 = 5050, developer 2000 + 60 = 2060, media 200,
        // other 14.
        QCOMPARE(groupIDs(groups), (QStringList{"system", "developer", "media", "other"}));
        // Natural order reads the digits as numbers, so 2 comes before 10, and the capital C does
        // not matter.
        QCOMPARE(namesOf(groups[2]), (QStringList{"Clip2.mov", "clip10.mov"}));
        QCOMPARE(groups[0].title, QStringLiteral("System & Library"));
        QCOMPARE(namesOf(groups[0]), (QStringList{"sys.db", "a"}));
        // Identical names keep the Collector's order.
        QCOMPARE(groups[3].rows[0].entry.url, std::string("/h/x/same.txt"));
        std::vector<ReviewGroup> byName = reviewGroups(rows, ReviewSort::name, ReviewGrouping::category);
        // Sorting by name changes the rows inside a group and not the groups: developer is still
        // second, but b with 60 bytes now precedes big.o with 2000.
        QCOMPARE(namesOf(byName[1]), (QStringList{"b", "big.o"}));
        // Equal names are a tie here as well, so the file under x stays ahead of the one under y,
        // as in the input.
        QCOMPARE(byName[3].rows[1].entry.url, std::string("/h/y/same.txt"));

        // Groups of equal totals keep the category order.
        const std::vector<ReviewRow> even{row("/h/o", 10, C::other), row("/h/d", 10, C::developer),
                                          row("/h/m", 10, C::media)};
        // All three total 10 and were given as other, developer, media, so the result can come
        // neither from the totals nor from the input order.
        QCOMPARE(groupIDs(reviewGroups(even, ReviewSort::size, ReviewGrouping::category)),
                 (QStringList{"developer", "media", "other"}));
        // Only media: one section.
        QCOMPARE(groupIDs(reviewGroups({row("/h/m", 1, C::media)}, ReviewSort::size, ReviewGrouping::category)),
                 QStringList{"media"});

        // By source: first appearance, then by total; origin titles.
        std::vector<ReviewGroup> origins = reviewGroups(rows, ReviewSort::size, ReviewGrouping::origin);
        // Totals decide: manual has 7214, quick-clean 60 and smart-scan 50. Smart Scan's row comes
        // before Quick Clean's in the input, so first appearance alone would give another order.
        QCOMPARE(groupIDs(origins), (QStringList{"manual", "quick-clean", "smart-scan"}));
        QCOMPARE(origins[0].title, QStringLiteral("Added by You"));
        QCOMPARE(origins[0].symbol, QStringLiteral("hand.point.up.left"));
        QVERIFY(origins[0].secondaryColor);
        QCOMPARE(origins[1].title, QStringLiteral("Quick Clean"));
        QCOMPARE(origins[1].symbol, QStringLiteral("tray"));
        QCOMPARE(origins[2].title, QStringLiteral("Smart Scan"));
        QCOMPARE(origins[2].symbol, QStringLiteral("sparkles"));
        QCOMPARE(origins[2].color, QColor(47, 203, 110));
        const std::vector<ReviewRow> tied{row("/h/1", 5, C::other, "b-tag"), row("/h/2", 5, C::other, "a-tag")};
        // Both total 5, so the origin seen first stays first; sorting by tag would have put a-tag
        // ahead.
        QCOMPARE(groupIDs(reviewGroups(tied, ReviewSort::size, ReviewGrouping::origin)),
                 (QStringList{"b-tag", "a-tag"}));
    }

    void originTitles() {
        QCOMPARE(originTitle(""), QStringLiteral("Added by You"));
        QCOMPARE(originTitle("smart-scan"), QStringLiteral("Smart Scan"));
        // Tags without a title of their own are split at the hyphens and each word gets a capital.
        // The next check shows that the remaining letters are made small: LARGE becomes Large.
        QCOMPARE(originTitle("developer-junk"), QStringLiteral("Developer Junk"));
        QCOMPARE(originTitle("LARGE-files"), QStringLiteral("Large Files"));
    }

    void locations() {
        const std::string home = "/home/ann";
        // The result is the folder that holds the item, with the home folder shortened to a tilde;
        // the item's own name is left out.
        QCOMPARE(reviewLocation("/home/ann/a.txt", home), QStringLiteral("~"));
        QCOMPARE(reviewLocation("/home/ann/Library/Caches/x", home), QStringLiteral("~/Library/Caches"));
        // Starts with the same letters as the home folder but is another user's. Comparing text
        // without regard to whole path parts would wrongly give a tilde.
        QCOMPARE(reviewLocation("/home/anne/x", home), QStringLiteral("/home/anne"));
        QCOMPARE(reviewLocation("/media/usb/x", home), QStringLiteral("/media/usb"));
        // For an item at the top of the file system the folder is the root itself and must not
        // come out empty.
        QCOMPARE(reviewLocation("/x", home), QStringLiteral("/"));
    }

    // The tray and the panel decide alike: Smart Scan's own confirmation only
    // for a Collector of nothing but its items, worth at least a byte.
    void sweepDecision_data() {
        // The column types have to match the QFETCH lines of the test exactly, which is why the
        // sizes below are written as qint64.
        QTest::addColumn<bool>("handAdded");
        QTest::addColumn<qint64>("smartScanSize");
        QTest::addColumn<bool>("toSmartScan");
        QTest::newRow("only Smart Scan's items") << false << qint64(5000) << true;
        QTest::newRow("one item added by hand") << true << qint64(5000) << false;
        QTest::newRow("Smart Scan's items of 0 bytes") << false << qint64(0) << false;
    }

    void sweepDecision() {
        QFETCH(bool, handAdded);
        QFETCH(qint64, smartScanSize);
        QFETCH(bool, toSmartScan);
        const std::string cache = (homeFolder / ".cache").string();
        // Real files for the sweep to find. Their 10 bytes are unrelated to the sizes given to
        // collect(), which are what the decision goes by.
        test::writeSized(homeFolder / ".cache/a.tmp", 10);
        test::writeSized(homeFolder / ".cache/b.tmp", 10);
        test::writeSized(homeFolder / "mine.txt", 10);
        Models m(freshSettings());
        if (handAdded) {
            m.collect({{cache + "/a.tmp", smartScanSize / 2, smartScan},
                       {cache + "/b.tmp", smartScanSize / 2, smartScan},
                       {(homeFolder / "mine.txt").string(), 10, std::nullopt}});
        } else {
            m.collect({{cache + "/a.tmp", smartScanSize / 2, smartScan}, {cache + "/b.tmp", smartScanSize / 2, smartScan}});
        }
        // In the first row the two halves add up to 5000 and nothing else is collected, so Smart
        // Scan takes it. One item added by hand or a sum of 0 leads to the ordinary confirmation.
        QCOMPARE(sweepGoesToSmartScan(m.app->collector(), m.app->smartScanBytes()), toSmartScan);

        // The tray: "Undo" exactly while Smart Scan's items are worth something.
        CollectorTrayModel tray;
        tray.setApp(m.app.get());
        tray.setSmart(&m.smart);
        // Depends on the size alone: with an item added by hand the tray still offers Undo
        // although its sweep takes the ordinary way.
        QCOMPARE(tray.showsUndo(), smartScanSize > 0);
        tray.sweep();
        QCOMPARE(m.smart.showsConfirm(), toSmartScan);
        // Exactly one of the two confirmations comes up, never both and never neither.
        QCOMPARE(m.app->hasPendingTrash(), !toSmartScan);
        // Both confirmations are taken back before the panel has its turn. Otherwise the wait
        // further down would be satisfied by what the tray left behind.
        m.app->clearPendingTrash();
        m.smart.setShowsConfirm(false);

        // The panel closes first and hands over on the next turn.
        CollectorReviewPanelModel panel;
        panel.setApp(m.app.get());
        panel.setSmart(&m.smart);
        QSignalSpy dismissed(&panel, &CollectorReviewPanelModel::dismissRequested);
        panel.sweepAndClose();
        QCOMPARE(dismissed.count(), 1);
        // Checked before any event is handled: the panel has asked to be closed, but the sweep has
        // not been passed on yet. Two confirmations on top of each other are avoided that way.
        QVERIFY(!m.smart.showsConfirm() && !m.app->hasPendingTrash());
        QVERIFY(QTest::qWaitFor([&] { return m.smart.showsConfirm() || m.app->hasPendingTrash(); }, 2000));
        QCOMPARE(m.smart.showsConfirm(), toSmartScan);

        // Undo takes out Smart Scan's items only.
        tray.undo();
        // Items go by their origin and not by their size: in the row of 0 bytes both are taken out
        // too, and only mine.txt can remain.
        QCOMPARE(m.app->collectorCount(), handAdded ? 1 : 0);
        // In the row of Smart Scan's items alone its confirmation was still open, so Undo has to
        // close it as well.
        QVERIFY(!m.smart.showsConfirm());
    }

    // Sort and grouping: size and category unless set, what was chosen
    // after a restart, and the default again for a value not known.
    void settingsKeptAcrossARestart() {
        // Shared by the two blocks below. The first block's models are gone before the second
        // block opens the file.
        const QString file = freshSettings();
        {
            Models m(file);
            CollectorReviewPanelModel panel;
            panel.setApp(m.app.get());
            QCOMPARE(panel.sortValue(), QStringLiteral("size"));
            QCOMPARE(panel.groupingValue(), QStringLiteral("category"));
            panel.setSort(QStringLiteral("name"));
            panel.setGrouping(QStringLiteral("origin"));
            panel.setSort(QStringLiteral("colour")); // not a choice: ignored
            // Writes the choices to the file now, so that the second block reads them from there.
            m.app->defaults().sync();
        }
        {
            Models m(file);
            CollectorReviewPanelModel panel;
            panel.setApp(m.app.get());
            QVERIFY(panel.sort() == ReviewSort::name);
            QVERIFY(panel.grouping() == ReviewGrouping::origin);
            // Written past setSort(), which would have refused the value. The panel answers with
            // the default straight away, so it reads the setting anew and keeps no copy.
            m.app->defaults().setString(CollectorReviewPanelModel::sortKey, QStringLiteral("weight"));
            QVERIFY(panel.sort() == ReviewSort::size);
        }
    }

    // Selection follows the Collector, context menus act on the selection
    // or the row, Quick Look shows the first in the Collector's order.
    void panelSelection() {
        Models m(freshSettings());
        const std::string a = (homeFolder / "a.bin").string();
        const std::string b = (homeFolder / "b.bin").string();
        const std::string c = (homeFolder / "c.bin").string();
        // The sizes make the list order differ from the Collector's: by size the panel shows b, c,
        // a, while the Collector holds a, b, c.
        m.collect({{a, 10, std::nullopt}, {b, 30, std::nullopt}, {c, 20, std::nullopt}});
        CollectorReviewPanelModel panel;
        panel.setApp(m.app.get());
        QVERIFY(!panel.previewSelection()); // Space goes on
        QVERIFY(!panel.canRemove());

        panel.click(id(b), false, false);   // list order: b, c, a
        panel.click(id(a), false, true);    // Shift: b through a
        // The range runs along the list as shown, so c is included although it was not clicked.
        // The selection is given back as a, b, c and not in the order of the list.
        QCOMPARE(panel.selection(), (QStringList{id(a), id(b), id(c)}));
        panel.click(id(c), true, false);    // Ctrl: c out
        QCOMPARE(panel.selection(), (QStringList{id(a), id(b)}));
        // A row inside the selection stands for all of it, a row outside for itself alone. An ID
        // no longer in the Collector, as checked below, gives nothing to act on.
        QCOMPARE(panel.contextTargets(id(a)), (QStringList{id(a), id(b)}));
        QCOMPARE(panel.contextTargets(id(c)), QStringList{id(c)});
        QCOMPARE(panel.removeTitle({id(c)}), QStringLiteral("Remove from Collector"));
        QCOMPARE(panel.removeTitle({id(a), id(b), id(c)}), QStringLiteral("Remove 3 Items from Collector"));
        QCOMPARE(panel.contextTargets(collectorEntryID("/not/collected")), QStringList());

        panel.quickLook({id(b), id(a)});
        QCOMPARE(m.app->quickLookURL(), std::optional<std::string>(a)); // first in the Collector's order
        QVERIFY(panel.previewSelection());

        // Gone from the Collector elsewhere: gone from the selection.
        m.app->removeFromCollector(fileUrl(b));
        // Removed through the application and not through the panel, so this shows that the panel
        // follows the Collector by itself.
        QCOMPARE(panel.selection(), QStringList{id(a)});
        panel.removeSelection();
        QCOMPARE(panel.selection(), QStringList());
        QCOMPARE(m.app->collectorCount(), 1);
        // c is not selected at this point: this call acts on the IDs it is given and leaves the
        // selection out of it.
        panel.removeEntries({id(c)});
        QVERIFY(panel.isEmpty());
        QVERIFY(!panel.canSweep());
        QCOMPARE(panel.countText(), QStringLiteral("0 items"));
    }

    // A drop hands on the local files only; nothing local refuses it.
    void trayDrop() {
        Models m(freshSettings());
        test::writeSized(homeFolder / "dropped.txt", 100);
        CollectorTrayModel tray;
        tray.setApp(m.app.get());
        // A refused drop returns false. With one local file among the addresses, as in the next
        // line, the drop is accepted and the others are left out silently.
        QVERIFY(!tray.drop({QUrl(QStringLiteral("https://example.com/a.zip"))}));
        QVERIFY(tray.drop({QUrl(QStringLiteral("https://example.com/a.zip")), fileUrl((homeFolder / "dropped.txt").string())}));
        // As the files are taken in after drop() has returned, the count has to be waited for.
        QVERIFY(QTest::qWaitFor([&] { return m.app->collectorCount() == 1; }, 5000));
        QCOMPARE(m.app->collector().entries().front().url, (homeFolder / "dropped.txt").string());
        tray.clear();
        QVERIFY(tray.isEmpty());
    }

    // The tray as drawn: empty, then holding Smart Scan's items and one of
    // the user's; a long name keeps its full path as help.
    void trayView() {
        Models m(freshSettings());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The view is created by itself without a window. That is enough to read its properties,
        // as no key or mouse event is sent to it.
        component.setData("import QtQuick\nimport Dustmere\nCollectorView { width: 230 }", QUrl());
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue(m.app.get())},
             {QStringLiteral("smart"), QVariant::fromValue(&m.smart)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto child = [&](const char* name) { return view->findChild<QQuickItem*>(QString::fromLatin1(name)); };
        QCOMPARE(child("traySymbol")->property("symbol").toString(), QStringLiteral("tray"));
        QVERIFY(child("emptyNote")->isVisible());
        QVERIFY(!child("countCapsule")->isVisible());
        QVERIFY(!child("summary")->isVisible());
        QVERIFY(!child("buttons")->isVisible());

        const std::string cache = (homeFolder / ".cache").string();
        m.collect({{cache + "/a.tmp", 400, smartScan}, {(homeFolder / "mine.txt").string(), 600, std::nullopt}});
        // Read without waiting: the bindings follow the Collector within setCollector().
        QCOMPARE(child("traySymbol")->property("symbol").toString(), QStringLiteral("tray.full.fill"));
        QVERIFY(!child("emptyNote")->isVisible());
        QCOMPARE(child("count")->property("text").toString(), QStringLiteral("2"));
        // One button with two roles; it reads "Undo" because Smart Scan's 400 bytes are in the
        // Collector, even beside an item of the user's.
        QCOMPARE(child("clearOrUndo")->property("text").toString(), QStringLiteral("Undo"));
        // The total covers both origins: 400 + 600 = 1000.
        QCOMPARE(child("total")->property("text").toString(), QString::fromStdString(ByteSize::string(1000)));
        QVERIFY(child("sweep")->isEnabled());
    }

    // The rows follow the Collector with the changes a view can follow: rows
    // taken out, rows appended, a size changed in place, else all anew.
    void rowsFollowTheCollector() {
        Models m(freshSettings());
        const std::string home = homeFolder.string();
        auto at = [&](const char* name) { return home + "/" + name; };
        // The first argument picks the entries, with nullopt for all of them and an origin for its
        // own; the function turns an entry into the value a delegate gets.
        CollectorRows all(std::nullopt, [](const CollectorBin::Entry& e) { return QVariant(QString::fromStdString(e.url)); });
        CollectorRows smartOnly(smartScan, [](const CollectorBin::Entry& e) { return QVariant(qint64(e.size)); });
        // Attached before the models get their application, so the testers watch every change from
        // the first on and fail the test when a signal does not fit the rows.
        QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester smartTester(&smartOnly, QAbstractItemModelTester::FailureReportingMode::QtTest);
        all.setApp(m.app.get());
        smartOnly.setApp(m.app.get());
        // The signals are counted for the full list only. The filtered one is held to its row
        // count and its tester.
        QSignalSpy removed(&all, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&all, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&all, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&all, &QAbstractItemModel::dataChanged);
        auto shown = [&] {
            QStringList urls;
            for (int row = 0; row < all.rowCount(); ++row) {
                // Cuts off the home folder and the slash after it, so the rows read as "a b c d".
                urls << all.data(all.index(row), Qt::UserRole).toString().mid(int(home.size()) + 1);
            }
            return urls.join(' ');
        };

        // The numbers count signals and not rows: four rows appended together are one insertion.
        // Each step starts from the result of the one before, so their order cannot be changed
        // freely.
        struct Step {
            std::vector<std::tuple<std::string, int64_t, std::optional<std::string>>> items;
            const char* rows;
            int removedRuns, insertedRuns, resets, sizeChanges;
            int smartRows;
        } steps[] = {
            {{{at("a"), 1, smartScan}, {at("b"), 2, std::nullopt}, {at("c"), 3, smartScan}, {at("d"), 4, smartScan}},
             "a b c d", 0, 1, 0, 0, 3},
            {{{at("a"), 1, smartScan}, {at("d"), 4, smartScan}}, "a d", 1, 0, 0, 0, 2},   // b and c in one run
            {{{at("d"), 4, smartScan}}, "d", 1, 0, 0, 0, 1},
            {{{at("d"), 4, smartScan}, {at("e"), 5, std::nullopt}}, "d e", 0, 1, 0, 0, 1},
            {{{at("d"), 9, smartScan}, {at("e"), 5, std::nullopt}}, "d e", 0, 0, 0, 1, 1}, // d's size changed
            {{{at("e"), 5, std::nullopt}, {at("d"), 9, smartScan}}, "e d", 0, 0, 1, 0, 1}, // reordered
            {{}, "", 1, 0, 0, 0, 0},
        };
        for (const Step& step : steps) {
            // The spies keep adding up, so they are emptied before each step; otherwise a step
            // would be charged with the signals of the earlier ones.
            removed.clear();
            inserted.clear();
            reset.clear();
            changed.clear();
            CollectorBin bin;
            for (const auto& [path, size, origin] : step.items) {
                bin.add(path, size, origin);
            }
            m.app->setCollector(bin);
            QCOMPARE(shown(), QString::fromLatin1(step.rows));
            QCOMPARE(removed.count(), step.removedRuns);
            QCOMPARE(inserted.count(), step.insertedRuns);
            QCOMPARE(reset.count(), step.resets);
            QCOMPARE(changed.count(), step.sizeChanges);
            QCOMPARE(smartOnly.rowCount(), step.smartRows);
        }
        // Delegates find the value under the name modelData, the same as with a plain list used as
        // a model.
        QCOMPARE(all.roleNames().value(Qt::UserRole), QByteArray("modelData"));
    }

    // The tray's summary opens a fresh panel; Escape closes it, Return
    // sweeps, Space without a selection goes on, Delete takes the selection out.
    void reviewPanelFromTheTray() {
        Models m(freshSettings());
        const std::string a = (homeFolder / "a.bin").string();
        const std::string b = (homeFolder / "b.bin").string();
        test::writeSized(a, 10);
        test::writeSized(b, 10);
        m.collect({{a, 10, std::nullopt}, {b, 20, std::nullopt}});
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import Dustmere
Window {
    id: window
    required property var app
    width: 800; height: 700; visible: true
    CollectorView { objectName: "tray"; app: window.app; width: 230; y: 400 }
})",
                          QUrl(QStringLiteral("qrc:/test/Tray.qml")));
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(m.app.get())}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        // Key events are sent to the window, so it has to be on screen before the first one.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject* sheet = root->findChild<QObject*>(QStringLiteral("reviewSheet"));
        // Opens the sheet and looks the panel up again each time, because an earlier pointer may
        // belong to a closed panel. It gives null when the sheet does not open in time, and the
        // caller checks that, as QVERIFY cannot be used in a function that returns a value.
        auto openPanel = [&]() -> CollectorReviewPanelModel* {
            QMetaObject::invokeMethod(root->findChild<QObject*>(QStringLiteral("expandButton")), "clicked");
            if (!QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 2000)) {
                return nullptr;
            }
            return root->findChild<CollectorReviewPanelModel*>();
        };

        CollectorReviewPanelModel* panel = openPanel();
        QVERIFY(panel);
        QTest::keyClick(window, Qt::Key_Space); // nothing selected: not the panel's
        QVERIFY(!m.app->quickLookURL());
        panel->click(id(b), false, false);
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(m.app->quickLookURL(), std::optional<std::string>(b));
        QTest::keyClick(window, Qt::Key_Delete);
        // Delete took out b, the selected entry, so a alone is left.
        QCOMPARE(m.app->collectorCount(), 1);
        // Something is selected before closing on purpose: without it the empty selection of the
        // next panel would prove nothing.
        panel->click(id(a), false, false);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !sheet->property("opened").toBool(); }, 2000));

        // A fresh panel: nothing selected. Return sweeps.
        panel = openPanel();
        QVERIFY(panel);
        QVERIFY(panel->selection().isEmpty());
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !sheet->property("opened").toBool(); }, 2000));
        // The sheet closes first and the request follows. The one entry left was added by hand, so
        // it is the ordinary confirmation that comes up.
        QVERIFY(QTest::qWaitFor([&] { return m.app->hasPendingTrash(); }, 2000));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    // Set before the tests run, since they build their paths from it.
    homeFolder = home.home();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Created after the home folder is redirected and the session bus is taken out of the
    // environment, so that Qt starts with both in place.
    QGuiApplication application(argc, argv);
    CollectorReviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CollectorReview.moc"

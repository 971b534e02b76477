// What Grew: the screen's model over AppModel and its scan history (its five
// states, its rows and their actions, its texts), the growth the map is
// given, a journey on a folder on disk, and the screen itself in QML.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "history/ChangeListModel.h"
#include "history/ChangesModel.h"
#include "history/MapGrowth.h"
#include "map/DiskMapCanvasModel.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/LocalizedFormat.h"
#include "base/Paths.h"
#include "map/MapScene.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

using namespace dustmere;
using namespace dustmere::app;
using Content = ChangesModel::Content;
using Phase = AppModel::Phase;
using Section = AppModel::Section;
using Row = ChangeListModel::Row;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MB = 1'000'000;

// Folder sizes a made-up scan finds: each folder named by its path below the
// scanned folder holds one file of that many bytes.
using Layout = std::map<std::string, int64_t>;

// The folders directly below `prefix` ("" or "a/b/"), each with its file and
// its own subfolders.
std::vector<FileNode::Ptr> madeUpFolders(const Layout& layout, const std::string& prefix) {
    std::set<std::string> names;
    for (const auto& [path, bytes] : layout) {
        if (path.starts_with(prefix) && path.size() > prefix.size()) {
            const std::string rest = path.substr(prefix.size());
            names.insert(rest.substr(0, rest.find('/')));
        }
    }
    std::vector<FileNode::Ptr> nodes;
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        std::vector<FileNode::Ptr> inside = madeUpFolders(layout, path + "/");
        if (auto own = layout.find(path); own != layout.end()) {
            inside.push_back(FileNode::makeFile("data.bin", own->second, false));
        }
        nodes.push_back(FileNode::makeFolder(name, false, std::move(inside)));
    }
    return nodes;
}

// One application model with its history in a temporary folder, What Grew's
// model over it, and recorders for what the screen asks of the desktop.
// Scans find the trees described for their roots, or else read the disk.
struct Fixture {
    QTemporaryDir folder;
    const std::string root = folder.filePath(QStringLiteral("Projects")).toStdString();
    const std::string home = folder.filePath(QStringLiteral("home")).toStdString();
    test::ScanGate scans;
    test::ReadGate reads;
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryStore store{folder.filePath(QStringLiteral("history")).toStdString(), 10};
    std::unique_ptr<ScanHistoryModel> history;
    std::unique_ptr<AppModel> model;
    ChangesModel changes;
    std::vector<std::string> revealed;
    std::vector<std::string> copied;

    Fixture() {
        history = std::make_unique<ScanHistoryModel>(store, reads.function());
        AppModelServices services = test::servicesWithoutScans(
            Defaults::atFile(folder.filePath(QStringLiteral("settings.ini"))), exclusions, home);
        services.scan = scans.function();
        model = std::make_unique<AppModel>(history.get(), std::move(services));
        changes.setServices({
            .reveal = [this](const std::string& path, QObject*) { revealed.push_back(path); },
            .copyPath = [this](const std::string& path) { copied.push_back(path); },
        });
        changes.setAppModel(model.get());
    }

    // What the next scans of `folder` find.
    void describe(const std::string& folder, const Layout& layout) {
        scans.makeUp(folder, [folder, layout] {
            return FileNode::makeRoot(folder, std::nullopt, madeUpFolders(layout, ""));
        });
    }
    // Scans `layout` at the root (again) and waits for the comparison.
    bool scanned(const Layout& layout) {
        describe(root, layout);
        // Each summary is dated after the one before it.
        QTest::qWait(3);
        model->startScan(root, std::nullopt, false);
        return settled();
    }
    bool settled() {
        return QTest::qWaitFor([&] { return model->phase() == Phase::results && !history->loading(); }, 10'000);
    }
    // Holds (or lets through) the reads of every scan of the root saved so far.
    void holdEarlierScans() {
        for (const ScanHistoryEntry& entry : store.entries(root)) {
            reads.hold(entry.url);
        }
    }
    void releaseEarlierScans() {
        for (const ScanHistoryEntry& entry : store.entries(root)) {
            reads.release(entry.url);
        }
    }

    static std::vector<std::string> paths(const ChangeListModel& list) {
        std::vector<std::string> out;
        for (const Row& row : list.rows()) {
            out.push_back(row.change.path);
        }
        return out;
    }
    QUrl urlOf(const std::string& relative) const { return fileUrl(appendingPathComponent(root, relative)); }
};

// Makes a file that takes `bytes` on disk without writing them.
void allocate(const fs::path& path, off_t bytes) {
    fs::create_directories(path.parent_path());
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::posix_fallocate(descriptor, 0, bytes), 0);
    ::close(descriptor);
}

// An item anywhere below `root` in the item tree (a list's rows included).
QQuickItem* itemNamed(QQuickItem* root, const char* name) {
    for (QQuickItem* item : root->childItems()) {
        if (item->objectName() == QLatin1String(name)) {
            return item;
        }
        if (QQuickItem* found = itemNamed(item, name)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T = QObject> T* child(QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qWarning("no child named %s", name);
    }
    return found;
}

bool shown(QObject* root, const char* name) {
    QObject* item = child(root, name);
    return item && item->property("visible").toBool();
}

} // namespace

class WhatGrewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // Each of the screen's contents, in the order a user meets them.
    void theFiveStatesFollowTheModels() {
        Fixture f;
        QCOMPARE(f.changes.content(), Content::NoScan);
        QCOMPARE(f.changes.subtitle(), QStringLiteral("Compares folder sizes with your earlier scans of the same folder."));
        QVERIFY(!f.changes.showsPicker() && !f.changes.showsHeatMap() && !f.changes.showsRescan());

        // A scan runs: the scanning screen, and nothing in the header.
        f.describe(f.root, {{"app", 30 * MB}});
        f.scans.hold(f.root);
        f.model->startScan(f.root, std::nullopt, false);
        QCOMPARE(f.changes.content(), Content::Scanning);
        QVERIFY(!f.changes.showsPicker() && !f.changes.showsHeatMap() && !f.changes.showsRescan());

        // The first scan of the folder: nothing to compare with.
        f.scans.release(f.root);
        QVERIFY(f.settled());
        QCOMPARE(f.changes.content(), Content::FirstScan);
        QCOMPARE(f.changes.firstScanTitle(), QStringLiteral("This is the first scan of “Projects”"));
        QCOMPARE(f.changes.subtitle(),
                 QStringLiteral("Folder sizes from each scan are kept (the last 10 per folder) for comparison."));
        QVERIFY(!f.changes.showsPicker() && !f.changes.showsHeatMap() && f.changes.showsRescan());

        // The second: the earlier scan is read, then compared.
        f.holdEarlierScans();
        f.describe(f.root, {{"app", 55 * MB}});
        QTest::qWait(3);
        f.model->rescan();
        QVERIFY(QTest::qWaitFor([&] { return f.changes.content() == Content::Loading; }, 10'000));
        QVERIFY(f.history->current() && f.history->loading() && !f.history->comparison());
        f.releaseEarlierScans();
        QVERIFY(f.settled());
        QCOMPARE(f.changes.content(), Content::Comparison);
        QVERIFY(f.changes.showsPicker() && f.changes.showsHeatMap() && f.changes.showsRescan());
        QCOMPARE(f.changes.baselineTitles(),
                 QStringList{QString::fromStdString(mediumDateTimeText(f.history->previous()[0].date))});
        QCOMPARE(f.changes.baselineIndex(), 0);
        QCOMPARE(f.changes.subtitle(), QStringLiteral("Changes in “Projects” since %1.")
                                           .arg(ChangesModel::dateTimeText(f.history->comparison()->older.date)));
        QCOMPARE(Fixture::paths(*f.changes.grown()), std::vector<std::string>{"app"});

        // Rescanning goes back to the scanning screen.
        f.scans.hold(f.root);
        f.model->rescan();
        QCOMPARE(f.changes.content(), Content::Scanning);
        QVERIFY(!f.changes.showsPicker() && !f.changes.showsHeatMap() && !f.changes.showsRescan());
        f.scans.release(f.root);
        QVERIFY(f.settled());
        QCOMPARE(f.changes.content(), Content::Comparison);
    }

    // While a chosen baseline loads the comparison shown stays; one that
    // cannot be read gives the first-scan state with the reason in red.
    void aBaselineThatCannotBeReadShowsTheFirstScanState() {
        Fixture f;
        QVERIFY(f.scanned({{"app", 10 * MB}}));
        QVERIFY(f.scanned({{"app", 30 * MB}}));
        QVERIFY(f.scanned({{"app", 60 * MB}}));
        QCOMPARE(f.history->previous().size(), size_t(2));
        QCOMPARE(f.changes.grown()->rows().front().deltaText, QStringLiteral("+30 MB"));

        f.holdEarlierScans();
        f.changes.selectBaseline(1);
        QVERIFY(f.history->loading());
        QCOMPARE(f.changes.content(), Content::Comparison);
        QCOMPARE(f.changes.baselineIndex(), 1);
        f.releaseEarlierScans();
        QVERIFY(f.settled());
        QCOMPARE(f.changes.grown()->rows().front().deltaText, QStringLiteral("+50 MB"));
        QVERIFY(f.changes.errorMessage().isEmpty());

        fs::remove(f.history->previous()[0].url);
        f.changes.selectBaseline(0);
        QVERIFY(f.settled());
        QCOMPARE(f.changes.content(), Content::FirstScan);
        QVERIFY2(f.changes.errorMessage().startsWith(QStringLiteral("Couldn't read the scan from ")),
                 qPrintable(f.changes.errorMessage()));

        // Out of range: nothing changes.
        f.changes.selectBaseline(7);
        f.changes.selectBaseline(-1);
        QVERIFY(!f.history->loading());
    }

    // What each row shows: symbol, sizes, percent, where it lies and its bar.
    void rowsShowTheirChange() {
        Fixture f;
        QVERIFY(f.scanned({{"Library/Caches", 40 * MB}, {"Old", 20 * MB}, {"Music", 100 * MB}, {"Same", 5 * MB}}));
        QVERIFY(f.scanned({{"Library/Caches", 80 * MB}, {"New", 12 * MB}, {"Music", 90 * MB}, {"Same", 5 * MB}}));

        const std::vector<Row>& grown = f.changes.grown()->rows();
        const std::vector<Row>& shrunk = f.changes.shrunk()->rows();
        QCOMPARE(Fixture::paths(*f.changes.grown()), (std::vector<std::string>{"Library/Caches", "New"}));
        QCOMPARE(Fixture::paths(*f.changes.shrunk()), (std::vector<std::string>{"Old", "Music"}));

        QCOMPARE(grown[0].name, QStringLiteral("Caches"));
        QCOMPARE(grown[0].location, QStringLiteral("in Library"));
        QCOMPARE(grown[0].symbol, QStringLiteral("folder.fill"));
        QCOMPARE(grown[0].deltaText, QStringLiteral("+40 MB"));
        QCOMPARE(grown[0].sizesText, QStringLiteral("40 MB → 80 MB · +100%"));
        QCOMPARE(grown[0].path, f.root + "/Library/Caches");

        QCOMPARE(grown[1].location, QStringLiteral("in Projects")); // the scanned folder's own name
        QCOMPARE(grown[1].symbol, QStringLiteral("folder.badge.plus"));
        QCOMPARE(grown[1].sizesText, QStringLiteral("— → 12 MB · new"));

        QCOMPARE(shrunk[0].symbol, QStringLiteral("folder.badge.minus"));
        QCOMPARE(shrunk[0].deltaText, QStringLiteral("−20 MB"));
        QCOMPARE(shrunk[0].sizesText, QStringLiteral("20 MB → — · gone"));
        QCOMPARE(shrunk[1].sizesText, QStringLiteral("100 MB → 90 MB · −10%"));

        // One scale for both columns: the largest change draws a full bar.
        QCOMPARE(grown[0].fraction, 1.0);
        QCOMPARE(grown[1].fraction, 12.0 / 40);
        QCOMPARE(shrunk[0].fraction, 0.5);
        QCOMPARE(shrunk[1].fraction, 0.25);

        QCOMPARE(f.changes.grown()->sumText(), QStringLiteral("+52 MB"));
        QCOMPARE(f.changes.shrunk()->sumText(), QStringLiteral("−30 MB"));
        QCOMPARE(f.changes.thenText(), QStringLiteral("165 MB"));
        QCOMPARE(f.changes.nowText(), QStringLiteral("187 MB"));
        QCOMPARE(f.changes.changeText(), QStringLiteral("+22 MB (+13%)"));
        QCOMPARE(f.changes.trend(), ChangesModel::Trend::Grew);
        QVERIFY(!f.changes.exclusionsChanged());
        QCOMPARE(f.changes.depthNote(),
                 QStringLiteral("Folders down to 4 levels deep; changes under 10 MB are left out. “New” folders may "
                                "have been under 1 MB before."));
    }

    // Nothing changed by the minimum: both columns are empty and show no
    // sum; a total change of 0 is drawn plain.
    void withNothingChangedBothColumnsAreEmpty() {
        Fixture f;
        QVERIFY(f.scanned({{"app", 30 * MB}, {"docs", 4 * MB}}));
        QVERIFY(f.scanned({{"app", 35 * MB}, {"docs", 4 * MB}}));
        QCOMPARE(f.changes.content(), Content::Comparison);
        QCOMPARE(f.changes.grown()->count(), 0);
        QCOMPARE(f.changes.shrunk()->count(), 0);
        QVERIFY(f.changes.grown()->sumText().isEmpty());

        QVERIFY(f.scanned({{"app", 30 * MB}, {"docs", 4 * MB}}));
        QVERIFY(f.scanned({{"app", 30 * MB}, {"docs", 4 * MB}}));
        QCOMPARE(f.changes.changeText(), QStringLiteral("0 bytes (0%)"));
        QCOMPARE(f.changes.trend(), ChangesModel::Trend::Unchanged);
        QVERIFY(f.scanned({{"app", 20 * MB}, {"docs", 4 * MB}}));
        QCOMPARE(f.changes.trend(), ChangesModel::Trend::Shrank);
    }

    // "Deepest folders only" redraws the columns without loading anything.
    void deepestOnlyHidesExplainedParents() {
        Fixture f;
        QVERIFY(f.scanned({{"A/B", 10 * MB}, {"A", 5 * MB}}));
        QVERIFY(f.scanned({{"A/B", 95 * MB}, {"A", 5 * MB}}));
        QVERIFY(f.changes.deepestOnly());
        QCOMPARE(Fixture::paths(*f.changes.grown()), std::vector<std::string>{"A/B"});
        f.changes.setDeepestOnly(false);
        QVERIFY(!f.history->loading());
        QVERIFY(!f.changes.deepestOnly());
        QCOMPARE(Fixture::paths(*f.changes.grown()), (std::vector<std::string>{"A", "A/B"}));
        f.changes.setDeepestOnly(true);
        QCOMPARE(Fixture::paths(*f.changes.grown()), std::vector<std::string>{"A/B"});
    }

    void exclusionsThatChangedAreWarnedOf() {
        Fixture f;
        QVERIFY(f.scanned({{"app", 30 * MB}}));
        f.exclusions.addFolders({f.root + "/cache"});
        QVERIFY(f.scanned({{"app", 60 * MB}}));
        QVERIFY(f.changes.exclusionsChanged());
    }

    // The note under the columns names the folder cap when it cut folders
    // from either scan; such folders are left out rather than new or gone.
    void theDepthNoteNamesTheCapWhenItApplied() {
        struct Case {
            const char* name;
            std::optional<int64_t> olderCut;
            std::optional<int64_t> newerCut;
            const char* capSentence;
        };
        const Case cases[] = {
            {"no cap", std::nullopt, std::nullopt, ""},
            {"the older scan was cut", int64_t(2'300'000), std::nullopt,
             " Each scan keeps only its 5,000 largest folders, so folders of 2.3 MB or less that one scan lacks "
             "are left out."},
            {"both, the larger cut-off named", int64_t(2'300'000), int64_t(4'100'000),
             " Each scan keeps only its 5,000 largest folders, so folders of 4.1 MB or less that one scan lacks "
             "are left out."},
        };
        for (const Case& c : cases) {
            ScanSummary older;
            older.cutOffSize = c.olderCut;
            older.minFolderSize = 2 * MB;
            ScanSummary newer;
            newer.cutOffSize = c.newerCut;
            newer.maxDepth = 3;
            const ScanComparison comparison(older, newer, ScanComparison::defaultMinDelta);
            QCOMPARE(ChangesModel::depthNoteText(comparison),
                     QStringLiteral("Folders down to 3 levels deep; changes under 10 MB are left out. “New” folders "
                                    "may have been under 2 MB before.") +
                         QString::fromUtf8(c.capSentence));
        }
    }

    // The row's actions: reveal and collect only what is still there, show
    // in the map only a folder the scan holds, copy the exact path.
    void rowActionsActOnWhatIsThere() {
        Fixture f;
        const std::string odd = "caf\xe9"; // not valid UTF-8
        QVERIFY(f.scanned({{"Old", 20 * MB}, {odd, 10 * MB}}));
        QVERIFY(f.scanned({{"Old/x", 0}, {odd, 40 * MB}}));
        const Row grown = f.changes.grown()->rows().at(0);
        const Row gone = *f.changes.shrunk()->rowAt(f.root + "/Old");
        QCOMPARE(grown.path, f.root + "/" + odd);
        QCOMPARE(grown.name, QStringLiteral("caf\uFFFD"));
        QVERIFY(grown.showsInDiskMap && grown.canCollect);
        QVERIFY(gone.change.isRemoved());
        QVERIFY(gone.showsInDiskMap);  // the scan still holds an (empty) folder there
        QVERIFY(!gone.canCollect);

        // Reveal: by the exact bytes, never a folder that is gone.
        f.changes.reveal(fileUrl(grown.path));
        f.changes.reveal(fileUrl(gone.path));
        QCOMPARE(f.revealed, std::vector<std::string>{grown.path});
        f.changes.copyPath(fileUrl(grown.path));
        QCOMPARE(f.copied, std::vector<std::string>{grown.path});
        // A location that is not on screen does nothing.
        f.changes.reveal(f.urlOf("elsewhere"));
        f.changes.copyPath(f.urlOf("elsewhere"));
        QCOMPARE(f.revealed.size(), size_t(1));
        QCOMPARE(f.copied.size(), size_t(1));

        // Add to Collector: the node's size; then it is in and cannot be added again.
        f.changes.addToCollector(fileUrl(gone.path));
        QCOMPARE(f.model->collectorCount(), 0);
        f.changes.addToCollector(fileUrl(grown.path));
        QCOMPARE(f.model->collectorCount(), 1);
        QCOMPARE(f.model->collectorSize(), 40 * MB);
        QVERIFY(f.model->collector().contains(grown.path));
        QVERIFY(!f.changes.grown()->rows().at(0).canCollect);

        // Show in Disk Map: the folder becomes the map's folder.
        f.model->setSection(Section::changes);
        f.changes.showInDiskMap(fileUrl(grown.path));
        QCOMPARE(f.model->section(), Section::diskMap);
        QCOMPARE(f.model->current()->url(), grown.path);
        QCOMPARE(f.model->phase(), Phase::results);
    }

    // "Show in Disk Map" is offered for folders of the scan only: not for a
    // folder that is gone from it, nor for a file in a folder's place.
    void showInDiskMapNeedsAFolderOfTheScan() {
        Fixture f;
        QVERIFY(f.scanned({{"Old", 20 * MB}, {"app", 10 * MB}}));
        QVERIFY(f.scanned({{"app", 40 * MB}}));
        const Row gone = *f.changes.shrunk()->rowAt(f.root + "/Old");
        QVERIFY(!gone.showsInDiskMap);
        f.model->setSection(Section::changes);
        const FileNode::Ptr shown = f.model->current();
        f.changes.showInDiskMap(fileUrl(gone.path));
        QCOMPARE(f.model->section(), Section::changes);
        QCOMPARE(f.model->current(), shown);

        // The row follows the tree: a swept folder is no longer offered.
        const Row app = f.changes.grown()->rows().at(0);
        QVERIFY(app.showsInDiskMap);
        f.model->removeSweptNode(f.model->result()->root->descendant(app.path));
        f.model->bumpTreeVersion();
        QVERIFY(!f.changes.grown()->rows().at(0).showsInDiskMap);
    }

    // "Heat Map": the whole scan on the disk map with the heat on; the map
    // is given growth only while the switch is on and no scan is live.
    void heatMapShowsTheWholeScanWithItsGrowth() {
        Fixture f;
        QVERIFY(f.scanned({{"app", 10 * MB}, {"docs", 30 * MB}}));
        QVERIFY(f.scanned({{"app", 50 * MB}, {"docs", 30 * MB}, {"docs/new", 15 * MB}}));
        f.model->setCurrent(f.model->result()->root->descendant(f.root + "/docs"));
        f.model->newScan(); // the result waits behind the start screen
        f.model->setSection(Section::changes);

        MapGrowth off = MapGrowth::of(*f.model, false);
        QVERIFY(!off.growth);
        QCOMPARE(off.root, f.model->result()->root);
        QCOMPARE(off.comparedWith, std::optional<TimePoint>(f.history->comparison()->older.date));

        f.changes.showHeatMap();
        QVERIFY(f.model->heatEnabled());
        QCOMPARE(f.model->section(), Section::diskMap);
        QCOMPARE(f.model->phase(), Phase::results);
        QCOMPARE(f.model->current(), f.model->result()->root);

        const MapGrowth on = MapGrowth::of(*f.model, false);
        QVERIFY(on.growth);
        QCOMPARE(*on.growth, (GrowthHeat::GrownPaths{{"app", 40 * MB}, {"docs", 15 * MB}, {"docs/new", 15 * MB}}));
        QVERIFY(!MapGrowth::of(*f.model, true).growth);

        MapScene::Inputs inputs{.folder = f.model->current(), .width = 400, .height = 300};
        on.applyTo(inputs);
        const MapScene scene = MapScene::build(inputs);
        bool sawApp = false;
        for (size_t i = 0; i < scene.tiles.size(); ++i) {
            if (scene.tiles[i].node && scene.tiles[i].node->name() == "app") {
                sawApp = true;
                QCOMPARE(scene.tileDeco[i].growth, 40 * MB);
                QCOMPARE(scene.tileDeco[i].heat, 1.0);
            }
        }
        QVERIFY(sawApp);

        // A new scan turns the heat off again.
        f.model->rescan();
        QVERIFY(!f.model->heatEnabled());
        QVERIFY(f.settled());
        QVERIFY(!MapGrowth::of(*f.model, false).growth);
    }

    // The comparison with the last scan comes a moment after the results: it
    // changes the map's layout only through the heat's growth, so with the
    // heat off (as every scan leaves it) the map is not laid out again.
    void theComparisonLaysTheMapOutAgainOnlyWithTheHeatOn() {
        for (const bool heat : {false, true}) {
            Fixture f;
            DiskMapCanvasModel canvas;
            canvas.setModel(f.model.get());
            QVERIFY(f.scanned({{"app", 10 * MB}}));
            f.holdEarlierScans();
            f.describe(f.root, {{"app", 20 * MB}});
            QTest::qWait(3);
            f.model->rescan();
            QVERIFY(QTest::qWaitFor([&] { return f.model->phase() == Phase::results && f.history->loading(); }, 10'000));
            f.model->setHeatEnabled(heat);
            const DiskMapCanvasModel::LayoutKey before = canvas.layoutKey();
            f.releaseEarlierScans();
            QVERIFY(f.settled());
            QVERIFY(f.history->comparison());
            QCOMPARE(canvas.layoutKey() == before, !heat);
        }
    }

    // "Scan Home Folder" scans the user's home and stays on What Grew.
    void scanHomeFolderStaysOnWhatGrew() {
        Fixture f;
        f.describe(f.home, {});
        f.model->setSection(Section::changes);
        f.changes.scanHomeFolder();
        QCOMPARE(f.model->phase(), Phase::scanning);
        QCOMPARE(f.model->scanRoot(), std::optional<std::string>(f.home));
        QCOMPARE(f.model->section(), Section::changes);
        QVERIFY(f.settled());
    }

    // A folder on disk: scan, add 20 MB in a subfolder, rescan; delete a
    // folder, rescan; pick the oldest scan; and show the heat on the map.
    void journeyOnAFolderOnDisk() {
        Fixture f;
        const fs::path root = f.root;
        allocate(root / "Code/app/lib.bin", 12 * MB);
        allocate(root / "Old/stuff/a.bin", 12 * MB);
        allocate(root / "Docs/readme.txt", 4096);

        f.model->startScan(f.root, std::nullopt, true);
        QVERIFY(f.settled());
        f.model->setSection(Section::changes);
        QCOMPARE(f.changes.content(), Content::FirstScan);

        allocate(root / "Code/app/big.bin", 20 * MB);
        QTest::qWait(3);
        f.model->rescan();
        QCOMPARE(f.changes.content(), Content::Scanning);
        QVERIFY(f.settled());
        QCOMPARE(f.model->section(), Section::changes);
        QCOMPARE(f.changes.content(), Content::Comparison);
        QCOMPARE(Fixture::paths(*f.changes.grown()), std::vector<std::string>{"Code/app"});
        QCOMPARE(f.changes.grown()->rows()[0].deltaText, QStringLiteral("+20 MB"));
        QCOMPARE(f.changes.grown()->rows()[0].location, QStringLiteral("in Code"));
        QCOMPARE(f.changes.shrunk()->count(), 0);

        fs::remove_all(root / "Old");
        QTest::qWait(3);
        f.model->rescan();
        QVERIFY(f.settled());
        QCOMPARE(f.changes.grown()->count(), 0);
        QCOMPARE(Fixture::paths(*f.changes.shrunk()), std::vector<std::string>{"Old/stuff"});
        const Row gone = f.changes.shrunk()->rows()[0];
        QCOMPARE(gone.symbol, QStringLiteral("folder.badge.minus"));
        QVERIFY(gone.sizesText.endsWith(QStringLiteral("→ — · gone")));

        // The oldest scan as the baseline: the growth and the loss together.
        QCOMPARE(f.changes.baselineTitles().size(), 2);
        f.changes.selectBaseline(1);
        QVERIFY(f.settled());
        QCOMPARE(f.changes.baselineIndex(), 1);
        QCOMPARE(Fixture::paths(*f.changes.grown()), std::vector<std::string>{"Code/app"});
        QCOMPARE(Fixture::paths(*f.changes.shrunk()), std::vector<std::string>{"Old/stuff"});

        f.changes.showHeatMap();
        QCOMPARE(f.model->section(), Section::diskMap);
        const MapGrowth growth = MapGrowth::of(*f.model, false);
        MapScene::Inputs inputs{.folder = f.model->current(), .width = 500, .height = 400};
        growth.applyTo(inputs);
        const MapScene scene = MapScene::build(inputs);
        int heated = 0;
        for (size_t i = 0; i < scene.segments.size(); ++i) {
            if (scene.segDeco[i].heat > 0) {
                ++heated;
                QVERIFY(scene.segments[i].node->name() == "Code" || scene.segments[i].node->name() == "app");
                QVERIFY(scene.segDeco[i].growth >= 20 * MB);
            }
        }
        QCOMPARE(heated, 2);
    }

    // The screen shows the content of each state and acts through its model.
    void theScreenShowsEachState() {
        Fixture f;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dustmere\nChangesView { width: 900; height: 600 }",
                          QUrl(QStringLiteral("qrc:/test/View.qml")));
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(f.model.get())}}));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(made.get());
        QQuickWindow window;
        window.resize(900, 600);
        view->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* changes = child<ChangesModel>(view, "changesModel");
        changes->setServices({.reveal = [&](const std::string& path, QObject*) { f.revealed.push_back(path); },
                              .copyPath = {}});

        // Nothing scanned: Return scans the home folder and stays here.
        f.model->setSection(Section::changes);
        QVERIFY(shown(view, "noScanState"));
        QVERIFY(!shown(view, "picker") && !shown(view, "heatMapButton") && !shown(view, "rescanButton"));
        f.scans.hold(f.home);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(f.model->scanRoot(), std::optional<std::string>(f.home));
        QCOMPARE(f.model->section(), Section::changes);
        QTRY_VERIFY(shown(view, "scanningState"));
        QVERIFY(!shown(view, "noScanState"));
        f.model->cancelScan();

        // The first scan, then a comparison.
        QVERIFY(f.scanned({{"app", 10 * MB}, {"Old", 30 * MB}}));
        QTRY_VERIFY(shown(view, "firstScanState"));
        QCOMPARE(child(view, "firstScanTitle")->property("text").toString(),
                 QStringLiteral("This is the first scan of “Projects”"));
        QVERIFY(!shown(view, "errorMessage"));
        QVERIFY(shown(view, "rescanButton") && !shown(view, "heatMapButton"));

        f.holdEarlierScans();
        f.describe(f.root, {{"app", 45 * MB}});
        QTest::qWait(3);
        f.model->rescan();
        QTRY_VERIFY(shown(view, "loadingState"));
        f.releaseEarlierScans();
        QVERIFY(f.settled());
        QTRY_VERIFY(shown(view, "comparisonState"));
        QVERIFY(shown(view, "picker") && shown(view, "heatMapButton"));
        QVERIFY(!shown(view, "exclusionsWarning"));
        QCOMPARE(child(view, "thenText")->property("text").toString(), QStringLiteral("40 MB"));
        QCOMPARE(child(view, "nowText")->property("text").toString(), QStringLiteral("45 MB"));
        QObject* grownColumn = child(view, "grownColumn");
        QObject* shrunkColumn = child(view, "shrunkColumn");
        QVERIFY(!shown(grownColumn, "emptyText"));
        QCOMPARE(child(grownColumn, "sum")->property("text").toString(), QStringLiteral("+35 MB"));
        QVERIFY(!shown(shrunkColumn, "emptyText"));
        QCOMPARE(child(shrunkColumn, "sum")->property("text").toString(), QStringLiteral("−30 MB"));

        // The rows: the grown folder with its change, and its reveal button.
        auto* rows = child<QQuickItem>(grownColumn, "rows");
        QTRY_COMPARE(rows->property("count").toInt(), 1);
        QQuickItem* reveal = nullptr;
        QTRY_VERIFY((reveal = itemNamed(rows, "reveal")) != nullptr);
        QCOMPARE(itemNamed(rows, "delta")->property("text").toString(), QStringLiteral("+35 MB"));
        QCOMPARE(itemNamed(rows, "name")->property("text").toString(), QStringLiteral("app"));
        QVERIFY(reveal->isEnabled());
        // The path from the disk is shown as plain text.
        QObject* pathTip = child(reveal->parentItem()->parentItem(), "pathTip");
        QCOMPARE(pathTip->property("text").toString(), QString::fromStdString(f.root + "/app"));
        QCOMPARE(pathTip->property("contentItem").value<QObject*>()->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QMetaObject::invokeMethod(reveal, "clicked");
        QCOMPARE(f.revealed, std::vector<std::string>{f.root + "/app"});
        // A folder that is gone cannot be revealed.
        auto* goneRows = child<QQuickItem>(shrunkColumn, "rows");
        QTRY_VERIFY(itemNamed(goneRows, "reveal") != nullptr);
        QVERIFY(!itemNamed(goneRows, "reveal")->isEnabled());
        QCOMPARE(itemNamed(goneRows, "symbol")->property("symbol").toString(), QStringLiteral("folder.badge.minus"));

        // The switch writes the model; the columns follow.
        auto* deepest = child(view, "deepestOnlySwitch");
        QVERIFY(deepest->property("checked").toBool());
        QMetaObject::invokeMethod(deepest, "toggle");
        QMetaObject::invokeMethod(deepest, "toggled");
        QVERIFY(!f.history->deepestOnly());
        QVERIFY(!deepest->property("checked").toBool());

        // Heat Map: the disk map with the heat on.
        QMetaObject::invokeMethod(child(view, "heatMapButton"), "clicked");
        QVERIFY(f.model->heatEnabled());
        QCOMPARE(f.model->section(), Section::diskMap);
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    WhatGrewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_WhatGrew.moc"

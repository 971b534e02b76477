// AppModel's state, sections and map mode, and the value types it publishes.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/ScanProgressModel.h"
#include "history/ScanHistoryModel.h"

#include "trash/BatchTrasher.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace dustmere;
using namespace dustmere::app;
using Section = AppModel::Section;

namespace {

// Filled in main before the tests run; the services and the trash policy of the tests take it as
// the user's home.
std::string homeFolder;

// The exclusions are taken by reference and have to outlive the model made with these services;
// the tests pass the member exclusions_, which does.
AppModelServices servicesWith(const Defaults& defaults, ExclusionStore& exclusions) {
    return test::servicesWithoutScans(defaults, exclusions, homeFolder);
}

} // namespace

// Checks what AppModel does without any scan: its starting values, which setters announce or store
// a change, and the rules of the value types it hands out. Each test makes its own models, with a
// settings file of its own where it needs one, and watches their signals with QSignalSpy. The
// history and the exclusions are members shared by the tests, so a test that changed them would
// affect the ones after it.
class AppModelStateTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    ExclusionStore exclusions_{std::nullopt};
    ScanHistoryModel history_{std::nullopt};

    // Names a new file at each call, settings-1.ini, settings-2.ini and so on, so no test or table
    // row reads a setting another one stored.
    Defaults freshDefaults() {
        static int counter = 0;
        return Defaults::atFile(folder_.filePath(QStringLiteral("settings-%1.ini").arg(++counter)));
    }

private slots:
    void startsAsNothingWasScanned() {
        AppModel model(&history_, servicesWith(freshDefaults(), exclusions_));
        QCOMPARE(model.section(), Section::diskMap);
        QCOMPARE(model.phase(), AppModel::Phase::start);
        QVERIFY(!model.scanRoot());
        QVERIFY(model.scanRootName().isEmpty());
        QVERIFY(!model.hasResult());
        QVERIFY(!model.current());
        QCOMPARE(model.treeVersion(), 0);
        QVERIFY(model.collector().isEmpty());
        QVERIFY(!model.isTrashRunning());
        // The title has its text even when no run is going on, so it cannot be used to tell
        // whether one is.
        QCOMPARE(model.trashProgressTitle(), QStringLiteral("Moving to the Trash…"));
        QVERIFY(model.sweeps().empty());
        QCOMPARE(model.mapMode(), AppModel::MapMode::sunburst);
        QVERIFY(!model.heatEnabled());
        QVERIFY(!model.showsList());
        QCOMPARE(model.liveVersion(), 0);
        QVERIFY(!model.rootVolume());
        QVERIFY(model.accessAdvice() == FullDiskAccessAdvisor::Advice::none());
        QCOMPARE(model.scanProgress()->snapshot(), ScanProgress::Snapshot());
        QCOMPARE(model.trashPolicy().home(), homeFolder);
        QCOMPARE(model.history(), &history_);
    }

    // Only the exact text "treemap" gives the treemap. Anything else falls back to the sunburst:
    // "Treemap" differs in case, "tree" is only its beginning, and the empty text or a missing
    // entry names no mode. An unknown text stays in the settings as it was.
    void theStoredMapModeIsReadExactly() {
        struct Row {
            const char* stored; // nullptr: nothing stored
            AppModel::MapMode mode;
        };
        const Row rows[] = {
            {nullptr, AppModel::MapMode::sunburst},   {"treemap", AppModel::MapMode::treemap},
            {"sunburst", AppModel::MapMode::sunburst}, {"Treemap", AppModel::MapMode::sunburst},
            {"tree", AppModel::MapMode::sunburst},     {"", AppModel::MapMode::sunburst},
        };
        for (const Row& row : rows) {
            Defaults defaults = freshDefaults();
            if (row.stored) {
                defaults.setString(AppModel::mapModeKey, QString::fromUtf8(row.stored));
            }
            AppModel model(&history_, servicesWith(defaults, exclusions_));
            // The stored text may be a null pointer, which is why the failure message needs a
            // stand-by text.
            QVERIFY2(model.mapMode() == row.mode, row.stored ? row.stored : "(none)");
            // Reading never writes.
            QVERIFY2(defaults.string(AppModel::mapModeKey) ==
                         (row.stored ? std::optional<QString>(QString::fromUtf8(row.stored)) : std::nullopt),
                     row.stored ? row.stored : "(none)");
        }
    }

    // Writing and announcing follow different rules. The first assignment writes "treemap" and
    // gives one signal. The second, after the entry was overwritten from outside, writes it again
    // without a signal, so the count stays at 1.
    void everyMapModeAssignmentIsWrittenAndAChangeIsAnnounced() {
        Defaults defaults = freshDefaults();
        {
            AppModel model(&history_, servicesWith(defaults, exclusions_));
            QSignalSpy changes(&model, &AppModel::mapModeChanged);
            model.setMapMode(AppModel::MapMode::treemap);
            QCOMPARE(defaults.string(AppModel::mapModeKey), std::optional<QString>(QStringLiteral("treemap")));
            defaults.setString(AppModel::mapModeKey, QStringLiteral("written elsewhere"));
            model.setMapMode(AppModel::MapMode::treemap); // the same mode again is written again
            QCOMPARE(defaults.string(AppModel::mapModeKey), std::optional<QString>(QStringLiteral("treemap")));
            QCOMPARE(changes.count(), 1);
        }
        // The first model is gone by now, so the mode this one starts with can only come from the
        // settings.
        AppModel restarted(&history_, servicesWith(defaults, exclusions_));
        QCOMPARE(restarted.mapMode(), AppModel::MapMode::treemap);
        restarted.setMapMode(AppModel::MapMode::sunburst);
        QCOMPARE(defaults.string(AppModel::mapModeKey), std::optional<QString>(QStringLiteral("sunburst")));
    }

    void sectionsHaveTheirRawValuesTitlesAndSymbols() {
        struct Row {
            Section section;
            const char* raw;
            const char* title;
            const char* symbol;
        };
        const Row rows[] = {
            {Section::diskMap, "diskMap", "Disk Map", "circle.circle"},
            {Section::quickClean, "quickClean", "Quick Clean", "sparkles"},
            {Section::duplicates, "duplicates", "Duplicates", "doc.on.doc"},
            {Section::largeFiles, "largeFiles", "Large & Old Files", "externaldrive.badge.timemachine"},
            {Section::uninstaller, "uninstaller", "Uninstaller", "app.badge.checkmark"},
            {Section::changes, "changes", "What Grew", "chart.line.uptrend.xyaxis"},
            {Section::developerJunk, "developerJunk", "Developer Junk", "hammer"},
            {Section::systemData, "systemData", "System Data", "internaldrive"},
            {Section::libraries, "libraries", "Backups & Libraries", "photo.stack"},
            {Section::downloads, "downloads", "Downloads", "arrow.down.circle"},
        };
        // Has to come before the loop, which uses one index for both arrays. A section added
        // without a row here fails at this line instead of leaving the loop to run past the table
        // or skip the new section.
        QCOMPARE(std::size(AppModel::allSections), std::size(rows));
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row& row = rows[i];
            QVERIFY2(AppModel::allSections[i] == row.section, row.raw); // the Go menu's order
            QCOMPARE(AppModel::rawValue(row.section), QString::fromUtf8(row.raw));
            QCOMPARE(AppModel::title(row.section), QString::fromUtf8(row.title));
            QCOMPARE(AppModel::symbolName(row.section), QString::fromUtf8(row.symbol));
            // Reading a raw value back has to give the same section, so a section saved as text is
            // found again.
            QVERIFY2(AppModel::sectionFromRawValue(QString::fromUtf8(row.raw)) == row.section, row.raw);
        }
        QVERIFY(!AppModel::sectionFromRawValue(QStringLiteral("DiskMap")));
        QCOMPARE(AppModel::title(AppModel::MapMode::sunburst), QStringLiteral("Sunburst"));
        QCOMPARE(AppModel::title(AppModel::MapMode::treemap), QStringLiteral("Treemap"));
    }

    // Each setter is given its present value at least once. For the section, diskMap is the
    // starting value and the second duplicates repeats the first, which leaves one signal. For the
    // alert, the first "x" and the clearing count and the repeated "x" does not, which leaves two.
    void settersAnnounceOnlyChanges() {
        AppModel model(&history_, servicesWith(freshDefaults(), exclusions_));
        QSignalSpy sections(&model, &AppModel::sectionChanged);
        QSignalSpy heat(&model, &AppModel::heatEnabledChanged);
        QSignalSpy alerts(&model, &AppModel::alertMessageChanged);
        model.setSection(Section::diskMap);
        model.setSection(Section::duplicates);
        model.setSection(Section::duplicates);
        model.setHeatEnabled(false);
        model.setHeatEnabled(true);
        model.setAlertMessage(QStringLiteral("x"));
        model.setAlertMessage(QStringLiteral("x"));
        model.clearAlertMessage();
        QCOMPARE(sections.count(), 1);
        QCOMPARE(heat.count(), 1);
        QCOMPARE(alerts.count(), 2);
    }

    void scanCountersArePublishedOnlyWhenTheyChange() {
        ScanProgressModel progress;
        QSignalSpy changes(&progress, &ScanProgressModel::snapshotChanged);
        // An empty snapshot equals the one the model starts with, so nothing is announced.
        progress.update({});
        QCOMPARE(changes.count(), 0);
        ScanProgress::Snapshot snapshot{10, 2, 4096, 0, "/a"};
        progress.update(snapshot);
        progress.update(snapshot);
        QCOMPARE(changes.count(), 1);
        snapshot.currentPath = "/b"; // any one field counts
        progress.update(snapshot);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(progress.currentPath(), QStringLiteral("/b"));
    }

    // The batch run's check: the trash policy first, under the request's
    // context, then the request's own veto.
    void theBatchVetoAsksThePolicyThenTheRequest() {
        const std::string home = homeFolder;
        const TrashPolicy policy(home);
        std::vector<std::string> moved;
        // Only notes the item and reports success. Nothing on disk is touched, so paths such as
        // /etc can be used and the files need not exist.
        const BatchTrasher::TrashFunction trash = [&](const TrashItem& item) {
            moved.push_back(item.url);
            return TrashMoveResult::movedTo(item.url + ".trashed");
        };
        // The middle item is the one the policy protects; the checks on report.failures below rely
        // on this order.
        const std::vector<TrashItem> items{{home + "/Downloads/a.zip", 10}, {"/etc", 20}, {home + "/b.iso", 30}};

        TrashRequest vetoAll;
        vetoAll.items = items;
        vetoAll.precondition = [](const TrashItem&) { return std::optional<std::string>("changed since the scan"); };
        TrashProgress progress;
        // All three items are refused, two by the request and /etc by the policy. The request
        // would refuse /etc as well, so the policy's message on it shows which of the two was
        // asked first.
        TrashReport report = BatchTrasher(trash, vetoAll.batchVeto(policy)).run(items, progress);
        QVERIFY(moved.empty());
        QCOMPARE(report.vetoedIDs.size(), size_t(3));
        // The protected folder is refused with the policy's reason, not the request's.
        QCOMPARE(report.failures[1].message, std::string(TrashPolicy::protectedMessage));
        QCOMPARE(report.failures[0].message, std::string("changed since the scan"));

        // Without a precondition the policy still applies: the two items in the home folder are
        // moved and /etc alone is vetoed. The list moved was empty after the first run, so the 2
        // counts this run only.
        TrashRequest noVeto;
        noVeto.items = items;
        report = BatchTrasher(trash, noVeto.batchVeto(policy)).run(items, progress);
        QCOMPARE(moved.size(), size_t(2));
        QCOMPARE(report.vetoedIDs, std::set<std::string>{"/etc"});
    }

    // A celebration can be replaced while the timer of the one before it is still running. Ending
    // by identifier makes that older timer harmless: with older replaced by newer, the end of
    // older changes nothing, and the end of newer clears it.
    void aCelebrationIsClearedOnlyByItsOwnTimer() {
        AppModel model(&history_, servicesWith(freshDefaults(), exclusions_));
        Celebration older;
        older.freed = 10;
        Celebration newer;
        newer.freed = 20;
        newer.caption = QStringLiteral("freed on disk");
        model.setCelebration(older);
        model.setCelebration(newer);
        model.endCelebration(older.idText());
        QCOMPARE(model.celebration(), std::optional<Celebration>(newer));
        model.endCelebration(newer.idText());
        QVERIFY(!model.celebration());

        FlyIn flyIn;
        flyIn.start = QPointF(3, 4);
        flyIn.count = 6;
        model.appendFlyIn(flyIn);
        QCOMPARE(model.flyInValues().size(), 1);
        // The test set no colour, so this is the one a FlyIn has by default.
        QCOMPARE(model.flyIns().front().color, QColor(47, 203, 110));
        model.clearFlyIns();
        QVERIFY(model.flyIns().empty());
    }

    // Setting the same outcome twice gives one signal, as the identifier is the same. A newly made
    // TrashOutcome has another identifier and gives the second, even though it is blank.
    void anOutcomeOrRequestIsToldApartByItsIdentifier() {
        AppModel model(&history_, servicesWith(freshDefaults(), exclusions_));
        QSignalSpy outcomes(&model, &AppModel::lastOutcomeChanged);
        TrashOutcome outcome;
        outcome.headline = QStringLiteral("Done");
        model.setLastOutcome(outcome);
        model.setLastOutcome(outcome);
        model.setLastOutcome(TrashOutcome());
        QCOMPARE(outcomes.count(), 2);
        const QVariant shown = model.lastOutcomeValue();
        QVERIFY(shown.canConvert<TrashOutcome>());
        // The blank outcome replaced "Done", so an outcome without a headline is still one to be
        // shown, unlike the invalid value after clearing.
        QVERIFY(!shown.value<TrashOutcome>().hasHeadline());
        model.clearLastOutcome();
        QVERIFY(!model.lastOutcomeValue().isValid());
    }
};

// The temporary home is set up before the application, so Qt finds its settings and paths there,
// and its path is copied to homeFolder before the first model asks for it.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    homeFolder = home.home().string();
    QGuiApplication application(argc, argv);
    AppModelStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppModelState.moc"

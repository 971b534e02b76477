// The Quick Clean models over a temporary home with running applications of
// the test's own and a Trash of the test's own: what is chosen once, what
// "Don't Suggest Again" takes away, the caches of running applications held
// back until they quit, the merged request with every last-moment check,
// Clean and Quit & Clean with their refusals.
#include "AppTestSupport.h"
#include "DiskUsage.h"
#include "QuickCleanTestSupport.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "cleaners/QuickCleanExtrasModel.h"
#include "cleaners/QuickCleanModel.h"
#include "cleaners/QuickCleanScreen.h"
#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/IgnoreStore.h"
#include "history/ScanHistoryModel.h"
#include "shell/SidebarModel.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "cleaners/CleanupCatalog.h"
#include "sys/FileStat.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Set by main() before the test object exists; the Fixture's first members already read their
// paths from it.
test::TestHome* testHome = nullptr;

// Cache folders carry the identifier as written, while the models name a running owner by its
// lower-case form. Expected paths use the first, expected owners the second.
const std::string editorID = "org.example.Editor";
const std::string editorKey = "org.example.editor";

// Gives the space on disk, which is what the models sum up, not the number of bytes written. A
// missing path counts as 0; lstat does not follow links, so a dangling link still exists here.
int64_t du(const fs::path& path) { return FileStat::lstat(path.string()) ? *test::duBytes(path) : 0; }

// A broken preferences file and a valid one.
const char* const brokenPlist = "this is not a property list";
// Written over the broken file later on, to show that the check before the move reads the file
// again.
const char* const validPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>a</key><string>b</string></dict></plist>)";

} // namespace

// Each test builds its own Fixture, but all of them share one temporary home, so the Fixture has
// to clear that home before use. Loads and moves run in the background; the tests wait through the
// Fixture's helpers instead of reading results straight after a call.
class QuickCleanTest : public QObject {
    Q_OBJECT

    struct Fixture {
        fs::path home = testHome->home();
        fs::path caches = testHome->cacheHome();
        // Must stand before trash, which is built from it: members are initialised in the order
        // they are declared.
        fs::path scratch = testHome->scratch() / "quick-clean";
        fs::path trash = scratch / "Trash";
        QTemporaryDir settingsFolder;
        test::FakeRunningApps apps;
        // Both models get a pointer to this one store, so it is declared before them and outlives
        // them.
        IgnoreStore ignores{std::nullopt};
        ExclusionStore exclusions{std::nullopt};
        std::unique_ptr<ScanHistoryModel> scans = std::make_unique<ScanHistoryModel>(std::nullopt);
        test::KeptCleanupLog log;
        // The paths of the moves that succeeded, in order. It is shared with the move service,
        // which holds its own reference and so needs nothing from the Fixture.
        std::shared_ptr<std::vector<std::string>> moves = std::make_shared<std::vector<std::string>>();
        // Shared with the service that reports mounted images; a test can mount an image after the
        // models were built.
        std::shared_ptr<MountedDiskImages> mounted = std::make_shared<MountedDiskImages>();
        QuickCleanExtrasModel::Findings findings;
        // The four objects point at one another without owning, each at those declared above it.
        // Destruction runs in reverse, so the screen goes first and the application model last.
        std::unique_ptr<AppModel> app;
        std::unique_ptr<QuickCleanModel> quick;
        std::unique_ptr<QuickCleanExtrasModel> extras;
        std::unique_ptr<QuickCleanScreen> screen;

        Fixture() {
            // Clears what an earlier test left in the shared home, which would otherwise enter
            // this test's sums. Downloads and the Trash are not created again here; the tests that
            // need them write into them.
            for (const fs::path& folder : {caches, home / "Downloads", scratch, testHome->dataHome() / "Trash"}) {
                fs::remove_all(folder);
            }
            fs::create_directories(caches);
            fs::create_directories(scratch);
            AppModelServices services = test::trashTestServices(
                home.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
            // The recording Trash: every move is noted, and made in a Trash of the test's own.
            services.moveToTrash = [moves = moves, move = test::gatedMove(trash.string(), test::CallGate())](
                                       const TrashItem& item) {
                TrashMoveResult result = move(item);
                // A refused or failed move is not noted, so the list can be compared with what
                // really left its place.
                if (result.moved) {
                    moves->push_back(item.url);
                }
                return result;
            };
            // Only the address is kept here; log is declared before app and so outlives it.
            services.cleanupHistory = &log;
            // Keeps a test from opening anything on the desktop.
            services.openUrl = [](const QUrl&) {};
            app = std::make_unique<AppModel>(scans.get(), std::move(services));

            const PlatformLocations locations = PlatformLocations::forHome(home.string());
            QuickCleanModel::Services quickServices{locations, apps.service()};
            // Everything must be set before the services are moved into the model below; later
            // changes to this local would not reach it.
            quickServices.ignores = &ignores;
            quickServices.exceptions =
                CacheExceptions::fromData(R"([{"path": "huggingface", "reason": "Holds model weights."}])");
            quick = std::make_unique<QuickCleanModel>(std::move(quickServices));
            quick->setAppModel(app.get());

            QuickCleanExtrasModel::Services extraServices =
                QuickCleanExtrasModel::Services::over(locations, apps.service().bundleIDs);
            // Both folders lie in the scratch folder, where tests can write, replace and link
            // files. The checks just before a move look at these real files, while the findings
            // are made up.
            extraServices.crashReports.folder = (scratch / "crash").string();
            extraServices.preferences.folder = (scratch / "Preferences").string();
            // Returns a copy of the present state at each call, so an image added later is seen at
            // the next look.
            extraServices.mountedImages = [mounted = mounted] { return *mounted; };
            // Replaces the search by the prepared findings and ignores the mounted images it is
            // handed. It captures this, so a Fixture must stay where it was built.
            extraServices.find = [this](const QuickCleanExtrasModel::Services&, const MountedDiskImages&,
                                        const std::set<std::string>&, TimePoint) { return findings; };
            extraServices.ignores = &ignores;
            extras = std::make_unique<QuickCleanExtrasModel>(std::move(extraServices));
            extras->setAppModel(app.get());
            extras->setQuickClean(quick.get());

            // The screen joins the three models and owns none of them; the tests press its buttons
            // through clean(), quitAndClean() and rescan().
            screen = std::make_unique<QuickCleanScreen>();
            screen->setQuick(quick.get());
            screen->setExtras(extras.get());
            screen->setAppModel(app.get());
        }

        // Measures all rules again and waits. It returns false after 10 s, so a measurement that
        // hangs fails the test at the calling QVERIFY. It may be called as often as the files
        // change.
        [[nodiscard]] bool load() {
            quick->load();
            return QTest::qWaitFor([&] { return !quick->isMeasuring(); }, 10'000);
        }
        // The counterpart for the extras. It is separate from load() because many tests need only
        // the caches.
        [[nodiscard]] bool loadExtras() {
            extras->load();
            return QTest::qWaitFor([&] { return !extras->loading(); }, 10'000);
        }
        // Waits in two steps, because a finished move sets off a new measurement. Checking the
        // sums right after the first wait could still see the old ones.
        [[nodiscard]] bool moveEnds() {
            return QTest::qWaitFor([&] { return !app->isTrashBusy(); }, 10'000) &&
                   QTest::qWaitFor([&] { return !quick->isMeasuring() && !extras->loading(); }, 10'000);
        }
        // The path as a request carries it, for direct comparison.
        std::string cache(const std::string& name) const { return (caches / name).string(); }
        const CleanupCandidate& candidate(const std::string& id) const { return quick->candidates().at(id); }
        // Sorts the paths, so expected lists are written in alphabetical order and the order
        // within a request doesn't matter.
        static std::vector<std::string> urls(const TrashRequest& request) {
            std::vector<std::string> paths = request.urls();
            std::sort(paths.begin(), paths.end());
            return paths;
        }
    };

private slots:
    // Three loads in a row show the rule: nothing to choose, chosen by itself, then left as the
    // user set it.
    void eachRuleIsChosenOnceAtItsFirstLoadWithSomethingToClean() {
        Fixture f;
        QVERIFY(f.load());
        // The first load finds nothing, and this must not use up the one automatic choice: the
        // next load still chooses the rule.
        QVERIFY2(f.quick->selected().empty(), "an empty cache folder has nothing to choose");
        QCOMPARE(f.quick->reclaimableBytes(), 0);

        test::writeSized(f.caches / "pip/http/blob", 200'000);
        test::writeFile(testHome->dataHome() / "Trash/files/old.txt", "trashed");
        QVERIFY(f.load());
        // The Trash now holds a file too, yet only the caches are chosen.
        QCOMPARE(f.quick->selected(), (std::set<std::string>{"user-caches"}));
        QCOMPARE(f.quick->selectedBytes(), du(f.caches / "pip"));
        QCOMPARE(f.quick->reclaimableBytes(), du(f.caches / "pip"));
        QVERIFY2(!f.candidate("trash").items.empty(), "the Trash is measured, never chosen");

        // Unselecting lowers what would be cleaned now but not what could be cleaned, so the two
        // sums differ from here on.
        f.quick->setSelected(QStringLiteral("user-caches"), false);
        QCOMPARE(f.quick->selectedBytes(), 0);
        QCOMPARE(f.quick->reclaimableBytes(), du(f.caches / "pip"));
        QVERIFY(f.load());
        QVERIFY2(f.quick->selected().empty(), "what the user unselected stays unselected");

        // A rule that is only shown adds nothing and never enters a request.
        f.quick->setSelected(QStringLiteral("trash"), true);
        QCOMPARE(f.quick->selectedBytes(), 0);
        // No request at all, rather than one with an empty list.
        QVERIFY(!f.quick->cleanRequest({}));
    }

    void dontSuggestAgainTakesAnItemOutOfEverySumAtOnce() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        test::writeSized(f.caches / editorID / "blob", 50'000);
        // The editor runs before the load, so its cache is measured but held back: only pip counts
        // as reclaimable.
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.load());
        QCOMPARE(f.quick->reclaimableBytes(), du(f.caches / "pip"));
        QCOMPARE(f.quick->runningCacheOwners(), std::vector<std::string>{editorKey});

        // Works without another load: the sums and the owners are worked out again from the
        // measurement already there.
        f.quick->dontSuggestAgain(f.cache(editorID));
        QVERIFY2(f.quick->runningCacheOwners().empty(), "an ignored cache names no owner");
        QCOMPARE(f.quick->ignoreVersion(), 1);
        f.quick->dontSuggestAgain(f.cache("pip"));
        QCOMPARE(f.quick->reclaimableBytes(), 0);
        QCOMPARE(f.quick->selectedBytes(), 0);
        QVERIFY(!f.quick->cleanRequest({}));
        // The measured candidate still holds its items; visibleItems() filters them by the ignore
        // rules.
        QCOMPARE(f.quick->visibleItems(f.candidate("user-caches")).size(), size_t{0});
        QCOMPARE(f.ignores.list().rules.size(), size_t{2});
        QVERIFY(f.ignores.list().rules[0].scope == IgnoreScope::quickClean);

        // The same rule again is not added twice; taking the rules away
        // elsewhere (the settings) brings the items back without a measurement.
        f.quick->dontSuggestAgain(f.cache("pip"));
        QCOMPARE(f.ignores.list().rules.size(), size_t{2});
        // The version counts calls, not rules: editor, pip and pip again make 3 while the list
        // stays at 2.
        QCOMPARE(f.quick->ignoreVersion(), 3);
        f.ignores.setList(IgnoreList());
        // Both rules are gone, but the editor is still open, so only pip comes back into the sum.
        QCOMPARE(f.quick->reclaimableBytes(), du(f.caches / "pip"));
    }

    // The six caches stand for the cases: no owner (pip), an open owner (the editor), closed
    // owners (Viewer and Late), the desktop's own (fontconfig) and a listed exception
    // (huggingface).
    void aRunningOwnersCacheStaysUntilItsOwnerQuits() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        test::writeSized(f.caches / editorID / "blob", 50'000);
        test::writeSized(f.caches / "org.example.Viewer/blob", 30'000);
        test::writeSized(f.caches / "org.example.Late/blob", 20'000);
        test::writeSized(f.caches / "fontconfig/cache", 10'000);
        test::writeSized(f.caches / "huggingface/hub/model", 10'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.load());
        QCOMPARE(f.quick->runningCacheOwners(), std::vector<std::string>{editorKey});
        // Only these three count: the editor is open, the desktop's caches are not included by
        // default and huggingface is an exception.
        const int64_t others = du(f.caches / "pip") + du(f.caches / "org.example.Viewer") +
                               du(f.caches / "org.example.Late");
        QCOMPARE(f.quick->selectedBytes(), others);

        // The argument names the running owners whose caches are to go all the same; an empty set
        // skips every running owner.
        std::optional<TrashRequest> plain = f.quick->cleanRequest({});
        QVERIFY(plain);
        QCOMPARE(Fixture::urls(*plain), (std::vector<std::string>{f.cache("org.example.Late"),
                                                                  f.cache("org.example.Viewer"), f.cache("pip")}));
        QCOMPARE(plain->message(), QStringLiteral("Editor is open, so its caches are skipped. Apps recreate caches "
                                                  "and logs as needed. Empty the Trash afterwards to free the space."));
        QCOMPARE(plain->title(), QStringLiteral("Move 3 items to the Trash?"));
        QCOMPARE(plain->confirmButtonLabel(),
                 QStringLiteral("Move to Trash (%1)").arg(QString::fromStdString(ByteSize::string(others))));
        QVERIFY(plain->source == CleanupSource::quickClean);
        QVERIFY(plain->context == TrashContext::cleaner);

        std::optional<TrashRequest> withEditor = f.quick->cleanRequest({editorKey});
        QVERIFY(withEditor);
        // The three from before and the editor's cache. No owner is skipped any more, so the
        // message begins with the general sentence.
        QCOMPARE(withEditor->items.size(), size_t{4});
        QVERIFY(withEditor->message().startsWith(QStringLiteral("Apps recreate")));

        // Two owners, named once each, take the plural.
        f.apps.run("org.example.Viewer", QStringLiteral("Viewer"));
        std::optional<TrashRequest> two = f.quick->cleanRequest({});
        QVERIFY(two);
        QVERIFY2(two->message().startsWith(QStringLiteral("Editor and Viewer are open, so their caches are skipped.")),
                 qPrintable(two->message()));
        QCOMPARE(Fixture::urls(*two), (std::vector<std::string>{f.cache("org.example.Late"), f.cache("pip")}));

        // An application that starts after the request was made: its cache is
        // refused just before the move.
        const TrashItem late = *std::find_if(two->items.begin(), two->items.end(), [&](const TrashItem& item) {
            return item.url == f.cache("org.example.Late");
        });
        // An empty answer means the item may go; otherwise the answer is the reason for keeping
        // it. Asking first while Late is closed shows that starting it is what turns the answer.
        QVERIFY(!two->precondition(late));
        f.apps.run("org.example.Late", QStringLiteral("Late"));
        QTest::qWait(2100); // the batch's look at the running applications is at most 2 s old
        QCOMPARE(two->precondition(late), std::optional<std::string>("its app is open"));
        // The check refuses paths that were not in the request and lie outside the caches,
        // whatever the caller passes.
        QCOMPARE(two->precondition(TrashItem("/etc/hostname", 1)), std::optional<std::string>("outside the allowed "
                                                                                              "location"));
        // And a request made now leaves it out altogether.
        std::optional<TrashRequest> now = f.quick->cleanRequest({});
        QCOMPARE(Fixture::urls(*now), std::vector<std::string>{f.cache("pip")});

        // The desktop's own caches go only when included, and never name an owner.
        f.quick->setIncludeAppleCaches(true);
        // By now Editor, Viewer and Late all run, and fontconfig is still listed exactly once,
        // held back by none of them.
        QVERIFY(std::ranges::count(Fixture::urls(*f.quick->cleanRequest({})), f.cache("fontconfig")) == 1);
        QVERIFY2(std::ranges::count(Fixture::urls(*f.quick->cleanRequest({editorKey})), f.cache("huggingface")) == 0,
                 "an exception never goes");
    }

    void theMergedRequestAddsTheChosenExtrasWithTheirOwnChecks() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        const fs::path installer = f.home / "Downloads/tool-1.2.deb";
        test::writeSized(installer, 40'000);
        const fs::path preference = f.scratch / "Preferences/com.example.app.plist";
        // Broken on purpose, so that it qualifies as a broken preference until a valid file
        // replaces it.
        test::writeFile(preference, brokenPlist);
        const fs::path report = f.scratch / "crash/_usr_bin_tool.0.crash";
        test::writeSized(report, 5'000);
        // The findings are written by hand, with sizes that need not match the files. The report
        // holds 5'000 bytes and is listed with 8'192, which shows later whose number the screen
        // adds up.
        f.findings.installers = {InstallerFile(installer.string(), 40'000, std::nullopt, "tool", std::nullopt,
                                               std::nullopt, SafetyLevel::review)};
        f.findings.brokenPreferences = {
            ExtraJunkItem(preference.string(), 4'096, std::nullopt, SafetyLevel::review, std::nullopt)};
        f.findings.crashReports = {ExtraJunkItem(report.string(), 8'192, std::nullopt, SafetyLevel::safe, std::nullopt)};
        // This image does not exist on disk. It stands for a row that is shown with a reason and
        // can't be chosen.
        f.findings.deletedUsers = {
            ExtraJunkItem("/Users/Deleted Users/ann.dmg", 1'000, std::nullopt, SafetyLevel::review, "Needs an administrator")};
        QVERIFY(f.loadExtras());
        using Row = QuickCleanExtrasModel::Row;
        QVERIFY2(f.extras->selected() == std::set<std::string>{report.string()},
                 "crash reports start chosen; a review installer and a broken preference do not");
        QCOMPARE(f.extras->checkState(Row::crashReports), std::optional(true));
        QCOMPARE(f.extras->checkState(Row::installers), std::optional(false));
        // Choosing the whole row has no effect here, as the state afterwards shows.
        f.extras->setAll(true, Row::deletedUsers);
        QCOMPARE(f.extras->checkState(Row::deletedUsers), std::optional(false));

        // Only extras chosen: their own words.
        std::optional<TrashRequest> onlyExtras = f.extras->mergedRequest(std::nullopt, *f.quick);
        QVERIFY(onlyExtras);
        QCOMPARE(onlyExtras->message(),
                 QStringLiteral("Empty the Trash afterwards to free the space. You can put items back until then."));
        QCOMPARE(onlyExtras->title(), QStringLiteral("Move 1 item to the Trash?"));

        f.extras->setSelected(installer.string(), true);
        f.extras->setSelected(preference.string(), true);
        QCOMPARE(f.extras->checkState(Row::installers), std::optional(true));
        QVERIFY(f.load());
        // One cache and three extras make the four items. Title and message are those of a cache
        // request, with the count of all items.
        std::optional<TrashRequest> merged = f.extras->mergedRequest(f.quick->cleanRequest({}), *f.quick);
        QVERIFY(merged);
        QCOMPARE(Fixture::urls(*merged), (std::vector<std::string>{f.cache("pip"), installer.string(),
                                                                   preference.string(), report.string()}));
        QVERIFY(merged->message().startsWith(QStringLiteral("Apps recreate")));
        QCOMPARE(merged->title(), QStringLiteral("Move 4 items to the Trash?"));
        QVERIFY(merged->source == CleanupSource::quickClean);
        // The extras count with the sizes the finder gave: 40'000 + 4'096 + 8'192 = 52'288 bytes
        // on top of the space pip takes.
        QCOMPARE(f.screen->amount(), f.quick->selectedBytes() + 40'000 + 4'096 + 8'192);

        // Asks the merged request's own check about a path, as would happen just before its move.
        // The size of 1 is a filler; the answers below change with the file at the path.
        auto veto = [&](const fs::path& path) { return merged->precondition(TrashItem(path.string(), 1)); };
        // All four pass while the files are as found, so each refusal below comes from the one
        // change made before it.
        for (const fs::path& path : {installer, preference, report, fs::path(f.cache("pip"))}) {
            QVERIFY2(!veto(path), path.c_str());
        }
        QCOMPARE(merged->precondition(TrashItem("/etc/hostname", 1)),
                 std::optional<std::string>("outside the allowed location"));
        // Each kind says in its own words why it stays.
        test::writeFile(preference, validPlist);
        QCOMPARE(veto(preference), std::optional<std::string>("it can be read again, so it was kept"));
        fs::remove(report);
        // The link stands at the allowed path but leads out of the folder, and that is enough to
        // keep it.
        fs::create_symlink("/etc/hostname", report);
        QCOMPARE(veto(report), std::optional<std::string>("outside the allowed location"));
        fs::remove(installer);
        // The same trick gets a different answer here: an installer is judged by the rule for
        // installers, which names the three folders it accepts.
        fs::create_symlink("/etc/hostname", installer);
        QCOMPARE(veto(installer), std::optional<std::string>("not an installer in Downloads, Desktop or Documents"));
        f.mounted->add(installer.string());
        // The refresh finishes later, so the row is polled. It needs no new search for installers.
        f.extras->refreshMountedImages({});
        QTRY_VERIFY(f.extras->installers().empty()); // a mounted image drops out of the row
        f.findings.installers.clear();
        std::optional<TrashRequest> mountedNow = f.extras->mergedRequest(std::nullopt, *f.quick);
        QVERIFY(mountedNow);
        // The earlier request keeps its own check, and the path is still a link, so the reason
        // stays the same although the image now counts as mounted.
        QCOMPARE(merged->precondition(TrashItem(installer.string(), 1)),
                 std::optional<std::string>("not an installer in Downloads, Desktop or Documents"));

        // The deleted users' images are never chosen.
        f.extras->setSelected("/Users/Deleted Users/ann.dmg", true);
        QVERIFY(std::ranges::none_of(f.extras->trashItems(*f.quick),
                                     [](const TrashItem& item) { return item.url.ends_with("ann.dmg"); }));
    }

    // The prepared finder hands over the installer although it is mounted, so the row can't filter
    // it. What is left is the request's own check.
    void aMountedInstallerIsVetoedByTheLookTakenWhenTheRequestWasMade() {
        Fixture f;
        const fs::path installer = f.home / "Downloads/tool-1.2.deb";
        test::writeSized(installer, 40'000);
        f.findings.installers = {InstallerFile(installer.string(), 40'000, std::nullopt, "tool", std::nullopt,
                                               std::nullopt, SafetyLevel::review)};
        f.mounted->add(installer.string()); // mounted, but the finder was told otherwise
        QVERIFY(f.loadExtras());
        f.extras->setSelected(installer.string(), true);
        std::optional<TrashRequest> request = f.extras->mergedRequest(std::nullopt, *f.quick);
        QVERIFY(request);
        // The item is in the request, so the refusal comes at the moment of moving and carries its
        // own reason.
        QCOMPARE(request->precondition(request->items.front()), std::optional<std::string>("the disk image is mounted"));
    }

    void cleanIsConfirmedAndRecordedAsQuickCleanWhateverSectionIsShown() {
        Fixture f;
        QVERIFY(f.load());
        f.screen->clean();
        // Gives a question that would come a moment later the time to show up before its absence
        // is checked.
        QTest::qWait(100);
        QVERIFY2(!f.app->hasPendingTrash() && !f.app->hasAlertMessage(), "nothing chosen: nothing is asked");

        test::writeSized(f.caches / "pip/blob", 100'000);
        test::writeSized(f.caches / "thumbnails/a.png", 20'000);
        QVERIFY(f.load());
        QVERIFY(f.screen->canClean());
        // The section differs from the source on purpose: the record must name Quick Clean because
        // the request says so, not because of what is on screen.
        f.app->setSection(AppModel::Section::duplicates); // a long move may end on another section
        f.screen->clean();
        QTRY_VERIFY(f.app->hasPendingTrash());
        QCOMPARE(f.app->pendingTrashTitle(), QStringLiteral("Move 2 items to the Trash?"));
        f.app->confirmPendingTrash();
        QVERIFY(f.moveEnds());
        QCOMPARE(f.moves->size(), size_t{2});
        QVERIFY(!fs::exists(f.caches / "pip"));
        // One record for the whole batch, although two items moved.
        QCOMPARE(f.log.records.size(), size_t{1});
        QVERIFY(f.log.records[0].source == CleanupSource::quickClean);
        // Cleared after a successful move; after a refused request the selection stays, as a later
        // test shows.
        QVERIFY2(f.quick->selected().empty(), "the selection is cleared and all rules measured again");
        QCOMPARE(f.quick->reclaimableBytes(), 0);
    }

    void aCacheFolderSwappedForALinkAfterTheMeasurementIsRefused() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        test::writeSized(f.caches / "swapped/blob", 100'000);
        QVERIFY(f.load());
        fs::rename(f.caches / "swapped", f.scratch / "swapped-away");
        // The link leads to the home folder itself. Following it would move the whole home instead
        // of one cache.
        fs::create_directory_symlink(f.home, f.caches / "swapped");
        f.screen->clean();
        QTRY_VERIFY(f.app->hasPendingTrash());
        f.app->confirmPendingTrash();
        QVERIFY(f.moveEnds());
        // One refused item does not stop the batch: pip still goes.
        QCOMPARE(*f.moves, std::vector<std::string>{f.cache("pip")});
        QVERIFY(fs::is_symlink(f.caches / "swapped"));
        // The target of the link is untouched, and the link itself stays as well.
        QVERIFY(fs::exists(f.home / ".cache"));
        QVERIFY(f.app->lastOutcome());
        QCOMPARE(f.app->lastOutcome()->failures.size(), qsizetype{1});
        // The failure begins with the item's name, so the user can tell which one stayed.
        QVERIFY2(f.app->lastOutcome()->failures[0].startsWith(QStringLiteral("swapped: ")),
                 qPrintable(f.app->lastOutcome()->failures[0]));
    }

    void namesThatAreNotTextAreShownWithMarksAndMovedByTheirBytes() {
        Fixture f;
        // The byte E9 on its own is not valid UTF-8. The hyphen after it also ends the hex escape,
        // which would otherwise take in following hex digits.
        const std::string name = "caf\xE9-cache";
        test::writeSized(f.caches / name / "blob", 30'000);
        QVERIFY(f.load());
        const QVariantMap row = f.quick->rows()->row(QStringLiteral("user-caches"));
        const QVariantList items = row.value(QStringLiteral("items")).toList();
        QCOMPARE(items.size(), qsizetype{1});
        // Only the shown name has the replacement mark. It can't be turned back into the byte, so
        // it must not be used to build a path.
        QCOMPARE(items[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("caf\uFFFD-cache"));
        std::optional<TrashRequest> request = f.quick->cleanRequest({});
        QVERIFY(request);
        // The request keeps the original bytes; a path taken from the shown name would point at a
        // folder that doesn't exist.
        QCOMPARE(request->items.front().url, f.cache(name));
        f.app->trashWithoutConfirmation(std::move(*request));
        QVERIFY(f.moveEnds());
        QVERIFY(!fs::exists(f.caches / name));
        QCOMPARE(*f.moves, std::vector<std::string>{f.cache(name)});
    }

    void quitAndCleanMovesTheCachesOfWhatQuitAndReopensItAfterwards() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        test::writeSized(f.caches / editorID / "blob", 50'000);
        test::writeSized(f.caches / "org.example.Stubborn/blob", 50'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        // The false makes this application refuse to quit, so the test has one owner of each kind.
        f.apps.run("org.example.Stubborn", QStringLiteral("Stubborn"), false);
        QVERIFY(f.load());
        QVERIFY(f.screen->showsRunningNote());
        QCOMPARE(f.screen->runningNote(), QStringLiteral("Editor and Stubborn open · skipped"));
        QCOMPARE(f.screen->quitTitle(), QStringLiteral("Quit Editor and Stubborn and clean?"));

        // Holds back the answers to the quit request, so the state in between can be looked at
        // without a race.
        f.apps.holdAnswers();
        f.screen->quitAndClean();
        QVERIFY(f.screen->quitting());
        QVERIFY2(!f.screen->canClean() && !f.screen->canQuitAndClean(), "no second clean while asking");
        // The rest runs within this call: the screen is no longer quitting as soon as it returns.
        f.apps.releaseAnswers();
        QVERIFY(!f.screen->quitting());
        QVERIFY2(!f.app->hasPendingTrash(), "moved without a second confirmation");
        QVERIFY(f.moveEnds());
        std::vector<std::string> moved = *f.moves;
        std::sort(moved.begin(), moved.end());
        // The editor's cache goes because it quit; pip goes along as in a plain clean.
        QCOMPARE(moved, (std::vector<std::string>{f.cache(editorID), f.cache("pip")}));
        QVERIFY2(fs::exists(f.caches / "org.example.Stubborn"), "what did not quit keeps its cache");
        // Both owners are asked in one call, by their lower-case keys.
        QCOMPARE(f.apps.asked(), (std::vector<std::vector<std::string>>{{editorKey, "org.example.stubborn"}}));
        // The list has one entry: the editor, which did quit. Stubborn never closed, so there is
        // nothing to bring back.
        QCOMPARE(f.apps.reopened(),
                 (std::vector<std::vector<fs::path>>{{test::FakeRunningApps::entryOf(editorKey)}}));
        QVERIFY(f.log.records.back().source == CleanupSource::quickClean);
    }

    void quitAndCleanWithNothingLeftToMoveReopensAtOnce() {
        Fixture f;
        test::writeSized(f.caches / editorID / "blob", 50'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.load());
        // Chosen by hand, so the test doesn't depend on whether a rule whose only cache is held
        // back gets chosen by itself.
        f.quick->setSelected(QStringLiteral("user-caches"), true);
        f.apps.holdAnswers();
        f.screen->quitAndClean();
        // Falls between the request to quit and the answer, which is why the selection has to be
        // read again after the applications have quit.
        f.quick->setSelected(QStringLiteral("user-caches"), false); // changed their mind while it quit
        f.apps.releaseAnswers();
        QVERIFY(!f.app->isTrashBusy());
        QVERIFY(f.moves->empty());
        // Reopening usually follows a move. With no move to wait for it must happen straight away,
        // hence no wait here.
        QCOMPARE(f.apps.reopened().size(), size_t{1});
    }

    void aRefusedRequestReopensWhatItQuitAndNothingQuitsWhileTheTrashIsBusy() {
        Fixture f;
        test::writeSized(f.caches / editorID / "blob", 50'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.load());
        f.quick->setSelected(QStringLiteral("user-caches"), true);

        // Busy before: nothing is asked to quit.
        f.app->setTrashProgress(TrashProgress::Snapshot{0, 3, "other.bin"});
        f.screen->quitAndClean();
        QCOMPARE(f.app->alertMessage(), std::optional(AppModel::busyMessage()));
        // The check for a busy Trash comes before anyone is asked to quit; otherwise the editor
        // would close for nothing.
        QVERIFY(f.apps.asked().empty());
        QVERIFY(!f.screen->quitting());
        f.app->clearAlertMessage();
        f.app->setTrashProgress(std::nullopt);

        // Busy by the time the applications have quit: the refusal brings
        // them back.
        f.apps.holdAnswers();
        f.screen->quitAndClean();
        QCOMPARE(f.apps.asked().size(), size_t{1});
        // The Trash was free when the button was pressed and is busy once the editor has quit, so
        // the check has to be made a second time.
        f.app->setTrashProgress(TrashProgress::Snapshot{0, 3, "other.bin"});
        f.apps.releaseAnswers();
        QCOMPARE(f.app->alertMessage(), std::optional(AppModel::busyMessage()));
        // The editor had already quit for this clean, so it is opened again although nothing was
        // moved.
        QCOMPARE(f.apps.reopened(),
                 (std::vector<std::vector<fs::path>>{{test::FakeRunningApps::entryOf(editorKey)}}));
        QVERIFY(f.moves->empty());
        QVERIFY2(f.quick->selected().contains("user-caches"), "the selection stays after a refusal");
        f.app->setTrashProgress(std::nullopt);
    }

    void freeSpaceChangesMeasureTheTrashAloneAndTheSidebarShowsWhatCouldGo() {
        Fixture f;
        test::writeSized(f.caches / "pip/blob", 100'000);
        QVERIFY(f.load());
        // With nothing selected, the sidebar can only match by showing what could be cleaned, not
        // what is chosen.
        f.quick->setSelected(QStringLiteral("user-caches"), false);

        SidebarModel sidebar;
        sidebar.setQuickClean(f.quick.get());
        QCOMPARE(sidebar.sizeShown(AppModel::Section::quickClean), std::optional(f.quick->reclaimableBytes()));

        // Emptying the Trash while the screen shows: its rule alone is measured.
        f.screen->setShown(true);
        emit AppEvents::shared().diskSpaceChanged();
        // Read right after the signal and before the measurement ends, so the set shows exactly
        // which rules were started.
        QCOMPARE(f.quick->loading(), std::set<std::string>{"trash"});
        QTRY_VERIFY(!f.quick->isMeasuring());
        QVERIFY2(f.quick->selected().empty(), "the selection is left alone");
        f.screen->setShown(false);
        // A hidden screen ignores the signal and starts no measurement.
        emit AppEvents::shared().diskSpaceChanged();
        QVERIFY(!f.quick->isMeasuring());

        // Showing the screen again measures nothing; Rescan measures all.
        f.screen->appear();
        // The caches were measured before, so coming back to the screen reuses those results.
        QVERIFY(!f.quick->isMeasuring());
        f.screen->rescan();
        QCOMPARE(f.quick->loading().size(), CleanupCatalog::rules().size());
        // Rescan starts both models, so both must finish before the Fixture is taken down.
        QTRY_VERIFY(!f.quick->isMeasuring() && !f.extras->loading());
    }

    void smartScanTakesNoInstallerUnlessItsSettingIsOn() {
        Fixture f;
        test::writeSized(f.home / "Downloads/tool-1.2.deb", 40'000);
        Defaults defaults = Defaults::atFile(f.settingsFolder.filePath(QStringLiteral("smart.ini")));
        const PlatformLocations locations = PlatformLocations::forHome(f.home.string());
        // Counts how often the mounted images are looked at, to show that the work is skipped and
        // not merely its result.
        int looksAtImages = 0;
        const auto mountedImages = [&looksAtImages] {
            ++looksAtImages;
            return MountedDiskImages();
        };

        // The key was never written here, so this shows that the setting counts as off by default.
        QVERIFY(QuickCleanExtrasModel::installersForSmartScan(defaults, locations, mountedImages).empty());
        QCOMPARE(looksAtImages, 0);
        defaults.setBoolean(QuickCleanExtrasModel::smartScanInstallersKey, false);
        QVERIFY(QuickCleanExtrasModel::installersForSmartScan(defaults, locations, mountedImages).empty());
        QCOMPARE(looksAtImages, 0);

        defaults.setBoolean(QuickCleanExtrasModel::smartScanInstallersKey, true);
        // The file is a real installer in Downloads, so the empty result comes from its level and
        // not from an empty folder.
        QVERIFY2(QuickCleanExtrasModel::installersForSmartScan(defaults, locations, mountedImages).empty(),
                 "an installer of no installed application is for review, never Smart Scan's");
        // Exactly one look, made now that the setting is on.
        QCOMPARE(looksAtImages, 1);
    }

    void smartScanGetsTheSafeInstallersAsTheyAre() {
        InstallerFile safe;
        safe.url = "/home/u/Downloads/Tool.AppImage/";
        // The trailing slash and the negative size are odd on purpose: the candidate below has the
        // path without the slash and a size of 0.
        safe.size = -5;
        safe.level = SafetyLevel::safe;
        InstallerFile review = safe;
        review.url = "/home/u/Downloads/new.deb";
        review.level = SafetyLevel::review;
        InstallerFile second = safe;
        second.url = "/home/u/Desktop/old.rpm";
        second.size = 7'000;

        // The review installer in the middle is dropped, and the two safe ones keep their order.
        const std::vector<SmartScanCandidate> candidates =
            QuickCleanExtrasModel::smartScanCandidates({safe, review, second});
        const std::string category = QuickCleanExtrasModel::title(QuickCleanExtrasModel::Row::installers).toStdString();
        const std::string reason(InstallerSafety::safeReason);
        QCOMPARE(candidates, (std::vector<SmartScanCandidate>{
                                 {"/home/u/Downloads/Tool.AppImage", 0, category, SafetyLevel::safe, reason},
                                 {"/home/u/Desktop/old.rpm", 7'000, category, SafetyLevel::safe, reason},
                             }));
    }

    void rowsListTwentyFiveItemsAndTheSystemCachesApart() {
        Fixture f;
        // Thirty plain caches, the editor's and huggingface make 32 for the main list, and the two
        // system caches bring the count to 34. With 25 listed, 32 - 25 = 7 remain for the "more"
        // text.
        for (int i = 0; i < 30; ++i) {
            test::writeSized(f.caches / ("app-" + std::to_string(i)) / "blob", 5'000);
        }
        test::writeSized(f.caches / "fontconfig/cache", 10'000);
        test::writeSized(f.caches / "mesa_shader_cache/index", 10'000);
        test::writeSized(f.caches / editorID / "blob", 10'000);
        test::writeSized(f.caches / "huggingface/hub/model", 10'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.load());
        QVariantMap row = f.quick->rows()->row(QStringLiteral("user-caches"));
        QCOMPARE(row.value(QStringLiteral("items")).toList().size(), qsizetype{25});
        QCOMPARE(row.value(QStringLiteral("moreText")).toString(), QStringLiteral("and 7 more…"));
        QCOMPARE(row.value(QStringLiteral("countText")).toString(), QStringLiteral("34 items"));
        QCOMPARE(row.value(QStringLiteral("appleCount")).toInt(), 2);
        // The row gives the number of system caches at once but lists them only after they are
        // unfolded.
        QVERIFY(row.value(QStringLiteral("appleItems")).toList().isEmpty());
        f.quick->setShowsAppleCaches(true);
        row = f.quick->rows()->row(QStringLiteral("user-caches"));
        QCOMPARE(row.value(QStringLiteral("appleItems")).toList().size(), qsizetype{2});

        // Collected from the 25 listed items, so both caches with a badge must be among them. They
        // are larger than the thirty plain ones.
        QStringList badges;
        for (const QVariant& item : row.value(QStringLiteral("items")).toList()) {
            if (!item.toMap().value(QStringLiteral("badgeText")).toString().isEmpty()) {
                badges << item.toMap().value(QStringLiteral("badgeText")).toString();
            }
        }
        // Sorted, so the check doesn't depend on the order of the items.
        badges.sort();
        QCOMPARE(badges, (QStringList{QStringLiteral("Editor is open"), QStringLiteral("Keeps data")}));

        // Rules with no place here are not shown; the Trash row follows the
        // application model's measurement.
        QStringList shown;
        for (const QVariantMap& r : f.quick->rows()->rows()) {
            shown << r.value(QStringLiteral("ruleId")).toString();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("user-caches"), QStringLiteral("trash"),
                                     QStringLiteral("old-downloads")}));
        // No Trash measurement has reached the application model in this test, so the row shows a
        // dash instead of a size.
        QCOMPARE(f.quick->rows()->row(QStringLiteral("trash")).value(QStringLiteral("measure")).toString(),
                 QStringLiteral("dash"));
        QCOMPARE(f.quick->rows()->row(QStringLiteral("user-caches")).value(QStringLiteral("detail")).toString(),
                 QStringLiteral("App caches in ~/.cache. Apps recreate them as needed."));
    }
};

// Running applications come from the Fixture's fakes, so unlike the overlay test this one starts
// no session bus of its own.
int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    // Must come before the test object; home is declared first and so is destroyed after
    // everything that reads from it.
    testHome = &home;
    QGuiApplication application(argc, argv);
    QuickCleanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QuickClean.moc"

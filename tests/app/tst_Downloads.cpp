// The Downloads model over a real Downloads folder in a temporary home: its
// states (never read, reading, listed, locked), the age filter on an
// injected clock, the selection through reads and filters, the trash
// request with its texts and its last-moment check, what a move leaves
// selected, and reads that replace one another.
#include "TestHome.h"

#include "core/AppEvents.h"
#include "core/LocaleFollower.h"
#include "downloads/DownloadRows.h"
#include "downloads/DownloadsModel.h"

#include "base/LocalizedFormat.h"
#include "base/Text.h"
#include "trash/TrashReport.h"

#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A file of `bytes` allocated bytes, with nothing written.
void makeDownload(const fs::path& path, int64_t bytes) {
    // Space is reserved without writing data, so files of several megabytes are made quickly and
    // still take up their size on disk. The checks in here return only from this helper: the test
    // is marked as failed but goes on in its caller.
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // posix_fallocate() refuses a length of 0, so an empty file is only created. It returns its
    // error number directly and does not set errno, which is why the result itself is compared
    // with 0.
    if (bytes > 0) {
        QCOMPARE(::posix_fallocate(fd, 0, bytes), 0);
    }
    ::close(fd);
}

// Sorted by bytes, so a comparison tells which items are listed and nothing about the order the
// model gives them.
std::vector<std::string> downloadNames(const std::vector<DownloadEntry>& entries) {
    std::vector<std::string> names;
    for (const DownloadEntry& entry : entries) {
        names.emplace_back(entry.name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder-size function that waits, the first time it is called, until
// its read is stopped or the test lets it go, and says which it was.
struct HeldWalk {
    // Shared between the thread that walks and the test's own, with `lock` guarding every field.
    // The function holds its own pointer to it, so a walk that outlasts the HeldWalk still has a
    // valid state.
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool arrived = false;
        bool released = false;
        bool sawStop = false;
        int calls = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    auto function() const {
        return [state = state](const std::string&, const DownloadsScanner::IsCancelled& isCancelled) -> int64_t {
            std::unique_lock guard(state->lock);
            // Only the first call is held. The second one, made by the read that replaces the
            // first, returns 4096 at once, so that read can finish while the first may still be
            // waiting.
            if (++state->calls > 1) {
                return 4096;
            }
            state->arrived = true;
            state->changed.notify_all();
            while (!state->released) {
                // The function may be empty, so it is tested before it is called. Nothing wakes
                // the walk when its read is cancelled, so it has to look for itself each time the
                // short wait ends. The wait gives up the lock meanwhile, which lets waitStopped()
                // and release() in.
                if (isCancelled && isCancelled()) {
                    state->sawStop = true;
                    state->changed.notify_all();
                    return 0;
                }
                state->changed.wait_for(guard, 5ms);
            }
            return 4096;
        };
    }
    // False after ten seconds without an arrival, so a read that never gets to the folder fails
    // the test instead of hanging it.
    bool waitArrived() const {
        std::unique_lock guard(state->lock);
        return state->changed.wait_for(guard, 10s, [&] { return state->arrived; });
    }
    // The held walk looks for its stop every few milliseconds: a read that
    // replaced it can be done before it has looked.
    bool waitStopped() const {
        std::unique_lock guard(state->lock);
        return state->changed.wait_for(guard, 10s, [&] { return state->sawStop; });
    }
    void release() const {
        std::lock_guard guard(state->lock);
        state->released = true;
        state->changed.notify_all();
    }
};

} // namespace

class DownloadsTest : public QObject {
    Q_OBJECT

    test::TestHome home;
    // Built from `home`, which has to be declared before it, as members are initialised in the
    // order of their declaration.
    fs::path downloads = home.home() / "Downloads";
    // The clock the models see. Tests move it to make files older instead of changing the files'
    // dates.
    TimePoint now = std::chrono::system_clock::now();

    // The real services, with two replaced: the clock reads the member `now` each time it is
    // asked, so a later change of it reaches a model already made, and showing an item in the file
    // manager does nothing. The lambda keeps a pointer to this object, which outlives the models
    // made in its slots.
    DownloadsModel::Services services() {
        DownloadsModel::Services services = DownloadsModel::Services::system();
        services.clock = [this] { return now; };
        services.showInFiles = [](const std::string&) {};
        return services;
    }
    // Starts a read and runs the event loop until it is done, false after ten seconds. It works
    // because loading() is already true when load() returns; otherwise the wait could end before
    // the read had begun.
    static bool read(DownloadsModel& model) {
        model.load();
        return QTest::qWaitFor([&] { return !model.loading(); }, 10'000);
    }

private slots:
    // Runs before each test function, since they all share one home. It undoes what they leave
    // behind: files, the user-dirs.dirs of the locked cases and a clock moved ahead by days. The
    // locale makes names with numbers sort the same on every computer.
    void init() {
        fs::remove_all(downloads);
        fs::remove(home.configHome() / "user-dirs.dirs");
        fs::create_directories(downloads);
        now = std::chrono::system_clock::now();
        setNaturalOrderLocale("en_US");
    }

    void statesOfAFolderAndOfNone() {
        DownloadsModel model(services());
        QVERIFY(!model.hasLoaded());
        QVERIFY(!model.loading());
        QCOMPARE(model.content(), QStringLiteral("empty"));

        model.load();
        // Already true when the read starts, not when it ends, so "loaded" here means that a read
        // was asked for. While it runs, loading() decides what is shown.
        QVERIFY(model.hasLoaded());
        QVERIFY(model.loading());
        QCOMPARE(model.content(), QStringLiteral("loading"));
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QVERIFY(!model.unreadable()); // an empty folder is listed, not locked
        QCOMPARE(model.content(), QStringLiteral("empty"));
        QCOMPARE(model.countText(), QStringLiteral("0 items · grouped by where they came from"));
        model.setMinAge(30);
        // The same empty folder reads differently once an age is chosen: the filter is then given
        // as the reason for the empty list.
        QCOMPARE(model.content(), QStringLiteral("nothingThatOld"));

        // A folder that is named but missing is reported with its path. One set to the home folder
        // itself, or to the root, counts as no Downloads folder at all, so that neither is ever
        // listed as downloads.
        struct Case {
            const char* userDirs;
            QString locked;
        } cases[] = {
            {"XDG_DOWNLOAD_DIR=\"$HOME/Gone\"\n",
             QStringLiteral("There is no folder at %1.").arg(QString::fromStdString((home.home() / "Gone").string()))},
            {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", QStringLiteral("Your desktop's user folders name no Downloads folder.")},
            {"XDG_DOWNLOAD_DIR=\"/\"\n", QStringLiteral("Your desktop's user folders name no Downloads folder.")},
        };
        for (const Case& c : cases) {
            test::writeFile(home.configHome() / "user-dirs.dirs", c.userDirs);
            // Lies in the usual Downloads folder while the settings name another place. The list
            // has to stay empty, so there is no silent return to the default folder.
            makeDownload(downloads / "stays-unlisted.iso", 4096);
            model.setSelection({(downloads / "stays-unlisted.iso").string()});
            QVERIFY(read(model));
            QVERIFY(model.unreadable());
            QCOMPARE(model.content(), QStringLiteral("locked")); // even with an age chosen
            QCOMPARE(model.lockedText(), c.locked);
            QVERIFY(model.entries().empty());
            QVERIFY(model.selection().empty());
        }
    }

    void agesOnTheClockAndTheSelectionThroughReads() {
        makeDownload(downloads / "a.iso", 3 << 20);
        makeDownload(downloads / "b.deb", 1 << 20);
        makeDownload(downloads / "c.zip", 2 << 20);
        DownloadsModel model(services());
        QVERIFY(read(model));
        QCOMPARE(downloadNames(model.visibleEntries()), (std::vector<std::string>{"a.iso", "b.deb", "c.zip"}));
        QCOMPARE(model.countText(), QStringLiteral("3 items · grouped by where they came from"));
        QCOMPARE(model.content(), QStringLiteral("list"));

        const std::string a = (downloads / "a.iso").string();
        const std::string b = (downloads / "b.deb").string();
        model.setSelection({a, b});
        QCOMPARE(model.selectedEntries().size(), size_t(2));

        // Thirty days on, everything is older than 30 days but not than 90;
        // hidden items stay selected without counting.
        now += 31 * 24h;
        // Every file was made moments after `now` was set, so on the moved clock each is close to
        // 31 days old: past 30, short of 90.
        model.setMinAge(30);
        QCOMPARE(model.visibleEntries().size(), size_t(3));
        model.setMinAge(90);
        QCOMPARE(model.content(), QStringLiteral("nothingThatOld"));
        // selection() keeps the paths that were chosen, while selectedEntries() gives only those
        // the filter shows. The texts and the move to the trash go by the second, so a hidden item
        // can't be moved unseen, and it is selected again once the filter is lifted.
        QCOMPARE(model.selection().size(), size_t(2));
        QVERIFY(model.selectedEntries().empty());
        QCOMPARE(model.selectionText(), QStringLiteral("0 selected · 0 bytes"));
        QVERIFY(!model.hasSelectedEntries());
        QVERIFY(!model.canMoveToTrash());
        QCOMPARE(model.totalText(), QStringLiteral("0 bytes"));
        model.setMinAge(std::nullopt);
        QCOMPARE(model.selectedEntries().size(), size_t(2));

        // A read keeps what is still there selected and drops what has gone.
        fs::remove(b);
        QVERIFY(read(model));
        QCOMPARE(model.selection(), (std::set<std::string>{a}));

        // A far age on a far clock: no overflow, nothing shown.
        model.setMinAge(1'000'000'000);
        // A billion days are about 8.64e22 nanoseconds, while a signed 64-bit count ends near
        // 9.2e18. Multiplied out plainly, the age would wrap around and could let items through.
        QCOMPARE(model.content(), QStringLiteral("nothingThatOld"));
    }

    void rowsAndClicks() {
        makeDownload(downloads / "big.iso", 3 << 20);
        makeDownload(downloads / "file2.txt", 8192);
        makeDownload(downloads / "file10.txt", 8192);
        DownloadsModel model(services());
        QVERIFY(read(model));
        // By name in natural order, file2.txt comes before file10.txt. Compared by characters, "1"
        // would sort before "2" and the two would change places.
        model.setSort(DownloadGrouping::Sort::name);
        const DownloadRows& rows = *model.rows();
        QCOMPARE(rows.rowCount(), 4); // "Other", then its three items
        QCOMPARE(rows.data(rows.index(0), int(DownloadRows::Role::title)).toString(), QStringLiteral("Other"));
        QCOMPARE(rows.data(rows.index(0), int(DownloadRows::Role::symbol)).toString(),
                 QStringLiteral("questionmark.folder"));
        QVERIFY(!rows.data(rows.index(0), int(DownloadRows::Role::tooltip)).toString().isEmpty());
        QCOMPARE(rows.data(rows.index(1), int(DownloadRows::Role::name)).toString(), QStringLiteral("big.iso"));
        QCOMPARE(rows.data(rows.index(2), int(DownloadRows::Role::name)).toString(), QStringLiteral("file2.txt"));
        // Told against the injected clock, which init() set moments before the file was made.
        QCOMPARE(rows.data(rows.index(1), int(DownloadRows::Role::added)).toString(), QStringLiteral("now"));
        QVERIFY(rows.data(rows.index(1), int(DownloadRows::Role::addedTooltip)).toString().startsWith("Added "));

        model.clickRow(1, Qt::NoModifier);
        QCOMPARE(model.selection().size(), size_t(1));
        // Shift takes in the rows from the last plain click to this one, 1 to 3. The Ctrl click
        // after it takes row 2 out again and leaves 1 and 3.
        model.clickRow(3, Qt::ShiftModifier);
        QCOMPARE(model.selection().size(), size_t(3));
        model.clickRow(2, Qt::ControlModifier);
        QCOMPARE(model.selection().size(), size_t(2));
        QVERIFY(!rows.data(rows.index(2), int(DownloadRows::Role::selected)).toBool());
        model.clickRow(0, Qt::NoModifier); // a header selects its group
        QCOMPARE(model.selection().size(), size_t(3));
        model.clickRow(2, Qt::NoModifier);
        // Moves one row down from row 2 and extends: rows 2 and 3 are selected and 3 is the
        // current one. The menu is then asked for on row 1, which is not among them, so the
        // selection shrinks to that row.
        model.moveSelection(1, true);
        QCOMPARE(model.selection().size(), size_t(2));
        QCOMPARE(model.currentRow(), 3);
        QCOMPARE(model.prepareMenu(1), 1); // outside the selection: that row alone
        QCOMPARE(model.selection().size(), size_t(1));
    }

    void theTrashRequestAndItsLastMomentCheck() {
        makeDownload(downloads / "one.iso", 1 << 20);
        makeDownload(downloads / "two.deb", 1 << 20);
        makeDownload(downloads / "three.zip", 1 << 20);
        makeDownload(downloads / "four.bin", 1 << 20);
        makeDownload(downloads / "five.txt", 4096);
        fs::create_directory(downloads / "folder");
        fs::create_symlink(downloads / "one.iso", downloads / "link");
        DownloadsModel model(services());
        QVERIFY(read(model));
        // Looks the entry up in what the model has listed, not on disk, so it still gives the
        // listed state after the test has changed or removed the file. An unlisted name throws
        // from at(0).
        const auto entry = [&](const char* name) {
            const std::string path = (downloads / name).string();
            return model.entriesWithIDs({path}).at(0);
        };

        const auto single = model.makeTrashRequest({entry("one.iso")});
        QVERIFY(single);
        QCOMPARE(*single->customTitle, QStringLiteral("Move “one.iso” to the Trash?"));
        QCOMPARE(*single->customMessage,
                 QStringLiteral("A download may be your only copy. You can put items back from the Trash until you "
                                "empty it."));
        QVERIFY(single->confirmLabel->startsWith("Move to Trash ("));
        QVERIFY(single->items.front().identity);
        const auto pair = model.makeTrashRequest({entry("one.iso"), entry("two.deb")});
        QCOMPARE(*pair->customTitle, QStringLiteral("Move 2 downloads to the Trash?"));
        QCOMPARE(*pair->customMessage, *single->customMessage);
        QVERIFY(!model.makeTrashRequest({}));

        // Made once, before anything changes. The checks after it compare the disk with what was
        // listed at this moment.
        const auto request = model.makeTrashRequest({entry("one.iso"), entry("two.deb"), entry("three.zip"),
                                                     entry("four.bin"), entry("five.txt"), entry("folder"),
                                                     entry("link")});
        // Asks the request's check about one path: nullopt lets the item go to the trash, a text
        // is the reason it is held back. A path that is not among the listed ones is not held
        // back.
        const auto veto = [&](const char* name) { return request->precondition(TrashItem((downloads / name).string(), 0)); };
        QCOMPARE(veto("one.iso"), std::nullopt);
        QCOMPARE(veto("folder"), std::nullopt);
        QCOMPARE(veto("link"), std::nullopt);
        QCOMPARE(veto("not-listed"), std::nullopt);

        const auto touch = [&](const char* name, std::chrono::nanoseconds by) {
            // The shift is counted from the listed date and not from the file's present one, so
            // two calls don't add up: 500 ms and then 1 s leaves the file 1 s off, not 1.5 s.
            const auto listed = entry(name).modified.value();
            QVERIFY(test::setModificationTime(downloads / name, listed + by));
        };
        const std::optional<std::string> changed = std::string("changed since it was listed");
        // Half a second off still counts as the same date, a full second does not. The direction
        // doesn't matter: two.deb is set back by a second and is held back too.
        touch("one.iso", 500ms);
        QCOMPARE(veto("one.iso"), std::nullopt);
        touch("one.iso", 1s);
        QCOMPARE(veto("one.iso"), changed);
        touch("two.deb", -1s);
        QCOMPARE(veto("two.deb"), changed);
        fs::remove(downloads / "three.zip");
        QCOMPARE(veto("three.zip"), changed);
        // The same name and date on another item: a link, a folder, another file.
        const auto listedDate = entry("four.bin").modified.value();
        fs::remove(downloads / "four.bin");
        fs::create_symlink(downloads / "two.deb", downloads / "four.bin");
        QVERIFY(test::setModificationTime(downloads / "four.bin", listedDate));
        QCOMPARE(veto("four.bin"), changed);
        fs::remove(downloads / "four.bin");
        fs::create_directory(downloads / "four.bin");
        QVERIFY(test::setModificationTime(downloads / "four.bin", listedDate));
        QCOMPARE(veto("four.bin"), changed);
        // The other way round: what was listed as a folder, and then as a link, is now an empty
        // plain file of the same name.
        fs::remove(downloads / "folder");
        makeDownload(downloads / "folder", 0);
        QCOMPARE(veto("folder"), changed);
        fs::remove(downloads / "link");
        makeDownload(downloads / "link", 0);
        QCOMPARE(veto("link"), changed);

        // The folder itself swapped for a link to where it went: the same
        // names and dates behind it, but no longer the listed folder.
        QCOMPARE(veto("five.txt"), std::nullopt);
        const fs::path moved = downloads.parent_path() / "Downloads-moved";
        fs::rename(downloads, moved);
        fs::create_directory_symlink(moved, downloads);
        QCOMPARE(veto("five.txt"), changed);
        // Removes only the link, not the folder behind it. The real folder then gets its name
        // back, so nothing extra stays in the home that the later tests share.
        fs::remove(downloads);
        fs::rename(moved, downloads);
    }

    void afterAMoveOnlyWhatStayedIsSelectedAndTheFolderIsReadAgain() {
        for (const char* name : {"a", "b", "c"}) {
            makeDownload(downloads / name, 4096);
        }
        DownloadsModel model(services());
        QVERIFY(read(model));
        const std::string a = (downloads / "a").string(), b = (downloads / "b").string(), c = (downloads / "c").string();
        model.setSelection({a, b, c});
        TrashReport report;
        report.moved = {TrashItem(a, 4096), TrashItem(b, 4096)};
        // The report is written by hand and no trash is involved, so the test removes the two
        // files itself before it hands the report over.
        fs::remove(a);
        fs::remove(b);
        model.afterTrash(report);
        // Checked while the new read is still running, so the selection was cut down from the
        // report's moved items and not by the read.
        QCOMPARE(model.selection(), (std::set<std::string>{c}));
        QVERIFY(model.loading());
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QCOMPARE(downloadNames(model.entries()), (std::vector<std::string>{"c"}));
    }

    void aNewerReadStopsTheOneItReplaces() {
        fs::create_directories(downloads / "Project");
        makeDownload(downloads / "Project/inside.bin", 8192);
        HeldWalk held;
        DownloadsModel::Services s = services();
        // The Project folder is there so that a size has to be worked out at all; a plain file
        // would never reach the held function.
        s.folderSize = held.function();
        int reads = 0;
        // Asked for once in each read, which makes it a count of the reads started.
        s.userFolders = [&] {
            ++reads;
            return UserFolders::forHome(home.home().string());
        };
        DownloadsModel model(s);
        QSignalSpy visible(&model, &DownloadsModel::visibleChanged);
        model.load();
        QVERIFY(held.waitArrived());
        // Filters and orders do not read again.
        model.setGroupBy(DownloadGrouping::Key::app);
        model.setSort(DownloadGrouping::Sort::date);
        model.setMinAge(30);
        model.setMinAge(std::nullopt);
        QCOMPARE(reads, 1);
        // Grouping, sorting and filtering have sent the signal too. Clearing the spy here makes
        // the later count stand for the second read alone.
        visible.clear();
        model.load(); // replaces the held read, which stops its walk
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QVERIFY(held.waitStopped());
        QCOMPARE(reads, 2);
        QCOMPARE(visible.count(), 1); // the stopped read's result was never applied
        QCOMPARE(model.entries().size(), size_t(1));
        // The 4096 comes from the second call of the held function, not from the 8192 bytes on
        // disk.
        QCOMPARE(model.entries().front().size, 4096);
        held.release();
    }

    void agesReadAsEnglishWithoutALanguageSet() {
        // Without LANG the rows said "1 minutes ago".
        const std::string c = LocaleFollower::icuLocaleName(QLocale(QLocale::C));
        // 61 seconds is one whole minute, which asks for the singular that the C locale has no
        // rule for by itself.
        QCOMPARE(QString::fromStdString(relativeDateText(now - 61s, now, "UTC", c)), QStringLiteral("1 minute ago"));
        QCOMPARE(QString::fromStdString(relativeDateText(now - 2h, now, "UTC", c)), QStringLiteral("2 hours ago"));
        QCOMPARE(LocaleFollower::icuLocaleName(QLocale(QLocale::German, QLocale::Germany)), std::string("de_DE"));
    }

    void theDiskSpaceSignalReadsAgainOnlyWhileShownAndRead() {
        DownloadsModel model(services());
        emit AppEvents::shared().diskSpaceChanged();
        QVERIFY(!model.hasLoaded());
        model.setShown(true);
        emit AppEvents::shared().diskSpaceChanged();
        QVERIFY(!model.hasLoaded()); // the screen's first appearance reads first
        model.appeared();
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        makeDownload(downloads / "new.iso", 4096);
        // The model is shown and has been read, the two conditions for this signal to count. The
        // new read starts within the emit, so loading() is true on the next line.
        emit AppEvents::shared().diskSpaceChanged();
        QVERIFY(model.loading());
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QCOMPARE(model.entries().size(), size_t(1));
        model.setShown(false);
        emit AppEvents::shared().diskSpaceChanged();
        // While hidden the signal starts nothing.
        QVERIFY(!model.loading());
    }

    void whatAnUndoPutsBackIsListedAtOnceOnShowElseAtTheNextAppearance() {
        DownloadsModel model(services());
        emit AppEvents::shared().itemsPutBack();
        QVERIFY(!model.hasLoaded()); // never read: nothing to read again
        model.setShown(true);
        model.appeared();
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QCOMPARE(model.entries().size(), size_t(0));

        makeDownload(downloads / "back.iso", 4096);
        emit AppEvents::shared().itemsPutBack();
        QVERIFY(model.loading());
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QCOMPARE(model.entries().size(), size_t(1));

        // Put back while another screen is on show: read when it appears.
        model.setShown(false);
        makeDownload(downloads / "also-back.iso", 4096);
        // Unlike the disk space signal, this one is remembered while the screen is hidden: no read
        // starts now, but the next appeared() starts one. That read uses the note up, so a second
        // appeared() does nothing.
        emit AppEvents::shared().itemsPutBack();
        QVERIFY(!model.loading());
        model.setShown(true);
        model.appeared();
        QVERIFY(model.loading());
        QVERIFY(QTest::qWaitFor([&] { return !model.loading(); }, 10'000));
        QCOMPARE(model.entries().size(), size_t(2));
        model.appeared(); // read once only
        QVERIFY(!model.loading());
    }
};

// The macro creates the application object first and the test object after it, so `home`, a member
// of the class, is made once for the whole run and with the application already there.
QTEST_MAIN(DownloadsTest)
#include "tst_Downloads.moc"

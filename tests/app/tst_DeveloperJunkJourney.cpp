// Developer Junk through the real main window over a temporary home with
// pip, Gradle, Cargo and npm caches and a session bus of the test's own:
// the spectrum and the sections appear; two items chosen by hand are swept
// after the confirmation, land in the home's Trash where the desktop's own
// tool lists them, and Undo puts every byte back; Add to Collector fills the
// tray. The rows hold up: a section of 5,000 items shows 200 and how many
// more, names of 255 bytes or not in UTF-8 keep to one line, and an item
// gone since the load is never swept and leaves the list at the next load.
// With DUSTMERE_SHOTS set, the screen is left as pictures, light and dark.
#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "TrashTestSupport.h"
#include "WindowShots.h"

#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "devjunk/DeveloperJunkModel.h"
#include "devjunk/DeveloperJunkScreen.h"
#include "shell/AppStartup.h"

#include "sys/ProcessRunner.h"

#include "KorvelAppearance.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::contentsBelow;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;

namespace {

// Set once in main() before any test runs. World and git() dereference it without a check, so
// neither can be used before that point or after main()'s home is gone.
const test::TestHome* testHome = nullptr;

// The pointer is parked 5 pixels from the right edge at half height first, so the control clicked
// last is not pictured with the mouse still over it.
void shoot(QQuickWindow* window, const char* stage) {
    QTest::mouseMove(window, QPoint(window->width() - 5, window->height() / 2));
    test::shootWindow(window, QStringLiteral("developer-junk-") + QLatin1String(stage));
}

// git with nothing of the machine's own configuration; false when it fails.
bool git(const fs::path& folder, const std::vector<std::string>& arguments) {
    // With -i, env starts git with an empty environment, so the assignments in this list are all
    // that it inherits. The order is fixed: env's option, the assignments, the program, git's own
    // options, then the subcommand appended below. Since no configuration is read, the name and
    // address a commit needs come from the -c options.
    std::vector<std::string> all{"-i", "HOME=" + testHome->home().string(), "PATH=/usr/bin:/bin",
                                 "GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null", "/usr/bin/git",
                                 "-c", "user.name=Dustmere Test", "-c", "user.email=test@example.invalid",
                                 "-c", "init.defaultBranch=main", "-C", folder.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto output = ProcessRunner::run("/usr/bin/env", all, ProcessRunner::Seconds(60));
    // A run that gives no result counts as a failure, just like a non-zero exit status.
    return output && output->status == 0;
}

QList<QQuickItem*> allNamed(QQuickItem* root, const char* name) { return test::itemsNamed(root, QLatin1String(name)); }

// The item row (the row that holds its check box) whose name reads `text`.
QQuickItem* itemRowNamed(QQuickItem* root, const QString& text) {
    // Goes up from the label, parent by parent, to the nearest ancestor with a check box somewhere
    // below it. The first label with the text wins, so a test needs distinct names within the root
    // it passes. The result is null when no label matches.
    for (QQuickItem* name : allNamed(root, "ownerLabelName")) {
        if (name->property("text").toString() == text) {
            QQuickItem* row = name;
            while (row && !findItem(row, QStringLiteral("itemCheck"))) {
                row = row->parentItem();
            }
            return row;
        }
    }
    return nullptr;
}

} // namespace

// Each test builds a World first, then the main window with World::adjust applied to its options,
// then a Screen over that window. The World is declared first because the window's services point
// into its folders, and so it is also destroyed last.
class DeveloperJunkJourneyTest : public QObject {
    Q_OBJECT

    struct World {
        // The Gradle, Cargo and npm paths below are built from this member, so it has to stay
        // declared ahead of them.
        fs::path home = testHome->home();
        fs::path pip = testHome->cacheHome() / "pip";
        fs::path gradle = home / ".gradle/caches";
        fs::path cargo = home / ".cargo/registry/cache";
        fs::path npm = home / ".npm/_cacache";
        fs::path trash = testHome->dataHome() / "Trash";
        // The load gets a copy of this gate through adjust(), while the test holds and releases
        // this one, so the two must share their state.
        test::CallGate gate;

        // The tests share one home, so each starts by clearing what the one before left. The Trash
        // goes too: a leftover "wheels" there would stop the next one from landing under that
        // exact name. Only the cache home is made again here; the other folders appear when a test
        // writes into them.
        World() {
            for (const fs::path& folder : {testHome->cacheHome(), home / ".gradle", home / ".cargo", home / ".npm",
                                           home / ".codex", home / "code", home / "Library", trash}) {
                // A folder that does not exist is no error for remove_all, so the first test
                // passes through here as well.
                fs::remove_all(folder);
            }
            fs::create_directories(testHome->cacheHome());
        }

        // The folders directly below a cache are what the screen lists as items: pip yields
        // "wheels" and "http", Gradle "modules-2" and "transforms-3". The tests count on two items
        // for each of these, so another top-level folder here changes their numbers.
        void writeCaches() const {
            test::writeSized(pip / "wheels/ab/numpy.whl", 300'000);
            test::writeSized(pip / "http/1/2/response", 120'000);
            test::writeSized(gradle / "modules-2/files-2.1/guava.jar", 250'000);
            test::writeSized(gradle / "transforms-3/x/out.jar", 90'000);
            test::writeSized(cargo / "index.crates.io-6f17d22bba15001f/serde-1.0.crate", 80'000);
            test::writeSized(npm / "content-v2/sha512/ab/cd", 140'000);
            test::writeSized(npm / "index-v5/ab/cd", 20'000);
        }

        // Replaces what the model would otherwise learn from the machine: locations come from the
        // temporary home, no application counts as running, and xcrun is a path in the scratch
        // folder. The results then do not depend on where the test runs.
        void adjust(DustmereApp::Options& options) const {
            DeveloperJunkModel::Services junk{PlatformLocations::forHome(home.string())};
            junk.runningBundleIDs = [] { return std::set<std::string>(); };
            junk.xcrun = testHome->scratch() / "no-xcrun";
            // Asked on the load's worker: the gate holds the load there.
            junk.hasDeveloperDirectory = [gate = gate] {
                gate.arrive("simulators");
                return false;
            };
            options.developerJunkServices = junk;
        }
    };

    // The view stays null until open() succeeds, and the lookups below search from it, so open()
    // comes first. The window is held by reference and must outlive this object.
    struct Screen {
        MainWindowFixture& dustmere;
        QQuickItem* view = nullptr;
        DeveloperJunkModel& junk() { return dustmere.app().developerJunk(); }

        // Switches the section through the model rather than by a click. The assignment inside the
        // condition keeps the view as soon as it is found, so a true result means the view is set.
        [[nodiscard]] bool open() {
            dustmere.model().setSection(AppModel::Section::developerJunk);
            return QTest::qWaitFor([&] { return (view = dustmere.item(QStringLiteral("developerJunkView"))); },
                                   10'000);
        }
        // True at once when a load has finished and none is running. It does not wait for a new
        // load to begin, so after a change that causes one, callers must also wait for the change
        // itself to show.
        [[nodiscard]] bool loaded() {
            return QTest::qWaitFor([&] { return junk().hasLoaded() && !junk().loading(); }, 30'000) &&
                   dustmere.drawn();
        }
        // A load may add or drop rows: an item of theirs is looked up again
        // after each change.
        QQuickItem* section(const char* id) { return findItem(view, QStringLiteral("section-") + QLatin1String(id)); }
        QQuickItem* inSection(const char* id, const char* name) { return findItem(section(id), QLatin1String(name)); }
        // Opens or closes the section.
        [[nodiscard]] bool toggle(const char* id, bool open) {
            // The click flips whatever state the section is in; `open` only says which state to
            // wait for. Asking for the state it already has would flip it away and time out after
            // 5 seconds.
            QQuickItem* expand = inSection(id, "expand");
            if (!expand) {
                return false;
            }
            dustmere.click(expand);
            return QTest::qWaitFor(
                       [&] {
                           // Looked up on each poll, because the list of items may not exist until
                           // the section has been opened.
                           QQuickItem* items = inSection(id, "items");
                           return items && items->isVisible() == open;
                       },
                       5'000) &&
                   dustmere.drawn();
        }
        [[nodiscard]] bool expand(const char* id) { return toggle(id, true); }
        // A section that is not listed gives 0, the same as an empty one, so a test can wait for 0
        // after a sweep whether the section stays or goes.
        size_t itemCount(std::string_view id) {
            for (const DeveloperJunkSection& s : junk().sections()) {
                if (s.id == id) {
                    return s.items.size();
                }
            }
            return 0;
        }
        // A load may leave items selected. The tests call this before they choose by hand, so that
        // selectedCount() counts up from zero.
        void selectNothing() {
            for (const DeveloperJunkSection& s : junk().sections()) {
                junk().setSelected(false, s);
            }
        }
    };

    // The warning puts the missing name in the log before the caller meets the null. It does not
    // fail the test by itself, since init() fails only on warnings that match its qrc pattern.
    static QQuickItem* child(QQuickItem* root, const char* name) {
        QQuickItem* found = findItem(root, QString::fromLatin1(name));
        if (!found) {
            qWarning("no item %s", name);
        }
        return found;
    }

    // Confirms the pending move to the Trash and waits for its outcome.
    static QQuickItem* confirmAndWaitForTheBanner(MainWindowFixture& dustmere) {
        // Works in three steps: wait until the confirmation is open, click its confirm button,
        // wait until the banner's summary is visible. Null means that one of them did not happen
        // in time.
        QObject* confirmation = nullptr;
        if (!QTest::qWaitFor([&] {
                // The object can exist before it is shown, so finding it is not enough; the click
                // has to wait until it reports itself opened.
                return (confirmation = dustmere.window()->findChild<QObject*>(QStringLiteral("trashConfirmation"))) &&
                       confirmation->property("opened").toBool();
            }, 20'000)) {
            qWarning("no confirmation");
            return nullptr;
        }
        if (!dustmere.drawn()) {
            return nullptr;
        }
        dustmere.click(findItem(confirmation, QStringLiteral("confirm")));
        QQuickItem* banner = findItem(dustmere.root(), QStringLiteral("outcomeBanner"));
        QQuickItem* summary = nullptr;
        // The result of the wait is not used; the return line asks again whether the summary is
        // visible, which also covers a wait that ran out.
        QTest::qWaitFor([&] { return (summary = findItem(banner, QStringLiteral("summary"))) && summary->isVisible(); },
                        20'000);
        return summary && summary->isVisible() ? banner : nullptr;
    }

private slots:
    // Qt Test forgets the failOnWarning patterns at the end of each test function, so this is set
    // in init(), which runs before each of them, and not once in initTestCase(). It turns warnings
    // from the application's and KorvelUI's own QML into failures.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/"))); }
    // A failure here keeps the tests from running at all, so a missing tool is reported once and
    // by name instead of as a failed Trash listing later.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            QFAIL("gio is missing: scripts/setup installs it (packages libglib2.0-bin, gvfs and gvfs-daemons).");
        }
    }

    void sweepTwoUndoAndCollect() {
        World world;
        world.writeCaches();
        // The load asks about simulators only where their folder is: the gate holds it there.
        fs::create_directories(world.home / "Library/Developer/CoreSimulator");
        // Taken before the application starts, so the comparison after Undo is against files it
        // has never touched.
        const std::map<fs::path, std::string> before = contentsBelow({world.pip, world.gradle, world.cargo, world.npm});

        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        // The hold must be in place before the screen opens; otherwise the load could be over
        // before the checks of the measuring state see it.
        world.gate.holdFrom(1);
        Screen screen{dustmere};
        QVERIFY(screen.open());

        // Measuring: the progress turns, nothing to sweep yet.
        QTRY_VERIFY(screen.junk().loading());
        QVERIFY(dustmere.drawn());
        QVERIFY(child(screen.view, "progress")->isVisible());
        QVERIFY(!child(screen.view, "sweepButton")->isEnabled());
        shoot(window, "loading");
        // Asked again after the picture: the load was still held, so the picture really shows the
        // measuring state.
        QVERIFY(screen.junk().loading());
        world.gate.release();
        QVERIFY(screen.loaded());
        // The note appears because the simulators' folder exists while hasDeveloperDirectory
        // answers false.
        QVERIFY(child(screen.view, "simulatorNote")->isVisible());

        // The spectrum and the four sections of one group.
        QVERIFY(child(screen.view, "spectrum")->isVisible());
        for (const char* id : {"pip-cache", "gradle-cache", "cargo-cache", "npm-cache"}) {
            QVERIFY2(screen.section(id) && screen.section(id)->isVisible(), id);
        }
        shoot(window, "loaded");

        // Two of pip's items by hand.
        screen.selectNothing();
        QVERIFY(screen.expand("pip-cache"));
        QCOMPARE(allNamed(screen.section("pip-cache"), "itemCheck").size(), 2);
        for (int i : {0, 1}) {
            QVERIFY(dustmere.drawn());
            // The check boxes are looked up again for each click, since a change can replace the
            // rows. The counts go 0 to 1 with the first box and 1 to 2 with the second; waiting
            // for each keeps the clicks apart.
            dustmere.click(allNamed(screen.section("pip-cache"), "itemCheck").at(i));
            QTRY_COMPARE(screen.junk().selectedCount(), i + 1);
        }
        QVERIFY(dustmere.drawn());
        QCOMPARE(child(screen.view, "selectedCount")->property("text").toString(), QStringLiteral("2 selected"));
        shoot(window, "two-selected");

        // Sweep, confirmed: the confirmation says what the model says.
        dustmere.click(child(screen.view, "sweepButton"));
        // The click only starts the sweep's preparation, so the pending move is waited for before
        // its title and message are read.
        QTRY_VERIFY_WITH_TIMEOUT(dustmere.model().hasPendingTrash(), 20'000);
        QCOMPARE(dustmere.model().pendingTrashTitle(), QStringLiteral("Sweep 2 developer items to the Trash?"));
        QCOMPARE(dustmere.model().pendingTrashMessage(),
                 QStringLiteral("Caches and build products come back on their own (the next build or install takes "
                                "longer). Quit running builds first."));
        QQuickItem* banner = confirmAndWaitForTheBanner(dustmere);
        QVERIFY(banner);
        QVERIFY2(child(banner, "summary")->property("text").toString().startsWith(QStringLiteral("Moved 2 items")),
                 qPrintable(child(banner, "summary")->property("text").toString()));
        // Items are moved as whole folders, so "wheels" itself is gone and not just the file in
        // it. The Gradle file below was not selected and has to stay.
        QVERIFY(!fs::exists(world.pip / "wheels"));
        QVERIFY(!fs::exists(world.pip / "http"));
        QVERIFY(fs::exists(world.gradle / "modules-2/files-2.1/guava.jar"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.junk().loading() && screen.itemCount("pip-cache") == 0, 30'000);

        // In the home's Trash, listed by the desktop's own tool.
        QVERIFY(fs::exists(world.trash / "files/wheels/ab/numpy.whl"));
        // The desktop's Trash format keeps the item itself under files and a record of where it
        // came from under info, with the same name plus ".trashinfo".
        QVERIFY(fs::exists(world.trash / "info/wheels.trashinfo"));
        QVERIFY(fs::exists(world.trash / "info/http.trashinfo"));
        // Each line of the listing is the item's trash address, a tab and its original path.
        // Comparing whole lines checks the name in the Trash and the recorded origin together.
        const QStringList listed = test::gio({QStringLiteral("trash"), QStringLiteral("--list")}).split(QLatin1Char('\n'));
        QVERIFY2(listed.contains(QStringLiteral("trash:///wheels\t") + QString::fromStdString((world.pip / "wheels").string())),
                 qPrintable(listed.join(QLatin1Char('|'))));
        QVERIFY(listed.contains(QStringLiteral("trash:///http\t") + QString::fromStdString((world.pip / "http").string())));

        // Undo puts every byte back.
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().isTrashBusy(), 20'000);
        QQuickItem* undo = child(banner, "undo");
        QVERIFY(undo && undo->isVisible());
        QVERIFY(dustmere.drawn());
        dustmere.click(undo);
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(world.pip / "wheels") && fs::exists(world.pip / "http"), 20'000);
        // The two folders can be back while the undo is still at work, so the contents are
        // compared only after it is no longer busy.
        QTRY_VERIFY(!dustmere.model().isTrashBusy());
        QCOMPARE(contentsBelow({world.pip, world.gradle, world.cargo, world.npm}), before);
        QVERIFY(!test::gio({QStringLiteral("trash"), QStringLiteral("--list")}).contains(QStringLiteral("trash:///wheels")));
        // Listed again without a Refresh.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.junk().loading() && screen.itemCount("pip-cache") == 2, 30'000);

        // Add to Collector puts Gradle's items in the tray.
        QVERIFY(screen.loaded());
        screen.selectNothing();
        QVERIFY(dustmere.drawn());
        // The section's own check box selects all its items at once, here "modules-2" and
        // "transforms-3", hence the count of 2.
        dustmere.click(screen.inSection("gradle-cache", "sectionCheck"));
        QTRY_COMPARE(screen.junk().selectedCount(), 2);
        QVERIFY(dustmere.drawn());
        dustmere.click(child(screen.view, "collectButton"));
        QTRY_COMPARE(dustmere.model().collector().entries().size(), size_t{2});
        // The tray knows an item by the path of its folder, not by the files inside it.
        QVERIFY(dustmere.model().collector().contains((world.gradle / "modules-2").string()));
        QVERIFY(dustmere.model().collector().contains((world.gradle / "transforms-3").string()));
        QVERIFY(fs::exists(world.gradle / "modules-2")); // collected, not moved
        QVERIFY(dustmere.drawn());
        shoot(window, "collected");
    }

    void rowsHoldUpToManyItemsOddNamesAndVanishedOnes() {
        World world;
        for (int i = 0; i < 5000; ++i) {
            // Padding to four digits gives crate-0000.crate to crate-4999.crate, 5,000 distinct
            // names of one byte each.
            test::writeFile(world.cargo / QStringLiteral("crate-%1.crate").arg(i, 4, 10, QLatin1Char('0')).toStdString(),
                            "c");
        }
        const std::string longName = std::string(251, 'l') + ".whl"; // 255 bytes, the longest a name can be
        // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that "("
        // cannot complete. A hex escape takes in every hex digit that follows it, so the
        // characters after these escapes must not be hex digits.
        const std::string oddName = "wheel-\xff\xfe-\xc3(.whl";        // not UTF-8
        test::writeSized(world.pip / longName, 40'000);
        test::writeSized(world.pip / oddName, 30'000);
        test::writeSized(world.pip / "gone-soon.whl", 20'000);
        test::writeSized(world.pip / "stays.whl", 10'000);
        // Covers only the two files that are swept and brought back; "gone-soon.whl" is deleted
        // for good and "stays.whl" is never moved.
        const std::map<fs::path, std::string> before = contentsBelow({world.pip / longName, world.pip / oddName});

        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        // The smallest window the application allows leaves the rows the least width, which is the
        // hardest case for the layout checks below.
        window->resize(window->minimumSize());
        Screen screen{dustmere};
        QVERIFY(screen.open());
        QVERIFY(screen.loaded());

        // 5,000 items: 200 rows and how many more.
        QVERIFY(screen.expand("cargo-cache"));
        QCOMPARE(allNamed(screen.section("cargo-cache"), "itemCheck").size(), 200);
        QQuickItem* more = screen.inSection("cargo-cache", "moreLine");
        QVERIFY(more && more->isVisible());
        // The count as the locale writes it (the test's has no grouping).
        QString moreText = more->property("text").toString();
        // remove() changes moreText in place, leaving only its digits, so the check of the ending
        // has to come first and the failure message reads the property afresh. The number is 5,000
        // less the 200 rows shown; dropping non-digits also accepts a grouped "4,800".
        QVERIFY2(moreText.endsWith(QStringLiteral(" more")) && moreText.remove(QRegularExpression(QStringLiteral("\\D"))) == QStringLiteral("4800"),
                 qPrintable(more->property("text").toString()));
        QVERIFY(screen.toggle("cargo-cache", false));

        // Long and undecodable names keep their row to one line, elided in the middle.
        QVERIFY(screen.expand("pip-cache"));
        QQuickItem* pip = screen.section("pip-cache");
        // This ordinary short name gives the height of a one-line row, against which the odd names
        // are measured.
        QQuickItem* stays = itemRowNamed(pip, QStringLiteral("stays.whl"));
        QVERIFY(stays);
        // A file, owned by no application, shows its type rather than a folder.
        const QString fileIcon = child(stays, "ownerIcon")->property("iconName").toString();
        QVERIFY2(!fileIcon.isEmpty() && fileIcon != QStringLiteral("folder"), qPrintable(fileIcon));
        for (const std::string& name : {longName, oddName}) {
            // The rows are searched by the text displayString() makes of the bytes, because the
            // raw name cannot be compared with a label when it is not valid UTF-8.
            const QString shown = displayString(name);
            QVERIFY2(!shown.isEmpty(), name.c_str());
            QQuickItem* row = itemRowNamed(pip, shown);
            QVERIFY2(row, qPrintable(shown));
            QCOMPARE(row->height(), stays->height());
            QQuickItem* reveal = child(row, "itemReveal");
            QQuickItem* size = child(row, "itemSize");
            // Positions are compared in scene coordinates because the controls need not be direct
            // children of the row. The half pixel allows for fractional layout positions: the
            // reveal button must end inside the row even beside the longest name.
            const double right = row->mapToScene(QPointF(row->width(), 0)).x();
            QVERIFY(reveal->mapToScene(QPointF(reveal->width(), 0)).x() <= right + 0.5);
            QVERIFY(size->isVisible() && size->width() > 0);
            QVERIFY(size->mapToScene(QPointF(0, 0)).x() > child(row, "ownerLabelName")->mapToScene(QPointF(0, 0)).x());
        }
        // Only the name too long for the row is elided.
        const QList<QQuickItem*> labels = allNamed(pip, "ownerLabelName");
        QCOMPARE(labels.size(), 4);
        for (QQuickItem* label : labels) {
            const bool isLong = label->property("text").toString() == displayString(longName);
            // The equality works both ways: the 255-byte name must be truncated, and the three
            // others must not be.
            QVERIFY2(label->property("truncated").toBool() == isLong, qPrintable(label->property("text").toString()));
        }
        QVERIFY(dustmere.drawn());
        shoot(window, "odd-names-minimum-size");

        // The undecodable name is chosen by its check box: its own bytes are swept.
        screen.selectNothing();
        int chosen = 0;
        for (const std::string& name : {longName, oddName, std::string("gone-soon.whl")}) {
            QVERIFY(dustmere.drawn());
            // The row is found again by its name on each round, so the choice does not depend on
            // the order of the rows or on pointers from before the last change.
            dustmere.click(child(itemRowNamed(screen.section("pip-cache"), displayString(name)), "itemCheck"));
            ++chosen;
            QTRY_COMPARE(screen.junk().selectedCount(), chosen);
        }
        // The selection holds paths as bytes. A name that had gone through its displayed text and
        // back would no longer match here.
        QVERIFY(screen.junk().selected().contains((world.pip / oddName).string()));

        // One of them goes before the sweep: it is never moved nor counted.
        fs::remove(world.pip / "gone-soon.whl");
        QVERIFY(dustmere.drawn());
        dustmere.click(child(screen.view, "sweepButton"));
        QTRY_VERIFY_WITH_TIMEOUT(dustmere.model().hasPendingTrash(), 20'000);
        QQuickItem* banner = confirmAndWaitForTheBanner(dustmere);
        QVERIFY(banner);
        // lastOutcome() is part of the wait because the next line dereferences it.
        QTRY_VERIFY_WITH_TIMEOUT(!dustmere.model().isTrashBusy() && dustmere.model().lastOutcome(), 20'000);
        // Three were selected and one was gone, so two moves are reported.
        QCOMPARE(dustmere.model().lastOutcome()->movedCount, 2);
        QVERIFY(!fs::exists(world.pip / longName));
        QVERIFY(!fs::exists(world.pip / oddName));
        QVERIFY(fs::exists(world.trash / "files" / oddName));
        QVERIFY(!fs::exists(world.trash / "files/gone-soon.whl"));

        // The next load no longer lists it.
        QVERIFY(screen.loaded());
        QVERIFY(screen.junk().sections().size() > 0);
        // Retried because loaded() may have answered for the load before the sweep, with the new
        // one still to come.
        QTRY_VERIFY(!itemRowNamed(screen.section("pip-cache"), QStringLiteral("gone-soon.whl")));
        QVERIFY(itemRowNamed(screen.section("pip-cache"), QStringLiteral("stays.whl")));

        // Undo is called on the model here and not through the banner's button, which the first
        // test clicks.
        dustmere.model().undoLastSweep();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(world.pip / longName) && fs::exists(world.pip / oddName), 20'000);
        QCOMPARE(contentsBelow({world.pip / longName, world.pip / oddName}), before);
    }

    void aDirtyWorktreeNothingFoundAndIncreasedContrast() {
        World world;
        const fs::path repository = world.home / "code/app";
        const fs::path worktree = world.home / ".codex/worktrees/1/feature";
        test::writeFile(repository / "README", "read me\n");
        QVERIFY(git(repository, {"init", "-q"}));
        QVERIFY(git(repository, {"add", "."}));
        // The commit has to exist before the next step, as the new worktree's branch starts from
        // it.
        QVERIFY(git(repository, {"commit", "-q", "-m", "one"}));
        QVERIFY(git(repository, {"worktree", "add", "-q", "-b", "feature", worktree.string()}));
        // The worktree is made dirty in two ways: a tracked file is changed here, and the next
        // line adds an untracked one.
        test::writeFile(worktree / "README", "changed\n");
        test::writeFile(worktree / "notes.txt", "new\n");

        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        Screen screen{dustmere};
        QVERIFY(screen.open());
        QVERIFY(screen.loaded());
        QVERIFY(screen.expand("worktrees-codex"));
        QList<QQuickItem*> notes;
        // Rows may carry a hidden note, so only the visible ones are counted; the one worktree
        // must show exactly one.
        for (QQuickItem* note : allNamed(screen.view, "itemNote")) {
            if (note->isVisible()) {
                notes << note;
            }
        }
        QCOMPARE(notes.size(), 1);
        QVERIFY(dustmere.drawn());
        shoot(dustmere.window(), "dirty-worktree");
        korvel::KorvelAppearance::shared().setIncreasedContrastOverride(true);
        QVERIFY(dustmere.drawn());
        shoot(dustmere.window(), "increased-contrast");
        // The override sits in an object shared by the whole process and would outlast this test;
        // nullopt takes it away again.
        korvel::KorvelAppearance::shared().setIncreasedContrastOverride(std::nullopt);

        // Nothing left but two empty caches: the screen says so.
        fs::remove_all(world.home / ".codex");
        fs::remove_all(world.home / "code");
        fs::create_directories(world.pip);
        fs::create_directories(world.npm);
        dustmere.click(child(screen.view, "refresh"));
        // Gives the refresh up to 5 seconds to show as loading and passes either way, since a
        // short load can start and end between two polls.
        QVERIFY(QTest::qWaitFor([&] { return screen.junk().loading(); }, 5'000) || !screen.junk().loading());
        QVERIFY(screen.loaded());
        // The two folders exist but hold nothing, so they are counted as checked locations, the
        // "2" in the line below, and add no bytes.
        QCOMPARE(screen.junk().totalSize(), 0);
        QVERIFY(child(screen.view, "emptyLine")->isVisible());
        QCOMPARE(child(screen.view, "emptyLine")->property("text").toString(),
                 QStringLiteral("2 other locations checked · nothing to clean"));
        QVERIFY(!child(screen.view, "sweepButton")->isEnabled());
        shoot(dustmere.window(), "nothing-found");
    }
};

// The order of the objects here matters in both directions: the application is destroyed before
// the bus it may be connected to, and the temporary home goes last.
int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    // World's member initialisers read this pointer, so it is set before the tests are run.
    testHome = &home;
    test::PrivateSessionBus bus; // before anything connects to a bus
    QGuiApplication application(argc, argv);
    configureApplication(application);
    DeveloperJunkJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeveloperJunkJourney.moc"

// The Developer Junk model over a temporary home with real git worktrees
// (clean, dirty, detached with a commit on no branch, locked), an Ollama
// store whose models share a blob, an Android emulator with its ".ini", an
// AI app's caches, a fake simulator tool and fake git tools that hang or
// record: the published order, the default selection, the worktree notes,
// cancellation, the sweep request and its last-moment checks, and a sweep
// through the application model's Trash road.
#include "AppTestSupport.h"
#include "QuickCleanTestSupport.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/IgnoreStore.h"
#include "devjunk/DeveloperJunkModel.h"
#include "devjunk/DeveloperJunkViewOrder.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "devjunk/DeveloperJunkSection.h"
#include "scan/DiskScanner.h"
#include "sys/FileStat.h"
#include "sys/ProcessRunner.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Points at the TestHome that main() keeps on its stack. The fixture's default member values and
// git() dereference it without a check, so it has to be set before any test or helper runs.
test::TestHome* testHome = nullptr;

const std::string vscodeID = "com.microsoft.vscode";
// The same id names the device folder written by makeCaches() and the device in the fake xcrun
// listing, so the folder on disk and the tool's answer meet. Changing it in one place alone would
// break the simulator checks.
const std::string simulatorUDID = "0F6A3C2E-1111-4B4B-9C9C-0123456789AB";

// Repeats one character to the 64 hex digits of a SHA-256 digest, so the digit has to be 0-9 or
// a-f. Distinct digits give distinct blob names that are easy to tell apart.
std::string hex64(char digit) { return std::string(64, digit); }

// git for the fixtures, with nothing of the machine's own configuration.
std::string git(const fs::path& folder, const std::vector<std::string>& arguments) {
    // `env -i` starts from an empty environment, so only the variables listed here reach git. The
    // order matters: first env's own assignments, then the program, then git's global options `-c`
    // and `-C`.
    std::vector<std::string> all{"-i",
                                 "HOME=" + testHome->home().string(),
                                 "PATH=/usr/bin:/bin",
                                 "GIT_CONFIG_NOSYSTEM=1",
                                 "GIT_CONFIG_GLOBAL=/dev/null",
                                 "/usr/bin/git",
                                 "-c",
                                 "user.name=Dustmere Test",
                                 "-c",
                                 "user.email=test@example.invalid",
                                 "-c",
                                 "init.defaultBranch=main",
                                 "-C",
                                 folder.string()};
    // The subcommand goes last, because git takes `-c` and `-C` as global options only when they
    // stand before it.
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto output = ProcessRunner::run("/usr/bin/env", all, ProcessRunner::Seconds(60));
    // A failure is only logged and gives an empty string, the same as a command that succeeds
    // silently. A broken fixture therefore shows up later, as a failed check in the test that uses
    // it.
    if (!output || output->status != 0) {
        qWarning("git failed: %s", output ? output->standardError.c_str() : "not run");
        return {};
    }
    // Returned as git printed it, with its trailing newline; a caller that wants a bare value has
    // to cut it.
    return output->standardOutput;
}

// Creates the missing parent folders first, since an output stream does not, and replaces a file
// that is already there. The content is one repeated character, so only the count and the fill
// tell files apart.
void writeBytes(const fs::path& path, size_t count, char fill = 'x') {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(count, fill);
}

// Returns the path so that a script can be assigned to a tool setting in one step. The execute bit
// is needed because the script is started as a program, not handed to a shell.
fs::path writeScript(const fs::path& path, const std::string& body) {
    test::writeFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Reads the state letter from /proc, which follows the command name in parentheses. The name may
// itself hold spaces or a ')', hence the search from the end: in "412 (sh) S 1" the last ')' is at
// 7 and the state at 9. A zombie (Z) or dead (X) process counts as stopped, and so does a pid with
// no stat text.
bool isRunning(int pid) {
    const std::string stat = test::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    return !stat.empty() && end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z' &&
           stat[end + 2] != 'X';
}

// Gives 0 when the file is missing, empty or does not begin with a number, so callers can poll it
// until a script has written its pid. Where several calls appended theirs, only the first is read.
int firstPid(const fs::path& file) {
    std::ifstream in(file);
    int pid = 0;
    in >> pid;
    return pid;
}

// The applications the model sees running; read from the batch's worker too.
struct Running {
    // Guards `ids`: the test thread replaces the set in setRunning() while the model's callback
    // may be copying it on another thread.
    std::mutex lock;
    std::set<std::string> ids;
};

} // namespace

// The tests that need files build their own Fixture, which wipes and refills the one temporary
// home shared by the whole run; nothing carries over from one such test to the next. Two fixtures
// must not be alive at once, since the second would delete the files of the first.
class DeveloperJunkTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // These defaults are computed in the order of declaration, and later paths are built from
        // `home` and `scratch`. Keep those two first.
        fs::path home = testHome->home();
        fs::path scratch = testHome->scratch() / "devjunk";
        fs::path trash = scratch / "Trash";
        fs::path repository = home / "code/app";
        fs::path worktrees = home / ".codex/worktrees";
        fs::path npm = home / ".npm/_cacache";
        fs::path avd = home / ".android/avd";
        fs::path ollama = home / ".ollama/models";
        fs::path vscodeCache = home / ".config/Code/Cache";
        fs::path simulators = home / "Library/Developer/CoreSimulator/Devices";
        QTemporaryDir settingsFolder;
        // The stores, the log and the scans are handed to the two models as plain pointers or
        // references. They are declared before `app` and `junk` so that they are destroyed after
        // them.
        IgnoreStore ignores{std::nullopt};
        ExclusionStore exclusions{std::nullopt};
        std::unique_ptr<ScanHistoryModel> scans = std::make_unique<ScanHistoryModel>(std::nullopt);
        test::KeptCleanupLog log;
        // Shared rather than a plain member because the callback given to the model keeps its own
        // reference; a worker still asking for the running applications can then do so even while
        // the fixture is being torn down.
        std::shared_ptr<Running> running = std::make_shared<Running>();
        std::unique_ptr<AppModel> app;
        // Declared after `app`, and so destroyed before it, because it is given a raw pointer to
        // the application model.
        std::unique_ptr<DeveloperJunkModel> junk;
        // The abbreviated commit of the detached worktree, read back from git since it differs
        // from run to run; the expected note is built from it.
        std::string detachedAt;

        // `gitTool` replaces only the git that the model runs; the fixture's own repository is
        // still made with the real one. With `worktreesOnly` the caches, the emulator and the
        // Ollama store are left out, for tests that look at worktrees or projects alone.
        explicit Fixture(std::optional<WorktreeGit> gitTool = std::nullopt, bool worktreesOnly = false) {
            // The temporary home lives as long as the process, so what an earlier test left in
            // these folders has to go first. A test that writes to a new top-level folder must add
            // it here.
            for (const char* folder : {"code", ".codex", ".npm", ".android", ".ollama", ".config/Code", "Library",
                                       ".cache/pip", ".local/share/Trash"}) {
                fs::remove_all(home / folder);
            }
            // Only the `devjunk` part of the scratch folder is cleared. The `fake-git` folder
            // beside it stays, because its scripts are written before the fixture that uses them
            // is built.
            fs::remove_all(scratch);
            fs::create_directories(scratch);
            makeWorktrees();
            if (!worktreesOnly) {
                makeCaches();
            }
            AppModelServices services = test::trashTestServices(
                home.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
            // The move is given the fixture's own Trash folder inside the scratch folder, so a
            // sweep has a destination that the next fixture clears.
            services.moveToTrash = test::gatedMove(trash.string(), test::CallGate());
            services.cleanupHistory = &log;
            services.openUrl = [](const QUrl&) {};
            app = std::make_unique<AppModel>(scans.get(), std::move(services));

            // Every location the model looks at is derived from the temporary home, not from the
            // account that runs the tests.
            DeveloperJunkModel::Services junkServices{PlatformLocations::forHome(home.string())};
            // Copies the set under the lock and returns the copy, so the caller can go through it
            // without holding the lock. The shared pointer is captured by value for the same
            // reason it is shared at all.
            junkServices.runningBundleIDs = [running = running] {
                std::lock_guard guard(running->lock);
                return running->ids;
            };
            // Without a tool from the test, the service's default git stays in place.
            if (gitTool) {
                junkServices.git = *gitTool;
            }
            // The fake tool prints the same listing whatever arguments it gets. The quoted 'EOF'
            // keeps the shell from expanding anything in the JSON, so it comes out byte for byte.
            junkServices.xcrun = writeScript(scratch / "xcrun", "cat <<'EOF'\n" + simulatorListing() + "\nEOF\n");
            // Answers yes on every machine, so the simulator sections do not depend on what is
            // installed where the tests run.
            junkServices.hasDeveloperDirectory = [] { return true; };
            junkServices.ignores = &ignores;
            junk = std::make_unique<DeveloperJunkModel>(std::move(junkServices));
            junk->setAppModel(app.get());
        }

        // One device marked as not available and an empty list of runtimes. The first gives the
        // unavailable-simulators section its single item; the second leaves unused-runtimes with
        // nothing to choose.
        static std::string simulatorListing() {
            return "{\"devices\": {\"com.apple.CoreSimulator.SimRuntime.iOS-16-0\": [{\"udid\": \"" +
                   simulatorUDID +
                   "\", \"name\": \"iPhone 14\", \"isAvailable\": false, \"state\": \"Shutdown\", "
                   "\"availabilityError\": \"runtime profile not found\"}]}, \"runtimes\": []}";
        }

        // Makes one repository and four worktrees, each in a numbered folder and in a different
        // state. The commit has to come first, as the worktrees need something to check out.
        void makeWorktrees() {
            test::writeFile(repository / "README", "read me\n");
            git(repository, {"init", "-q"});
            git(repository, {"add", "."});
            git(repository, {"commit", "-q", "-m", "one"});
            git(repository, {"worktree", "add", "-q", "-b", "clean-branch", (worktrees / "1/clean").string()});
            git(repository, {"worktree", "add", "-q", "-b", "dirty-branch", (worktrees / "2/dirty").string()});
            // One changed tracked file and one untracked file: together they are the "2
            // uncommitted changes" that the note is expected to count.
            test::writeFile(worktrees / "2/dirty/README", "changed\n");
            test::writeFile(worktrees / "2/dirty/new.txt", "new\n");
            // Checked out without a branch, then given a commit of its own. No branch reaches that
            // commit, which is what the "1 commit on no branch" note and the warning in the
            // request rest on.
            git(repository, {"worktree", "add", "-q", "--detach", (worktrees / "3/detached").string()});
            test::writeFile(worktrees / "3/detached/lost.txt", "only here\n");
            git(worktrees / "3/detached", {"add", "lost.txt"});
            git(worktrees / "3/detached", {"commit", "-q", "-m", "on no branch"});
            // Has to run after the commit, or it would name the repository's first commit instead.
            // Taking seven characters also drops the newline git prints, and an empty answer after
            // a failure stays empty.
            detachedAt = git(worktrees / "3/detached", {"rev-parse", "HEAD"}).substr(0, 7);
            git(repository, {"worktree", "add", "-q", "-b", "locked-branch", (worktrees / "4/locked").string()});
            // The lock is what turns this otherwise clean worktree into a report-only item.
            git(repository, {"worktree", "lock", (worktrees / "4/locked").string()});
        }

        void makeCaches() {
            writeBytes(npm / "content-v2/a", 20'000);
            writeBytes(npm / "index-v5/b", 12'000);
            writeBytes(home / ".cache/pip/wheels/w", 16'000);
            writeBytes(avd / "Pixel.avd/userdata.img", 40'000);
            // The ".ini" beside the ".avd" folder is the emulator's companion. Tests select only
            // the folder and expect this file to be added to the request.
            test::writeFile(avd / "Pixel.ini", "path=Pixel.avd\n");
            writeBytes(vscodeCache / "data_0", 24'000);
            writeBytes(simulators / simulatorUDID / "data/file", 8'000);
            // Two models sharing their config blob.
            for (char digit : {'a', 'b', 'c'}) {
                // Blob files are named with "sha256-" while the manifests say "sha256:"; the model
                // has to match one with the other. Each blob is filled with its own digit.
                writeBytes(ollama / ("blobs/sha256-" + hex64(digit)), 64'000, digit);
            }
            // Blob a is the config of both models, b belongs to alpha alone and c to beta alone.
            // Removing alpha may therefore take b, but not a.
            writeManifest("alpha", {'a', 'b'});
            writeManifest("beta", {'a', 'c'});
        }

        fs::path manifest(const std::string& model) const {
            return ollama / "manifests/registry.ollama.ai/library" / model / "latest";
        }
        // The first digit becomes the config digest and the rest the layers, so `digits` must not
        // be empty. {'a', 'b'} gives config a and layers [b]; {'a'} alone would give an empty
        // layer list. Writing a name again replaces its manifest.
        void writeManifest(const std::string& model, const std::vector<char>& digits) {
            std::string layers;
            // Starts at 1 because digit 0 is the config. The comma goes in front of every layer
            // but the first, which keeps the list valid JSON.
            for (size_t i = 1; i < digits.size(); ++i) {
                layers += std::string(layers.empty() ? "" : ",") + "{\"digest\": \"sha256:" + hex64(digits[i]) + "\"}";
            }
            test::writeFile(manifest(model), "{\"config\": {\"digest\": \"sha256:" + hex64(digits[0]) +
                                                 "\"}, \"layers\": [" + layers + "]}");
        }

        // Loading is asynchronous: qWaitFor() runs the event loop until the model says it is done,
        // and gives false after 30 seconds. Without a tree the model walks the disk itself for the
        // projects.
        [[nodiscard]] bool load(FileNode::Ptr tree = nullptr) {
            junk->load(std::move(tree));
            return QTest::qWaitFor([&] { return !junk->loading(); }, 30'000);
        }
        void setRunning(std::set<std::string> ids) {
            std::lock_guard guard(running->lock);
            running->ids = std::move(ids);
        }

        // The result points into the model's own list, so look it up again after a load or
        // anything else that changes the sections. It is null when there is no such section.
        const DeveloperJunkSection* section(const std::string& id) const {
            for (const DeveloperJunkSection& s : junk->sections()) {
                if (s.id == id) {
                    return &s;
                }
            }
            return nullptr;
        }
        // Compares the path as text, with no resolving of links or "..", so pass it built from the
        // fixture's folders. The pointer lasts as long as those from section().
        const DeveloperJunkItem* item(const fs::path& path) const {
            for (const DeveloperJunkSection& s : junk->sections()) {
                for (const DeveloperJunkItem& i : s.items) {
                    if (i.url == path.string()) {
                        return &i;
                    }
                }
            }
            return nullptr;
        }
        // Exactly these paths selected.
        void select(const std::vector<fs::path>& paths) {
            // A load leaves a default selection behind, which has to be cleared section by section
            // before the wanted paths are added. Paths that no section lists are passed on as
            // well; some tests do so on purpose.
            for (const DeveloperJunkSection& s : junk->sections()) {
                junk->setSelected(false, s);
            }
            for (const fs::path& path : paths) {
                junk->setItemSelected(path.string(), true);
            }
        }
        // The outer optional tells whether the callback has run, the inner one whether there is a
        // request to make. Both "nothing may go" and a time-out after 10 seconds come back as an
        // empty result.
        std::optional<TrashRequest> request() {
            std::optional<std::optional<TrashRequest>> answer;
            junk->sweepRequest([&](std::optional<TrashRequest> made) { answer = std::move(made); });
            if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10'000)) {
                return std::nullopt;
            }
            return std::move(*answer);
        }
        // Runs the request's last check on one path, as the move would. No value means the item
        // may go, otherwise the text is the reason it stays. The size is a filler 0.
        static std::optional<std::string> veto(const TrashRequest& request, const fs::path& path) {
            return request.precondition(TrashItem(path.string(), 0));
        }
    };

private slots:
    void theOrderAndRankOfSections() {
        const std::vector<std::string> order{"a", "b", "c"};
        // The rank is the index in the list: a is 0, b is 1 and c is 2, while an absent id counts
        // as 99. An id precedes another only if its rank is strictly lower, so ties go neither
        // way.
        QVERIFY(DeveloperJunkModel::precedes("a", "b", order));
        QVERIFY(!DeveloperJunkModel::precedes("b", "a", order));
        QVERIFY2(DeveloperJunkModel::precedes("c", "zz", order), "an absent id ranks 99");
        QVERIFY2(!DeveloperJunkModel::precedes("zz", "yy", order), "two absent ids tie");
        QVERIFY2(!DeveloperJunkModel::precedes("a", "b", {}), "an empty list ranks everything alike");
        // Long enough to pass the rank given to absent ids. id98 (98) comes before an absent one
        // (99), id99 ties with it, and id100 (100) comes after it.
        std::vector<std::string> long_(120);
        for (size_t i = 0; i < long_.size(); ++i) {
            long_[i] = "id" + std::to_string(i);
        }
        QVERIFY(DeveloperJunkModel::precedes("id98", "absent", long_));
        QVERIFY2(!DeveloperJunkModel::precedes("id99", "absent", long_) &&
                     !DeveloperJunkModel::precedes("absent", "id99", long_),
                 "an absent id ties with the id at index 99");
        QVERIFY2(DeveloperJunkModel::precedes("absent", "id100", long_), "ids past index 99 come after absent ones");

        const auto section = [](const std::string& id, std::vector<DeveloperJunkItem> items = {}) {
            return DeveloperJunkSection(id, id, "", DeveloperJunkLocation::Group::packageCaches, SafetyLevel::safe, "",
                                        std::nullopt, true, std::move(items), false);
        };
        // The two unknown ids stand apart and in a known order. Both rank 99, so the result also
        // proves that the sort is stable: x1 stays ahead of x2.
        std::vector<DeveloperJunkSection> sections{section("x1"), section("c"), section("x2"), section("a")};
        DeveloperJunkModel::sortSections(sections, order);
        QStringList ids;
        for (const DeveloperJunkSection& s : sections) {
            ids << QString::fromStdString(s.id);
        }
        QCOMPARE(ids, (QStringList{"a", "c", "x1", "x2"}));

        // Ignore rules: a folder rule takes what lies inside, another scope takes nothing, "all" takes everything.
        const auto item = [](const std::string& path) {
            return DeveloperJunkItem(path, 10, SafetyLevel::safe, "");
        };
        const std::vector<DeveloperJunkSection> measured{
            section("one", {item("/h/cache/a"), item("/h/cache/b")}), section("two", {item("/h/other/c")}),
            section("three", {item("/h/third/d")})};
        IgnoreList ignores;
        ignores.add(IgnoreRule::forPath("/h/cache", IgnoreScope::developerJunk));
        ignores.add(IgnoreRule::forPath("/h/other/c", IgnoreScope::duplicates));
        ignores.add(IgnoreRule::forPath("/h/third/d", IgnoreScope::all));
        const std::vector<DeveloperJunkSection> kept = DeveloperJunkModel::filteringIgnored(measured, ignores);
        // Sections emptied by the rules are still returned, so all three remain and only their
        // items shrink.
        QCOMPARE(kept.size(), size_t(3));
        QVERIFY2(kept[0].items.empty() && kept[0].totalSize() == 0, "a folder rule takes the items inside it");
        QCOMPARE(kept[1].items.size(), size_t(1));
        QVERIFY2(kept[2].items.empty(), "a rule of scope all counts");
        // The filter works on a copy: the measured list still holds both items, so it can be
        // filtered again with other rules.
        QCOMPARE(measured[0].items.size(), size_t(2));
    }

    void theScreensGroupsAndEmptyLocations() {
        using Group = DeveloperJunkLocation::Group;
        const auto section = [](const std::string& id, Group group, std::vector<int64_t> sizes, bool exists = true) {
            std::vector<DeveloperJunkItem> items;
            for (size_t i = 0; i < sizes.size(); ++i) {
                items.emplace_back("/h/" + id + "/" + std::to_string(i), sizes[i], SafetyLevel::safe, "");
            }
            return DeveloperJunkSection(id, id + " title", "", group, SafetyLevel::safe, "", std::nullopt, exists,
                                        std::move(items), false);
        };
        // Totals per group: xcode 60, packageCaches 30 + 30 + 0 = 60, ai 10. The package caches
        // are listed before xcode here, so xcode coming first shows that a tie is settled by the
        // groups' own order and not by the order of the input.
        const std::vector<DeveloperJunkSection> sections{
            section("ai-small", Group::ai, {10}),
            section("pkg-a", Group::packageCaches, {30}),
            section("pkg-b", Group::packageCaches, {30}),
            section("xcode", Group::xcode, {60}),
            section("pkg-empty", Group::packageCaches, {}),
            section("tools-empty", Group::toolchains, {}),
            section("gone", Group::containers, {}, false),
        };
        const std::vector<Group> groups = DeveloperJunkViewOrder::orderedGroups(sections);
        QVERIFY2((groups == std::vector<Group>{Group::xcode, Group::packageCaches, Group::ai}),
                 "equal totals keep the groups' order; groups without items are left out");
        const auto ids = [](const std::vector<const DeveloperJunkSection*>& found) {
            QStringList list;
            for (const DeveloperJunkSection* s : found) {
                list << QString::fromStdString(s->id);
            }
            return list;
        };
        // pkg-empty belongs to this group too but has no items, so it is left out here and turns
        // up among the empty sections instead.
        QCOMPARE(ids(DeveloperJunkViewOrder::sectionsIn(sections, Group::packageCaches)),
                 (QStringList{"pkg-a", "pkg-b"}));
        // "gone" has no items either, but its location does not exist, and only existing locations
        // are reported as empty.
        QCOMPARE(ids(DeveloperJunkViewOrder::emptySections(sections)), (QStringList{"pkg-empty", "tools-empty"}));
        QCOMPARE(DeveloperJunkViewOrder::largestSectionSize(sections), int64_t(60));
        // No sections at all gives 1, while sections that are all empty give 0, as the next check
        // shows. A caller that divides by this value has to allow for the 0.
        QCOMPARE(DeveloperJunkViewOrder::largestSectionSize({}), int64_t(1));
        QCOMPARE(DeveloperJunkViewOrder::largestSectionSize({sections[4], sections[5]}), int64_t(0));
        QVERIFY(DeveloperJunkViewOrder::orderedGroups({}).empty());
    }

    // The first argument is the scanned root, the second the home. The root covers the home when
    // it is the home itself or a folder above it, compared by whole path components: "/home/an" is
    // a text prefix of "/home/ann" but does not cover it.
    void coveringTheHome() {
        QVERIFY(DeveloperJunkLoad::coversHome("/", "/home/ann"));
        QVERIFY(DeveloperJunkLoad::coversHome("/home", "/home/ann"));
        QVERIFY(DeveloperJunkLoad::coversHome("/home/ann", "/home/ann"));
        QVERIFY(DeveloperJunkLoad::coversHome("/home/ann/", "/home/ann"));
        QVERIFY(!DeveloperJunkLoad::coversHome("/home/ann/code", "/home/ann"));
        QVERIFY(!DeveloperJunkLoad::coversHome("/home/an", "/home/ann"));
        // The whole text, less the white space around it, has to be one number. Trailing words,
        // empty text and a value too large for 64 bits (twenty nines) all give 0 instead of a
        // partial result.
        QCOMPARE(WorktreeGit::parseCount(" 12\n"), int64_t(12));
        QCOMPARE(WorktreeGit::parseCount("+3"), int64_t(3));
        QCOMPARE(WorktreeGit::parseCount(" \n"), int64_t(0));
        QCOMPARE(WorktreeGit::parseCount("12 commits"), int64_t(0));
        QCOMPARE(WorktreeGit::parseCount("99999999999999999999"), int64_t(0));
    }

    void aLoadPublishesEverySectionInOrderWithTheDefaultSelection() {
        Fixture f;
        f.setRunning({vscodeID});
        QSignalSpy published(f.junk.get(), &DeveloperJunkModel::sectionsChanged);
        QVERIFY(!f.junk->hasLoaded());
        QVERIFY(f.load());
        QVERIFY(f.junk->hasLoaded());
        // The sections arrive together in one signal, not one by one as they are measured.
        QCOMPARE(published.count(), 1);

        const std::vector<std::string>& order = DeveloperJunkModel::sectionOrder();
        QStringList ids;
        for (size_t i = 0; i < f.junk->sections().size(); ++i) {
            const DeveloperJunkSection& s = f.junk->sections()[i];
            ids << QString::fromStdString(s.id);
            if (i > 0) {
                // Checks only that no section should stand before its neighbour, so sections of
                // equal rank are allowed in either order.
                QVERIFY2(!DeveloperJunkModel::precedes(s.id, f.junk->sections()[i - 1].id, order),
                         qPrintable(ids.join(", ")));
            }
        }
        for (const char* id : {"npm-cache", "pip-cache", "android-avd", "worktrees-codex", "ai-ollama",
                               "ai-cache-vscode", "unavailable-simulators", "unused-runtimes"}) {
            QVERIFY2(ids.contains(QLatin1String(id)), id);
        }

        // Only what Smart Scan may clean on its own is chosen: not the emulator, a model or a worktree.
        const std::set<std::string> expected{(f.npm / "content-v2").string(), (f.npm / "index-v5").string(),
                                             (f.home / ".cache/pip/wheels").string()};
        // Compares the whole set, so one extra item chosen by default fails the test just as a
        // missing one does. The npm cache counts as two items, one for each folder inside it.
        QCOMPARE(f.junk->selected(), expected);

        // Worktree notes, each as git sees it.
        const auto note = [&](const std::string& name) {
            // A worktree that was not found yields "missing", so the comparison fails with
            // readable text rather than through a null pointer.
            const DeveloperJunkItem* item = f.item(f.worktrees / name);
            return item ? std::pair(QString::fromStdString(item->note.value_or("")), item->noteIsWarning)
                        : std::pair(QStringLiteral("missing"), false);
        };
        QCOMPARE(note("1/clean"), std::pair(QStringLiteral("app · clean-branch · No uncommitted changes"), false));
        // The flag is true for work that a sweep would lose: uncommitted files here, a commit no
        // branch holds below. The clean and the locked worktree carry plain notes.
        QCOMPARE(note("2/dirty"), std::pair(QStringLiteral("app · dirty-branch · 2 uncommitted changes"), true));
        QCOMPARE(note("3/detached"),
                 std::pair(QString::fromStdString("app · detached at " + f.detachedAt + " · 1 commit on no branch"),
                           true));
        QCOMPARE(note("4/locked"), std::pair(QStringLiteral("Locked with `git worktree lock`"), false));
        QVERIFY(f.item(f.worktrees / "4/locked")->reportOnly);

        QCOMPARE(f.junk->unavailableSimulators(), std::set<std::string>{simulatorUDID});
        QVERIFY(!f.junk->simulatorNote());
        QCOMPARE(f.section("unavailable-simulators")->items.size(), size_t(1));

        // An app's caches while it runs: never chosen, whatever the selection holds.
        const DeveloperJunkSection* vscode = f.section("ai-cache-vscode");
        // QVERIFY leaves the test when it fails, so the front() calls below are not reached with
        // an empty list.
        QVERIFY(vscode && !vscode->items.empty());
        QVERIFY(f.junk->ownerIsRunning(vscode->items.front()));
        // Two guards are checked in turn. Choosing the whole section skips the running app's cache
        // outright; choosing the single item is judged by selectedItems(), which must leave it out
        // whatever the stored selection says.
        f.junk->setSelected(true, *vscode);
        QVERIFY(!f.junk->selected().contains(vscode->items.front().url));
        f.junk->setItemSelected(vscode->items.front().url, true);
        for (const DeveloperJunkItem& item : f.junk->selectedItems()) {
            QVERIFY2(item.url != vscode->items.front().url, "a running app's cache is never swept");
        }

        // Selecting a section of report-only items changes nothing.
        const std::set<std::string> before = f.junk->selected();
        f.junk->setSelected(true, *f.section("unused-runtimes"));
        // This section mixes worktrees that may be chosen with the locked one, so only the locked
        // one is expected to stay out.
        f.junk->setSelected(true, *f.section("worktrees-codex"));
        QVERIFY(!f.junk->selected().contains((f.worktrees / "4/locked").string()));

        QVERIFY(f.junk->isSectionSelected(QStringLiteral("npm-cache")));
        // A section without anything to choose counts as not selected, rather than as selected
        // because no item is missing.
        QVERIFY2(!f.junk->isSectionSelected(QStringLiteral("unused-runtimes")), "nothing there may be chosen");
        QVERIFY(f.junk->orderedGroupNames().contains(QStringLiteral("worktrees")));
        QCOMPARE(f.junk->sectionsIn(QStringLiteral("worktrees")).size(), 1);

        int64_t total = 0;
        for (const DeveloperJunkSection& s : f.junk->sections()) {
            total += s.totalSize();
        }
        QCOMPARE(f.junk->totalSize(), total);
        QVERIFY(f.junk->isOllamaModel(*f.item(f.manifest("alpha"))));
        QVERIFY(!f.junk->isOllamaModel(*f.item(f.npm / "content-v2")));
        // Ollama models are kept out of the items that can be collected, although they can be
        // selected and swept from this model, where their blobs are worked out.
        const std::vector<DeveloperJunkItem> collectable = f.junk->collectableItems();
        QVERIFY(std::none_of(collectable.begin(), collectable.end(),
                             [&](const DeveloperJunkItem& i) { return f.junk->isOllamaModel(i); }));
    }

    void aScanTreeThatCoversTheHomeGivesTheProjects() {
        Fixture f(std::nullopt, true);
        // 2 MB of node_modules: more than a tree keeps, less than the disk walk keeps.
        test::writeFile(f.home / "code/web/package.json", "{}");
        writeBytes(f.home / "code/web/node_modules/lib/index.js", 2'000'000);
        QVERIFY(f.load());
        // Looks the item up on each call, because every load replaces the sections and a kept
        // pointer would not survive.
        const auto hasWeb = [&] { return f.item(f.home / "code/web/node_modules") != nullptr; };
        QVERIFY2(!hasWeb(), "the disk walk keeps only artifacts of 5 MB and more");

        ScanProgress progress;
        // Scans the home itself, so the root of this tree covers it exactly and may stand in for
        // the disk walk.
        ScanResult scanned = DiskScanner(ScanOptions()).scan(f.home.string(), progress, {});
        QVERIFY(f.load(scanned.root));
        QVERIFY2(hasWeb(), "the scan tree's artifacts from 1 MB are listed");
        // This subtree does hold the web project, yet it must not be used: it would miss
        // everything in the home outside "code". The item disappearing again shows that the walk,
        // with its higher limit, ran instead.
        QVERIFY(f.load(scanned.root->descendant((f.home / "code").string())));
        QVERIFY2(!hasWeb(), "a tree inside the home does not cover it: the disk walk runs");

        // Through the application's own scan; once stale (an Undo put items
        // back the tree no longer holds), the map is not trusted: the disk walk runs.
        f.app->startScan(f.home.string(), std::nullopt, true);
        // The scan has to be finished before reload(), which is given no tree and depends on the
        // one the application model holds.
        QTRY_VERIFY_WITH_TIMEOUT(f.app->phase() == AppModel::Phase::results, 30'000);
        f.junk->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!f.junk->loading(), 30'000);
        QVERIFY2(hasWeb(), "the scan tree's artifacts from 1 MB are listed");
        // Only the flag changes; the tree and the disk are the same as for the reload before. The
        // different result comes from the staleness alone.
        f.app->setMapIsStale(true);
        f.junk->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!f.junk->loading(), 30'000);
        QVERIFY2(!hasWeb(), "a stale map is not read: the disk walk runs");
    }

    void dontSuggestAgainTakesTheItemAwayAtOnce() {
        Fixture f;
        QVERIFY(f.load());
        const fs::path content = f.npm / "content-v2";
        // Copied now, because the item and the pointer to it are gone after the call below.
        const int64_t size = f.item(content)->size;
        const int64_t total = f.junk->totalSize();
        QSignalSpy written(&f.ignores, &IgnoreStore::listChanged);
        f.junk->dontSuggestAgain(content.string());
        QCOMPARE(written.count(), 1);
        QVERIFY(!f.item(content));
        QVERIFY(!f.junk->selected().contains(content.string()));
        QCOMPARE(f.junk->totalSize(), total - size);
        QVERIFY2(f.section("npm-cache"), "a section stays when its items go");

        // Already in the list: nothing written, the selection still loses it.
        f.junk->setItemSelected(content.string(), true);
        // The path was put back into the selection by hand, though no section lists it any more. A
        // second call writes no rule but must still clear the selection, so the two steps cannot
        // hang on each other.
        f.junk->dontSuggestAgain(content.string());
        QCOMPARE(written.count(), 1);
        QVERIFY(!f.junk->selected().contains(content.string()));
        QVERIFY(f.load());
        QVERIFY2(!f.item(content), "a new load leaves it out too");
    }

    void whenGitCannotAnswerTheNoteSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("git missing") << "missing";
        QTest::newRow("git hangs past its time-out") << "hangs";
        QTest::newRow("configuration that would run a command") << "risky";
    }
    void whenGitCannotAnswerTheNoteSaysSo() {
        QFETCH(QString, kind);
        const fs::path scratch = testHome->scratch() / "fake-git";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const fs::path calls = scratch / "calls";
        // Set up before the fixture, which takes a copy for the model.
        WorktreeGit tool;
        if (kind == "missing") {
            tool.path = scratch / "no-git";
        } else if (kind == "hangs") {
            // Records the shell's pid and then sleeps far longer than the time-out, so the process
            // can end early only if it is stopped.
            tool.path = writeScript(scratch / "git", "echo $$ >> '" + calls.string() + "'\nsleep 60\n");
            // Short enough that several worktrees can each run into it within the 30 seconds
            // load() waits.
            tool.timeout = ProcessRunner::Seconds(0.5);
        } else {
            // Behaves as the real git but leaves a line in `calls` each time it is started, so the
            // absence of that file proves that no git was run.
            tool.path = writeScript(scratch / "git", "echo $$ >> '" + calls.string() + "'\nexec /usr/bin/git \"$@\"\n");
        }
        Fixture f(tool, true);
        if (kind == "risky") {
            // Added after the fixture has made its worktrees, so its own git calls are not
            // affected. Linked worktrees share the repository's config, so this one entry concerns
            // all of them. The included file need not exist.
            std::ofstream(f.repository / ".git/config", std::ios::app) << "[include]\n\tpath = ../../evil\n";
        }
        QVERIFY(f.load());
        // The locked worktree is left out because its note speaks of the lock. The others begin
        // differently, so only the common ending is compared.
        for (const char* name : {"1/clean", "2/dirty", "3/detached"}) {
            const DeveloperJunkItem* item = f.item(f.worktrees / name);
            QVERIFY(item);
            QVERIFY2(QString::fromStdString(item->note.value_or("")).endsWith(" · Couldn't check for uncommitted changes"),
                     item->note.value_or("").c_str());
            QVERIFY(item->noteIsWarning);
        }
        if (kind == "hangs") {
            const int pid = firstPid(calls);
            // Without this check a git that was never started would pass the next line too, since
            // pid 0 has no stat file and counts as stopped.
            QVERIFY(pid > 0);
            // Three seconds is well short of the script's sleep of 60, so a process that is gone
            // by then was ended from outside.
            QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(pid), "the timed-out git was stopped", 3000);
        } else {
            QVERIFY2(!fs::exists(calls), "git was never started");
        }
    }

    void aReplacedLoadLeavesNothingRunningAndPublishesNothing() {
        const fs::path scratch = testHome->scratch() / "fake-git";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const fs::path pids = scratch / "pids";
        // The first call hangs; later ones are real git.
        WorktreeGit tool;
        // The pid file doubles as the switch: the first call finds none, writes its pid and
        // sleeps; later calls see it and become the real git. The old file is removed above, or no
        // call would hang.
        tool.path = writeScript(scratch / "git", "if [ ! -e '" + pids.string() + "' ]; then echo $$ > '" +
                                                     pids.string() + "'; sleep 60; fi\nexec /usr/bin/git \"$@\"\n");
        Fixture f(tool, true);
        QSignalSpy published(f.junk.get(), &DeveloperJunkModel::sectionsChanged);
        // Calls the model directly, since the fixture's load() would wait for the end and the
        // second load could not replace this one.
        f.junk->load(nullptr);
        // Waits until the first load is really stuck inside git, so that the second one interrupts
        // a call in progress and not a load that has barely begun.
        QTRY_VERIFY_WITH_TIMEOUT(firstPid(pids) > 0, 20'000);
        const int hanging = firstPid(pids);
        f.junk->load(nullptr);
        QVERIFY(f.junk->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!f.junk->loading(), 30'000);
        QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(hanging), "the replaced load's git was stopped", 3000);
        // The replaced load has to wind down as well, beyond no longer being the current one.
        QTRY_COMPARE_WITH_TIMEOUT(f.junk->runningLoads(), 0, 5000);
        // Lets the event loop run a little longer, so that a late result from the replaced load
        // would arrive before the signals are counted.
        QTest::qWait(50);
        QCOMPARE(published.count(), 1);
        QCOMPARE(QString::fromStdString(f.item(f.worktrees / "1/clean")->note.value_or("")),
                 QStringLiteral("app · clean-branch · No uncommitted changes"));
    }

    void theSweepRequestTakesCompanionsAndUnsharedBlobsAndSaysWhatGoes() {
        Fixture f;
        QVERIFY(f.load());
        const fs::path emulator = f.avd / "Pixel.avd";
        const fs::path npmItem = f.npm / "content-v2";
        // Eight paths are asked for and six may go: the locked worktree is report-only and the
        // last path is not listed. The request also ends up with eight entries, but by another
        // sum: six chosen, plus the emulator's ".ini" and alpha's own blob.
        f.select({npmItem, emulator, f.manifest("alpha"), f.worktrees / "1/clean", f.worktrees / "2/dirty",
                  f.worktrees / "3/detached", f.worktrees / "4/locked", f.home / "gone/for/good"});
        std::optional<TrashRequest> request = f.request();
        QVERIFY(request);
        std::vector<std::string> urls = request->urls();
        const std::string blob = (f.ollama / ("blobs/sha256-" + hex64('b'))).string();
        // Ordinary items in section order, then the companion, the manifest and its own blob.
        QCOMPARE(urls.size(), size_t(8));
        QCOMPARE(urls[urls.size() - 3], (f.avd / "Pixel.ini").string());
        // The manifest has to come before its blob. The last check refuses a blob that any
        // manifest on disk still names, so in the reverse order alpha's own manifest would hold it
        // back.
        QCOMPARE(urls[urls.size() - 2], f.manifest("alpha").string());
        QCOMPARE(urls.back(), blob);
        QVERIFY2(std::find(urls.begin(), urls.end(), (f.ollama / ("blobs/sha256-" + hex64('a'))).string()) ==
                     urls.end(),
                 "the blob beta still uses stays");
        // The companion and the manifest are listed with size 0; the space a model takes is
        // carried by its blob.
        QCOMPARE(request->items[urls.size() - 3].size, int64_t(0));
        QCOMPARE(request->items[urls.size() - 2].size, int64_t(0));
        QVERIFY(request->items.back().size >= 64'000);
        // Counts what the user chose, 6, and not the 8 paths that will be moved.
        QCOMPARE(request->title(), QStringLiteral("Sweep 6 developer items to the Trash?"));
        QCOMPARE(request->message(),
                 QStringLiteral("Branches stay in their repositories. 1 of the worktrees has uncommitted changes, which "
                                "go to the Trash with the folder. 1 of the worktrees has commits on no branch, which "
                                "are lost once the worktree's record is pruned."));
        // Takes the amount from the request itself, so the test does not rest on how the disk
        // measures the files.
        QCOMPARE(request->confirmButtonLabel(),
                 QStringLiteral("Move to Trash (%1)").arg(QString::fromStdString(ByteSize::string(request->totalSize()))));
        QVERIFY(request->celebrates);
        QVERIFY(request->context == TrashContext::cleaner);
        QVERIFY(request->source == CleanupSource::developerJunk);
        QVERIFY2(f.junk->selected().contains((f.worktrees / "1/clean").string()), "building changes nothing");

        struct Case {
            std::vector<fs::path> selection;
            QString message;
        };
        // One kind of item decides the text when several are mixed: a worktree outranks a model,
        // and a model outranks plain caches.
        const std::vector<Case> messages{
            {{f.worktrees / "1/clean", f.manifest("alpha")},
             "Branches and commits stay in their repositories; only the worktree folders go to the Trash. Stop any "
             "agent still working in them first."},
            {{f.manifest("alpha"), npmItem},
             "Models have to be downloaded again before you can use them. Caches and build products come back on "
             "their own."},
            {{npmItem},
             "Caches and build products come back on their own (the next build or install takes longer). Quit running "
             "builds first."},
        };
        for (const Case& c : messages) {
            f.select(c.selection);
            request = f.request();
            QVERIFY(request);
            QCOMPARE(request->message(), c.message);
        }
        f.select({f.worktrees / "4/locked", f.home / "gone"});
        QVERIFY2(!f.request(), "nothing selected may go");
    }

    void theLastMomentCheckRefusesWhatChanged() {
        Fixture f;
        QVERIFY(f.load());
        const DeveloperJunkSection* vscode = f.section("ai-cache-vscode");
        QVERIFY(vscode && !vscode->items.empty());
        // Copied into a path of its own, so it does not depend on the section list later.
        const fs::path vscodeItem = vscode->items.front().url;
        f.select({f.manifest("alpha"), vscodeItem, f.worktrees / "1/clean", f.worktrees / "2/dirty"});
        // Started after the load, before the request: the check holds to it.
        f.setRunning({vscodeID});
        std::optional<TrashRequest> request = f.request();
        QVERIFY(request);
        // The app is closed again before the check. The refusal below shows that the request
        // remembers what was running when it was built and does not only ask anew.
        f.setRunning({});
        QCOMPARE(Fixture::veto(*request, vscodeItem), std::optional<std::string>("Visual Studio Code is open"));
        // A path that was not in the listing is refused even when it lies in the home: the check
        // admits known items instead of barring known bad ones.
        QCOMPARE(Fixture::veto(*request, f.home / "Documents/report.txt"),
                 std::optional<std::string>("not a known developer cache"));

        const fs::path blob = f.ollama / ("blobs/sha256-" + hex64('b'));
        // Alpha's manifest is still on disk at this point and counts as a user of the blob,
        // although it is part of the same request.
        QCOMPARE(Fixture::veto(*request, blob), std::optional<std::string>("still used by another model"));
        fs::remove(f.manifest("alpha")); // the manifest went first
        QVERIFY(!Fixture::veto(*request, blob));
        f.writeManifest("gamma", {'c', 'b'}); // another model took it up since
        // Gamma has config c and layer b, so blob b is in use again. The answers go from refused
        // to allowed to refused on one request, which shows that the manifests are read at each
        // check and not remembered.
        QCOMPARE(Fixture::veto(*request, blob), std::optional<std::string>("still used by another model"));

        QVERIFY(!Fixture::veto(*request, f.worktrees / "1/clean"));
        // An untracked file is enough to count as uncommitted work. The confirmation called this
        // worktree clean, so the user has not agreed to lose it.
        test::writeFile(f.worktrees / "1/clean/notes.txt", "work in progress\n");
        QCOMPARE(Fixture::veto(*request, f.worktrees / "1/clean"), std::optional<std::string>("1 uncommitted change"));
        // Raises the changes here from 2 to 3. It is not refused, unlike the clean one, because
        // the user was already told that this folder holds uncommitted work.
        test::writeFile(f.worktrees / "2/dirty/more.txt", "more\n");
        QVERIFY2(!Fixture::veto(*request, f.worktrees / "2/dirty"),
                 "the confirmation named its changes: they go with the folder");
    }

    void aSweepThroughTheTrashRoadTakesNoUncommittedWorkNorASwappedFolder() {
        Fixture f;
        QVERIFY(f.load());
        const fs::path clean = f.worktrees / "1/clean";
        const fs::path content = f.npm / "content-v2";
        const fs::path index = f.npm / "index-v5";
        f.select({clean, content, index});
        // Only shows that this selection can be swept; the answer is dropped, and sweep() below
        // makes its own request.
        QVERIFY(f.request());
        // Between the listing and the move: uncommitted work, and a folder swapped for a link.
        test::writeFile(clean / "draft.txt", "unsaved thoughts\n");
        fs::rename(index, f.scratch / "index-v5");
        // The path in the listing still exists but is now a link to the folder's new place.
        // Following it would move something the user was not shown.
        fs::create_directory_symlink(f.scratch / "index-v5", index);
        f.junk->sweep();
        // sweep() only prepares: the request arrives later as a pending one, and nothing moves
        // until it is confirmed.
        QTRY_VERIFY_WITH_TIMEOUT(f.app->hasPendingTrash(), 10'000);
        // Still 3, because the title goes by the loaded listing. The two changed items are turned
        // down one at a time during the move.
        QCOMPARE(f.app->pendingTrashTitle(), QStringLiteral("Sweep 3 developer items to the Trash?"));
        f.app->confirmPendingTrash();
        QTRY_VERIFY_WITH_TIMEOUT(!f.app->isTrashBusy(), 20'000);

        QVERIFY2(fs::exists(clean / "draft.txt") && fs::exists(clean / "README"), "the worktree stays whole");
        QVERIFY(!fs::exists(content));
        // is_symlink() looks at the link itself without following it, so the two conditions check
        // the link and its target separately.
        QVERIFY2(fs::is_symlink(index) && fs::exists(f.scratch / "index-v5"), "neither the link nor its target moved");
        QVERIFY(f.app->lastOutcome());
        const QStringList failures = f.app->lastOutcome()->failures;
        // The worktree and the link failed and one folder moved, which accounts for the three
        // items in the title. A refused item does not stop the others.
        QCOMPARE(failures.size(), 2);
        QVERIFY2(failures.join('\n').contains("1 uncommitted change"), qPrintable(failures.join('\n')));
        QCOMPARE(f.app->lastOutcome()->movedCount, 1);
        QVERIFY(!f.log.records.empty());
        QVERIFY2(f.log.records.back().source == CleanupSource::developerJunk, "recorded as Developer Junk");
        // The test starts no load here; the model measures again by itself once the move is over,
        // so there is only its end to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(!f.junk->loading(), 30'000);
        QVERIFY2(!f.item(content), "the completion measured again");
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    // Set before the tests run, since each Fixture reads it while its members are being built.
    // `home` is declared first in main() and so outlives the application and the test object.
    testHome = &home;
    QGuiApplication application(argc, argv);
    DeveloperJunkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeveloperJunk.moc"

/*
 * Runs DiskScanner over real trees built in the scratch folder and compares the node tree, the
 * totals in ScanResult and the counters in ScanProgress. The scanner reaches the disk through
 * FileSystemCalls, a set of replaceable functions, so a test can wrap one of them to fake a mount,
 * refuse a folder, change the tree in mid-scan or count calls. Most scans go through scanWith,
 * which by default makes allocated bytes equal the logical size. Wrappers may run on several
 * worker threads at once, so the state they change is atomic where concurrent calls can touch it.
 */
#include "scan/DiskScanner.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "sys/FileStat.h"
#include "DeepChain.h"
#include "TestHome.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace dustmere;
namespace fs = std::filesystem;
using Ptr = FileNode::Ptr;

namespace {

fs::path scratch() { return test::currentTestHome().scratch(); }

void writeSized(const fs::path& path, size_t bytes) { test::writeFile(path, std::string(bytes, 'x')); }

// The real calls, but with allocated bytes equal to the logical size, so that
// the figures are exact whatever the file system allocates.
FileSystemCalls exactSizes(FileSystemCalls calls = FileSystemCalls::real()) {
    // Folders keep their real allocation, and an empty result from a failed status call passes
    // through unchanged, so the scanner still sees the failure.
    auto exact = [](std::optional<FileStat> stat) {
        if (stat && !stat->isDirectory) {
            stat->allocated = stat->size;
        }
        return stat;
    };
    // The init capture copies the current function before the assignment replaces it. Calling
    // calls.statAt from inside the lambda by reference would make the wrapper call itself without
    // end.
    calls.statAt = [inner = calls.statAt, exact](int fd, const char* name) { return exact(inner(fd, name)); };
    calls.lstat = [inner = calls.lstat, exact](const std::string& path) { return exact(inner(path)); };
    return calls;
}

ScanResult scanWith(const fs::path& root, ScanOptions options = ScanOptions(), FileSystemCalls calls = exactSizes(),
                    ScanProgress* progress = nullptr) {
    // Stands in when the caller has no interest in the counters, because scan always takes a
    // progress object. It lives until scan has returned.
    ScanProgress own;
    return DiskScanner(std::move(options), std::move(calls)).scan(root.string(), progress ? *progress : own);
}

// The node at a "/"-separated path below `node`.
Ptr at(Ptr node, std::string_view relative) {
    const std::string path = "/" + std::string(relative);
    for (std::string_view name : pathComponents(path)) {
        // Checked before each step, so a path that breaks off early gives null instead of a crash.
        // Tests rely on this to assert that a node is absent.
        if (!node) {
            return nullptr;
        }
        node = node->child(name);
    }
    return node;
}

// A set makes the comparison independent of the order of the children, but it would also hide two
// children of the same name.
std::set<std::string> childNames(const Ptr& node) {
    std::set<std::string> names;
    for (const Ptr& child : node->children()) {
        names.emplace(child->name());
    }
    return names;
}

} // namespace

TEST(DiskScanner, CountsAHardLinkedFileOnce) {
    fs::path root = scratch() / "links";
    writeSized(root / "a", 1 << 20);
    fs::create_hard_link(root / "a", root / "b");
    fs::create_symlink("a", root / "c");

    ScanResult once = scanWith(root);
    Ptr a = once.root->child("a");
    Ptr b = once.root->child("b");
    ASSERT_TRUE(a && b);
    // Which of the two names is met first is not fixed, so the test checks the sum and that
    // exactly one node is marked as the duplicate. The marked one must hold 0 bytes.
    EXPECT_EQ(a->size() + b->size(), 1 << 20);
    EXPECT_NE(a->isDuplicateHardLink(), b->isDuplicateHardLink());
    EXPECT_EQ((a->isDuplicateHardLink() ? a : b)->size(), 0);
    EXPECT_EQ(once.duplicateHardLinks, 1);
    EXPECT_TRUE(once.root->child("c")->isSymlink());
    EXPECT_FALSE(once.root->child("c")->isDuplicateHardLink());
    EXPECT_EQ(once.root->size(), (1 << 20) + 1); // the link's own byte: its target "a"

    // With the option off, both names carry the full size: 2 * 1048576 + 1 = 2097153 bytes, and
    // nothing is marked as a duplicate.
    ScanOptions everyLink;
    everyLink.countHardLinksOnce = false;
    ScanResult twice = scanWith(root, everyLink);
    EXPECT_EQ(twice.root->size(), 2 * (1 << 20) + 1);
    EXPECT_EQ(twice.duplicateHardLinks, 0);
}

TEST(DiskScanner, CountsAHardLinkOnceAcrossConcurrentTasks) {
    fs::path root = scratch() / "spread";
    writeSized(root / "original", 100000);
    for (int i = 0; i < 40; ++i) {
        fs::path folder = root / fmt::format("d{}", i) / "inner";
        fs::create_directories(folder);
        fs::create_hard_link(root / "original", folder / "link");
        writeSized(folder / "own", 10);
    }
    // The same figures must come out with one task and with sixteen, although the links are spread
    // over folders that may be listed at the same time. Files: 1 original + 40 links + 40 own =
    // 81. Folders: the root + 40 outer + 40 inner = 81. Bytes: 100000 + 400, so a duplicate link
    // still counts as a file but adds no bytes.
    for (int concurrency : {1, 16}) {
        ScanProgress progress;
        ScanResult result = scanWith(root, ScanOptions(concurrency), exactSizes(), &progress);
        EXPECT_EQ(result.root->size(), 100000 + 40 * 10) << concurrency;
        EXPECT_EQ(result.duplicateHardLinks, 40) << concurrency;
        EXPECT_EQ(result.root->fileCount(), 81) << concurrency;
        EXPECT_EQ(progress.snapshot().filesScanned, 81) << concurrency;
        EXPECT_EQ(progress.snapshot().directoriesScanned, 81) << concurrency;
        EXPECT_EQ(progress.snapshot().bytesScanned, 100000 + 40 * 10) << concurrency;
    }
}

TEST(DiskScanner, FoldsSmallFilesAtTheThresholds) {
    fs::path root = scratch() / "fold";
    for (int i = 0; i < 32; ++i) {
        writeSized(root / "many" / fmt::format("f{}", i), 1000);
    }
    // Sits exactly on the size limit and must stay a node of its own; the limit is exclusive.
    writeSized(root / "many" / "exact", 65536);
    fs::create_directories(root / "many" / "sub");
    fs::create_symlink("exact", root / "many" / "link");
    // One file fewer than in "many", which is too few to fold, so all 31 nodes must remain.
    for (int i = 0; i < 31; ++i) {
        writeSized(root / "few" / fmt::format("f{}", i), 1000);
    }
    ScanOptions options;
    options.smallFileFolding = SmallFileFolding::volume();
    ScanProgress progress;
    ScanResult result = scanWith(root, options, exactSizes(), &progress);

    Ptr many = result.root->child("many");
    EXPECT_EQ(childNames(many), (std::set<std::string>{"32 small files", "exact", "sub", "link"}));
    Ptr aggregate = many->child("32 small files");
    EXPECT_TRUE(aggregate->isAggregate());
    EXPECT_EQ(aggregate->fileCount(), 32);
    EXPECT_EQ(aggregate->size(), 32000);
    EXPECT_EQ(many->child("exact")->size(), 65536);
    EXPECT_EQ(result.root->child("few")->children().size(), 31u);
    // That is 65 entries: the link counts as a file, the folder "sub" does not.
    EXPECT_EQ(progress.snapshot().filesScanned, 32 + 1 + 1 + 31) << "files are counted before folding";
}

TEST(DiskScanner, FoldingWhileScanningGivesTheTreeThatFoldingAfterwardsGives) {
    // Small files are folded before their nodes are made; the result must be
    // the tree of an unfolded scan whose folders are folded afterwards.
    fs::path root = scratch() / "mixed";
    for (int f = 0; f < 4; ++f) {
        const fs::path folder = root / fmt::format("d{}", f);
        // The folders get 3, 5, 7 and 9 small files, and sizes that cycle through 0, 100 and 200.
        // The repeated sizes make the order among equals matter when the two trees are compared.
        for (int i = 0; i < 3 + 2 * f; ++i) {
            writeSized(folder / fmt::format("small{}", i), 100 * (i % 3));
        }
        writeSized(folder / "large", 5000 + f);
        fs::create_symlink("large", folder / "link");
        writeSized(folder / "inner" / "tiny", 10);
        // Three files of equal size, two of them differing just in case, so the order of the
        // children cannot come from size alone.
        writeSized(folder / "inner" / "TINY", 10);
        writeSized(folder / "inner" / "other", 10);
    }
    fs::create_hard_link(root / "d3/large", root / "d3/large-again");
    // Files below 1000 bytes fold once a folder has at least three of them. The "large" files
    // start at 5000 bytes and stay separate.
    const SmallFileFolding rule(1000, 3);
    ScanOptions folding;
    folding.smallFileFolding = rule;
    ScanResult folded = scanWith(root, folding);
    ScanResult plain = scanWith(root);

    struct Seen {
        std::string name;
        int64_t size;
        int64_t files;
        bool aggregate;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [](const std::vector<Ptr>& nodes) {
        std::vector<Seen> out;
        for (const Ptr& node : nodes) {
            out.push_back({std::string(node->name()), node->size(), node->fileCount(), node->isAggregate()});
        }
        return out;
    };
    // Walks both trees in step, using a list of folder pairs instead of recursion. Each pair holds
    // the same folder from the unfolded and the folded scan.
    std::vector<std::pair<Ptr, Ptr>> work{{plain.root, folded.root}};
    int folders = 0;
    while (!work.empty()) {
        auto [unfolded, actual] = work.back();
        work.pop_back();
        ++folders;
        std::vector<Ptr> files;
        std::vector<Ptr> expected;
        for (FileNode::Ref child : unfolded->children()) {
            (child->isDirectory() ? expected : files).push_back(child);
        }
        // Folders are kept out of the folding and join again afterwards. The sort then has to run
        // over the combined list, because the comparison below is sensitive to order.
        rule.fold(files);
        expected.insert(expected.end(), files.begin(), files.end());
        FileNode::sortBySize(expected);
        const std::vector<Ptr> got(actual->children().begin(), actual->children().end());
        // An assertion that ends the test, since the next loop looks up each subfolder by name in
        // the folded tree and would queue a null node if the children differed.
        ASSERT_EQ(seen(got), seen(expected)) << actual->url();
        for (FileNode::Ref child : unfolded->children()) {
            if (child->isDirectory()) {
                work.emplace_back(child, actual->child(child->name()));
            }
        }
    }
    // The root, four "d" folders and their four "inner" folders. Without this count, a walk that
    // stopped early could pass.
    EXPECT_EQ(folders, 9);
    EXPECT_EQ(folded.root->size(), plain.root->size());
    EXPECT_EQ(folded.root->fileCount(), plain.root->fileCount());
}

TEST(DiskScanner, SkipsAndCountsExcludedNamesAndFlagsTheirFolders) {
    fs::path root = scratch() / "project";
    writeSized(root / "app/node_modules/x.js", 100);
    writeSized(root / "app/src/main.js", 10);
    writeSized(root / "lib/deep/node_modules", 100); // a file of that name
    writeSized(root / "node_modules/y.js", 100);
    ScanOptions options;
    options.exclusions = ExclusionMatcher({"node_modules"}, {});
    ScanProgress progress;
    ScanResult result = scanWith(root, options, exactSizes(), &progress);

    // The three are app/node_modules, lib/deep/node_modules and the top node_modules. An excluded
    // folder counts once, whatever it holds, and the rule applies to a plain file of that name
    // too.
    EXPECT_EQ(result.excludedCount, 3);
    EXPECT_EQ(result.root->size(), 10);
    EXPECT_EQ(progress.snapshot().filesScanned, 1) << "nothing inside an excluded folder is counted";
    EXPECT_TRUE(result.root->hasExcludedItems());
    EXPECT_TRUE(at(result.root, "app")->hasExcludedItems());
    EXPECT_FALSE(at(result.root, "app/src")->containsExcludedItems());
    // The two flags differ in reach: hasExcludedItems speaks of a folder's direct entries,
    // containsExcludedItems also of those further down. For "lib" the excluded file lies one level
    // lower, in "deep", so just the second is set.
    EXPECT_FALSE(at(result.root, "lib")->hasExcludedItems());
    EXPECT_TRUE(at(result.root, "lib")->containsExcludedItems());
    EXPECT_TRUE(at(result.root, "lib/deep")->hasExcludedItems());
    EXPECT_TRUE(result.root->containsExcludedItems());
    EXPECT_FALSE(at(result.root, "app/node_modules"));
}

TEST(DiskScanner, AFolderRuleSkipsItsFolderButNotAScanOfIt) {
    fs::path root = scratch() / "project";
    writeSized(root / "app/src/main.js", 10);
    writeSized(root / "app/readme", 5);
    ScanOptions options;
    options.exclusions = ExclusionMatcher({}, {(root / "app/src").string()});

    ScanResult around = scanWith(root, options);
    EXPECT_EQ(around.excludedCount, 1);
    EXPECT_EQ(around.root->size(), 5);
    EXPECT_TRUE(at(around.root, "app")->hasExcludedItems());

    // The rule is not applied to the root of a scan. Otherwise a folder the user has excluded
    // could not be scanned even when asked for by name.
    ScanResult inside = scanWith(root / "app/src", options);
    EXPECT_EQ(inside.excludedCount, 0);
    EXPECT_EQ(inside.root->size(), 10);
}

TEST(DiskScanner, ResolvesALinkedRootAndReportsADanglingOne) {
    fs::path target = scratch() / "real";
    writeSized(target / "file", 300);
    fs::create_directory_symlink(target, scratch() / "shortcut");
    fs::create_symlink(scratch() / "nowhere", scratch() / "dangling");
    fs::create_symlink(scratch() / "dangling", scratch() / "chain");

    // The tree takes the name and path of the target, not those of the link, so the paths of its
    // nodes do not run through "shortcut".
    ScanResult linked = scanWith(scratch() / "shortcut");
    EXPECT_EQ(linked.root->name(), "real");
    EXPECT_EQ(linked.root->url(), target.string());
    EXPECT_EQ(linked.root->size(), 300);

    // A root link that leads nowhere becomes a single link node under its own path. Its size is
    // the length of the target text stored in it; "chain" therefore measures its own text, not
    // that of "dangling".
    for (const char* name : {"dangling", "chain"}) {
        ScanProgress progress;
        ScanResult result = scanWith(scratch() / name, ScanOptions(), exactSizes(), &progress);
        EXPECT_FALSE(result.root->isDirectory()) << name;
        EXPECT_TRUE(result.root->isSymlink()) << name;
        EXPECT_EQ(result.root->size(), int64_t(fs::read_symlink(scratch() / name).string().size())) << name;
        EXPECT_EQ(result.root->url(), (scratch() / name).string()) << name;
        EXPECT_EQ(progress.snapshot().filesScanned, 1) << name;
    }
}

TEST(DiskScanner, AMissingRootThrowsAndLeavesTheProgressUntouched) {
    ScanProgress progress;
    const std::string missing = (scratch() / "missing/./x").string();
    try {
        DiskScanner().scan(missing, progress);
        FAIL() << "a missing root must throw";
    } catch (const fs::filesystem_error& error) {
        // The error carries the normalized path, without the "." step of the request.
        EXPECT_EQ(error.path1().string(), normalizePath(missing));
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    // The root has to be checked before any counter or the current path is set, or a failed scan
    // would look like one that had begun.
    EXPECT_EQ(progress.snapshot(), ScanProgress::Snapshot{});
}

TEST(DiskScanner, ARootPathThroughAFileSaysSo) {
    writeSized(scratch() / "notes.txt", 10);
    ScanProgress progress;
    const std::string throughFile = (scratch() / "notes.txt/sub").string();
    try {
        DiskScanner().scan(throughFile, progress);
        FAIL() << "a root through a file must throw";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.path1().string(), throughFile);
        // Kept apart from a missing path: "notes.txt" exists but cannot hold "sub", so the caller
        // can show the real reason.
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
        EXPECT_NE(std::string(error.what()).find("Not a directory"), std::string::npos) << error.what();
    }
    EXPECT_EQ(progress.snapshot(), ScanProgress::Snapshot{});
}

TEST(DiskScanner, ARootFileIsOneFileNode) {
    writeSized(scratch() / "single.bin", 4321);
    ScanProgress progress;
    ScanResult result = scanWith(scratch() / "single.bin", ScanOptions(), exactSizes(), &progress);
    EXPECT_FALSE(result.root->isDirectory());
    EXPECT_EQ(result.root->size(), 4321);
    EXPECT_EQ(result.root->fileCount(), 1);
    ASSERT_TRUE(result.root->rootURL());
    EXPECT_EQ(*result.root->rootURL(), (scratch() / "single.bin").string());
    EXPECT_EQ(progress.snapshot().filesScanned, 1);
    // A file as the root opens no folder, yet the file count and current path are still filled in.
    EXPECT_EQ(progress.snapshot().directoriesScanned, 0);
    EXPECT_EQ(progress.snapshot().currentPath, (scratch() / "single.bin").string());
}

TEST(DiskScanner, CountsUnreadableFoldersAndKeepsTwoHundredOfThem) {
    fs::path root = scratch() / "tree";
    writeSized(root / "ok/file", 50);
    std::set<std::string> lockedPaths;
    for (int i = 0; i < 250; ++i) {
        writeSized(root / fmt::format("locked{}", i) / "secret", 1000);
        lockedPaths.insert((root / fmt::format("locked{}", i)).string());
    }
    std::atomic<int> opensByPath{0};
    FileSystemCalls calls = exactSizes();
    // Fails by returning a negative errno value, the way the real call reports errors here. The
    // count covers opens that start from AT_FDCWD instead of from the descriptor of an open
    // folder.
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        if (fd == AT_FDCWD) {
            ++opensByPath;
        }
        return lastPathComponent(path).starts_with("locked") ? -EACCES : inner(fd, path);
    };
    ScanProgress progress;
    ScanResult result = scanWith(root, ScanOptions(), calls, &progress);

    EXPECT_EQ(result.errorCount, 250);
    // The count goes on to 250 while the list of paths stops at 200. Which 200 are kept depends on
    // the order in which tasks finish, so the test asks for distinct members of the locked set and
    // not for particular ones.
    ASSERT_EQ(result.errorPaths.size(), 200u);
    std::set<std::string> kept(result.errorPaths.begin(), result.errorPaths.end());
    EXPECT_EQ(kept.size(), 200u);
    EXPECT_TRUE(std::includes(lockedPaths.begin(), lockedPaths.end(), kept.begin(), kept.end()));
    Ptr locked = result.root->child("locked7");
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->hadError());
    EXPECT_EQ(locked->size(), 0);
    EXPECT_TRUE(locked->children().empty());
    EXPECT_FALSE(result.root->hadError()) << "only the folder that failed carries the mark";
    EXPECT_EQ(result.root->size(), 50);
    EXPECT_EQ(progress.snapshot().errorCount, 250);
    // The root and "ok"; a folder that could not be opened is an error and is not counted as
    // scanned.
    EXPECT_EQ(progress.snapshot().directoriesScanned, 2);
    // The single open by path is that of the root. A second one would mean that a refused folder
    // was tried again by its full path.
    EXPECT_EQ(opensByPath.load(), 1) << "a refused folder is not tried another way";
}

TEST(DiskScanner, AnUnreadableRootCannotBeMeasuredWhileAnEmptyOneMeasuresZero) {
    fs::create_directories(scratch() / "empty");
    ScanProgress progress;
    ScanResult empty = scanWith(scratch() / "empty", ScanOptions(), exactSizes(), &progress);
    EXPECT_EQ(empty.root->size(), 0);
    EXPECT_TRUE(empty.root->children().empty());
    EXPECT_EQ(progress.snapshot().directoriesScanned, 1);
    EXPECT_EQ(DiskScanner().totalSize((scratch() / "empty").string()), 0);

    FileSystemCalls refusing = FileSystemCalls::real();
    refusing.openDirectory = [](int, const char*) { return -EACCES; };
    ScanResult unreadable = scanWith(scratch() / "empty", ScanOptions(), refusing);
    EXPECT_TRUE(unreadable.root->hadError());
    EXPECT_EQ(unreadable.errorCount, 1);
    // An unreadable folder gives no size instead of 0, so a caller can tell "empty" from "not
    // measured". The scan above still returns a result, with the error marked on its root.
    EXPECT_EQ(DiskScanner(ScanOptions(), refusing).totalSize((scratch() / "empty").string()), std::nullopt);
    EXPECT_EQ(DiskScanner().totalSize((scratch() / "missing").string()), std::nullopt);

    std::stop_source stop;
    stop.request_stop();
    // With a stop already requested, totalSize returns no value, whereas scan reports cancellation
    // by throwing CancellationError.
    EXPECT_EQ(DiskScanner().totalSize((scratch() / "empty").string(), stop.get_token()), std::nullopt);
}

TEST(DiskScanner, KeepsANameThatIsNotUtf8Exactly) {
    // The bytes 0xe9 and 0xff do not form valid UTF-8 here. Linux treats names as bytes, so
    // replacing or re-encoding them would give a path that no longer finds the file.
    const std::string name("r\xe9sum\xe9-\xff.txt", 11);
    writeSized(scratch() / "odd" / name, 77);
    ScanResult result = scanWith(scratch() / "odd");
    ASSERT_EQ(result.root->children().size(), 1u);
    Ptr node = result.root->children().front();
    EXPECT_EQ(node->name(), name);
    EXPECT_EQ(node->size(), 77);
    EXPECT_TRUE(FileStat::lstat(node->url())) << "the node's path reaches the file again";
}

TEST(DiskScanner, CancellationEndsTheScanWithNoTaskLeftRunning) {
    fs::path root = scratch() / "large";
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            fs::path folder = root / fmt::format("a{}", i) / fmt::format("b{}", j);
            fs::create_directories(folder);
            // Below the root lie 40 + 1600 folders and 4800 empty files, 6440 entries in all,
            // enough for the stop to arrive while plenty of work remains.
            for (int k = 0; k < 3; ++k) {
                ::close(::open((folder / fmt::format("f{}", k)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
        }
    }
    std::stop_source stop;
    // Counts wrapped calls that have been entered but not left. The wrappers refer to locals of
    // this test, so a task that outlived scan would use them after they are gone.
    std::atomic<int> inFlight{0};
    std::atomic<int> statCalls{0};
    FileSystemCalls calls = FileSystemCalls::real();
    calls.statAt = [&, inner = calls.statAt](int fd, const char* name) {
        ++inFlight;
        // The atomic increment gives each call its own number, so exactly one call requests the
        // stop, even with sixteen tasks.
        if (++statCalls == 500) {
            stop.request_stop();
        }
        auto stat = inner(fd, name);
        --inFlight;
        return stat;
    };
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        ++inFlight;
        int result = inner(fd, path);
        --inFlight;
        return result;
    };
    ScanProgress progress;
    EXPECT_THROW(DiskScanner(ScanOptions(16), calls).scan(root.string(), progress, stop.get_token()), CancellationError);
    EXPECT_EQ(inFlight.load(), 0);
    const int callsAtReturn = statCalls.load();
    const ScanProgress::Snapshot atReturn = progress.snapshot();
    // Gives a task left behind time to show itself: it would raise the call count or change the
    // progress during the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(statCalls.load(), callsAtReturn) << "no task may keep walking after the scan returned";
    EXPECT_EQ(progress.snapshot(), atReturn);
    // 6400 is below the 6440 entries of the tree, so a walk that ignored the stop and asked for
    // the status of each entry would exceed it.
    EXPECT_LT(callsAtReturn, 1600 * 4);
    EXPECT_GT(atReturn.filesScanned, 0) << "the partial counts stay";
}

TEST(DiskScanner, WalksATreeDeeperThanAThousandLevelsWithFewDescriptors) {
    constexpr int depth = 1100;
    fs::path root = scratch() / "deep";
    test::makeDeepChain(root, depth);
    // The iteration itself holds a descriptor on the folder it lists. It is included in both
    // readings and cancels out in the difference.
    auto openDescriptors = [] {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            ++count;
        }
        return count;
    };
    const int before = openDescriptors();
    for (bool bulk : {true, false}) {
        std::atomic<int> atBottom{-1};
        FileSystemCalls calls = exactSizes();
        calls.statAt = [&, inner = calls.statAt](int fd, const char* name) {
            // The file at the end of the chain is the deepest point of the walk, where the most
            // folders are likely to be held open. If it is never reached, atBottom stays -1 and
            // the check for at least 0 fails.
            if (std::string_view(name) == "bottom") {
                atBottom = openDescriptors();
            }
            return inner(fd, name);
        };
        ScanOptions options;
        options.useBulkAttributes = bulk;
        ScanResult result = scanWith(root, options, calls);
        EXPECT_EQ(result.errorCount, 0) << bulk;
        EXPECT_EQ(result.root->fileCount(), 1) << bulk;
        // 1100 folders in the chain, plus the root and the file "bottom", make 1102 nodes.
        EXPECT_EQ(result.root->nodeCount(), depth + 2) << bulk;
        Ptr node = result.root;
        for (int i = 0; i < depth; ++i) {
            node = node->child("d");
            ASSERT_TRUE(node) << "level " << i;
        }
        EXPECT_TRUE(node->child("bottom"));
        EXPECT_GE(atBottom.load(), 0);
        // The allowance is 1100 / 4 + 32 = 307 descriptors, far below the 1100 that one open
        // folder per level would take.
        EXPECT_LT(atBottom.load() - before, depth / 4 + 32) << "every fourth level keeps its folder open, no more";
    }
}

TEST(DiskScanner, DoesNotCrossAMountPoint) {
    fs::path root = scratch() / "mounts";
    for (const char* name : {"mnt", "bind", "ext", "plain"}) {
        writeSized(root / name / "file", 10);
    }
    // A real mount cannot be made here: the status call stands in for one.
    FileSystemCalls calls = exactSizes();
    calls.statAt = [inner = calls.statAt](int fd, const char* name) {
        std::optional<FileStat> stat = inner(fd, name);
        std::string_view entry(name);
        if (stat && entry == "mnt") { // a mount of the same file system (a bind mount)
            stat->isMountRoot = true;
            stat->mountId = stat->mountId.value_or(0) + 1000;
        } else if (stat && entry == "bind") { // a kernel that only reports mount ids
            stat->isMountRoot = false;
            stat->mountId = stat->mountId.value_or(0) + 2000;
        } else if (stat && entry == "ext") { // another file system
            stat->isMountRoot = true;
            stat->device = 4242;
            stat->mountId = stat->mountId.value_or(0) + 3000;
        }
        return stat;
    };
    // Folders on another mount are left out silently: they are neither errors nor exclusions and
    // have no node.
    ScanResult contained = scanWith(root, ScanOptions(), calls);
    EXPECT_EQ(childNames(contained.root), (std::set<std::string>{"plain"}));
    EXPECT_EQ(contained.errorCount, 0);
    EXPECT_EQ(contained.excludedCount, 0);

    ScanOptions named;
    // Naming the device admits "ext" alone. "mnt" and "bind" keep the device of the root and
    // differ by mount, so a device number cannot let them in.
    named.additionalDevices = {4242};
    EXPECT_EQ(childNames(scanWith(root, named, calls).root), (std::set<std::string>{"plain", "ext"}));

    ScanOptions crossing;
    crossing.crossVolumes = true;
    ScanResult everything = scanWith(root, crossing, calls);
    EXPECT_EQ(childNames(everything.root), (std::set<std::string>{"mnt", "bind", "ext", "plain"}));
    EXPECT_EQ(everything.root->size(), 40);
}

TEST(DiskScanner, NeverWalksAFolderSwappedForALink) {
    fs::path root = scratch() / "tree";
    writeSized(root / "victim/inside", 10);
    writeSized(root / "keep/file", 20);
    writeSized(scratch() / "outside/big", 1 << 20);
    FileSystemCalls calls = exactSizes();
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        if (std::string_view(path) == "victim") {
            // Between the listing and the opening, the folder becomes a link.
            fs::rename(root / "victim", scratch() / "victim-moved");
            fs::create_directory_symlink(scratch() / "outside", root / "victim");
        }
        return inner(fd, path);
    };
    ScanResult result = scanWith(root, ScanOptions(), calls);
    // The opening must refuse the link, which makes the folder an error. Had it been followed, the
    // megabyte in "outside" would appear under "victim"; instead 20 bytes from "keep" are all that
    // counts.
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(result.errorPaths, (std::vector<std::string>{(root / "victim").string()}));
    Ptr victim = result.root->child("victim");
    ASSERT_TRUE(victim);
    EXPECT_TRUE(victim->hadError());
    EXPECT_EQ(victim->size(), 0);
    EXPECT_EQ(result.root->size(), 20);
}

TEST(DiskScanner, AFolderAboveOneBeingOpenedThatBecomesALinkIsNeverFollowed) {
    // b lies two levels below the root, so it is opened from the root's
    // descriptor by the path "a/b". Just before that, a becomes a link to a
    // folder outside, which holds a b of its own.
    fs::path root = scratch() / "tree";
    writeSized(root / "a/b/inside", 10);
    writeSized(root / "keep", 20);
    writeSized(scratch() / "elsewhere/b/secret", 1 << 20);
    FileSystemCalls calls = exactSizes();
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        // The final component "b" is a real folder on both sides of the swap, so refusing a link
        // just at the end of the path would not be enough; "a" has to be refused as well. The
        // is_symlink check keeps the swap from running twice. The link text is relative to the
        // folder holding it, so it leads to scratch/elsewhere.
        if (std::string_view(path) == "a/b" && !fs::is_symlink(root / "a")) {
            fs::rename(root / "a", scratch() / "a-moved");
            fs::create_directory_symlink("../elsewhere", root / "a");
        }
        return inner(fd, path);
    };
    ScanResult result = scanWith(root, ScanOptions(), calls);
    EXPECT_FALSE(at(result.root, "a/b/secret")) << "listed through the link";
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(result.errorPaths, (std::vector<std::string>{(root / "a/b").string()}));
    // The node exists because "b" was listed before the swap. It stays in the tree with the error
    // mark and without children from outside.
    ASSERT_TRUE(at(result.root, "a/b"));
    EXPECT_TRUE(at(result.root, "a/b")->hadError());
    EXPECT_EQ(result.root->size(), 20);
}

TEST(DiskScanner, AScanOfTheTopFolderSkipsTheKernelsRuntimeTrees) {
    fs::path fakeTop = scratch() / "top";
    for (const char* path : {"proc/1/status", "sys/kernel/x", "dev/null-ish", "run/lock/y", ".vol/z",
                             "System/Volumes/Data/w", "usr/lib/libc.so", ".resolved/v"}) {
        writeSized(fakeTop / path, 10);
    }
    // "/" is this fixture: the walk below it is real.
    FileSystemCalls calls = exactSizes();
    // Just the path "/" is redirected. Entries below it are reached from the opened folder's
    // descriptor, so they need no translation.
    calls.lstat = [&, inner = calls.lstat](const std::string& path) { return inner(path == "/" ? fakeTop.string() : path); };
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        return inner(fd, fd == AT_FDCWD && std::string_view(path) == "/" ? fakeTop.c_str() : path);
    };
    ScanResult result = scanWith("/", ScanOptions::forVolume("/"), calls);
    // "System" stays but is empty, as its "Volumes" is skipped. ".resolved" shows that a leading
    // dot is no reason to skip. The 20 bytes are libc.so and .resolved/v, and the skipped trees do
    // not count as exclusions.
    EXPECT_EQ(childNames(result.root), (std::set<std::string>{"usr", "System", ".resolved"}));
    EXPECT_TRUE(at(result.root, "System")->children().empty());
    EXPECT_EQ(result.root->name(), "/");
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_EQ(result.excludedCount, 0);
    EXPECT_EQ(result.root->size(), 20);
}

TEST(DiskScanner, RecordsLiveSizesPerFolderUpToTwoLevels) {
    fs::path root = scratch() / "live";
    writeSized(root / "f", 100);
    writeSized(root / "A/f", 200);
    writeSized(root / "A/B/f", 300);
    writeSized(root / "A/B/C/f", 400);
    fs::create_directories(root / "E");
    ScanOptions options;
    options.recordLiveSizes = true;
    ScanProgress progress;
    scanWith(root, options, exactSizes(), &progress);
    ScanProgress::LiveSizes live = progress.liveSizes();
    // Keys are paths relative to the root, with "" for files directly in it. Each key holds what
    // its folder's own files take, and deeper folders are added to their ancestor at the second
    // level: A/B has 300 + 400 from A/B/C = 700, while A stays at 200.
    EXPECT_EQ(live.sizes, (std::map<std::string, int64_t, std::less<>>{{"", 100}, {"A", 200}, {"A/B", 700}}));
    // Four folders hold files, which matches four updates. The empty "E" adds neither a key nor an
    // update.
    EXPECT_EQ(live.version, 4);

    ScanProgress quiet;
    scanWith(root, ScanOptions(), exactSizes(), &quiet);
    EXPECT_TRUE(quiet.liveSizes().sizes.empty());
}

TEST(DiskScanner, ThePlainListingGivesTheSameTreeAndServesWhenTheBulkOneBreaksOff) {
    fs::path root = scratch() / "same";
    writeSized(root / "a/one", 1000);
    writeSized(root / "a/b/two", 2000);
    writeSized(root / "flaky/three", 3000);
    writeSized(root / "flaky/sub/four", 4000);
    fs::create_hard_link(root / "a/one", root / "flaky/one-again");
    fs::create_symlink("one", root / "a/link");

    ScanResult bulk = scanWith(root);
    ScanOptions plainOptions;
    plainOptions.useBulkAttributes = false;
    ScanResult plain = scanWith(root, plainOptions);
    EXPECT_TRUE(bulk.usedBulkAttributes);
    EXPECT_FALSE(plain.usedBulkAttributes);
    // Both ways give 1000 + 2000 + 3000 + 4000 + 3 = 10003 bytes: the 3 is the link text "one",
    // and the second name of a/one adds nothing.
    EXPECT_EQ(plain.root->size(), bulk.root->size());
    EXPECT_EQ(plain.root->fileCount(), bulk.root->fileCount());
    EXPECT_EQ(plain.duplicateHardLinks, 1);
    EXPECT_EQ(plain.root->nodeCount(), bulk.root->nodeCount());

    // The bulk listing of one folder fails halfway: the plain one lists it again.
    std::atomic<int> flakyFd{-1};
    FileSystemCalls calls = exactSizes();
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        int opened = inner(fd, path);
        // Remembers the descriptor so that the read wrapper, which sees no path, can recognise the
        // folder. It is atomic because opening and reading may happen on different threads; the
        // initial -1 matches no open folder.
        if (std::string_view(path) == "flaky") {
            flakyFd = opened;
        }
        return opened;
    };
    calls.readEntries = [&, inner = calls.readEntries](int fd, std::byte* buffer, size_t size) -> long {
        return fd == flakyFd.load() ? -EIO : inner(fd, buffer, size);
    };
    ScanResult recovered = scanWith(root, ScanOptions(), calls);
    EXPECT_EQ(recovered.errorCount, 0);
    // Equal sizes show that the second listing neither lost entries nor added any twice, and the
    // failed first attempt leaves no error behind.
    EXPECT_EQ(recovered.root->size(), bulk.root->size());
    EXPECT_TRUE(at(recovered.root, "flaky/sub/four"));
}

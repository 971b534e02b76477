/*
 * Builds real trees in a scratch folder, measures them with the walker and compares the bytes with
 * what du reports for the same path. Most tests go through measureWith, which can pass in a pool,
 * wrapped system calls or a cancel callback. The wrappers alter a status answer, or the tree
 * itself, in the middle of a walk, which a fixture prepared on disk cannot do. Several cases run
 * once without a pool and once on one, because both ways have to give the same result. Expected
 * sizes are taken before the walk wherever the walk's hooks change the tree.
 */
#include "scan/FolderSizeWalker.h"

#include "scan/MeasurementPool.h"
#include "DiskUsage.h"
#include "DeepChain.h"
#include "TestHome.h"
#include "Unprivileged.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace dustmere;
namespace fs = std::filesystem;
using Kind = FolderSize::Kind;

namespace {

fs::path scratch() { return test::currentTestHome().scratch(); }

// Callers rely on the write to make missing parent folders: "sub/b.bin" is written with no "sub"
// made first. The content is real bytes, so the file takes up blocks that du can count.
void writeSized(const fs::path& path, size_t bytes) { test::writeFile(path, std::string(bytes, 'x')); }

// Creates the files relative to one open folder descriptor, so the kernel does not resolve the
// whole path again for each of up to 200,000 names. Empty files have no data blocks; what grows is
// the folder that lists them.
void makeEmptyFiles(const fs::path& folder, int count) {
    fs::create_directories(folder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < count; ++i) {
        ::close(::openat(fd, fmt::format("f{}", i).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    ::close(fd);
}

// The iteration holds a descriptor of its own on /proc/self/fd, and that one is counted too.
// Compare two results of this function rather than reading one as an exact number: the extra one
// cancels out in the difference.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Makes a new walker with default options for each call, so nothing carries over between
// measurements. A null pool means measuring without one, and the empty callback stands for a walk
// that nobody cancels.
FolderSize measureWith(const fs::path& path, MeasurementPool* pool = nullptr,
                       FileSystemCalls calls = FileSystemCalls::real(),
                       const FolderSizeWalker::IsCancelled& isCancelled = {}) {
    return FolderSizeWalker(FolderSizeWalker::Options(), pool, std::move(calls)).measure(path.string(), isCancelled);
}

// One row of the du comparison. make gets a root that does not exist yet, only its parent does, so
// a fixture is free to make root a folder, a link or a plain file.
struct Fixture {
    const char* name;
    std::function<void(const fs::path& root)> make;
    Kind kind = Kind::folder;
    // Runs after both measurements, and only where it is set: the 10,000-level chain is taken down
    // by its own helper.
    std::function<void(const fs::path& root)> tidy = {};
};

} // namespace

// Every bad input the walker meets in a home folder, each measured alone and
// on a pool, and each agreeing with du.
TEST(FolderSizeWalker, AgreesWithDuOnEveryFixture) {
    const fs::path home = test::currentTestHome().home();
    const std::vector<Fixture> fixtures{
        {"plain tree",
         [](const fs::path& root) {
             writeSized(root / "a.bin", 10'000);
             writeSized(root / "sub/b.bin", 70'000);
             writeSized(root / "sub/deeper/c.bin", 1);
             fs::create_directories(root / "empty");
         }},
        {"a link inside pointing at /", [](const fs::path& root) {
             // Following "up" would add the whole file system to the 5000-byte file; du counts
             // just the link.
             writeSized(root / "file", 5000);
             fs::create_directory_symlink("/", root / "up");
         }},
        {"a link inside pointing at the home", [&](const fs::path& root) {
             // "big" is written outside root, so its 300,000 bytes show up in the sum only if the
             // link is followed.
             writeSized(root / "file", 5000);
             writeSized(home / "big", 300'000);
             fs::create_directory_symlink(home, root / "home");
         }},
        {"the folder replaced by a link", [&](const fs::path& root) {
             // Here root itself is the link. The expected kind is link, and the bytes are those du
             // gives for the link, not the 300,000 behind it.
             writeSized(root.parent_path() / "elsewhere/big", 300'000);
             fs::create_directory_symlink(root.parent_path() / "elsewhere", root);
         }, Kind::link},
        {"a tree 10,000 levels deep", [](const fs::path& root) { test::makeDeepChain(root, 10'000); }, Kind::folder,
         test::removeDeepChain},
        {"a folder of 200,000 entries", [](const fs::path& root) {
             // The empty files add no data blocks, so the sum comes from the folders and the
             // single 9000-byte file. A listing that stopped before reaching that file would fall
             // short of du.
             makeEmptyFiles(root / "many", 200'000);
             writeSized(root / "many/with-bytes", 9000);
         }},
        {"names that are not valid UTF-8", [](const fs::path& root) {
             // A lone \xe9 lacks its continuation bytes, \xff and \xfe never occur in UTF-8, and
             // \x80 below is a continuation byte with no start. The bad names cover a folder to
             // descend into as well as files.
             writeSized(root / std::string("caf\xe9", 4) / std::string("\xff\xfe.bin", 6), 20'000);
             writeSized(root / std::string("\x80", 1), 3000);
         }},
        {"hard links", [](const fs::path& root) {
             // One file under three names, in two folders: its 50,000 bytes have to count once,
             // both within a folder and across folders.
             writeSized(root / "one/original", 50'000);
             fs::create_directories(root / "two");
             fs::create_hard_link(root / "one/original", root / "two/again");
             fs::create_hard_link(root / "one/original", root / "one/third");
         }},
        {"a plain file", [](const fs::path& root) { writeSized(root, 12'345); }, Kind::file},
    };
    // Shared by all fixtures, so the pool must also be usable again after each finished
    // measurement.
    MeasurementPool pool(4);
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // The row's index comes from its address within the vector, which works only while the
        // loop takes the rows by reference. Each fixture thus gets a folder of its own, such as
        // fixture-3/root.
        const fs::path root = scratch() / fmt::format("fixture-{}", &fixture - fixtures.data()) / "root";
        fs::create_directories(root.parent_path());
        fixture.make(root);
        // Taken once and compared with both measurements, so nothing may touch the tree until the
        // inner loop is done.
        const std::optional<int64_t> du = test::duBytes(root);
        ASSERT_TRUE(du);
        // The cast gives both list entries the same type; a bare nullptr next to &pool would leave
        // the loop's list without one to deduce.
        for (MeasurementPool* on : {static_cast<MeasurementPool*>(nullptr), &pool}) {
            SCOPED_TRACE(on ? "on a pool" : "alone");
            const FolderSize size = measureWith(root, on);
            EXPECT_EQ(size.kind, fixture.kind);
            EXPECT_EQ(size.bytes, *du);
            EXPECT_EQ(size.unreadable, 0);
            EXPECT_FALSE(size.isPartial());
        }
        if (fixture.tidy) {
            fixture.tidy(root);
        }
    }
}

// A path that is not there is an answer of its own kind, with zero bytes, and does not count as a
// partly read folder.
TEST(FolderSizeWalker, AMissingPathMeasuresNothing) {
    const FolderSize size = measureWith(scratch() / "nothing-here");
    EXPECT_EQ(size.kind, Kind::missing);
    EXPECT_EQ(size.bytes, 0);
    EXPECT_FALSE(size.isPartial());
}

TEST(FolderSizeWalker, CountsAFolderWithAFileAndALinkToALargeFileAsDuDoes) {
    const fs::path root = scratch() / "one-file";
    writeSized(root / "file", 4096);
    writeSized(scratch() / "large", 1 << 20);
    fs::create_symlink(scratch() / "large", root / "link");
    const FolderSize size = measureWith(root);
    EXPECT_EQ(size.bytes, *test::duBytes(root)) << "the file and the folder's own blocks, never the large file";
    // This bound holds without du's help: a 4096-byte file and its folder stay far below the 1 MiB
    // of the link's target.
    EXPECT_LT(size.bytes, 1 << 20);
}

TEST(FolderSizeWalker, CountsUnreadableSubfoldersAndReportsThePartialSize) {
    if (!test::isRoot()) {
        GTEST_SKIP() << "needs root to hand the fixture to another user";
    }
    const test::UnprivilegedUser nobody = test::unprivilegedUser();
    const fs::path root = scratch() / "partly";
    writeSized(root / "readable/file", 40'000);
    writeSized(root / "locked/secret", 900'000);
    writeSized(root / "also-locked/deeper/secret", 900'000);
    fs::create_directories(root / "searchable-only");
    writeSized(root / "searchable-only/file", 10'000);
    // The iterator yields what lies below root but not root itself, which therefore gets its owner
    // separately after the loop. lchown would change a link rather than its target.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0);
    }
    // Next come the modes: 0000 bars opening a folder at all, and 0300 allows reaching entries by
    // name but not listing them. The test home and the scratch folder are opened to 0755 so that
    // the other user can get down to root.
    ASSERT_EQ(::chown(root.c_str(), nobody.uid, nobody.gid), 0);
    ::chmod((root / "locked").c_str(), 0000);
    ::chmod((root / "also-locked").c_str(), 0000);
    ::chmod((root / "searchable-only").c_str(), 0300); // entries readable only by name: not listable
    ::chmod(test::currentTestHome().root().c_str(), 0755);
    ::chmod(scratch().c_str(), 0755);

    // The closure answers with a number that is checked outside: 0 when all holds, otherwise 1 to
    // 3 for the first check that failed.
    const std::optional<int> status = test::runAsUnprivileged([&] {
        const FolderSize size = measureWith(root);
        const std::optional<int64_t> du = test::duBytes(root);
        // The three are locked, also-locked and searchable-only. The folder "deeper" inside
        // also-locked is never listed, so it does not add a fourth.
        if (size.unreadable != 3) {
            return 1;
        }
        if (!size.isPartial() || size.bytes <= 40'000) {
            return 2; // never zero: what could be read counts
        }
        // du runs inside the closure as well, so it is held up by the same three folders and its
        // sum is comparable.
        if (!du || size.bytes != *du) {
            return 3;
        }
        return 0;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

TEST(FolderSizeWalker, HoldsFewFoldersOpenInADeepTree) {
    const fs::path root = scratch() / "deep";
    test::makeDeepChain(root, 3000);
    // Starts at -1 to tell "never reached" from a real count. Without the later check for at least
    // 0, a hook that never ran would pass the upper bound, since -1 minus any count is below 20.
    std::atomic<int> atBottom{-1};
    const int before = openDescriptors();
    FileSystemCalls calls = FileSystemCalls::real();
    // inner takes its copy of the real call before the assignment replaces it; capturing calls by
    // reference and calling statAt from here would call this hook again without end.
    calls.statAt = [&, inner = calls.statAt](int fd, const char* name) {
        if (std::string_view(name) == "bottom") {
            atBottom = openDescriptors();
        }
        return inner(fd, name);
    };
    const FolderSize size = measureWith(root, nullptr, calls);
    EXPECT_EQ(size.bytes, *test::duBytes(root));
    EXPECT_EQ(size.entries, 3001);
    EXPECT_GE(atBottom.load(), 0);
    EXPECT_LE(atBottom.load() - before, 20) << "a bounded number of folders stays open";
    // Back to the starting number: every descriptor opened on the way down has been closed again.
    EXPECT_EQ(openDescriptors(), before);
    test::removeDeepChain(root);
}

TEST(FolderSizeWalker, NeverEntersAnotherMount) {
    const fs::path root = scratch() / "mounts";
    for (const char* name : {"mnt", "bind", "ext", "plain"}) {
        writeSized(root / name / "file", 100'000);
    }
    // A real mount cannot be made here: the status call stands in for one.
    FileSystemCalls calls = FileSystemCalls::real();
    // Each of the three names is disguised by a different sign of a mount: the mount-root flag, a
    // foreign mount id, a foreign device number. The folders on disk stay ordinary, so du still
    // counts all four.
    calls.statAt = [inner = calls.statAt](int fd, const char* name) {
        std::optional<FileStat> stat = inner(fd, name);
        const std::string_view entry(name);
        if (stat && entry == "mnt") {
            stat->isMountRoot = true;
        } else if (stat && entry == "bind") { // a kernel that only reports mount ids
            // Always 2000 above the id the real call gave, so it differs from it; with no id
            // reported it becomes 2000.
            stat->mountId = stat->mountId.value_or(0) + 2000;
        } else if (stat && entry == "ext") {
            stat->device = 4242;
        }
        return stat;
    };
    const int64_t plain = *test::duBytes(root / "plain");
    // The four folders are built alike, so taking four times the size of "plain" from du's total
    // leaves the blocks of root itself. The walk should then give that plus one "plain".
    const int64_t rootOwn = *test::duBytes(root) - 4 * plain;
    MeasurementPool pool(3);
    for (MeasurementPool* on : {static_cast<MeasurementPool*>(nullptr), &pool}) {
        const FolderSize size = measureWith(root, on, calls);
        EXPECT_EQ(size.bytes, rootOwn + plain) << "mount points are left out whole";
        EXPECT_FALSE(size.isPartial());

        // Listing the children has to leave the mount points out as well, not return them with a
        // size of zero.
        const FolderSizeWalker::Children children =
            FolderSizeWalker(FolderSizeWalker::Options(), on, calls).measureChildren(root.string());
        ASSERT_EQ(children.children.size(), 1u);
        EXPECT_EQ(children.children[0].name, "plain");
    }
}

TEST(FolderSizeWalker, NeverFollowsAFolderSwappedForALink) {
    const fs::path root = scratch() / "tree";
    writeSized(root / "victim/inside", 10'000);
    writeSized(root / "keep/file", 20'000);
    writeSized(scratch() / "outside/big", 1 << 20);
    // Worked out before the walk, because the hook rearranges the tree. Only the file inside the
    // victim is taken off: the victim's own blocks were already read when it was listed.
    const int64_t expected = *test::duBytes(root) - *test::duBytes(root / "victim/inside");
    FileSystemCalls calls = FileSystemCalls::real();
    // Acts at the moment the walker opens "victim", after its status was read as a folder. The
    // real open then runs against the link now standing there.
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        if (std::string_view(path) == "victim") {
            // Between the listing and the opening, the folder becomes a link.
            fs::rename(root / "victim", scratch() / "victim-moved");
            fs::create_directory_symlink(scratch() / "outside", root / "victim");
        }
        return inner(fd, path);
    };
    const FolderSize size = measureWith(root, nullptr, calls);
    EXPECT_EQ(size.bytes, expected) << "the victim's listed blocks, nothing of what the link leads to";
    EXPECT_EQ(size.unreadable, 1);
}

TEST(FolderSizeWalker, RefusesAFolderReplacedByAnotherFolderBeforeItIsOpened) {
    const fs::path root = scratch() / "tree";
    writeSized(root / "victim/inside", 10'000);
    writeSized(scratch() / "other/big", 1 << 20);
    FileSystemCalls calls = FileSystemCalls::real();
    // The replacement is a real folder, so an open that merely refuses links would succeed. The
    // walker has to notice that what it opened is not the folder it listed.
    calls.openDirectory = [&, inner = calls.openDirectory](int fd, const char* path) {
        if (std::string_view(path) == "victim") {
            fs::rename(root / "victim", scratch() / "victim-moved");
            fs::rename(scratch() / "other", root / "victim");
        }
        return inner(fd, path);
    };
    const FolderSize size = measureWith(root, nullptr, calls);
    // Reading the replacement would bring in its 1 MiB file and break this bound; the refused
    // folder counts as the one unreadable.
    EXPECT_LT(size.bytes, 1 << 20);
    EXPECT_EQ(size.unreadable, 1);
}

TEST(FolderSizeWalker, AsksWhetherToStopEvery2048Entries) {
    struct Case {
        int files;
        int firstCounted; // the entries before the 2,048th
    };
    // 2047 files end just before the first question, so the walk completes. With 5000 files the
    // question comes at the 2,048th entry, before that entry is counted, and the sum holds the
    // 2,047 before it.
    for (const Case& c : {Case{2047, 2047}, Case{5000, 2047}}) {
        SCOPED_TRACE(c.files);
        const fs::path root = scratch() / fmt::format("flat-{}", c.files);
        fs::create_directories(root);
        for (int i = 0; i < c.files; ++i) {
            // Sizes go round 4096, 8192 and 12,288 bytes, so the sum depends on which files were
            // counted and not just on how many.
            writeSized(root / fmt::format("f{}", i), static_cast<size_t>(1 + i % 3) * 4096);
        }
        // The listing order is the kernel's: sum the first entries in it.
        struct stat own {};
        ::lstat(root.c_str(), &own);
        // st_blocks counts units of 512 bytes, whatever the block size of the file system.
        int64_t expected = own.st_blocks * 512; // the folder's own blocks come first
        int index = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            // The index is compared before it grows, so entries 0 to 2046 are added and the loop
            // leaves at the 2,048th. With 2047 files it simply runs out.
            if (index++ == c.firstCounted) {
                break;
            }
            struct stat status {};
            ::lstat(entry.path().c_str(), &status);
            expected += status.st_blocks * 512;
        }
        int asked = 0;
        // Says stop at the first question, so a walk that honours the answer asks exactly once.
        const FolderSize size = measureWith(root, nullptr, FileSystemCalls::real(), [&] {
            ++asked;
            return true;
        });
        EXPECT_EQ(size.bytes, expected);
        EXPECT_EQ(size.cancelled, c.files >= 2048);
        EXPECT_EQ(asked, c.files >= 2048 ? 1 : 0);
    }
}

TEST(FolderSizeWalker, StopsEveryTaskOfAPoolOnceCancelled) {
    const fs::path root = scratch() / "wide";
    for (int folder = 0; folder < 40; ++folder) {
        // Each folder stays well below 2,048 entries, so a count kept for each folder alone would
        // not get as far as asking.
        makeEmptyFiles(root / fmt::format("folder-{}", folder), 600);
    }
    MeasurementPool pool(4);
    std::atomic<int> asked{0};
    // The tasks may ask from several threads at once, hence the atomic counter; the second
    // question and all later ones get a yes.
    const FolderSize size = measureWith(root, &pool, FileSystemCalls::real(), [&] { return ++asked >= 2; });
    EXPECT_TRUE(size.cancelled);
    EXPECT_LT(size.entries, 40 * 600);
    // Leaves room for tasks that were already asking when the stop came: with a width of 4 the
    // limit is 10 questions.
    EXPECT_LE(asked.load(), 2 + pool.width() * 2) << "tasks stop on the shared flag without asking again";
}

TEST(FolderSizeWalker, KeepsTheLatestAccessOfRegularFilesWhenAsked) {
    const fs::path root = scratch() / "used";
    writeSized(root / "old", 100);
    writeSized(root / "sub/recent", 100);
    fs::create_directories(root / "sub/empty");
    fs::create_symlink("old", root / "link");
    // Sets the access time alone: UTIME_OMIT leaves the modification time as it is, and
    // AT_SYMLINK_NOFOLLOW stamps the link itself instead of the file it names.
    auto setAccess = [](const fs::path& path, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // The times rise so that a wrong pick is visible: the newest regular file has 2,000,000, while
    // the folder and the link carry later times that would win if they were counted.
    setAccess(root / "old", 1'000'000);
    setAccess(root / "sub/recent", 2'000'000);
    setAccess(root / "sub/empty", 3'000'000); // a folder: not a file read
    setAccess(root / "link", 4'000'000);      // a link: not a file read

    FolderSizeWalker::Options options;
    options.latestAccess = true;
    MeasurementPool pool(2);
    for (MeasurementPool* on : {static_cast<MeasurementPool*>(nullptr), &pool}) {
        const FolderSize size = FolderSizeWalker(options, on).measure(root.string());
        ASSERT_TRUE(size.latestAccess);
        EXPECT_EQ(std::chrono::system_clock::to_time_t(*size.latestAccess), 2'000'000);
    }
    EXPECT_FALSE(FolderSizeWalker().measure(root.string()).latestAccess) << "only when asked";
}

TEST(FolderSizeWalker, MeasuresEachChildAsDuDoesAndSharedHardLinksOnce) {
    const fs::path root = scratch() / "row";
    writeSized(root / "alpha/a", 30'000);
    writeSized(root / "beta/deep/b", 70'000);
    writeSized(root / "loose.bin", 8000);
    fs::create_symlink("/", root / "to-root");
    writeSized(root / "gamma/shared", 400'000);
    fs::create_directories(root / "delta");
    // gamma and delta now hold the same 400,000-byte file, which may be counted for only one of
    // them.
    fs::create_hard_link(root / "gamma/shared", root / "delta/shared-again");

    MeasurementPool pool(4);
    for (MeasurementPool* on : {static_cast<MeasurementPool*>(nullptr), &pool}) {
        const FolderSizeWalker::Children result = FolderSizeWalker(FolderSizeWalker::Options(), on).measureChildren(root.string());
        ASSERT_TRUE(result.listed);
        std::map<std::string, FolderSize> byName;
        int64_t total = 0;
        for (const FolderSizeWalker::Child& child : result.children) {
            byName[child.name] = child.size;
            total += child.size.bytes;
        }
        ASSERT_EQ(byName.size(), 6u);
        // gamma and delta are missing here on purpose: du run on each alone would count the shared
        // file both times, while the walker gives it to one of them. Their sizes are covered by
        // the total below.
        for (const char* name : {"alpha", "beta", "loose.bin", "to-root"}) {
            EXPECT_EQ(byName[name].bytes, *test::duBytes(root / name)) << name;
        }
        EXPECT_EQ(byName["to-root"].kind, Kind::link);
        EXPECT_EQ(byName["alpha"].kind, Kind::folder);
        struct stat own {};
        ::lstat(root.c_str(), &own);
        // du's figure for root includes the root folder's own blocks, which belong to no child, so
        // they come off before comparing.
        EXPECT_EQ(total, *test::duBytes(root) - own.st_blocks * 512) << "a shared file counts once between the children";
        EXPECT_EQ(result.unreadable, 0);
    }
}

TEST(FolderSizeWalker, GivesEachSharedFileToTheFirstChildInListingOrderOnEveryRun) {
    // Thirty children link the same files: the one du counts them for, given
    // the children in listing order, holds them, whichever task meets them
    // first.
    const fs::path root = scratch() / "store";
    // With the thirty children below, each of these 40 files ends up with 31 names, any of which a
    // task may meet first.
    for (int file = 0; file < 40; ++file) {
        writeSized(root / "origin" / fmt::format("f{}", file), 8000);
    }
    for (int child = 0; child < 30; ++child) {
        const fs::path folder = root / fmt::format("child-{}", child);
        fs::create_directories(folder / "deeper");
        for (int file = 0; file < 40; ++file) {
            fs::create_hard_link(root / "origin" / fmt::format("f{}", file), folder / "deeper" / fmt::format("f{}", file));
        }
    }
    // A child made of folders alone: it has blocks but no files, so it can never be the one that
    // holds the shared files.
    fs::create_directories(root / "empty/empty-too");

    MeasurementPool pool(4);
    // Repeated because the threads of the pool run in a different order from one time to the next;
    // a result that depended on it could pass once by luck.
    for (int run = 0; run < 15; ++run) {
        SCOPED_TRACE(run);
        const FolderSizeWalker::Children result = FolderSizeWalker(FolderSizeWalker::Options(), &pool).measureChildren(root.string());
        std::vector<fs::path> inOrder;
        for (const FolderSizeWalker::Child& child : result.children) {
            inOrder.push_back(root / child.name);
        }
        // du gets the children in one go and in the order the walker listed them, because it
        // counts a hard-linked file for the first argument that contains it.
        const std::vector<int64_t> du = test::duBytesEach(inOrder);
        ASSERT_EQ(du.size(), result.children.size());
        // Every child except "empty" links all 40 files, so the first of those takes them all and
        // the rest keep only folder blocks. That is index 0, or index 1 when "empty" happens to be
        // listed first.
        const size_t firstHolder = result.children[0].name == "empty" ? 1 : 0;
        for (size_t i = 0; i < du.size(); ++i) {
            const FolderSize& size = result.children[i].size;
            EXPECT_EQ(size.bytes, du[i]) << result.children[i].name;
            EXPECT_EQ(size.contentBytes() > 0, i == firstHolder) << result.children[i].name;
        }
    }
    const FolderSize empty = FolderSizeWalker().measure((root / "empty").string());
    EXPECT_EQ(empty.bytes, *test::duBytes(root / "empty"));
    EXPECT_EQ(empty.folderBytes, empty.bytes);
    EXPECT_EQ(empty.contentBytes(), 0) << "folders alone hold no content";
}

TEST(FolderSizeWalker, ListsNothingInAFolderThatIsALinkOrMissing) {
    // The link's target exists and has content, so the refusal below comes from it being a link
    // and not from a dangling one.
    writeSized(scratch() / "real/file", 5000);
    fs::create_directory_symlink(scratch() / "real", scratch() / "link");
    EXPECT_FALSE(FolderSizeWalker().measureChildren((scratch() / "link").string()).listed);
    EXPECT_FALSE(FolderSizeWalker().measureChildren((scratch() / "missing").string()).listed);
    EXPECT_FALSE(FolderSizeWalker().measureChildren((scratch() / "real/file").string()).listed);
}

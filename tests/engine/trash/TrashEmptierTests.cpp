/*
 * Checks how Trash folders are listed, measured and emptied, mostly against real files laid out in
 * a scratch home. A typical test puts items into a bin, builds an emptier whose system calls are
 * real or partly replaced, takes a summary and hands the summary's bins to the emptying step. It
 * then compares the report with what is left on disk. Replaced calls stand in for states that are
 * hard to set up, such as a foreign mount or a tree moved during the walk. Some tests change file
 * owners and so must run as root.
 */
#include "trash/FreedSpace.h"
#include "trash/FreedesktopTrash.h"
#include "trash/TrashEmptier.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"

#include "TestHome.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Asks procfs where an open descriptor leads now, so a folder renamed after it was opened shows
// its new path. If the link can't be read the result is an empty string, which matches none of the
// path endings the tests look for.
std::string pathOfDescriptor(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// Holds the paths shared by the tests. Members are initialised in the order they are declared, and
// later ones build on earlier ones: volumeBin needs both volume and uidText, so the order must
// stay.
class TrashEmptierTest : public ::testing::Test {
protected:
    const test::TestHome& testHome = test::currentTestHome();
    fs::path homeTrash = testHome.dataHome() / "Trash";
    fs::path volume = testHome.scratch() / "vol";
    uint32_t uid = static_cast<uint32_t>(::getuid());
    std::string uidText = std::to_string(uid);
    // With user ID 1000 this is vol/.Trash-1000, the per-user form of a volume's bin.
    fs::path volumeBin = volume / (".Trash-" + uidText);

    // Creates the volume folder but no bin in it. A bin comes into being when a test writes into
    // it, so a test can also start with none.
    void SetUp() override { fs::create_directories(volume); }

    TrashEmptier emptier(TrashSystemCalls calls = TrashSystemCalls::real(), std::optional<uint32_t> user = {},
                         std::optional<fs::path> trash = {}) const {
        // Takes the environment of a default emptier and replaces just the home Trash, the user
        // and the calls. What isn't set here, such as the list function, stays as the default
        // emptier has it.
        TrashEmptier real;
        TrashEmptier::Environment env = real.environment();
        env.homeTrash = trash.value_or(homeTrash).string();
        // Without an explicit user the emptier acts for the one running the test. Passing another
        // ID makes the test's own folders look foreign without changing their owner.
        env.userID = user.value_or(uid);
        env.calls = std::move(calls);
        return TrashEmptier(env);
    }

    // Puts a file into a bin the way the desktop does: files/ and info/.
    static void trashFile(const fs::path& bin, const std::string& name, std::string_view content = "x") {
        // The name ties the two halves together: a.txt is stored as files/a.txt and described by
        // info/a.txt.trashinfo. Tests that need a folder or a link as the item call this first,
        // then replace the file and keep the info entry.
        test::writeFile(bin / "files" / name, content);
        test::writeFile(bin / "info" / (name + ".trashinfo"), "[Trash Info]\nPath=/x\nDeletionDate=2025-01-01T00:00:00\n");
    }

    // The home bin carries no volume root, while a volume's bin names the root it must lie on.
    TrashBin homeBin() const { return {homeTrash.string(), "Home", true, {}}; }
    TrashBin volBin() const { return {volumeBin.string(), "vol", false, volume.string()}; }

    // Measures and empties with the same emptier, so a replaced call is in force during both
    // steps. A test that wants it in one step only must call summarize and empty itself.
    EmptyTrashReport emptyAll(const TrashEmptier& e, const std::vector<TrashBin>& bins) const {
        TrashSummary summary = e.summarize(bins);
        TrashProgress progress;
        return e.empty(summary.bins, progress);
    }

    // A bin that is refused is neither listed nor emptied: `item` stays.
    static void expectRefused(const TrashEmptier& e, const TrashBin& bin, const fs::path& item) {
        // First half: measuring must mark the bin unreadable and list nothing from it, yet still
        // return an entry for it.
        TrashSummary summary = e.summarize(std::vector<TrashBin>{bin});
        ASSERT_EQ(summary.bins.size(), 1u);
        EXPECT_TRUE(summary.bins[0].unreadable);
        EXPECT_TRUE(summary.bins[0].items.empty());
        TrashProgress progress;
        // Second half: the contents are put together by hand, with size 0 and no identities,
        // because the summary above is empty. The emptying step thus has an item to act on and
        // must refuse the bin by its own check.
        TrashBinContents contents(bin, {item.string()}, 0, {}, false);
        EmptyTrashReport report = e.empty(std::vector<TrashBinContents>{contents}, progress);
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].message, TrashEmptier::refusalMessage);
        // Looks at the item itself instead of following it, so an item that is a link counts as
        // present even if its target is gone.
        EXPECT_TRUE(fs::exists(fs::symlink_status(item))) << item;
    }

    FreedesktopTrash mover(const fs::path& trash, uint32_t user) const {
        // A single root mount is all the mover gets to see, so the result doesn't depend on the
        // mounts of the machine running the test. The lambda keeps its own copy of the list, as it
        // outlives this function.
        std::vector<MountEntry> mounts{{1, 0, "/", "ext4", "/dev/root"}};
        return FreedesktopTrash({trash.string(), user, [mounts] { return mounts; }, TrashSystemCalls::real(),
                                 [] { return std::chrono::system_clock::now(); }});
    }
};

// The real calls, except that the status of an open folder is altered
// where `alter` says so, by the folder's path.
TrashSystemCalls alteringOpenStatus(std::function<void(const std::string& path, FileStat& stat)> alter) {
    TrashSystemCalls calls = TrashSystemCalls::real();
    // The capture copies the real function before the assignment replaces it; calling
    // calls.statOpen from inside the lambda would instead lead back to the replacement.
    calls.statOpen = [realStat = calls.statOpen, alter](int fd) {
        std::optional<FileStat> stat = realStat(fd);
        // A failed status call is passed on as it is; `alter` runs only when there is a status to
        // change.
        if (stat) {
            alter(pathOfDescriptor(fd), *stat);
        }
        return stat;
    };
    return calls;
}

// Reads the mode without following a link and keeps the permission, setuid, setgid and sticky
// bits, dropping the file type. The structure starts zeroed, so a path that can't be read gives 0.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Makes `top`/d/d/…/d, `depth` folders deep, with a file at the bottom. The
// paths are far longer than PATH_MAX, so everything goes relative to open folders.
void makeChain(const fs::path& top, int depth) {
    fs::create_directories(top);
    FileDescriptor current(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Level 1 is `top` itself, so the loop adds depth - 1 folders: a depth of 300 makes `top` and
    // 299 folders named d.
    for (int level = 1; level < depth; ++level) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(::mkdirat(current.get(), "d", 0755), 0) << "level " << level;
        // The new folder is opened relative to the current one before reset replaces the
        // descriptor. The order matters, since the child can't be reached by its full path.
        current.reset(::openat(current.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(current) << "level " << level;
    }
    FileDescriptor bottom(::openat(current.get(), "bottom", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ASSERT_EQ(::write(bottom.get(), "x", 1), 1);
}

// Whatever is left of a chain made by makeChain is cut into pieces a thousand
// levels deep, which the ordinary removal of the test's home can take.
void cutChain(const fs::path& top) {
    // The parent of `top` is where the cut pieces land, as siblings of `top` named piece-1000,
    // piece-2000 and so on.
    FileDescriptor topFd(::open(top.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FileDescriptor current(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Ends at the first folder without a child d. If `top` is already gone, `current` is invalid
    // from the start and nothing happens.
    for (int level = 1; current; ++level) {
        FileDescriptor next(::openat(current.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // At level 1000 `current` is the thousandth folder, counting `top`, and its child is moved
        // away with all below it. `next` was opened before the rename and still refers to the
        // moved folder, so the walk carries on inside the piece. A chain of 300 levels is never
        // cut.
        if (next && level % 1000 == 0) {
            const std::string piece = "piece-" + std::to_string(level);
            ::renameat(current.get(), "d", topFd.get(), piece.c_str());
        }
        current = std::move(next);
    }
}

// Runs `body` on a thread with a small stack, as a worker thread may have.
void onSmallStack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 1 << 20 bytes is 1 MiB. Spread over 20,000 levels that is about 52 bytes a level, too little
    // for a walk that calls itself once per folder.
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    // Captures nothing, so it converts to the plain function pointer that pthread_create takes;
    // the body to run arrives through the argument.
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    // The thread gets the address of the caller's function object, not a copy. That holds because
    // the join below waits for the thread before this function returns.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Lowers the soft limit of open descriptors for one scope.
class DescriptorLimit {
public:
    // Never raises the limit: a soft limit of 1024 with an argument of 256 becomes 256, while one
    // of 128 stays 128. The hard limit is left alone, so the old soft limit can be restored
    // without privileges. The limit applies to the whole process, including threads started within
    // the scope.
    explicit DescriptorLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min(limit, saved_.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace

TEST(TrashBin, BinsOfAllVolumes) {
    std::vector<std::string> roots{"/media/ann/Backup"};
    std::vector<TrashBin> bins = TrashBin::all("/home/ann/.local/share/Trash/", 1000, roots);
    // One home bin plus two for the single volume: the shared .Trash with a folder per user, then
    // the per-user .Trash-1000. The home path loses its trailing slash, and a volume's bins are
    // named after the last part of its root.
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_EQ(bins[0], (TrashBin{"/home/ann/.local/share/Trash", "Home", true, {}}));
    EXPECT_EQ(bins[1], (TrashBin{"/media/ann/Backup/.Trash/1000", "Backup", false, "/media/ann/Backup"}));
    EXPECT_EQ(bins[2], (TrashBin{"/media/ann/Backup/.Trash-1000", "Backup", false, "/media/ann/Backup"}));
}

TEST(TrashBin, VolumesLeaveOutSystemMountsAndTheHomeTrashMount) {
    // A sample in the format of /proc/self/mountinfo. Of its eleven lines the last can't be parsed
    // and is skipped, which leaves ten mounts.
    const std::string mountinfo =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 0:21 / /sys rw - sysfs sysfs rw\n"
        "25 22 0:24 / /run rw - tmpfs tmpfs rw\n"
        "26 22 8:3 / /home rw,relatime shared:5 - ext4 /dev/sda3 rw\n"
        "27 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "28 25 8:17 / /run/media/ann/My\\040Disk rw - exfat /dev/sdb1 rw\n"
        "29 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
        "30 22 0:40 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
        "31 22 8:33 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
        "not a mount line\n";
    std::vector<MountEntry> mounts = MountTable::parse(mountinfo);
    ASSERT_EQ(mounts.size(), 10u);
    // Index 6 is the line with mount ID 28. The kernel writes a space in a mount point as the
    // octal escape \040, which the parser must turn back.
    EXPECT_EQ(mounts[6].mountPoint, "/run/media/ann/My Disk");
    EXPECT_EQ(mounts[6].fileSystemType, "exfat");
    EXPECT_EQ(mounts[6].mountId, 28u);
    // /home is its own partition: that one is skipped, "/" stays.
    EXPECT_EQ(TrashBin::volumeRoots(mounts, "/home/ann/.local/share/Trash"),
              (std::vector<std::string>{"/", "/run/media/ann/My Disk", "/tmp", "/mnt/data"}));
    // Both / and /home contain this path; the deeper mount wins.
    EXPECT_EQ(MountTable::containing(mounts, "/home/ann/x")->mountId, 26u);
    // Starts with the letters of /home but isn't inside it. Comparing must stop at whole path
    // components, so this path belongs to the root mount.
    EXPECT_EQ(MountTable::containing(mounts, "/homework")->mountId, 22u);
}

TEST_F(TrashEmptierTest, SummarizeMeasuresWhatTheBinsHold) {
    trashFile(homeTrash, "a.txt", std::string(10000, 'a'));
    // Lies in files/ like any other entry but isn't counted as an item: the home bin below lists
    // a.txt alone, and the two bins together hold 2 items, not 3.
    trashFile(homeTrash, ".DS_Store");
    trashFile(volumeBin, "b.bin");
    TrashEmptier e = emptier();
    TrashBin missingVolume{(testHome.scratch() / "other/.Trash-1").string(), "other", false,
                           (testHome.scratch() / "other").string()};
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin(), volBin(), missingVolume});
    ASSERT_EQ(summary.bins.size(), 2u); // a missing volume bin is left out
    EXPECT_EQ(summary.bins[0].items, std::vector<std::string>{(homeTrash / "files/a.txt").string()});
    // No exact figure, because sizes are taken from allocated blocks, which depend on the file
    // system.
    EXPECT_GT(summary.bins[0].size, 0);
    EXPECT_EQ(summary.itemCount(), 2u);
    EXPECT_EQ(summary.totalSize(), summary.bins[0].size + summary.bins[1].size);
    EXPECT_FALSE(summary.homeBinUnreadable());

    fs::remove_all(homeTrash);
    TrashSummary empty = e.summarize(std::vector<TrashBin>{homeBin()});
    ASSERT_EQ(empty.bins.size(), 1u); // a missing home bin reads as empty
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.bins[0].unreadable);
}

TEST_F(TrashEmptierTest, AnUnreadableHomeBinIsReported) {
    trashFile(homeTrash, "a.txt");
    trashFile(volumeBin, "b.txt");
    TrashEmptier real = emptier();
    TrashEmptier::Environment env = real.environment();
    // An empty optional means the folder couldn't be listed, as opposed to an empty list, which
    // means there is nothing in it.
    env.list = [](const std::string&) { return std::nullopt; };
    TrashSummary summary = TrashEmptier(env).summarize(std::vector<TrashBin>{homeBin(), volBin()});
    EXPECT_TRUE(summary.homeBinUnreadable());
    // A volume's bin that exists but can't be read stays in the summary, unlike a missing one,
    // which is left out.
    EXPECT_TRUE(summary.bins[1].unreadable);
    // isEmpty is true for unreadable bins as well, so by itself it can't tell "nothing in the
    // Trash" from "could not look". homeBinUnreadable makes that difference.
    EXPECT_TRUE(summary.isEmpty());
}

TEST_F(TrashEmptierTest, EmptiesFilesAndTheirInfoAndCountsWhatWasRemoved) {
    trashFile(homeTrash, "a.txt", std::string(50000, 'a'));
    // Neither this folder nor the link below gets an info entry; an item without one is still
    // removed and isn't reported as a failure.
    test::writeFile(homeTrash / "files/folder/deep/er/file", "x");
    trashFile(volumeBin, "b.txt");
    fs::create_symlink("/etc/hostname", homeTrash / "files/link"); // removed itself, never followed
    TrashEmptier e = emptier();
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin(), volBin()});
    TrashProgress progress;
    EmptyTrashReport report = e.empty(summary.bins, progress);

    // The message after << is evaluated only if the expectation fails, so front() isn't called on
    // an empty list.
    EXPECT_TRUE(report.failures.empty()) << report.failures.front().displayLine();
    // Counts items as the user sees them: a.txt, folder and link at home and b.txt on the volume.
    // The file deep inside folder adds nothing of its own.
    EXPECT_EQ(report.removedCount, 4);
    EXPECT_EQ(report.removedBytes, summary.totalSize());
    EXPECT_TRUE(fs::is_empty(homeTrash / "files"));
    EXPECT_TRUE(fs::is_empty(homeTrash / "info"));
    EXPECT_TRUE(fs::is_empty(volumeBin / "info"));
    EXPECT_TRUE(fs::exists("/etc/hostname"));
    EXPECT_EQ(progress.snapshot().done, 4);
}

// An item put back after the Trash was measured, and another trashed under
// its name meanwhile, was never seen by the user: it stays. So does a folder
// swapped for another; what is unchanged goes.
TEST_F(TrashEmptierTest, AnItemReplacedSinceTheMeasurementStays) {
    trashFile(homeTrash, "a.txt", "measured");
    trashFile(homeTrash, "b.txt", "kept as it was");
    test::writeFile(homeTrash / "files/folder/inside", "x");
    TrashEmptier e = emptier();
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin()});
    // One identity for each of a.txt, b.txt and folder. The emptying step compares them with what
    // it finds under the same names.
    ASSERT_EQ(summary.bins[0].itemIdentities.size(), 3u);

    // Made while the old ones still exist, so that they cannot reuse their inodes.
    test::writeFile(homeTrash / "files/a.new", "measured"); // same name and size, another file
    fs::rename(homeTrash / "files/a.new", homeTrash / "files/a.txt");
    test::writeFile(homeTrash / "files/folder.new/other", "y");
    // The old folder has to go first, since a rename can't replace a folder that isn't empty.
    fs::remove_all(homeTrash / "files/folder");
    fs::rename(homeTrash / "files/folder.new", homeTrash / "files/folder");
    TrashProgress progress;
    EmptyTrashReport report = e.empty(summary.bins, progress);

    EXPECT_EQ(report.removedItems, std::vector<std::string>{(homeTrash / "files/b.txt").string()});
    ASSERT_EQ(report.failures.size(), 2u);
    for (const TrashFailure& failure : report.failures) {
        EXPECT_EQ(failure.message, TrashEmptier::changedMessage);
    }
    EXPECT_EQ(test::readFile(homeTrash / "files/a.txt"), "measured");
    EXPECT_TRUE(fs::exists(homeTrash / "files/folder/other"));
    // An item that stays keeps its info entry too.
    EXPECT_TRUE(fs::exists(homeTrash / "info/a.txt.trashinfo"));

    // A folder whose contents changed is still the folder that was measured.
    test::writeFile(homeTrash / "files/folder/more", "z");
    // A fresh summary records the new identities, so what was refused above can now go. The file
    // added after it alters folder's contents but not its identity, and both a.txt and folder are
    // removed.
    TrashSummary again = e.summarize(std::vector<TrashBin>{homeBin()});
    test::writeFile(homeTrash / "files/folder/later", "z");
    EXPECT_EQ(e.empty(again.bins, progress).removedCount, 2);
}

TEST_F(TrashEmptierTest, RefusesWhatIsNotDirectlyInARealTrash) {
    trashFile(homeTrash, "folder");
    fs::remove(homeTrash / "files/folder");
    test::writeFile(homeTrash / "files/folder/inner.txt", "keep");
    test::writeFile(testHome.scratch() / "outside.txt", "keep");
    // Three paths that aren't direct children of files/: one a level too deep, one outside the
    // Trash, and files itself. The bin is genuine, so each refusal is due to the item.
    TrashBinContents contents(homeBin(),
                              {(homeTrash / "files/folder/inner.txt").string(),
                               (testHome.scratch() / "outside.txt").string(), homeTrash.string() + "/files"},
                              0, {}, false);
    TrashProgress progress;
    EmptyTrashReport report = emptier().empty(std::vector<TrashBinContents>{contents}, progress);
    EXPECT_EQ(report.removedCount, 0);
    ASSERT_EQ(report.failures.size(), 3u);
    for (const TrashFailure& failure : report.failures) {
        EXPECT_EQ(failure.message, TrashEmptier::refusalMessage) << failure.url;
    }
    EXPECT_TRUE(fs::exists(homeTrash / "files/folder/inner.txt"));
    EXPECT_TRUE(fs::exists(testHome.scratch() / "outside.txt"));
}

TEST_F(TrashEmptierTest, ALinkedBinOrALinkedParentIsNeverEmptied) {
    // The volume's Trash folder is a link to a real folder elsewhere.
    const fs::path precious = testHome.scratch() / "precious";
    // Serves as the target of two links: its files/ makes it look like a bin by itself, and its
    // subfolder named after the user ID looks like that user's place in a shared .Trash.
    test::writeFile(precious / "files/thesis.tex", "years of work");
    fs::create_directory_symlink(precious, volumeBin);
    // The item is spelled through the link, so its path fits the bin's path as text. Only a look
    // at the folders themselves reveals the link; the two cases below put it at other levels.
    TrashBinContents linkedBin(volBin(), {(volumeBin / "files/thesis.tex").string()}, 0, {}, false);

    // The volume itself is reached through a link.
    const fs::path realVolume = testHome.scratch() / "realvol";
    trashFile(realVolume / (".Trash-" + uidText), "data.bin");
    fs::create_directory_symlink(realVolume, testHome.scratch() / "linkvol");
    const fs::path linkedTop = testHome.scratch() / "linkvol";
    TrashBin viaLink{(linkedTop / (".Trash-" + uidText)).string(), "linkvol", false, linkedTop.string()};
    TrashBinContents linkedParent(viaLink, {(linkedTop / (".Trash-" + uidText) / "files/data.bin").string()}, 0, {},
                                  false);

    // A shared .Trash that is a link.
    const fs::path other = testHome.scratch() / "othervol";
    fs::create_directories(other);
    test::writeFile(precious / uidText / "files/notes.txt", "keep");
    fs::create_directory_symlink(precious, other / ".Trash");
    TrashBin sharedLink{(other / ".Trash" / uidText).string(), "othervol", false, other.string()};
    TrashBinContents linkedShared(sharedLink, {(other / ".Trash" / uidText / "files/notes.txt").string()}, 0, {},
                                  false);

    TrashProgress progress;
    EmptyTrashReport report =
        emptier().empty(std::vector<TrashBinContents>{linkedBin, linkedParent, linkedShared}, progress);
    EXPECT_EQ(report.removedCount, 0);
    EXPECT_EQ(report.failures.size(), 3u);
    EXPECT_EQ(test::readFile(precious / "files/thesis.tex"), "years of work");
    EXPECT_TRUE(fs::exists(realVolume / (".Trash-" + uidText) / "files/data.bin"));
    EXPECT_TRUE(fs::exists(precious / uidText / "files/notes.txt"));
    // The separate question whether a folder is a Trash folder must give the same answer as the
    // emptying step.
    EXPECT_FALSE(emptier().isTrashFolder(volBin()));
}

TEST_F(TrashEmptierTest, ABinOfAnotherUserOrOnAnotherDeviceIsRefused) {
    trashFile(volumeBin, "a.txt");
    TrashBinContents contents(volBin(), {(volumeBin / "files/a.txt").string()}, 0, {}, false);
    TrashProgress progress;

    // Owned by someone else: this user's bin name, but not this user's folder.
    TrashBin foreign{(volume / ".Trash-4242").string(), "vol", false, volume.string()};
    trashFile(volume / ".Trash-4242", "b.txt");
    TrashBinContents foreignContents(foreign, {(volume / ".Trash-4242/files/b.txt").string()}, 0, {}, false);
    // The folder's name fits user 4242, for whom this emptier acts, but its owner is the user
    // running the test. The name alone must not be enough.
    EXPECT_EQ(emptier(TrashSystemCalls::real(), 4242).empty(std::vector<TrashBinContents>{foreignContents}, progress)
                  .failures.size(),
              1u);
    EXPECT_TRUE(fs::exists(volume / ".Trash-4242/files/b.txt"));

    // The bin folder reports another device than the volume it lies on.
    TrashSystemCalls calls = alteringOpenStatus([](const std::string& path, FileStat& stat) {
        // Matches the bin folder itself but not files/ below it, so the device differs from the
        // volume's at just that one level.
        if (path.ends_with(".Trash-" + std::to_string(::getuid()))) {
            stat.device += 1;
        }
    });
    EmptyTrashReport report = emptier(calls).empty(std::vector<TrashBinContents>{contents}, progress);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].message, TrashEmptier::refusalMessage);
    EXPECT_TRUE(fs::exists(volumeBin / "files/a.txt"));
}

TEST_F(TrashEmptierTest, NeverCrossesIntoAMountInsideATrashedFolder) {
    test::writeFile(homeTrash / "files/folder/mounted/their-file", "not ours");
    test::writeFile(homeTrash / "files/folder/ours", "x");
    trashFile(homeTrash, "next.txt");
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realStatAt = calls.files.statAt;
    calls.files.statAt = [realStatAt](int fd, const char* name) {
        std::optional<FileStat> stat = realStatAt(fd, name);
        // Marks the entry as a mount root when it is looked up by name in its parent, that is,
        // before it is opened.
        if (stat && std::string_view(name) == "mounted") {
            stat->isMountRoot = true;
        }
        return stat;
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    ASSERT_EQ(report.failures.size(), 1u);
    // The failure names the item in the Trash, not the nested folder that caused it.
    EXPECT_EQ(report.failures[0].url, (homeTrash / "files/folder").string());
    EXPECT_EQ(report.removedCount, 1); // the next item is still emptied
    EXPECT_EQ(test::readFile(homeTrash / "files/folder/mounted/their-file"), "not ours");
    EXPECT_FALSE(fs::exists(homeTrash / "files/next.txt"));
}

TEST_F(TrashEmptierTest, StoppingAfterThreeItemsLeavesTheRest) {
    for (int i = 0; i < 10; ++i) {
        trashFile(homeTrash, "item" + std::to_string(i));
    }
    TrashEmptier e = emptier();
    // Measured with the unaltered emptier; the counting unlink comes into play only for the
    // emptying.
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin()});
    std::stop_source stop;
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realUnlink = calls.unlink;
    int removed = 0;
    calls.unlink = [&](int fd, const char* name, int flags) {
        int result = realUnlink(fd, name, flags);
        // Each item is a plain file, so the third unlink of a name without .trashinfo is the third
        // item. If info files counted too, the count could reach 3 while the second item was being
        // handled. The stop arrives in the middle of the third item, which is still finished and
        // counted, and 10 - 3 = 7 are left.
        if (!std::string_view(name).ends_with(".trashinfo") && ++removed == 3) {
            stop.request_stop();
        }
        return result;
    };
    TrashProgress progress;
    EmptyTrashReport report = emptier(calls).empty(summary.bins, progress, stop.get_token());
    EXPECT_EQ(report.removedCount, 3);
    EXPECT_EQ(report.skipped, 7);
    ASSERT_EQ(report.notAttempted.size(), 7u);
    // What wasn't tried is reported in the order of the summary, here from index 3 to the end.
    EXPECT_EQ(report.notAttempted, std::vector<std::string>(summary.bins[0].items.begin() + 3,
                                                            summary.bins[0].items.end()));
    EXPECT_EQ(progress.snapshot().done, 3);
}

TEST_F(TrashEmptierTest, AFailedRemovalIsReportedAndTheRestGoesOn) {
    trashFile(homeTrash, "a");
    trashFile(homeTrash, "b");
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realUnlink = calls.unlink;
    calls.unlink = [realUnlink](int fd, const char* name, int flags) {
        // These calls return a negative error number on failure, and the report turns it into the
        // system's text for that error.
        return std::string_view(name) == "a" ? -EACCES : realUnlink(fd, name, flags);
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].message, "Permission denied");
    EXPECT_EQ(report.removedCount, 1);
    // The replaced unlink fails for the exact name "a" and would have let a.trashinfo go. That it
    // is still there shows that a failed item keeps its info.
    EXPECT_TRUE(fs::exists(homeTrash / "info/a.trashinfo"));
}

TEST_F(TrashEmptierTest, ALinkIsMeasuredAsItselfAndNeverFollowed) {
    // A big folder outside the Trash, reached from it only through links.
    const fs::path big = testHome.scratch() / "big";
    // At 2,000,000 bytes the target is far above the limit of 100,000 used below, so following
    // even one link would show in the sizes.
    test::writeFile(big / "data.bin", std::string(2'000'000, 'x'));
    trashFile(homeTrash, "placeholder");
    fs::remove(homeTrash / "files/placeholder");
    fs::create_directory_symlink(big, homeTrash / "files/placeholder");
    fs::create_directories(homeTrash / "files/folder");
    fs::create_directory_symlink(big, homeTrash / "files/folder/inner-link");
    fs::create_symlink("/", homeTrash / "files/root-link");

    TrashEmptier e = emptier();
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin()});
    ASSERT_EQ(summary.itemCount(), 3u);
    struct stat link {};
    ASSERT_EQ(::lstat((homeTrash / "files/placeholder").c_str(), &link), 0);
    // st_blocks counts units of 512 bytes whatever the file system's block size. lstat describes
    // the link, so this is the space of the link itself.
    EXPECT_EQ(summary.bins[0].itemSizes.at((homeTrash / "files/placeholder").string()), link.st_blocks * 512);
    EXPECT_LT(summary.bins[0].itemSizes.at((homeTrash / "files/folder").string()), 100'000);
    EXPECT_LT(summary.totalSize(), 100'000) << "a link was followed";

    TrashProgress progress;
    EmptyTrashReport report = e.empty(summary.bins, progress);
    EXPECT_EQ(report.removedCount, 3);
    EXPECT_EQ(report.removedBytes, summary.totalSize()); // the freed figure counts no target either
    EXPECT_EQ(fs::file_size(big / "data.bin"), 2'000'000u);
}

TEST_F(TrashEmptierTest, EmptiesReadOnlyAndLockedFoldersOfTheUsersOwn) {
    // A module cache is laid out read-only; someone locked a folder for good.
    // Run as an unprivileged user: as root, permissions deny nothing.
    const test::UnprivilegedUser nobody = test::unprivilegedUser();
    const fs::path home = testHome.scratch() / "nobody";
    const fs::path trash = home / "Trash";
    trashFile(trash, "modcache");
    fs::remove(trash / "files/modcache");
    test::writeFile(trash / "files/modcache/pkg@v1.2/sub/b.go", "package b");
    test::writeFile(trash / "files/modcache/pkg@v1.2/a.go", "package a");
    test::writeFile(trash / "files/modcache/locked/inner/file", "x");
    trashFile(trash, "mixed");
    fs::remove(trash / "files/mixed");
    test::writeFile(trash / "files/mixed/roots/file", "not the user's to delete");
    // Hands the tree to the unprivileged user, except mixed/roots and what is in it, which stay
    // with root. The iterator doesn't return `home` itself, hence the separate chown below.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.path().string().starts_with((trash / "files/mixed/roots").string())) {
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0);
        }
    }
    ASSERT_EQ(::chown(home.c_str(), nobody.uid, nobody.gid), 0);
    // Without write permission a folder's entries can't be removed, and with mode 0000 it can't
    // even be listed. The emptier must loosen these folders first, which their owner may do.
    for (const char* folder : {"modcache/pkg@v1.2/sub", "modcache/pkg@v1.2", "modcache/locked/inner"}) {
        ::chmod((trash / "files" / folder).c_str(), 0555);
    }
    ::chmod((trash / "files/modcache/locked").c_str(), 0000);
    ::chmod((trash / "files/mixed/roots").c_str(), 0555); // root's own: never touched
    ::chmod(testHome.root().c_str(), 0755);
    ::chmod(testHome.scratch().c_str(), 0755);

    // The outcome comes back as a number: 1 if the wrong items were removed, 2 if the failure
    // isn't the expected one, 0 if all is well. The folders above the Trash were set to 0755 so
    // that this user can get to it.
    std::optional<int> status = test::runAsUnprivileged([&] {
        TrashEmptier::Environment env = TrashEmptier().environment();
        env.homeTrash = trash.string();
        // Asked again here because the fixture's uid was read before the switch of user.
        env.userID = static_cast<uint32_t>(::getuid());
        TrashEmptier e(env);
        TrashSummary summary = e.summarize(std::vector<TrashBin>{{trash.string(), "Home", true, {}}});
        TrashProgress progress;
        EmptyTrashReport report = e.empty(summary.bins, progress);
        if (report.removedItems != std::vector<std::string>{(trash / "files/modcache").string()}) {
            return 1;
        }
        // Only root may change the mode of mixed/roots, so the file in it can't be removed and the
        // whole item is reported as failed.
        if (report.failures.size() != 1 || report.failures[0].url != (trash / "files/mixed").string() ||
            report.failures[0].message != "Permission denied") {
            return 2;
        }
        return 0;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(fs::exists(trash / "files/modcache"));
    EXPECT_FALSE(fs::exists(trash / "info/modcache.trashinfo"));
    EXPECT_TRUE(fs::exists(trash / "files/mixed/roots/file"));
    EXPECT_EQ(modeOf(trash / "files/mixed/roots"), 0555u);
}

TEST_F(TrashEmptierTest, NeverChangesThePermissionsOfWhatTheUserDoesNotOwn) {
    trashFile(homeTrash, "item");
    fs::remove(homeTrash / "files/item");
    test::writeFile(homeTrash / "files/item/mine/a", "a");
    test::writeFile(homeTrash / "files/item/theirs/b", "b");
    // Makes theirs belong to someone else, while mine stays with the user the emptier acts for.
    // Both are then made read-only, so the owner is what tells them apart.
    ASSERT_EQ(::chown((homeTrash / "files/item/theirs").c_str(), 4242, 4242), 0);
    ::chmod((homeTrash / "files/item/mine").c_str(), 0555);
    ::chmod((homeTrash / "files/item/theirs").c_str(), 0555);

    TrashSystemCalls calls = TrashSystemCalls::real();
    std::set<std::string> changed;
    const auto realChangeMode = calls.changeMode;
    calls.changeMode = [&](int fd, mode_t mode) {
        // Records the name before the mode is changed, while the folder is sure to exist still. A
        // set is enough, as it matters which folders were touched and not how often.
        changed.insert(std::string(lastPathComponent(pathOfDescriptor(fd))));
        return realChangeMode(fd, mode);
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    EXPECT_EQ(report.removedCount, 1); // as root, permissions deny nothing
    EXPECT_EQ(changed, std::set<std::string>{"mine"});
}

TEST_F(TrashEmptierTest, EmptiesATreeTwentyThousandLevelsDeepWithFewDescriptors) {
    trashFile(homeTrash, "deep");
    fs::remove(homeTrash / "files/deep");
    // Each level adds two characters to the path, so the bottom lies about 40,000 characters down,
    // against a PATH_MAX of 4096 on Linux.
    makeChain(homeTrash / "files/deep", 20'000);
    trashFile(homeTrash, "after.txt");

    TrashSummary summary;
    EmptyTrashReport report;
    {
        // Set after the chain is built and lifted before it is cut up, so it covers just the
        // measuring and emptying. With 256 descriptors the walk can't keep a folder open for each
        // level.
        DescriptorLimit limit(256); // far fewer than levels
        onSmallStack([&] {
            TrashEmptier e = emptier();
            summary = e.summarize(std::vector<TrashBin>{homeBin()});
            TrashProgress progress;
            report = e.empty(summary.bins, progress);
        });
    }
    // Comes before the checks, because a failed ASSERT would end the test and leave a tree too
    // deep for the ordinary cleanup. If the emptying worked there is nothing left to cut.
    cutChain(homeTrash / "files/deep");
    EXPECT_TRUE(report.failures.empty()) << report.failures.front().displayLine();
    EXPECT_EQ(report.removedCount, 2);
    ASSERT_EQ(summary.bins.size(), 1u);
    EXPECT_GE(summary.bins[0].itemSizes[(homeTrash / "files/deep").string()], 4096); // measured to the bottom
    EXPECT_TRUE(fs::is_empty(homeTrash / "files"));
}

TEST_F(TrashEmptierTest, AFolderReachedAgainMustBeTheVeryFolderLeft) {
    trashFile(homeTrash, "deep");
    fs::remove(homeTrash / "files/deep");
    // Deep enough that the walk has closed some folders by the time it climbs back, and must open
    // them again through "..".
    makeChain(homeTrash / "files/deep", 300);
    const fs::path decoy = testHome.scratch() / "decoy";
    // The decoy holds a folder d, the very name the walk would remove next on its way up. An
    // emptier that trusted ".." without comparing identities would delete it here.
    fs::create_directories(decoy / "d");
    test::writeFile(decoy / "keep", "keep");

    // Going back up, the way to a folder whose descriptor was closed leads
    // somewhere else (the tree was moved meanwhile).
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realOpen = calls.files.openDirectory;
    calls.files.openDirectory = [&](int fd, const char* path) {
        // Any request for ".." ends up in the decoy, whichever folder it starts from; every other
        // open is real. This holds during the measuring as well, and the item is still listed.
        return std::string_view(path) == ".." ? realOpen(AT_FDCWD, decoy.c_str()) : realOpen(fd, path);
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    cutChain(homeTrash / "files/deep");
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].url, (homeTrash / "files/deep").string());
    EXPECT_TRUE(fs::exists(decoy / "d"));
    EXPECT_TRUE(fs::exists(decoy / "keep"));
    EXPECT_TRUE(fs::exists(homeTrash / "info/deep.trashinfo"));
}

TEST_F(TrashEmptierTest, ALinkAsTheHomeTrashOrItsFilesOrInfoIsRefused) {
    struct Case {
        const char* link; // what is a link in the home Trash
        const char* item; // an item the bin seems to hold
    };
    // The item is what the bin shows in files/. With Trash or files linked that is the content of
    // elsewhere; with info linked, files/ is real and holds the item put there directly.
    for (const Case& c : {Case{"Trash", "precious"}, Case{"files", "precious"}, Case{"info", "item"}}) {
        SCOPED_TRACE(c.link);
        // Each case gets a folder of its own, so the links of one don't affect the next.
        const fs::path base = testHome.scratch() / c.link;
        const fs::path trash = base / "share/Trash";
        const fs::path elsewhere = base / "elsewhere";
        trashFile(elsewhere, "precious");
        trashFile(trash, "item");
        if (std::string_view(c.link) == "Trash") {
            fs::remove_all(trash);
            fs::create_directory_symlink(elsewhere, trash);
        } else {
            fs::remove_all(trash / c.link);
            fs::create_directory_symlink(elsewhere / c.link, trash / c.link);
        }

        test::writeFile(base / "doc.txt", "doc");
        // Trashing must refuse the same layouts as emptying, or files would be moved to a place
        // that can't be emptied afterwards. The document stays where it was.
        TrashMoveResult moved = mover(trash, uid).moveToTrash((base / "doc.txt").string());
        EXPECT_FALSE(moved.moved) << "moved into " << moved.location.value_or("");
        EXPECT_EQ(moved.error, FreedesktopTrash::noTrashMessage);
        EXPECT_TRUE(fs::exists(base / "doc.txt"));

        expectRefused(emptier(TrashSystemCalls::real(), uid, trash), {trash.string(), "Home", true, {}},
                      trash / "files" / c.item);
        // Nothing behind the link may be touched, neither the file nor its info entry.
        EXPECT_EQ(test::readFile(elsewhere / "files/precious"), "x");
        EXPECT_TRUE(fs::exists(elsewhere / "info/precious.trashinfo"));
    }
}

TEST_F(TrashEmptierTest, LinksAboveTheHomeTrashAreTheUsersLayout) {
    // The data folder is reached through a link, as some distributions lay it out.
    const fs::path real = testHome.scratch() / "real-share";
    fs::create_directories(real);
    fs::create_directory_symlink(real, testHome.scratch() / "share");
    // Nothing has created this folder yet; moving the document below does, on the far side of the
    // link.
    const fs::path trash = testHome.scratch() / "share/Trash";
    test::writeFile(testHome.scratch() / "doc.txt", "doc");

    TrashMoveResult moved = mover(trash, uid).moveToTrash((testHome.scratch() / "doc.txt").string());
    ASSERT_TRUE(moved.moved) << moved.error;
    EXPECT_EQ(test::readFile(real / "Trash/files/doc.txt"), "doc");

    TrashEmptier e = emptier(TrashSystemCalls::real(), uid, trash);
    // The bin's path still goes through the link. For the home Trash only Trash itself and its
    // files and info must be real folders, whereas a volume reached through a link is refused.
    TrashBin bin{trash.string(), "Home", true, {}};
    TrashSummary summary = e.summarize(std::vector<TrashBin>{bin});
    ASSERT_EQ(summary.itemCount(), 1u);
    TrashProgress progress;
    EmptyTrashReport report = e.empty(summary.bins, progress);
    EXPECT_EQ(report.removedCount, 1);
    EXPECT_TRUE(fs::is_empty(real / "Trash/files"));
    EXPECT_TRUE(fs::is_empty(real / "Trash/info"));
}

TEST_F(TrashEmptierTest, EmptyingTheHomeTrashNeverCrossesIntoAnotherMount) {
    // files/ is another file system mounted over the Trash's own.
    trashFile(homeTrash, "a.txt");
    TrashSystemCalls calls = alteringOpenStatus([](const std::string& path, FileStat& stat) {
        if (path.ends_with("/Trash/files")) {
            // Gives files/ a mount ID that differs from its parent's, for instance 27 instead of
            // 26, or 1 where none is reported. The device number stays the same, so the mount ID
            // has to be compared as well.
            stat.mountId = stat.mountId.value_or(0) + 1;
        }
    });
    expectRefused(emptier(calls), homeBin(), homeTrash / "files/a.txt");
}

TEST_F(TrashEmptierTest, TheFolderJustOpenedIsCheckedAgain) {
    // Listed as a plain folder of the item, it is a mount root once opened
    // (something was mounted over it in between).
    test::writeFile(homeTrash / "files/folder/mounted/their-file", "not ours");
    trashFile(homeTrash, "next.txt");
    TrashSystemCalls calls = alteringOpenStatus([](const std::string& path, FileStat& stat) {
        // Alters the status of the opened folder only; the lookup by name before it still reports
        // a plain folder. A folder that really is a mount root stays one.
        stat.isMountRoot = stat.isMountRoot || path.ends_with("/mounted");
    });
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].url, (homeTrash / "files/folder").string());
    EXPECT_EQ(test::readFile(homeTrash / "files/folder/mounted/their-file"), "not ours");
    EXPECT_EQ(report.removedCount, 1);
}

TEST_F(TrashEmptierTest, AHomeTrashOfAnotherUserIsRefused) {
    trashFile(homeTrash, "a.txt");
    // Only the Trash folder changes hands; files/ and the item in it still belong to the user. The
    // owner of the top folder alone must decide, both for trashing and for emptying.
    ASSERT_EQ(::chown(homeTrash.c_str(), 4242, 4242), 0);
    test::writeFile(testHome.scratch() / "doc.txt", "doc");
    TrashMoveResult moved = mover(homeTrash, uid).moveToTrash((testHome.scratch() / "doc.txt").string());
    EXPECT_FALSE(moved.moved);
    EXPECT_EQ(moved.error, FreedesktopTrash::noTrashMessage);
    EXPECT_TRUE(fs::exists(testHome.scratch() / "doc.txt"));

    expectRefused(emptier(), homeBin(), homeTrash / "files/a.txt");
}

TEST(FreedSpace, IsTheMeasuredGrowth) {
    const int64_t GB = 1'000'000'000;
    // The arguments are the free space before, the free space after and the expected gain. The
    // measured 14 - 10 = 4 GB counts, even though 10 GB were expected.
    EXPECT_EQ(FreedSpace(10 * GB, 14 * GB, 10 * GB).freed(), 4 * GB);
    // Free space can also shrink meanwhile, when something else writes to the disk: 5 - 10 = -5 is
    // reported as 0. A negative expectation is raised to 0 in the same way.
    EXPECT_EQ(FreedSpace(10, 5, -3).freed(), 0);
    EXPECT_EQ(FreedSpace(10, 5, -3).expected, 0);
}

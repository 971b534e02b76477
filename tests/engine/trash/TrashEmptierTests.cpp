#include "trash/FreedSpace.h"
#include "trash/FreedesktopTrash.h"
#include "trash/TrashEmptier.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

std::string pathOfDescriptor(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

class TrashEmptierTest : public ::testing::Test {
protected:
    const test::TestHome& testHome = test::currentTestHome();
    fs::path homeTrash = testHome.dataHome() / "Trash";
    fs::path volume = testHome.scratch() / "vol";
    uint32_t uid = static_cast<uint32_t>(::getuid());
    std::string uidText = std::to_string(uid);
    fs::path volumeBin = volume / (".Trash-" + uidText);

    void SetUp() override { fs::create_directories(volume); }

    TrashEmptier emptier(TrashSystemCalls calls = TrashSystemCalls::real(), std::optional<uint32_t> user = {}) const {
        TrashEmptier real;
        TrashEmptier::Environment env = real.environment();
        env.homeTrash = homeTrash.string();
        env.userID = user.value_or(uid);
        env.calls = std::move(calls);
        return TrashEmptier(env);
    }

    // Puts a file into a bin the way the desktop does: files/ and info/.
    static void trashFile(const fs::path& bin, const std::string& name, std::string_view content = "x") {
        test::writeFile(bin / "files" / name, content);
        test::writeFile(bin / "info" / (name + ".trashinfo"), "[Trash Info]\nPath=/x\nDeletionDate=2025-01-01T00:00:00\n");
    }

    TrashBin homeBin() const { return {homeTrash.string(), "Home", true, {}}; }
    TrashBin volBin() const { return {volumeBin.string(), "vol", false, volume.string()}; }

    EmptyTrashReport emptyAll(const TrashEmptier& e, const std::vector<TrashBin>& bins) const {
        TrashSummary summary = e.summarize(bins);
        TrashProgress progress;
        return e.empty(summary.bins, progress);
    }
};

} // namespace

TEST(TrashBin, BinsOfAllVolumes) {
    std::vector<std::string> roots{"/media/ann/Backup"};
    std::vector<TrashBin> bins = TrashBin::all("/home/ann/.local/share/Trash/", 1000, roots);
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_EQ(bins[0], (TrashBin{"/home/ann/.local/share/Trash", "Home", true, {}}));
    EXPECT_EQ(bins[1], (TrashBin{"/media/ann/Backup/.Trash/1000", "Backup", false, "/media/ann/Backup"}));
    EXPECT_EQ(bins[2], (TrashBin{"/media/ann/Backup/.Trash-1000", "Backup", false, "/media/ann/Backup"}));
}

TEST(TrashBin, VolumesLeaveOutSystemMountsAndTheHomeTrashMount) {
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
    EXPECT_EQ(mounts[6].mountPoint, "/run/media/ann/My Disk");
    EXPECT_EQ(mounts[6].fileSystemType, "exfat");
    EXPECT_EQ(mounts[6].mountId, 28u);
    // /home is its own partition: that one is skipped, "/" stays.
    EXPECT_EQ(TrashBin::volumeRoots(mounts, "/home/ann/.local/share/Trash"),
              (std::vector<std::string>{"/", "/run/media/ann/My Disk", "/tmp", "/mnt/data"}));
    EXPECT_EQ(MountTable::containing(mounts, "/home/ann/x")->mountId, 26u);
    EXPECT_EQ(MountTable::containing(mounts, "/homework")->mountId, 22u);
}

TEST_F(TrashEmptierTest, SummarizeMeasuresWhatTheBinsHold) {
    trashFile(homeTrash, "a.txt", std::string(10000, 'a'));
    trashFile(homeTrash, ".DS_Store");
    trashFile(volumeBin, "b.bin");
    TrashEmptier e = emptier();
    TrashBin missingVolume{(testHome.scratch() / "other/.Trash-1").string(), "other", false,
                           (testHome.scratch() / "other").string()};
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin(), volBin(), missingVolume});
    ASSERT_EQ(summary.bins.size(), 2u); // a missing volume bin is left out
    EXPECT_EQ(summary.bins[0].items, std::vector<std::string>{(homeTrash / "files/a.txt").string()});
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
    env.list = [](const std::string&) { return std::nullopt; };
    TrashSummary summary = TrashEmptier(env).summarize(std::vector<TrashBin>{homeBin(), volBin()});
    EXPECT_TRUE(summary.homeBinUnreadable());
    EXPECT_TRUE(summary.bins[1].unreadable);
    EXPECT_TRUE(summary.isEmpty());
}

TEST_F(TrashEmptierTest, EmptiesFilesAndTheirInfoAndCountsWhatWasRemoved) {
    trashFile(homeTrash, "a.txt", std::string(50000, 'a'));
    test::writeFile(homeTrash / "files/folder/deep/er/file", "x");
    trashFile(volumeBin, "b.txt");
    fs::create_symlink("/etc/hostname", homeTrash / "files/link"); // removed itself, never followed
    TrashEmptier e = emptier();
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin(), volBin()});
    TrashProgress progress;
    EmptyTrashReport report = e.empty(summary.bins, progress);

    EXPECT_TRUE(report.failures.empty()) << report.failures.front().displayLine();
    EXPECT_EQ(report.removedCount, 4);
    EXPECT_EQ(report.removedBytes, summary.totalSize());
    EXPECT_TRUE(fs::is_empty(homeTrash / "files"));
    EXPECT_TRUE(fs::is_empty(homeTrash / "info"));
    EXPECT_TRUE(fs::is_empty(volumeBin / "info"));
    EXPECT_TRUE(fs::exists("/etc/hostname"));
    EXPECT_EQ(progress.snapshot().done, 4);
}

TEST_F(TrashEmptierTest, RefusesWhatIsNotDirectlyInARealTrash) {
    trashFile(homeTrash, "folder");
    fs::remove(homeTrash / "files/folder");
    test::writeFile(homeTrash / "files/folder/inner.txt", "keep");
    test::writeFile(testHome.scratch() / "outside.txt", "keep");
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
    test::writeFile(precious / "files/thesis.tex", "years of work");
    fs::create_directory_symlink(precious, volumeBin);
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
    EXPECT_EQ(emptier(TrashSystemCalls::real(), 4242).empty(std::vector<TrashBinContents>{foreignContents}, progress)
                  .failures.size(),
              1u);
    EXPECT_TRUE(fs::exists(volume / ".Trash-4242/files/b.txt"));

    // The bin folder reports another device than the volume it lies on.
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realStat = calls.statOpen;
    calls.statOpen = [realStat](int fd) {
        std::optional<FileStat> stat = realStat(fd);
        if (stat && pathOfDescriptor(fd).ends_with(".Trash-" + std::to_string(::getuid()))) {
            stat->device += 1;
        }
        return stat;
    };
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
        if (stat && std::string_view(name) == "mounted") {
            stat->isMountRoot = true;
        }
        return stat;
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    ASSERT_EQ(report.failures.size(), 1u);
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
    TrashSummary summary = e.summarize(std::vector<TrashBin>{homeBin()});
    std::stop_source stop;
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realUnlink = calls.unlink;
    int removed = 0;
    calls.unlink = [&](int fd, const char* name, int flags) {
        int result = realUnlink(fd, name, flags);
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
        return std::string_view(name) == "a" ? -EACCES : realUnlink(fd, name, flags);
    };
    EmptyTrashReport report = emptyAll(emptier(calls), {homeBin()});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].message, "Permission denied");
    EXPECT_EQ(report.removedCount, 1);
    EXPECT_TRUE(fs::exists(homeTrash / "info/a.trashinfo"));
}

TEST(FreedSpace, MayBeHeldInASnapshot) {
    const int64_t GB = 1'000'000'000;
    EXPECT_TRUE(FreedSpace(10 * GB, 14 * GB, 10 * GB).mayBeHeldInSnapshot());
    EXPECT_FALSE(FreedSpace(10 * GB, 16 * GB, 10 * GB).mayBeHeldInSnapshot());
    EXPECT_FALSE(FreedSpace(10 * GB, 10 * GB, 0).mayBeHeldInSnapshot());
    EXPECT_EQ(FreedSpace(10, 5, -3).freed(), 0);
    EXPECT_EQ(FreedSpace(10, 5, -3).expected, 0);
}

/*
 * Covers the small types that steer a scan and collect its results: the options and the folding
 * rule with their limits, the path checks for volume roots and special top-level names, the
 * progress counters, and the context with its errors, task slots and seen inodes. Most tests are
 * tables of inputs and results that include the values on either side of a limit. Apart from one
 * check against this machine's own mounts, they work on values made up in the test and read no
 * folder.
 */
#include "scan/DiskScanner.h"
#include "scan/PathLookupAliases.h"
#include "scan/ScanContext.h"
#include "scan/ScanOptions.h"
#include "scan/ScanProgress.h"
#include "scan/SmallFileFolding.h"
#include "sys/MountTable.h"
#include "TestHome.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dustmere;

TEST(ScanOptions, KeepsAtLeastOneTaskAndNormalisesExcludedPaths) {
    struct Case {
        int given;
        int stored;
    };
    // Zero and negative counts are raised to 1, since a scan with no task could make no progress.
    for (Case c : std::vector<Case>{{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {16, 16}}) {
        EXPECT_EQ(ScanOptions(c.given).maxConcurrency, c.stored) << c.given;
    }
    // "/data/./a/" loses its dot and trailing slash, and "/data/b/../c" folds to "/data/c". Stored
    // in one spelling, the paths can be found by plain comparison.
    ScanOptions options(4, false, {}, {"/data/./a/", "/data/b/../c"});
    EXPECT_EQ(options.excludedPaths, (std::set<std::string, std::less<>>{"/data/a", "/data/c"}));

    ScanOptions defaults;
    // The default depends on the machine's processors, so it is compared with the function and not
    // with a fixed number.
    EXPECT_EQ(defaults.maxConcurrency, ScanOptions::defaultConcurrency());
    EXPECT_FALSE(defaults.crossVolumes);
    EXPECT_TRUE(defaults.countHardLinksOnce);
    EXPECT_TRUE(defaults.useBulkAttributes);
    EXPECT_FALSE(defaults.recordLiveSizes);
    EXPECT_FALSE(defaults.smallFileFolding);
    EXPECT_TRUE(defaults.exclusions.isEmpty());
}

TEST(ScanOptions, DefaultConcurrencyIsTwicePerProcessorBetweenFourAndSixteen) {
    struct Case {
        int processors;
        int concurrency;
    };
    // Twice the processors, held between 4 and 16: 1 gives 2 and is raised to 4, 3 gives 6
    // unchanged, and 12 gives 24 and is cut to 16.
    for (Case c : std::vector<Case>{{1, 4}, {2, 4}, {3, 6}, {8, 16}, {12, 16}}) {
        EXPECT_EQ(ScanOptions::defaultConcurrency(c.processors), c.concurrency) << c.processors;
    }
}

TEST(ScanOptions, ForVolumeOnlyChangesTheOptionsOfTheTopFolder) {
    ScanOptions top = ScanOptions::forVolume("/");
    EXPECT_TRUE(top.excludedPaths.contains("/System/Volumes"));
    // Other volumes, wherever they are mounted, get no excluded paths and no additional devices.
    for (const char* path : {"/home/me", "/Volumes/Backup", "/media/me/usb"}) {
        ScanOptions other = ScanOptions::forVolume(path);
        EXPECT_TRUE(other.excludedPaths.empty()) << path;
        EXPECT_TRUE(other.additionalDevices.empty()) << path;
    }
}

TEST(SmallFileFolding, ClampsItsRule) {
    // A negative size becomes 0 and a count below 2 becomes 2. Folding a single file would only
    // swap one node for another.
    EXPECT_EQ(SmallFileFolding(-1, 0), SmallFileFolding(0, 2));
    EXPECT_EQ(SmallFileFolding(100, 1).minimumCount, 2);
    EXPECT_EQ(SmallFileFolding(100, 3), SmallFileFolding(100, 3));
    EXPECT_EQ(SmallFileFolding::volume(), SmallFileFolding(65536, 32));
}

TEST(SmallFileFolding, FoldsOnlyFilesStrictlyBelowTheSizeAndOnlyEnoughOfThem) {
    // Each file carries 10 in its last argument, which the aggregate must add up as cloned bytes.
    auto files = [](int count, int64_t size) {
        std::vector<FileNode::Ptr> nodes;
        for (int i = 0; i < count; ++i) {
            nodes.push_back(FileNode::makeFile(fmt::format("f{}", i), size, false, {}, 10));
        }
        return nodes;
    };
    const SmallFileFolding rule = SmallFileFolding::volume();

    std::vector<FileNode::Ptr> enough = files(32, 1000);
    // These three must survive: a file of exactly 65536 bytes is not below the limit, and the link
    // and the folder are not folded however small they are.
    enough.push_back(FileNode::makeFile("exact", 65536, false));
    enough.push_back(FileNode::makeFile("link", 10, true));
    enough.push_back(FileNode::makeFolder("folder", false, {}, 0));
    EXPECT_TRUE(rule.fold(enough));
    // The vector is changed in place. Of its 35 nodes the three survivors keep their order, and
    // one aggregate for the other 32 goes at the end, with 32 * 1000 = 32000 bytes and 32 * 10 =
    // 320 cloned bytes.
    ASSERT_EQ(enough.size(), 4u);
    EXPECT_EQ(enough[0]->name(), "exact");
    EXPECT_EQ(enough[1]->name(), "link");
    EXPECT_EQ(enough[2]->name(), "folder");
    EXPECT_TRUE(enough[3]->isAggregate());
    EXPECT_EQ(enough[3]->name(), "32 small files");
    EXPECT_EQ(enough[3]->fileCount(), 32);
    EXPECT_EQ(enough[3]->size(), 32000);
    EXPECT_EQ(enough[3]->clonedBytes(), 320);

    // One file short of the minimum of 32, so the call returns false and leaves the vector as it
    // was.
    std::vector<FileNode::Ptr> tooFew = files(31, 1000);
    EXPECT_FALSE(rule.fold(tooFew));
    EXPECT_EQ(tooFew.size(), 31u);
}

TEST(DiskScanner, TellsVolumeRootsByTheMountTable) {
    // The lines have the form of Linux mountinfo, where the fifth field is the mount point. A
    // space in it is written as \040, so "/srv/My Disk" matches only if the parser decodes that.
    const std::vector<MountEntry> mounts = MountTable::parse("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                                             "40 22 8:17 / /media/me/USB rw - vfat /dev/sdb1 rw\n"
                                                             "41 22 8:33 / /Volumes/Backup rw - ext4 /dev/sdc1 rw\n"
                                                             "42 22 8:49 / /srv/My\\040Disk rw - ext4 /dev/sdd1 rw\n");
    for (const char* path : {"/", "/media/me/USB", "/media/me/USB/", "/Volumes/Backup", "/srv/My Disk"}) {
        EXPECT_TRUE(DiskScanner::isVolumeRoot(path, mounts)) << path;
    }
    // Neither a parent of a mount point nor a folder inside one counts as a root. The whole path
    // has to match, with only a trailing slash forgiven above.
    for (const char* path : {"/media/me", "/media/me/USB/Photos", "/Volumes", "/Volumes/Other", "/Users"}) {
        EXPECT_FALSE(DiskScanner::isVolumeRoot(path, mounts)) << path;
    }
    // "/" is the startup volume's root even where the table does not list it.
    EXPECT_TRUE(DiskScanner::isVolumeRoot("/", {}));

    // The mount points of this machine are volume roots; a plain folder is not.
    const test::TestHome& home = test::currentTestHome();
    for (const MountEntry& mount : MountTable::read()) {
        EXPECT_TRUE(DiskScanner::isVolumeRoot(mount.mountPoint)) << mount.mountPoint;
    }
    EXPECT_FALSE(DiskScanner::isVolumeRoot(home.scratch().string()));
}

TEST(PathLookupAliases, MatchesOnlyTheTopLevelNames) {
    for (const char* path : {"/.nofollow", "/.resolve", "/.vol"}) {
        EXPECT_TRUE(PathLookupAliases::isAlias(path)) << path;
    }
    // The path has to match as a whole: something inside an alias, a longer name with the same
    // start, a relative name and the same name in a deeper folder are all refused.
    for (const char* path : {"/.vol/1/2", "/.Trashes", ".vol", "/Users/.vol", "/.volumes", "/"}) {
        EXPECT_FALSE(PathLookupAliases::isAlias(path)) << path;
    }
    for (const char* path : {"/proc", "/sys", "/dev", "/run"}) {
        EXPECT_TRUE(PathLookupAliases::isNeverWalked(path)) << path;
    }
    // The same exact match applies here, so "/proc/1" is not matched itself and "/devices" is not
    // taken for "/dev".
    for (const char* path : {"/proc/1", "/home/run", "/usr", "/devices"}) {
        EXPECT_FALSE(PathLookupAliases::isNeverWalked(path)) << path;
    }
}

TEST(ScanProgress, AddsLiveBytesPerKeyAndCountsVersions) {
    ScanProgress progress;
    // Amounts of zero or less are ignored entirely: they neither create the key nor raise the
    // version, so they cause no refresh.
    progress.addLiveBytes("Music", 0);
    progress.addLiveBytes("Music", -4);
    EXPECT_EQ(progress.liveSizes().version, 0);
    EXPECT_TRUE(progress.liveSizes().sizes.empty());

    progress.addLiveBytes("Music", 10);
    progress.addLiveBytes("Music", 10);
    ScanProgress::LiveSizes live = progress.liveSizes();
    EXPECT_EQ(live.version, 2);
    EXPECT_EQ(progress.liveVersion(), live.version);
    EXPECT_EQ(live.sizes.at("Music"), 20);

    // The 300 bytes are added to the 20 already under "Music", giving 320. The scanned total
    // further down is 300, because addLiveBytes feeds only the live sizes.
    progress.addFolder(3, 300, "/r/Music", "Music");
    // A folder without bytes is counted as scanned and becomes the current path, but it gets no
    // live key.
    progress.addFolder(0, 0, "/r/Empty", "Empty");
    EXPECT_EQ(progress.liveSizes().sizes.at("Music"), 320);
    EXPECT_FALSE(progress.liveSizes().sizes.contains("Empty"));
    ScanProgress::Snapshot snapshot = progress.snapshot();
    EXPECT_EQ(snapshot.filesScanned, 3);
    EXPECT_EQ(snapshot.directoriesScanned, 2);
    EXPECT_EQ(snapshot.bytesScanned, 300);
    EXPECT_EQ(snapshot.currentPath, "/r/Empty");
}

TEST(ScanContext, KeepsTheFirstTwoHundredErrorPathsInOrder) {
    ScanProgress progress;
    ScanContext context(ScanOptions(), {}, progress, "/r", FileSystemCalls::real(), {});
    for (int i = 0; i < 250; ++i) {
        context.recordError(fmt::format("/r/{}", i));
    }
    ScanContext::Errors errors = context.errors();
    // The count covers every error while the samples stop at 200, so it must not be derived from
    // their number. Each error is also passed on to the progress.
    EXPECT_EQ(errors.count, 250);
    ASSERT_EQ(errors.samples.size(), 200u);
    EXPECT_EQ(errors.samples.front(), "/r/0");
    EXPECT_EQ(errors.samples.back(), "/r/199");
    EXPECT_EQ(progress.snapshot().errorCount, 250);
}

TEST(ScanContext, HandsOutAtMostMaxConcurrencySlots) {
    ScanProgress progress;
    ScanContext context(ScanOptions(2), {}, progress, "/r", FileSystemCalls::real(), {});
    EXPECT_TRUE(context.tryTakeSlot());
    EXPECT_TRUE(context.tryTakeSlot());
    // At the limit the call returns false at once and does not wait for a slot. A caller that got
    // true has to give the slot back with releaseSlot.
    EXPECT_FALSE(context.tryTakeSlot());
    context.releaseSlot();
    EXPECT_TRUE(context.tryTakeSlot());
    EXPECT_EQ(context.slotsInUse(), 2);

    // Both numbers together identify a file: {2, 7} is new although 7 was seen with 1. Only the
    // refused second {1, 7} counts as a duplicate.
    EXPECT_TRUE(context.insertInode({1, 7}));
    EXPECT_FALSE(context.insertInode({1, 7}));
    EXPECT_TRUE(context.insertInode({2, 7}));
    EXPECT_EQ(context.duplicates(), 1);
}

/*
 * Compares what FileStat reports with independent sources: the C library's own lstat, statx
 * records filled in by hand, links made in the scratch folder, and the mount table. Real paths go
 * through FileStat::lstat, while FileStat::fromStatx is fed directly with values that a file on
 * disk would hardly carry. The mount test ties FileStat to MountTable through the mount id that
 * both report, and is skipped where the system gives it nothing to compare.
 */
#include "sys/FileStat.h"
#include "sys/MountTable.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace dustmere;
namespace fs = std::filesystem;

TEST(FileStat, DescribesAFileWithItsAllocatedBytesAndIdentity) {
    fs::path file = test::currentTestHome().scratch() / "data.bin";
    test::writeFile(file, std::string(10000, 'x'));
    struct stat reference {};
    ASSERT_EQ(::lstat(file.c_str(), &reference), 0);

    auto stat = FileStat::lstat(file.string());
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->device, reference.st_dev);
    EXPECT_EQ(stat->inode, reference.st_ino);
    EXPECT_EQ(stat->linkCount, 1u);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. Allocated
    // space can therefore differ from the size: 24 blocks would be 12288 bytes for these 10000.
    EXPECT_EQ(stat->allocated, int64_t(reference.st_blocks) * 512);
    EXPECT_EQ(stat->size, 10000);
    EXPECT_TRUE(stat->isRegularFile());
    EXPECT_FALSE(stat->isDirectory);
    EXPECT_FALSE(stat->isSymlink);
    EXPECT_EQ(stat->flags, 0u);
    // to_time_t gives whole seconds, so the fractions of a second are left out of the comparison.
    EXPECT_EQ(std::chrono::system_clock::to_time_t(stat->modified), reference.st_mtim.tv_sec);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(stat->accessed), reference.st_atim.tv_sec);
    EXPECT_TRUE(stat->hasModified);
    EXPECT_TRUE(stat->hasAccessed);
}

TEST(FileStat, HoldsNumbersOutOfRangeAtTheirLimits) {
    struct statx status {};
    status.stx_mask = STATX_BASIC_STATS;
    status.stx_mode = S_IFREG | 0644;
    // This many blocks of 512 bytes comes to almost 2^65, which overflows even an unsigned 64-bit
    // product. The limit has to be applied before or instead of the plain multiplication.
    status.stx_blocks = UINT64_MAX / 256;
    // A system clock that counts nanoseconds in 64 bits reaches from about 1677 to 2262, so these
    // two times lie beyond its two ends.
    status.stx_mtime.tv_sec = 10'413'792'000; // 2300
    status.stx_atime.tv_sec = -20'000'000'000; // 1336
    const FileStat stat = FileStat::fromStatx(status);
    EXPECT_EQ(stat.allocated, INT64_MAX);
    EXPECT_EQ(stat.modified, std::chrono::system_clock::time_point::max());
    EXPECT_EQ(stat.accessed, std::chrono::system_clock::time_point::min());
    // The time fields still hold their values here; only the mask says they were not filled in.
    // The flags must therefore follow the mask and not the numbers.
    status.stx_mask = STATX_TYPE | STATX_BLOCKS;
    EXPECT_FALSE(FileStat::fromStatx(status).hasModified);
    EXPECT_FALSE(FileStat::fromStatx(status).hasAccessed);
}

TEST(FileStat, DescribesALinkItselfNeverItsTarget) {
    fs::path folder = test::currentTestHome().scratch() / "target";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, test::currentTestHome().scratch() / "link");
    // The target does not exist, so following this link would fail; a result for it shows that the
    // link itself was read.
    fs::create_symlink("/nowhere/at/all", test::currentTestHome().scratch() / "dangling");

    auto link = FileStat::lstat((test::currentTestHome().scratch() / "link").string());
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isSymlink);
    EXPECT_FALSE(link->isDirectory);
    auto dangling = FileStat::lstat((test::currentTestHome().scratch() / "dangling").string());
    ASSERT_TRUE(dangling);
    EXPECT_TRUE(dangling->isSymlink);
    auto target = FileStat::lstat(folder.string());
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->isDirectory);
}

TEST(FileStat, GivesNothingForWhatCannotBeRead) {
    EXPECT_FALSE(FileStat::lstat((test::currentTestHome().scratch() / "missing").string()));
    EXPECT_FALSE(FileStat::lstat(""));
    // Here the parent folder is missing too, not just the last component.
    EXPECT_FALSE(FileStat::lstat((test::currentTestHome().scratch() / "missing/child").string()));
}

TEST(FileStat, CountsHardLinks) {
    fs::path file = test::currentTestHome().scratch() / "a";
    test::writeFile(file, "data");
    fs::create_hard_link(file, test::currentTestHome().scratch() / "b");
    auto a = FileStat::lstat(file.string());
    auto b = FileStat::lstat((test::currentTestHome().scratch() / "b").string());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->linkCount, 2u);
    // Inode numbers are unique only within one device, so it takes both values to show that two
    // names are one file.
    EXPECT_EQ(a->inode, b->inode);
    EXPECT_EQ(a->device, b->device);
}

TEST(FileStat, TellsAMountRootFromAPlainFolder) {
    // "/" need not be a mount root (a container or a chroot): a mount point
    // comes from the mount table instead, preferably the one holding the
    // test's own folder. In a chroot that one may be out of sight, and any
    // listed mount will do.
    const std::string scratch = fs::canonical(test::currentTestHome().scratch()).string();
    const std::vector<MountEntry> mounts = MountTable::read();
    // Mount points are listed as resolved paths, which is why the scratch path was made canonical
    // before this lookup.
    std::optional<MountEntry> holder = MountTable::containing(mounts, scratch);
    std::optional<MountEntry> mount = holder;
    // Runs only when no listed mount holds the scratch folder, and ends at the first mount point
    // that can be read as a folder.
    for (size_t i = 0; !mount && i < mounts.size(); ++i) {
        auto point = FileStat::lstat(mounts[i].mountPoint);
        if (point && point->isDirectory) {
            mount = MountTable::containing(mounts, mounts[i].mountPoint); // the topmost mount there
        }
    }
    if (!mount) {
        GTEST_SKIP() << "/proc/self/mountinfo lists no mount point that can be looked at";
    }
    auto root = FileStat::lstat(mount->mountPoint);
    ASSERT_TRUE(root) << mount->mountPoint;
    // Without an id from the kernel there is nothing to compare with the table, so the test is
    // skipped and does not fail.
    if (!root->mountId) {
        GTEST_SKIP() << "this kernel reports no mount ids";
    }
    EXPECT_TRUE(root->isMountRoot) << mount->mountPoint;
    EXPECT_EQ(root->mountId, mount->mountId) << mount->mountPoint;

    auto folder = FileStat::lstat(scratch);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->isMountRoot);
    // A mount found by the loop above need not hold the scratch folder, so the ids are compared
    // only for the real holder.
    if (holder) {
        EXPECT_EQ(folder->mountId, holder->mountId);
    }
}

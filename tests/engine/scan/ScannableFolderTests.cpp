// What an outside request may scan: real folders, never the kernel's runtime
// trees, however they are reached.
#include "scan/ScannableFolder.h"

#include "TestHome.h"

#include <gtest/gtest.h>
#include <linux/magic.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

// The links are made before the table is built, because a link is judged by where it leads: the
// one to "Folder" passes, while those to a file, /proc/self and /sys/kernel are refused.
TEST(ScannableFolderTest, TakesFoldersAndRefusesEverythingElse) {
    const fs::path root = test::currentTestHome().scratch();
    fs::create_directories(root / "Folder");
    test::writeFile(root / "file.txt", "x");
    fs::create_directory_symlink(root / "Folder", root / "to folder");
    fs::create_directory_symlink("/proc/self", root / "to proc");
    fs::create_directory_symlink("/sys/kernel", root / "to sys");
    fs::create_symlink(root / "file.txt", root / "to file");

    struct Row {
        std::string path;
        bool scannable;
    };
    // "Folder/../Folder/." passes, so dots in a path are no reason to refuse it; "/run/../proc/1"
    // resolves to /proc/1. "Folder" and the empty string have no leading slash and are refused.
    const Row rows[] = {
        {(root / "Folder").string(), true},
        {(root / "to folder").string(), true},
        {(root / "Folder/../Folder/.").string(), true},
        {"/", true},
        {(root / "file.txt").string(), false},
        {(root / "to file").string(), false},
        {(root / "missing").string(), false},
        {"Folder", false},
        {"", false},
        {"/proc", false},
        {"/proc/self", false},
        {"/proc/self/fd", false},
        {"/sys", false},
        {"/sys/kernel", false},
        {"/dev", false},
        {"/dev/shm", false},
        {"/run", false},
        {"/run/../proc/1", false},
        {(root / "to proc").string(), false},
        {(root / "to proc/fd").string(), false},
        {(root / "to sys").string(), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isScannableFolder(row.path), row.scannable) << row.path;
    }
}

TEST(ScannableFolderTest, KnowsTheKernelsFileSystemsByType) {
    // The list needs one element type, so each constant is turned into a long, the type the
    // function is given here.
    for (long type : {long{PROC_SUPER_MAGIC}, long{SYSFS_MAGIC}, long{DEVPTS_SUPER_MAGIC}, long{CGROUP2_SUPER_MAGIC}}) {
        EXPECT_TRUE(isRuntimeFileSystemType(type)) << std::hex << type;
    }
    // tmpfs does not count as a runtime type, so where /run and /dev/shm are tmpfs, this check
    // alone would not refuse them as the table above demands.
    for (long type : {long{TMPFS_MAGIC}, long{EXT4_SUPER_MAGIC}, long{BTRFS_SUPER_MAGIC}, 0x58465342L /* xfs */}) {
        EXPECT_FALSE(isRuntimeFileSystemType(type)) << std::hex << type;
    }
}

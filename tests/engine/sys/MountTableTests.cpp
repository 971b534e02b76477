#include "sys/MountTable.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

TEST(MountTable, ReadsTheMountedFolderOfEachFileSystem) {
    const std::string mountinfo = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                  "32 22 8:3 /ann/Shared\\040Files /srv/shared rw - ext4 /dev/sda3 rw\n";
    std::vector<MountEntry> mounts = MountTable::parse(mountinfo);
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].root, "/");
    // A bind mount names the folder inside its file system, escapes undone.
    EXPECT_EQ(mounts[1].root, "/ann/Shared Files");
    EXPECT_EQ(mounts[1].mountPoint, "/srv/shared");
}

} // namespace

/*
 * Exercises the directory calls on real folders: opening a folder below an open descriptor,
 * reading its raw entries and describing a child by name. Opening gives a descriptor or a negative
 * errno value, which the tests compare directly. Much of the file is about symbolic links:
 * openDirectory and openDirectoryStepwise are both given paths with a link at the end and in the
 * middle, and the error tells how each was refused.
 */
#include "sys/FileSystemCalls.h"

#include "sys/FileDescriptor.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Reads batch after batch until the call returns 0 for the end of the folder. A negative result is
// an error: it fails the check and also ends the loop, so the names read so far are returned.
std::set<std::string> listNames(int fd) {
    std::set<std::string> names;
    std::vector<std::byte> buffer(4096);
    const FileSystemCalls& calls = FileSystemCalls::real();
    for (;;) {
        long filled = calls.readEntries(fd, buffer.data(), buffer.size());
        if (filled <= 0) {
            EXPECT_EQ(filled, 0);
            break;
        }
        for (long offset = 0; offset < filled;) {
            // The buffer holds records of different lengths packed one after another, so the next
            // one is found by d_reclen and not by the size of the struct.
            auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + offset);
            names.insert(entry->d_name);
            offset += entry->d_reclen;
        }
    }
    return names;
}

} // namespace

TEST(FileSystemCalls, OpensAndListsAFolderBelowAnOpenOne) {
    fs::path root = test::currentTestHome().scratch();
    test::writeFile(root / "a/b/one");
    test::writeFile(root / "a/b/two");
    const FileSystemCalls& calls = FileSystemCalls::real();

    FileDescriptor top(calls.openDirectory(AT_FDCWD, root.c_str()));
    ASSERT_TRUE(top);
    FileDescriptor nested(calls.openDirectory(top.get(), "a/b"));
    ASSERT_TRUE(nested);
    // The raw listing includes "." and "..", which callers have to expect and skip themselves.
    EXPECT_EQ(listNames(nested.get()), (std::set<std::string>{".", "..", "one", "two"}));

    auto stat = calls.statAt(nested.get(), "one");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->isRegularFile());
}

TEST(FileSystemCalls, NeverOpensAFolderThroughALink) {
    fs::path root = test::currentTestHome().scratch();
    fs::create_directories(root / "real/inner");
    fs::create_directory_symlink(root / "real", root / "link");
    const FileSystemCalls& calls = FileSystemCalls::real();

    FileDescriptor top(calls.openDirectory(AT_FDCWD, root.c_str()));
    ASSERT_TRUE(top);
    // A link as the last component: ENOTDIR (O_DIRECTORY wins over O_NOFOLLOW).
    EXPECT_EQ(calls.openDirectory(top.get(), "link"), -ENOTDIR);
    // A link in the middle of the path is refused as well, where the kernel can tell.
    int throughLink = calls.openDirectory(top.get(), "link/inner");
    // A descriptor here means the link in the middle was followed, as O_NOFOLLOW covers just the
    // last component. No FileDescriptor owns it, so it is closed by hand.
    if (throughLink >= 0) {
        ::close(throughLink);
        GTEST_SKIP() << "openat2 is not available: only the last component is checked";
    }
    EXPECT_EQ(throughLink, -ELOOP);
    EXPECT_EQ(calls.openDirectory(AT_FDCWD, (root / "link").c_str()), -ENOTDIR);
    EXPECT_EQ(calls.openDirectory(AT_FDCWD, (root / "missing").c_str()), -ENOENT);
}

TEST(FileSystemCalls, OpeningStepByStepNeverPassesThroughALink) {
    fs::path root = test::currentTestHome().scratch();
    test::writeFile(root / "a/b/one");
    fs::create_directories(root / "real/inner");
    fs::create_directory_symlink(root / "real", root / "link");
    FileDescriptor top(FileSystemCalls::real().openDirectory(AT_FDCWD, root.c_str()));
    ASSERT_TRUE(top);

    FileDescriptor nested(openDirectoryStepwise(top.get(), "a/b"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(listNames(nested.get()), (std::set<std::string>{".", "..", "one"}));
    EXPECT_EQ(openDirectoryStepwise(top.get(), "link/inner"), -ELOOP);
    // The link lies in the root and not in "a", so this name is simply missing and gives another
    // error than a refused link.
    EXPECT_EQ(openDirectoryStepwise(top.get(), "a/link"), -ENOENT);
    // The same link as a last component gives -ENOTDIR from openDirectory, so a caller that tells
    // links apart by the error has to know which of the two it used.
    EXPECT_EQ(openDirectoryStepwise(top.get(), "link"), -ELOOP);
    EXPECT_EQ(openDirectoryStepwise(top.get(), "a/b/one"), -ENOTDIR);
}

/*
 * Exercises hashing, whole-file reads and writes, private folders, the store folder with its lock,
 * and the user directories against a real file system. Tests work in scratch folders of the
 * current test home and plant links, FIFOs, oversized files and missing paths to see which error
 * comes back. Write functions return an error that is false on success, so EXPECT_FALSE on a write
 * means it worked; read functions return an optional and report the reason through an error
 * pointer. The lock test also forks a child, since only a second process can show that others are
 * kept out.
 */
#include "base/FileIO.h"
#include "base/Hashing.h"
#include "base/StoreFolder.h"
#include "base/StoreLock.h"
#include "base/UserDirectories.h"

#include "TestHome.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace dustmere;
namespace fs = std::filesystem;

TEST(Hashing, Sha256KnownDigestsInHex) {
    EXPECT_EQ(hexString(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexString(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Feeding the text in uneven pieces must give the same digest as one call, so the result
    // cannot depend on where the caller splits its data.
    Sha256 pieces;
    pieces.update("a");
    pieces.update("bc");
    EXPECT_EQ(pieces.finish(), sha256("abc"));
}

TEST(FileIO, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    auto folder = test::currentTestHome().scratch();
    std::string path = (folder / "data.json").string();
    // A false result is success here. The second write must replace the contents rather than
    // append to them.
    ASSERT_FALSE(writeFileAtomically(path, "first"));
    ASSERT_FALSE(writeFileAtomically(path, "second"));
    EXPECT_EQ(readWholeFile(path), "second");
    // Counting directory entries catches a temporary file left beside the target under whatever
    // name it was given.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    std::error_code error;
    EXPECT_FALSE(readWholeFile((folder / "missing").string(), &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(writeFileAtomically((folder / "no/such/folder/x").string(), "x"));
}

TEST(FileIO, StoredFilesStayTheUsersAloneWhileSavedFilesFollowTheUmask) {
    const auto folder = test::currentTestHome().scratch();
    // Masking with 07777 drops the file type and keeps the permission and special bits. A failed
    // stat yields mode_t(-1), which matches no expected mode, so a missing file fails the
    // comparison.
    const auto modeOf = [](const fs::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
    };
    // The umask can only be read by setting it, and it belongs to the whole process, so the old
    // value is kept and put back after the loop. The checks in between are EXPECTs, which do not
    // return early and skip that step.
    const mode_t saved = ::umask(0);
    struct Case {
        mode_t umask;
        mode_t stored; // writeFileAtomically
        mode_t exported; // writeUserFileAtomically
    };
    // An exported file gets 0666 without the umask's bits: 022 leaves 0644 and 002 leaves 0664. A
    // stored file stays 0600 even under umask 0.
    for (const Case& c : {Case{022, 0600, 0644}, Case{002, 0600, 0664}, Case{077, 0600, 0600}, Case{0, 0600, 0666}}) {
        ::umask(c.umask);
        const fs::path stored = folder / "stored.json";
        const fs::path exported = folder / "export.csv";
        EXPECT_FALSE(writeFileAtomically(stored.string(), "kept"));
        EXPECT_FALSE(writeUserFileAtomically(exported.string(), "a,1\n"));
        EXPECT_EQ(modeOf(stored), c.stored) << std::oct << c.umask;
        EXPECT_EQ(modeOf(exported), c.exported) << std::oct << c.umask;
        // Saved again over the old one: the same mode, no temporary left.
        EXPECT_FALSE(writeUserFileAtomically(exported.string(), "b,2\n"));
        EXPECT_EQ(modeOf(exported), c.exported) << std::oct << c.umask;
        EXPECT_EQ(readWholeFile(exported.string()), "b,2\n");
    }
    ::umask(saved);
    // Only stored.json and export.csv may remain after all the rounds of rewriting.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_TRUE(writeUserFileAtomically((folder / "no/such/folder/x").string(), "x"));
}

TEST(FileIO, StoredFilesAreReadOnlyAsRegularFilesReachedWithoutALink) {
    auto folder = test::currentTestHome().scratch();
    test::writeFile(folder / "secret", "not yours");
    test::writeFile(folder / "mine.json", "{}");
    // The link points at a readable regular file, so a refusal can only come from the link itself
    // and not from its target.
    std::filesystem::create_symlink(folder / "secret", folder / "link.json");
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);

    EXPECT_EQ(readStoredFile((folder / "mine.json").string()), "{}");
    std::error_code error;
    EXPECT_FALSE(readStoredFile((folder / "link.json").string(), &error));
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
    EXPECT_FALSE(readStoredFile((folder / "fifo.json").string(), &error)); // and does not wait for a writer
    EXPECT_EQ(error, std::errc::invalid_argument);
    // A folder can be opened for reading like a file, so it has to be turned away by its type; it
    // gets the same error as the FIFO.
    EXPECT_FALSE(readStoredFile(folder.string(), &error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    EXPECT_FALSE(readStoredFile((folder / "missing").string(), &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(FileIO, StoredFilesAndTheirFoldersAreTheUsersOnly) {
    auto scratch = test::currentTestHome().scratch();
    const auto mode = [](const std::filesystem::path& path) {
        // lstat does not follow links, so the mode is that of the entry itself.
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    std::filesystem::create_directories(scratch / "kept");
    // The mode is set explicitly so that the later 0755 check does not depend on the umask the
    // tests run under.
    std::filesystem::permissions(scratch / "kept", std::filesystem::perms(0755));
    ASSERT_FALSE(createPrivateFolders((scratch / "kept/a/b").string()));
    EXPECT_EQ(mode(scratch / "kept"), 0755u) << "a folder that was there is left as it is";
    EXPECT_EQ(mode(scratch / "kept/a"), 0700u);
    EXPECT_EQ(mode(scratch / "kept/a/b"), 0700u);
    // Folders that already exist count as success, and a trailing slash makes no difference.
    EXPECT_FALSE(createPrivateFolders((scratch / "kept/a/b/").string()));

    ASSERT_FALSE(writeFileAtomically((scratch / "kept/a/b/x.json").string(), "x"));
    EXPECT_EQ(mode(scratch / "kept/a/b/x.json"), 0600u);

    test::writeFile(scratch / "file", "x");
    // A regular file in the middle of the path is an error and is not replaced by a folder.
    EXPECT_EQ(createPrivateFolders((scratch / "file/sub").string()), std::errc::not_a_directory);
}

TEST(StoreLock, HoldsTheFolderAgainstOtherProcessesAndRefusesAPlantedLink) {
    auto folder = test::currentTestHome().scratch() / "store";
    std::error_code error;
    // With create set to false, opening must fail without making the folder, which the exists
    // check below confirms.
    EXPECT_FALSE(StoreFolder::open(folder.string(), false, error)); // no folder yet
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(folder));
    const std::optional<StoreFolder> store = StoreFolder::open(folder.string(), true, error);
    ASSERT_TRUE(store) << error.message();
    {
        // The lock is held for this block only, so the child has to be started and waited for
        // inside it.
        StoreLock held(*store);
        ASSERT_FALSE(held.error());
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // An flock belongs to the open file description, and a forked child shares the
            // inherited ones. Opening the file anew gives the child its own description, so its
            // attempt really competes with the parent's lock.
            int fd = ::open((folder / StoreLock::fileName).c_str(), O_RDWR | O_CLOEXEC);
            // LOCK_NB makes the attempt fail at once instead of waiting for a parent that is
            // itself waiting in waitpid. Only EWOULDBLOCK counts as blocked; a lock file that
            // cannot be opened makes the child exit with 1.
            bool blocked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::_exit(blocked ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process got the lock";
    }
    struct stat status {};
    // The lock file is still there after the block, and like other stored files it is open to its
    // owner only.
    ASSERT_EQ(::stat((folder / StoreLock::fileName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    std::filesystem::remove(folder / StoreLock::fileName);
    test::writeFile(test::currentTestHome().scratch() / "elsewhere", "x");
    std::filesystem::create_symlink(test::currentTestHome().scratch() / "elsewhere", folder / StoreLock::fileName);
    // The constructor does not throw on a planted link; the failure is read from error(), so
    // callers must check it before relying on the lock.
    StoreLock planted(*store);
    EXPECT_EQ(planted.error(), std::errc::too_many_symbolic_link_levels);
}

// A store folder swapped for a link to another folder is reported, never
// used: nothing is written, listed or removed in the link's target.
TEST(StoreFolder, ALinkAtTheFolderPlaceIsNeverUsed) {
    const auto scratch = test::currentTestHome().scratch();
    test::writeFile(scratch / "target/kept.json", "theirs");
    std::filesystem::create_directories(scratch / "stores");
    std::filesystem::create_directory_symlink(scratch / "target", scratch / "stores/store");
    // Both modes must refuse the link: creating must not take it for a folder that already exists.
    for (bool create : {false, true}) {
        std::error_code error;
        EXPECT_FALSE(StoreFolder::open((scratch / "stores/store").string(), create, error));
        EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
    }
    // The folders above the store's are the user's layout: links there are followed.
    std::filesystem::create_directory_symlink(scratch / "stores", scratch / "linked-stores");
    std::error_code error;
    std::optional<StoreFolder> beside = StoreFolder::open((scratch / "linked-stores/other").string(), true, error);
    ASSERT_TRUE(beside) << error.message();
    EXPECT_FALSE(beside->write("a.json", "mine"));
    // Reading through the real path shows that the write went to the folder behind the linked
    // parent.
    EXPECT_EQ(test::readFile(scratch / "stores/other/a.json"), "mine");
    EXPECT_EQ(beside->names(), std::vector<std::string>{"a.json"});
    EXPECT_EQ(beside->names(), std::vector<std::string>{"a.json"}); // every listing starts afresh
    std::filesystem::create_directory_symlink(scratch / "target", scratch / "stores/other/sub");
    // The rule against links holds for a subfolder inside an open store as well.
    EXPECT_FALSE(beside->subfolder("sub", true, error));
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(std::filesystem::directory_iterator(scratch / "target")->path().filename(), "kept.json");
}

TEST(UserDirectories, FollowTheXdgVariables) {
    const auto& home = test::currentTestHome();
    EXPECT_EQ(homeDirectory(), home.home().string());
    EXPECT_EQ(dataHomeDirectory(), home.dataHome().string());
    // The application's folder lies under the XDG data home, not directly under the home
    // directory.
    EXPECT_EQ(applicationSupportDirectory(), home.dataHome().string() + "/Dustmere");
}

TEST(FileIO, ReadFileAtMostStopsOneBytePastTheLimit) {
    const fs::path file = test::currentTestHome().scratch() / "f";
    test::writeFile(file, "12345");
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4, where nothing is
    // returned rather than a shortened text.
    EXPECT_EQ(readFileAtMost(file.string(), 5), "12345");
    std::error_code error;
    EXPECT_EQ(readFileAtMost(file.string(), 4, &error), std::nullopt);
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(readFileAtMost(test::currentTestHome().scratch().string(), 100, &error), std::nullopt);
    EXPECT_EQ(error, std::errc::invalid_argument);
    // A growing source that fstat cannot size: /dev/zero is no regular file,
    // /proc files report size 0 but have content.
    EXPECT_EQ(readFileAtMost("/proc/self/status", 10, &error), std::nullopt);
    EXPECT_EQ(error, std::errc::file_too_large);
}

TEST(FileIO, UsersFilesAreReadWithoutLinksAndSizedFirst) {
    const fs::path folder = test::currentTestHome().scratch();
    test::writeFile(folder / "prefs", "12345");
    fs::create_symlink(folder / "prefs", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // Sparse and far larger than memory: only its size is ever looked at.
    test::writeFile(folder / "huge", "");
    // Extending the empty file to 2^40 bytes, one TiB, allocates no data blocks on file systems
    // with sparse files.
    fs::resize_file(folder / "huge", uint64_t{1} << 40);
    struct Case {
        fs::path path;
        size_t limit;
        std::optional<std::string> contents;
        std::errc error;
    } cases[] = {
        {folder / "prefs", 5, "12345", {}},
        {folder / "prefs", 4, std::nullopt, std::errc::file_too_large},
        {folder / "link", 100, std::nullopt, std::errc::too_many_symbolic_link_levels},
        {folder / "fifo", 100, std::nullopt, std::errc::invalid_argument},
        {folder, 100, std::nullopt, std::errc::invalid_argument},
        {folder / "huge", 1'000'000, std::nullopt, std::errc::file_too_large},
        {folder / "missing", 100, std::nullopt, std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        std::error_code error;
        EXPECT_EQ(readUserFileAtMost(c.path.string(), c.limit, &error), c.contents) << c.path;
        // Rows that expect contents leave the error column empty, so it is compared only where the
        // read should fail.
        if (!c.contents) {
            EXPECT_EQ(error, c.error) << c.path;
        }
    }
}

/*
 * Tests the Trash folders of the desktop standard on real files: a move writes an info file and
 * places the item under files/, and putBack reverses both. The fixture hands FreedesktopTrash its
 * environment, with a pretend mount table, a fixed time and replaceable system calls, so that
 * failures and races can be staged at the exact call where they matter. A rule running through the
 * tests is that nothing already there is replaced, neither an item, an info file nor a file at the
 * old place. Some tests go through BatchTrasher and SweepRestorer to cover the whole way there and
 * back.
 */
#include "trash/BatchTrasher.h"
#include "trash/FreedesktopTrash.h"
#include "trash/SweepRestorer.h"
#include "trash/TrashInfo.h"

#include "base/Paths.h"
#include "base/Text.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// A home Trash on the pretend mount "/" and a second pretend volume in the
// scratch folder, so that both kinds of Trash folder can be tried on one disk.
class FreedesktopTrashTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and the paths below are built from
    // this one, so it has to stay first.
    const test::TestHome& testHome = test::currentTestHome();
    fs::path home = testHome.home();
    fs::path homeTrash = testHome.dataHome() / "Trash";
    fs::path volume = testHome.scratch() / "vol";
    uint32_t uid = static_cast<uint32_t>(::getuid());
    // 1 March 2026, 14:05:09, which the first test expects to find in the info file.
    TimePoint deletedAt = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours{14} +
                          std::chrono::minutes{5} + std::chrono::seconds{9};

    // The info file holds local time, so the zone is fixed to UTC; otherwise the expected text
    // would depend on the machine. tzset() makes the C library take up the change, both here and
    // in TearDown().
    void SetUp() override {
        fs::create_directories(volume);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        ::unsetenv("TZ");
        ::tzset();
    }

    // Tests pass changed system calls here to stage a failure. The clock function keeps a pointer
    // to the fixture, so a Trash built from this environment must not outlive the test.
    FreedesktopTrash::Environment environment(TrashSystemCalls calls = TrashSystemCalls::real()) const {
        // Both pretend mounts lie on the same real disk, so a move inside either of them is an
        // ordinary rename that can succeed.
        std::vector<MountEntry> mounts{{1, 0, "/", "ext4", "/dev/root"}, {2, 0, volume.string(), "vfat", "/dev/sdb1"}};
        return {homeTrash.string(), uid, [mounts] { return mounts; }, std::move(calls), [this] { return deletedAt; }};
    }

    static TrashInfo infoOf(const fs::path& file) {
        // When the text cannot be parsed, the check fails and an empty info is returned, so the
        // caller's comparisons fail too and do not read from nothing.
        auto info = TrashInfo::parse(test::readFile(file));
        EXPECT_TRUE(info) << file;
        return info.value_or(TrashInfo{});
    }
};

mode_t modeOf(const fs::path& path) {
    // Zeroed first, so a path that cannot be read gives mode 0 and not a random value. lstat
    // describes a link itself, and the mask removes the file type but keeps the sticky bit.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST_F(FreedesktopTrashTest, MovesIntoTheHomeTrashWithAnInfoFileTheDesktopReads) {
    test::writeFile(home / "Documents/report.pdf", "pdf");
    FreedesktopTrash trash(environment());
    TrashMoveResult result = trash.moveToTrash((home / "Documents/report.pdf").string());

    ASSERT_TRUE(result.moved) << result.error;
    EXPECT_EQ(result.location, (homeTrash / "files/report.pdf").string());
    EXPECT_EQ(test::readFile(homeTrash / "files/report.pdf"), "pdf");
    EXPECT_FALSE(fs::exists(home / "Documents/report.pdf"));
    // The Trash did not exist before the move; it is created for its owner alone.
    EXPECT_EQ(modeOf(homeTrash), 0700u);

    const std::string text = test::readFile(homeTrash / "info/report.pdf.trashinfo");
    EXPECT_TRUE(text.starts_with("[Trash Info]\nPath=/"));
    TrashInfo info = infoOf(homeTrash / "info/report.pdf.trashinfo");
    EXPECT_EQ(info.path, (home / "Documents/report.pdf").string()); // absolute in the home Trash
    EXPECT_EQ(info.deletionDate, "2026-03-01T14:05:09");            // local time, no zone
}

TEST_F(FreedesktopTrashTest, ANameInUseGivesTheNextNumberedName) {
    FreedesktopTrash trash(environment());
    test::writeFile(home / "a/report.pdf", "one");
    test::writeFile(home / "b/report.pdf", "two");
    // This name is taken in files/ but has no info file, so looking at info/ alone would not
    // notice it.
    test::writeFile(homeTrash / "files/notes.txt", "left over without an info file");
    test::writeFile(home / "notes.txt", "three");

    EXPECT_EQ(trash.moveToTrash((home / "a/report.pdf").string()).location, (homeTrash / "files/report.pdf").string());
    // The number goes before the extension and starts at 2, so the file keeps its type.
    EXPECT_EQ(trash.moveToTrash((home / "b/report.pdf").string()).location,
              (homeTrash / "files/report.2.pdf").string());
    EXPECT_EQ(trash.moveToTrash((home / "notes.txt").string()).location, (homeTrash / "files/notes.2.txt").string());
    // No info file may stay under the name that was passed over, or it would describe the file
    // left there by someone else.
    EXPECT_FALSE(fs::exists(homeTrash / "info/notes.txt.trashinfo"));
    EXPECT_EQ(test::readFile(homeTrash / "files/notes.txt"), "left over without an info file");
}

TEST_F(FreedesktopTrashTest, NamesThatAreNotTextAreKeptAsBytes) {
    // The byte 0xFF is not valid UTF-8, 0xC3 0xA9 is one two-byte character, and the percent sign
    // is the escape character itself.
    const std::string name = "caf\xFF \xC3\xA9%.txt";
    test::writeFile(home / name, "x");
    FreedesktopTrash trash(environment());
    ASSERT_TRUE(trash.moveToTrash((home / name).string()).moved);
    // The name of the info file carries the raw bytes; only the path inside it is escaped, byte by
    // byte: 0xFF becomes %FF, the blank %20 and the percent sign %25.
    const std::string text = test::readFile(homeTrash / "info" / (name + ".trashinfo"));
    EXPECT_NE(text.find("caf%FF%20%C3%A9%25.txt"), std::string::npos) << text;
    EXPECT_EQ(infoOf(homeTrash / "info" / (name + ".trashinfo")).path, (home / name).string());
}

TEST_F(FreedesktopTrashTest, ALongNameIsShortenedSoThatItsInfoFileFits) {
    // 250 bytes: the name itself is allowed, its name + ".trashinfo" is not.
    // The cut falls among two-byte characters.
    std::string valid(130, 'a');
    // 130 letters, 58 characters of two bytes and the four bytes of ".txt" make 130 + 116 + 4 =
    // 250 bytes.
    for (int i = 0; i < 58; ++i) {
        valid += "\xC3\xA9";
    }
    valid += ".txt";
    ASSERT_EQ(valid.size(), 250u);
    test::writeFile(home / valid, "long");
    TrashMoveResult result = FreedesktopTrash(environment()).moveToTrash((home / valid).string());
    ASSERT_TRUE(result.moved) << result.error;
    const std::string stored(lastPathComponent(*result.location));
    // ".trashinfo" adds 10 bytes and a file name may have 255, so the stored name can have at most
    // 245 of the original 250.
    EXPECT_LE(stored.size() + 10, 255u);
    EXPECT_TRUE(stored.ends_with(".txt"));
    EXPECT_TRUE(isValidUtf8(stored)); // never cut inside a character
    // Shortening affects just the name in the Trash; the info file keeps the full path, so the
    // item can get its old name back.
    EXPECT_EQ(infoOf(homeTrash / "info" / (stored + ".trashinfo")).path, (home / valid).string());
}

TEST_F(FreedesktopTrashTest, AnotherVolumeUsesItsOwnTrashWithRelativePaths) {
    test::writeFile(volume / "dir/x.bin", "x");
    FreedesktopTrash trash(environment());
    TrashMoveResult result = trash.moveToTrash((volume / "dir/x.bin").string());
    // The folder stands at the top of the volume and carries the user id, which keeps the Trash
    // folders of several users apart.
    const fs::path bin = volume / (".Trash-" + std::to_string(uid));
    ASSERT_TRUE(result.moved) << result.error;
    EXPECT_EQ(result.location, (bin / "files/x.bin").string());
    EXPECT_EQ(modeOf(bin), 0700u);
    // The path is relative to the top of the volume, so it still fits when the volume is mounted
    // somewhere else.
    EXPECT_EQ(infoOf(bin / "info/x.bin.trashinfo").path, "dir/x.bin");
}

TEST_F(FreedesktopTrashTest, ASharedTrashIsUsedOnlyWhenItIsARealStickyFolder) {
    FreedesktopTrash trash(environment());
    const std::string uidText = std::to_string(uid);

    // A link to a sticky folder elsewhere is not the volume's Trash.
    fs::create_directories(testHome.scratch() / "elsewhere");
    // The target has all the permissions a shared Trash needs, so being a link is the one thing
    // that can rule it out.
    fs::permissions(testHome.scratch() / "elsewhere", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(testHome.scratch() / "elsewhere", volume / ".Trash");
    test::writeFile(volume / "one", "1");
    EXPECT_EQ(trash.moveToTrash((volume / "one").string()).location,
              (volume / (".Trash-" + uidText) / "files/one").string());
    EXPECT_TRUE(fs::is_empty(testHome.scratch() / "elsewhere"));

    // Removes the link itself, not the folder it leads to, so that a real folder can take its
    // name.
    fs::remove(volume / ".Trash");
    fs::create_directories(volume / ".Trash");
    test::writeFile(volume / "two", "2");
    // Without the sticky bit it is not used either.
    EXPECT_EQ(trash.moveToTrash((volume / "two").string()).location,
              (volume / (".Trash-" + uidText) / "files/two").string());

    // In a folder that all may write to, the sticky bit keeps users from removing or renaming each
    // other's entries.
    fs::permissions(volume / ".Trash", fs::perms::all | fs::perms::sticky_bit);
    test::writeFile(volume / "three", "3");
    TrashMoveResult shared = trash.moveToTrash((volume / "three").string());
    // Within the shared Trash each user has a subfolder named by the bare user id, unlike the
    // ".Trash-" folder beside it.
    EXPECT_EQ(shared.location, (volume / ".Trash" / uidText / "files/three").string());
    EXPECT_EQ(infoOf(volume / ".Trash" / uidText / "info/three.trashinfo").path, "three");
}

TEST_F(FreedesktopTrashTest, AMoveAcrossDevicesFailsWithoutCopying) {
    TrashSystemCalls calls = TrashSystemCalls::real();
    // Stands in for a kernel that refuses a rename between two devices; the real scratch folder
    // could not bring this about.
    calls.rename = [](int, const char*, int, const char*, unsigned) { return -EXDEV; };
    test::writeFile(home / "big.iso", "data");
    TrashMoveResult result = FreedesktopTrash(environment(calls)).moveToTrash((home / "big.iso").string());
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.error, FreedesktopTrash::otherVolumeMessage);
    // The file is still in place with its content, so the failure did not lead to a copy followed
    // by a delete.
    EXPECT_EQ(test::readFile(home / "big.iso"), "data");
    EXPECT_TRUE(fs::is_empty(homeTrash / "info")); // the reserved name is given up again
    EXPECT_TRUE(fs::is_empty(homeTrash / "files"));

    EXPECT_EQ(FreedesktopTrash(environment()).moveToTrash((home / "missing").string()).error,
              FreedesktopTrash::missingMessage);
}

TEST_F(FreedesktopTrashTest, FileSystemsWithoutNoReplaceStillNeverReplace) {
    TrashSystemCalls calls = TrashSystemCalls::real();
    // Copied before the member is replaced, so that the new function can pass calls on to the real
    // one.
    const auto realRename = calls.rename;
    calls.rename = [realRename](int a, const char* b, int c, const char* d, unsigned flags) {
        // A file system that does not know the flag answers -EINVAL. Calls without it go through,
        // which leaves the fallback room to work.
        return flags & RENAME_NOREPLACE ? -EINVAL : realRename(a, b, c, d, flags);
    };
    FreedesktopTrash trash(environment(calls));
    test::writeFile(home / "file.txt", "file");
    // Files and folders are both tried, because a folder cannot be hard-linked and needs another
    // way than a file.
    test::writeFile(home / "folder/inner.txt", "inner");
    TrashMoveResult file = trash.moveToTrash((home / "file.txt").string());
    TrashMoveResult folder = trash.moveToTrash((home / "folder").string());
    ASSERT_TRUE(file.moved && folder.moved) << file.error << folder.error;
    EXPECT_EQ(test::readFile(homeTrash / "files/folder/inner.txt"), "inner");

    // Put back onto names that are taken meanwhile: refused, nothing replaced.
    test::writeFile(home / "file.txt", "new file");
    test::writeFile(home / "folder/new.txt", "new");
    // The error text comes back as the result here; nullopt means that the item was put back.
    EXPECT_EQ(trash.putBack(*file.location, (home / "file.txt").string()), FreedesktopTrash::nameTakenMessage);
    EXPECT_EQ(trash.putBack(*folder.location, (home / "folder").string()), FreedesktopTrash::nameTakenMessage);
    EXPECT_EQ(test::readFile(home / "file.txt"), "new file");
    // The item was not merged into the new folder of the same name either.
    EXPECT_FALSE(fs::exists(home / "folder/inner.txt"));

    EXPECT_EQ(trash.putBack(*file.location, (home / "file (restored).txt").string()), std::nullopt);
    EXPECT_EQ(trash.putBack(*folder.location, (home / "folder (restored)").string()), std::nullopt);
    EXPECT_EQ(test::readFile(home / "folder (restored)/inner.txt"), "inner");
    // The info file goes once its item is back; left behind, it would describe something no longer
    // in the Trash.
    EXPECT_FALSE(fs::exists(homeTrash / "info/folder.trashinfo"));
}

TEST_F(FreedesktopTrashTest, PutBackNeverReplacesWhatAppearedAMomentAgo) {
    test::writeFile(home / "draft.txt", "old");
    FreedesktopTrash mover(environment());
    TrashMoveResult moved = mover.moveToTrash((home / "draft.txt").string());
    ASSERT_TRUE(moved.moved);

    // Something is saved under the old name just before the move back.
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realRename = calls.rename;
    const fs::path draft = home / "draft.txt";
    // The file is written inside the rename call itself, after anything putBack could have looked
    // at beforehand. Only a rename that refuses to replace can still notice it.
    calls.rename = [realRename, draft](int a, const char* b, int c, const char* d, unsigned flags) {
        test::writeFile(draft, "saved a moment ago");
        return realRename(a, b, c, d, flags);
    };
    FreedesktopTrash racer(environment(calls));
    EXPECT_EQ(racer.putBack(*moved.location, draft.string()), FreedesktopTrash::nameTakenMessage);
    EXPECT_EQ(test::readFile(draft), "saved a moment ago");
    // After the refusal the item and its info file are both still in the Trash, so it can be put
    // back later under another name.
    EXPECT_EQ(test::readFile(*moved.location), "old");
    EXPECT_TRUE(fs::exists(homeTrash / "info/draft.txt.trashinfo"));
}

TEST_F(FreedesktopTrashTest, AnInfoFileOfTheSameNameIsNeverOverwritten) {
    test::writeFile(home / "a/report.pdf", "first");
    test::writeFile(home / "b/report.pdf", "second");
    test::writeFile(home / "c/report.pdf", "third");
    FreedesktopTrash trash(environment());
    ASSERT_TRUE(trash.moveToTrash((home / "a/report.pdf").string()).moved);
    // Kept as text so that the comparison below notices any change, not just a different path.
    const std::string firstInfo = test::readFile(homeTrash / "info/report.pdf.trashinfo");

    // A second item of the same name takes the next name; the first item's
    // info file stays as it was.
    EXPECT_EQ(trash.moveToTrash((home / "b/report.pdf").string()).location,
              (homeTrash / "files/report.2.pdf").string());
    EXPECT_EQ(test::readFile(homeTrash / "info/report.pdf.trashinfo"), firstInfo);

    // Another program reserves the next name a moment before this one does.
    TrashSystemCalls calls = TrashSystemCalls::real();
    const auto realOpen = calls.openFile;
    const fs::path theirs = homeTrash / "info/report.3.pdf.trashinfo";
    // The other program's info file appears just before the real open of the same name. The first
    // two names are in use, the third is lost to that program, and the item ends up as
    // report.4.pdf. The lambda holds references, so realOpen and theirs have to outlive the calls.
    calls.openFile = [&](int fd, const char* name, int flags, mode_t mode) {
        if (std::string_view(name) == "report.3.pdf.trashinfo" && !fs::exists(theirs)) {
            test::writeFile(theirs, "[Trash Info]\nPath=/theirs\nDeletionDate=2025-01-01T00:00:00\n");
        }
        return realOpen(fd, name, flags, mode);
    };
    EXPECT_EQ(FreedesktopTrash(environment(calls)).moveToTrash((home / "c/report.pdf").string()).location,
              (homeTrash / "files/report.4.pdf").string());
    // The info file of the other program still has its own path, so the open did not truncate it.
    EXPECT_EQ(infoOf(theirs).path, "/theirs");
    EXPECT_EQ(infoOf(homeTrash / "info/report.4.pdf.trashinfo").path, (home / "c/report.pdf").string());
}

TEST_F(FreedesktopTrashTest, TheMoveNeverReplacesWhatAppearedJustBeforeIt) {
    // Something lands in files/ under the reserved name between the check and
    // the move: with the no-replace move, and with the link the fallback makes.
    for (bool withoutNoReplace : {false, true}) {
        SCOPED_TRACE(withoutNoReplace ? "without RENAME_NOREPLACE" : "with RENAME_NOREPLACE");
        // The file planted in the first pass stays in the Trash, so the second pass needs a name
        // of its own.
        const std::string name = withoutNoReplace ? "second.txt" : "first.txt";
        const fs::path appeared = homeTrash / "files" / name;
        TrashSystemCalls calls = TrashSystemCalls::real();
        const auto realRename = calls.rename;
        const auto realLink = calls.link;
        // Plants the file for the first name only, and once. A move that tries the next numbered
        // name is left alone and can succeed.
        auto plant = [&](const char* to) {
            if (std::string_view(to) == name && !fs::exists(appeared)) {
                test::writeFile(appeared, "appeared a moment ago");
            }
        };
        calls.rename = [&](int a, const char* from, int b, const char* to, unsigned flags) {
            // Refused before anything is planted, so that in the second pass the file appears
            // right before the link and not earlier.
            if (withoutNoReplace && (flags & RENAME_NOREPLACE)) {
                return -EINVAL;
            }
            plant(to);
            return realRename(a, from, b, to, flags);
        };
        calls.link = [&](int a, const char* from, int b, const char* to) {
            plant(to);
            return realLink(a, from, b, to);
        };
        test::writeFile(home / name, "mine");
        TrashMoveResult result = FreedesktopTrash(environment(calls)).moveToTrash((home / name).string());
        ASSERT_TRUE(result.moved) << result.error;
        EXPECT_NE(result.location, appeared.string());
        EXPECT_EQ(test::readFile(appeared), "appeared a moment ago");
        EXPECT_EQ(test::readFile(*result.location), "mine");
        // The info file reserved for the lost name is taken away again; otherwise it would claim
        // the file that appeared.
        EXPECT_FALSE(fs::exists(homeTrash / "info" / (name + ".trashinfo")));
    }
}

TEST_F(FreedesktopTrashTest, AMountPointReachedThroughALinkedFolderFailsAsAnItem) {
    // The pretend volume is reached through a link to its parent folder: its
    // path as given is not the mount point's, its real path is.
    fs::create_directory_symlink(testHome.scratch(), home / "linked");
    const std::string item = (home / "linked/vol").string();
    test::writeFile(home / "after.txt", "after");
    // Each item gets a fresh Trash with the pretend mount table, and its identity is passed along
    // with its path.
    BatchTrasher trasher(
        [&](const TrashItem& item) { return FreedesktopTrash(environment()).moveToTrash(item.url, item.identity); });
    TrashProgress progress;
    TrashReport report;
    // The second item is an ordinary file. Its move shows that the mount point fails as one item
    // and does not end the batch.
    ASSERT_NO_THROW(report = trasher.run(std::vector<TrashItem>{{item, 1}, {(home / "after.txt").string(), 1}}, progress));
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].url, item);
    EXPECT_EQ(report.failures[0].message, FreedesktopTrash::mountPointMessage);
    EXPECT_EQ(report.moved.size(), 1u);
    // The mounted folder itself must still be there after the refused move.
    EXPECT_TRUE(fs::is_directory(volume));
}

TEST_F(FreedesktopTrashTest, ASweepComesBackAfterItsIdentityIsChecked) {
    test::writeFile(home / "Projects/app/build/out.o", "object");
    test::writeFile(home / "Projects/app/build/log.txt", "log");
    test::writeFile(home / "notes.md", "notes");
    test::writeFile(home / "swapped.txt", "mine");

    BatchTrasher trasher; // the user's Trash: here the test home's
    TrashProgress progress;
    // log.txt lies inside the build folder, which is in the list too. It travels with the folder,
    // so four items give three moves.
    std::vector<TrashItem> items{{(home / "Projects/app/build/log.txt").string(), 1},
                                 {(home / "Projects/app/build").string(), 2},
                                 {(home / "notes.md").string(), 3},
                                 {(home / "swapped.txt").string(), 4}};
    TrashReport report = trasher.run(items, progress);
    ASSERT_EQ(report.moved.size(), 3u);
    ASSERT_EQ(report.trashedIdentities.size(), 3u);
    SweepRecord sweep{Uuid::random(), std::chrono::system_clock::now(), report.sweepEntries()};

    // Another file now has the name of one item in the Trash; a new note took
    // the place of another.
    const fs::path swapped(report.trashedLocations.at((home / "swapped.txt").string()));
    // The file is removed and written anew, so the name in the Trash stays the same while the file
    // behind it is another one.
    fs::remove(swapped);
    test::writeFile(swapped, "someone else's");
    test::writeFile(home / "notes.md", "new notes");

    SweepRestorer restorer; // the user's Trash: here the test home's
    RestoreReport restored = restorer.restore(sweep, false);
    // The build folder returns to its place, notes.md returns under a new name because its own is
    // taken, and the swapped file is refused. The renamed one is part of the two put back: 2 + 1 =
    // 3.
    EXPECT_EQ(restored.summary(sweep.entries.size()),
              "Put back 2 of 3 items \u00B7 1 renamed \u201C(restored)\u201D \u00B7 1 couldn't be moved");
    EXPECT_EQ(test::readFile(home / "Projects/app/build/out.o"), "object");
    // The addition goes before the extension, like the numbers in the Trash.
    EXPECT_EQ(test::readFile(home / "notes (restored).md"), "notes");
    EXPECT_EQ(test::readFile(home / "notes.md"), "new notes");
    EXPECT_EQ(restored.failures, (std::vector<TrashFailure>{{(home / "swapped.txt").string(),
                                                             std::string(SweepRestorer::mismatchText)}}));
    // The stranger's file is left alone in the Trash: neither restored under the old name nor
    // deleted.
    EXPECT_EQ(test::readFile(swapped), "someone else's");
}

TEST(TrashInfo, ParsesWhatTheDesktopWrites) {
    // Line ends of the form CR LF are accepted, and the CR must not end up in the values. The
    // three escapes %E2%82%AC together make one character.
    auto info = TrashInfo::parse("[Trash Info]\r\nPath=/home/ann/My%20File%E2%82%AC.txt\r\nDeletionDate=2025-01-02T03:04:05\r\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->path, "/home/ann/My File\xE2\x82\xAC.txt");
    EXPECT_EQ(info->deletionDate, "2025-01-02T03:04:05");
    EXPECT_FALSE(TrashInfo::parse("[Other]\nPath=/x\n"));
    // An escape cut short makes the whole info file invalid; a half-decoded path could name the
    // wrong place.
    EXPECT_FALSE(TrashInfo::parse("[Trash Info]\nPath=/bad%2\n"));
    // Slashes stay as they are because they separate the components; the blank, the percent sign
    // and the byte 0xFF are escaped.
    EXPECT_EQ(percentEncodePath("/a b/%/\xFF"), "/a%20b/%25/%FF");
    // Hex digits are read in either case, although the encoder writes capitals.
    EXPECT_EQ(percentDecode("%2f%2F"), "//");
}

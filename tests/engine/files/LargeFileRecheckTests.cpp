/*
 * Tests the second look taken at large files after they were listed: is a path still the file or
 * package that the list showed? The tests lay out a file with a known date, build a
 * LargeFileRecheck from the scanned root and its items, alter the disk, then ask reason() about
 * the path. The answer is empty when nothing speaks against the item, otherwise one of two texts,
 * for changed or missing. The recheck is built before the disk is altered, since it stands for the
 * earlier listing.
 */
#include "files/LargeFileRecheck.h"

#include "TestHome.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace dustmere;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An empty optional is the answer for a path with nothing against it. The two reasons below are
// taken from the class's own constants, so rewording them does not break the tests.
const std::optional<std::string> unchanged;
const std::optional<std::string> changed{std::string(LargeFileRecheck::changedReason)};
const std::optional<std::string> missing{std::string(LargeFileRecheck::missingReason)};

// The extra 250 ms put the date inside a second: half a second later (.75) is still the same whole
// second, a full second later is not.
const TimePoint listedDate = std::chrono::system_clock::from_time_t(1'600'000'000) + 250ms;

// Dates the entry itself: a link is not followed, and the access time is left alone. The count is
// split as nanoseconds, so listedDate becomes 1600000000 s and 250000000 ns. Dates before 1970
// have to be whole seconds, because a negative remainder is no valid nanosecond field. A failed
// assertion here ends only this helper; the calling test goes on.
void setModified(const fs::path& path, TimePoint date) {
    const auto nanos = date.time_since_epoch().count();
    const timespec times[2] = {{0, UTIME_OMIT}, {nanos / 1'000'000'000, nanos % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A file as the list showed it: written, then dated.
fs::path listedFile(const fs::path& path, TimePoint date = listedDate) {
    // Writing sets the modification time to the present, so the date has to be set afterwards.
    // Callers pass paths whose folders do not exist yet and rely on writeFile to create them.
    test::writeFile(path, "contents");
    setModified(path, date);
    return path;
}

LargeFileItem item(const fs::path& path, std::optional<TimePoint> modified = listedDate, bool isPackage = false) {
    LargeFileItem made;
    made.url = path.string();
    made.size = 100'000'000;
    made.isPackage = isPackage;
    made.modified = modified;
    return made;
}

class LargeFileRecheckTest : public ::testing::Test {
protected:
    const fs::path root = test::currentTestHome().scratch() / "Scanned";
};

TEST_F(LargeFileRecheckTest, KeepsWhatChangedOrWentAndPassesTheRest) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> meanwhile;
        std::optional<std::string> expected;
        // Has a default so that a row gives it only when the item is to be listed without a date.
        std::optional<TimePoint> listed = listedDate;
    };
    const fs::path elsewhere = test::currentTestHome().scratch() / "Elsewhere";
    const Case cases[] = {
        {"as listed", [](const fs::path&) {}, unchanged},
        {"touched half a second later", [](const fs::path& file) { setModified(file, listedDate + 500ms); }, unchanged},
        {"touched a second later", [](const fs::path& file) { setModified(file, listedDate + 1s); }, changed},
        {"dated a second earlier", [](const fs::path& file) { setModified(file, listedDate - 1s); }, changed},
        {"dated back to 1900",
         [](const fs::path& file) { setModified(file, std::chrono::system_clock::from_time_t(-2'208'988'800)); },
         changed},
        {"deleted", [](const fs::path& file) { fs::remove(file); }, missing},
        {"replaced by a link to a file of the same date",
         [&](const fs::path& file) {
             // The target carries the listed date and, after the last step, so does the link
             // itself. A differing date therefore cannot be the reason for the expected answer;
             // only the link can.
             const fs::path other = listedFile(elsewhere / "same-date.bin");
             fs::remove(file);
             fs::create_symlink(other, file);
             setModified(file, listedDate);
         },
         changed},
        {"replaced by a folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
             // Dated like the listed file, so that only the change from file to folder is left to
             // notice.
             setModified(file, listedDate);
         },
         changed},
        {"its folder swapped for a link to a look-alike",
         [&](const fs::path& file) {
             const fs::path lookAlike = elsewhere / "LookAlike";
             // Comes before the rename because it also creates the folder that "Moved" goes into.
             // The look-alike has the same file name and date, so the path still leads to a
             // matching file, but through a link.
             listedFile(lookAlike / file.filename());
             fs::rename(file.parent_path(), elsewhere / "Moved");
             fs::create_directory_symlink(lookAlike, file.parent_path());
         },
         changed},
        {"listed without a date, still a file", [](const fs::path& file) { setModified(file, listedDate + 1h); },
         unchanged, std::nullopt},
        {"listed without a date, now a link",
         [&](const fs::path& file) {
             fs::remove(file);
             // With no listed date there is nothing to compare, yet the kind of entry still
             // counts: the hour's difference above passes, a link does not.
             fs::create_symlink(listedFile(elsewhere / "target.bin"), file);
         },
         changed, std::nullopt},
    };
    int number = 0;
    for (const Case& c : cases) {
        // A folder per case keeps the swaps and deletions of one case away from the next.
        const fs::path file = listedFile(root / ("case-" + std::to_string(++number)) / "Media" / "film.mkv");
        const LargeFileRecheck recheck(root.string(), std::vector<LargeFileItem>{item(file, c.listed)});
        c.meanwhile(file);
        EXPECT_EQ(recheck.reason(file.string()), c.expected) << c.name;
    }
}

TEST_F(LargeFileRecheckTest, ChecksPackagesAsFoldersAndLeavesUnlistedPathsAlone) {
    const fs::path package = root / "Apps/Tool.app";
    fs::create_directories(package);
    test::writeFile(package / "payload");
    // Has to follow the payload, since creating an entry in a folder updates the folder's own
    // modification time.
    setModified(package, listedDate);
    const fs::path direct = listedFile(root / "direct.iso");
    const LargeFileRecheck recheck(root.string(),
                                   std::vector<LargeFileItem>{item(package, listedDate, true), item(direct)});
    EXPECT_EQ(recheck.reason(package.string()), unchanged);
    // Directly in the scanned folder, and spelt with a trailing slash.
    EXPECT_EQ(recheck.reason(direct.string() + "/"), unchanged);
    // Nothing exists at this path, and still the answer is not "missing": a path that was not
    // among the items gets no reason.
    EXPECT_EQ(recheck.reason((root / "never-listed").string()), unchanged);

    fs::remove_all(package);
    // A plain file of the same date takes the package's place, so the wrong kind alone must yield
    // the reason.
    listedFile(package);
    EXPECT_EQ(recheck.reason(package.string()), changed);
}

TEST_F(LargeFileRecheckTest, TheFirstItemOfAPathDecides) {
    const fs::path file = listedFile(root / "twice.bin");
    // The second item claims a date one hour later. If it replaced the first, the untouched file
    // would count as changed.
    const LargeFileRecheck recheck(root.string(),
                                   std::vector<LargeFileItem>{item(file), item(file, listedDate + 1h)});
    EXPECT_EQ(recheck.reason(file.string()), unchanged);
}

TEST_F(LargeFileRecheckTest, NamesThatAreNotTextAndAScanOfOneFile) {
    const fs::path odd = listedFile(root / std::string("caf\xe9-\xff") / std::string("clip\xfe.mov"));
    const LargeFileRecheck recheck(root.string(), std::vector<LargeFileItem>{item(odd)});
    EXPECT_EQ(recheck.reason(odd.string()), unchanged);
    // Shows that the odd path was really matched. An unlisted path is answered with "unchanged"
    // too, so the check above would also pass if the bytes had been garbled on the way.
    setModified(odd, listedDate + 2s);
    EXPECT_EQ(recheck.reason(odd.string()), changed);

    // The scan of one file lists the file itself.
    const fs::path single = listedFile(root / "single.iso");
    const LargeFileRecheck ofFile(single.string(), std::vector<LargeFileItem>{item(single)});
    EXPECT_EQ(ofFile.reason(single.string()), unchanged);
    fs::remove(single);
    EXPECT_EQ(ofFile.reason(single.string()), missing);
}

TEST_F(LargeFileRecheckTest, TheScannedFolderSwappedForALinkCountsAsChanged) {
    const fs::path file = listedFile(root / "Media/film.mkv");
    const LargeFileRecheck recheck(root.string(), std::vector<LargeFileItem>{item(file)});
    const fs::path lookAlike = test::currentTestHome().scratch() / "LookAlike";
    listedFile(lookAlike / "Media/film.mkv");
    fs::rename(root, test::currentTestHome().scratch() / "Moved");
    // The link can only be made once the rename has freed the name. The file behind it has the
    // listed date, so the scanned root itself must be examined, not just what lies below it.
    fs::create_directory_symlink(lookAlike, root);
    EXPECT_EQ(recheck.reason(file.string()), changed);
}

TEST_F(LargeFileRecheckTest, AFileWhoseFolderBecameUnreadableIsNoLongerThere) {
    const fs::path file = listedFile(root / "Locked/film.mkv");
    const LargeFileRecheck recheck(root.string(), std::vector<LargeFileItem>{item(file)});
    // Opens each folder from the scanned one up to the test home's root. The walk ends only
    // because the scratch folder lies below that root; at "/" parent_path() returns "/" again.
    for (fs::path folder = root; folder != test::currentTestHome().root().parent_path(); folder = folder.parent_path()) {
        ::chmod(folder.c_str(), 0755); // the unprivileged child reaches the fixture
    }
    ::chmod((root / "Locked").c_str(), 0700);
    // The verdict comes back as an exit status, 0 for the expected reason. Mode 0700 keeps other
    // users out of Locked, so the child cannot look at the file even though it still exists.
    const std::optional<int> status = test::runAsUnprivileged([&] {
        return recheck.reason(file.string()) == missing ? 0 : 1;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

} // namespace

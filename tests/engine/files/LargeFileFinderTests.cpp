/*
 * Checks the search for large files from tree to sorted list, on small trees built in memory and,
 * for the date tests, on real files in a scratch folder. A search collects nodes that reach a
 * minimum size, largest first, turns them into items, and then reads dates item by item to keep
 * those that are old enough, up to a limit. The walk class does the collecting in short steps and
 * must arrive at the same result as the single call. Dates mostly come from a fake reader and a
 * fixed point in time, so the expected lists don't depend on the clock. Tests whose order hangs on
 * names set the natural order locale first.
 */
#include "files/LargeFileFinder.h"
#include "files/LargeFileWalk.h"

#include "base/Text.h"
#include "scan/ExclusionMatcher.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stop_token>

using namespace dustmere;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// "name" followed by the number (GCC 12 warns wrongly about "name" + text).
std::string numbered(std::string name, int number) {
    name += std::to_string(number);
    return name;
}

constexpr int64_t MB = 1'000'000;

// Without a kind the node is made with an empty optional. The false is the link flag, which is the
// one thing that sets this helper apart from the link helper.
FileNode::Ptr file(std::string_view name, int64_t size, std::optional<FileKind> kind = {}) {
    return FileNode::makeFile(name, size, false, kind);
}
FileNode::Ptr link(std::string_view name, int64_t size) { return FileNode::makeFile(name, size, true); }
FileNode::Ptr folder(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, false, std::move(children));
}
// No size is passed in, so a package weighs what its children weigh: 30 MB and 20 MB make a
// package of 50 MB.
FileNode::Ptr package(std::string_view name, std::vector<FileNode::Ptr> children) {
    return FileNode::makeFolder(name, true, std::move(children), 0, FileKind::application);
}

// Keeps the order it is given, so comparing the result checks the sorting as well as the
// selection. The overload for items does the same.
std::vector<std::string> pathsOf(const std::vector<FileNode::Ref>& nodes) {
    std::vector<std::string> paths;
    for (FileNode::Ref node : nodes) {
        paths.push_back(node->url());
    }
    return paths;
}
std::vector<std::string> pathsOf(const std::vector<LargeFileItem>& items) {
    std::vector<std::string> paths;
    for (const LargeFileItem& item : items) {
        paths.push_back(item.url);
    }
    return paths;
}

// /r: Tool.app (package: bin 30 MB, lib 20 MB), movies (a.mp4 40 MB, b.mp4
// 40 MB), link 90 MB, hard link 80 MB, fold of small files 70 MB, tiny 1 MB.
FileNode::Ptr sampleTree() {
    // Kept in a variable because the duplicate flag is set after the node is made. Its 80 MB would
    // pass any size used with this tree except for the flag, so its absence from a result proves
    // the flag was looked at.
    FileNode::Ptr hardLink = file("second-link", 80 * MB);
    hardLink->setIsDuplicateHardLink(true);
    return FileNode::makeRoot(
        "/r", std::nullopt,
        {package("Tool.app", {file("bin", 30 * MB), file("lib", 20 * MB)}),
         folder("movies", {file("b.mp4", 40 * MB), file("a.mp4", 40 * MB)}), link("link", 90 * MB), hardLink,
         FileNode::makeFolder("fold", false, {FileNode::makeAggregate(500, 70 * MB)}), file("tiny", 1 * MB)});
}

// The defaults stand for a query without an age, judged by last use, with a limit far above the
// number of items in these tests. A negative size or a limit below 1 may be passed; the query
// itself corrects them.
LargeFileQuery query(int64_t minSize, std::optional<int64_t> minAgeDays = {},
                     LargeFileAgeBasis basis = LargeFileAgeBasis::lastUsed, int64_t limit = 5000) {
    return LargeFileQuery(minSize, minAgeDays, basis, true, limit, ExclusionMatcher::none());
}

// Midnight UTC on 1 June 2025. The tests pass it in as the current time, so ages are exact and a
// date can sit precisely on a cutoff.
const TimePoint now = TimePoint(std::chrono::sys_days(std::chrono::year(2025) / 6 / 1).time_since_epoch());

// The reader owns its copy of the map, so a temporary map may be passed. The counter is only
// pointed to and must outlive the reader. A path that isn't in the map gives empty dates, just as
// an item whose dates can't be read, and it is still counted as a read.
LargeFileFinder::DateReader readerOf(std::map<std::string, LargeFileDates> dates, int* reads = nullptr) {
    return [dates = std::move(dates), reads](const std::string& path) {
        if (reads) {
            ++*reads;
        }
        auto found = dates.find(path);
        return found == dates.end() ? LargeFileDates{} : found->second;
    };
}

LargeFileItem item(std::string path, int64_t size = 100 * MB) {
    return LargeFileItem{.url = std::move(path), .size = size};
}

} // namespace

TEST(LargeFileFinder, CandidatesLeaveOutLinksHardLinksFoldsAndWhatIsTooSmall) {
    // The two movies have the same size, so their names decide their order, and that order depends
    // on the locale.
    setNaturalOrderLocale("en_US");
    FileNode::Ptr root = sampleTree();
    // With 41 MB the package passes as a whole, since 30 + 20 = 50, though neither file in it
    // would pass alone. With 51 MB nothing is left, although the link, the hard link and the fold
    // are all bigger. A size of -5 acts like no minimum and lets the 1 MB file in too.
    struct Case {
        int64_t minSize;
        bool packagesAsItems;
        std::vector<std::string> paths;
    } cases[] = {
        {10 * MB, true, {"/r/Tool.app", "/r/movies/a.mp4", "/r/movies/b.mp4"}},
        {10 * MB, false, {"/r/movies/a.mp4", "/r/movies/b.mp4", "/r/Tool.app/bin", "/r/Tool.app/lib"}},
        {40 * MB, false, {"/r/movies/a.mp4", "/r/movies/b.mp4"}},
        {41 * MB, true, {"/r/Tool.app"}},
        {51 * MB, true, {}},
        {-5, true, {"/r/Tool.app", "/r/movies/a.mp4", "/r/movies/b.mp4", "/r/tiny"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*root, c.minSize, c.packagesAsItems, ExclusionMatcher::none())),
                  c.paths)
            << c.minSize << " " << c.packagesAsItems;
    }
}

TEST(LargeFileFinder, ARootFileIsItsOwnOnlyCandidateAndARootPackageIsSearchedInto) {
    // The size test includes the limit itself: a file of 20 MB passes a minimum of 20 MB and fails
    // one of 21 MB.
    FileNode::Ptr rootFile = FileNode::makeRootFile("/r/big.iso", 20 * MB, false);
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*rootFile, 20 * MB, true, ExclusionMatcher::none())),
              std::vector<std::string>{"/r/big.iso"});
    EXPECT_TRUE(LargeFileFinder::candidates(*rootFile, 21 * MB, true, ExclusionMatcher::none()).empty());

    // A package at the root is searched into; below the root it is one item.
    FileNode::Ptr lone = package("Lone.app", {file("bin", 30 * MB)});
    // This package was not made with makeRoot and has no folder above it, so the path starts with
    // its bare name.
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*lone, MB, true, ExclusionMatcher::none())),
              std::vector<std::string>{"Lone.app/bin"});
    FileNode::Ptr apps = FileNode::makeRoot("/Apps", std::nullopt, {package("Tool.app", {file("bin", 30 * MB)})});
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*apps, MB, true, ExclusionMatcher::none())),
              std::vector<std::string>{"/Apps/Tool.app"});
}

TEST(LargeFileFinder, APackageItemCarriesItsNodesSizeKindAndFlag) {
    FileNode::Ptr root = sampleTree();
    // A minimum of 41 MB leaves the package as the single candidate, so the test looks at one item
    // with a known size of 50 MB.
    std::vector<LargeFileItem> items =
        LargeFileFinder::items(LargeFileFinder::candidates(*root, 41 * MB, true, ExclusionMatcher::none()));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (LargeFileItem{.url = "/r/Tool.app", .size = 50 * MB, .kind = FileKind::application,
                                       .isPackage = true}));
}

TEST(LargeFileFinder, NothingBelowAFoldOrALinkIsVisited) {
    // An aggregate's node counts the folded files; a virtual node is space
    // that is no item, which no screen may offer as a file.
    FileNode::Ptr root = FileNode::makeRoot("/r", std::nullopt,
                                            {FileNode::makeAggregate(10, 500 * MB), FileNode::makeVirtual("purgeable", 400 * MB),
                                             file("real", 300 * MB)});
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*root, MB, true, ExclusionMatcher::none())),
              std::vector<std::string>{"/r/real"});
}

TEST(LargeFileFinder, ExclusionsSkipWholeFoldersButNeverTheRoot) {
    FileNode::Ptr root = FileNode::makeRoot(
        "/r", std::nullopt,
        {folder("node_modules", {file("big.bin", 30 * MB)}), folder("Keep", {file("x.bin", 20 * MB)}),
         folder("Skip", {file("y.bin", 20 * MB)}), file("Backup.ZIP", 25 * MB)});
    // The first list holds name patterns, the second whole paths. Both ignore case: "*.zip"
    // catches Backup.ZIP and "/r/skip" catches Skip. That leaves only the file in Keep.
    const ExclusionMatcher exclusions({"node_modules", "*.zip"}, {"/r/skip"});
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*root, MB, true, exclusions)),
              std::vector<std::string>{"/r/Keep/x.bin"});
    // A search started inside an excluded folder still finds its files.
    const ExclusionMatcher whole({}, {"/r"});
    // All four files come back, even though the excluded path is the folder that holds them. A
    // path rule is thus matched against each node on the way down and not as a prefix of what lies
    // below.
    EXPECT_EQ(LargeFileFinder::candidates(*root, MB, true, whole).size(), 4u);
    // The root's own name is never matched.
    FileNode::Ptr modules = FileNode::makeRoot("/w/node_modules", std::nullopt, {file("a", 2 * MB)});
    EXPECT_EQ(LargeFileFinder::candidates(*modules, MB, true, ExclusionMatcher({"node_modules"}, {})).size(), 1u);
}

TEST(LargeFileFinder, EqualSizesComeInNaturalNameOrder) {
    setNaturalOrderLocale("en_US");
    // Size comes first, so "big" leads with 9 MB. Among the equal ones, digits compare as numbers,
    // which puts 2 before 10, and case doesn't count, which puts File2 between file1 and file10.
    FileNode::Ptr root = FileNode::makeRoot(
        "/r", std::nullopt, {file("file10", 5 * MB), file("File2", 5 * MB), file("file1", 5 * MB), file("big", 9 * MB)});
    EXPECT_EQ(pathsOf(LargeFileFinder::candidates(*root, MB, true, ExclusionMatcher::none())),
              (std::vector<std::string>{"/r/big", "/r/file1", "/r/File2", "/r/file10"}));
}

TEST(LargeFileFinder, NamesThatAreNotUtf8StayBytes) {
    // The bytes FF and FE never occur in valid UTF-8. Path and id must carry them unchanged,
    // because a replaced byte would give a path that no longer opens the file.
    const std::string name = "movie\xFF\xFE.mkv";
    FileNode::Ptr root = FileNode::makeRoot("/r", std::nullopt, {file(name, 50 * MB, FileKind::video)});
    std::vector<LargeFileItem> items =
        LargeFileFinder::items(LargeFileFinder::candidates(*root, MB, true, ExclusionMatcher::none()));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].url, "/r/" + name);
    EXPECT_EQ(items[0].id(), "/r/" + name);
}

TEST(LargeFileWalk, InStepsFindsWhatOneGoFinds) {
    setNaturalOrderLocale("en_US");
    std::vector<FileNode::Ptr> folders;
    for (int f = 0; f < 40; ++f) {
        std::vector<FileNode::Ptr> files;
        for (int i = 0; i < 50; ++i) {
            // Sizes run from 1 to 7 MB and start over. Among 50 files, 7 full rounds give 5 files
            // each of at least 3 MB, and the last file has 1 MB, so 35 per folder pass.
            files.push_back(file(numbered("file", i), (i % 7 + 1) * MB));
        }
        folders.push_back(folder(numbered("folder", f), std::move(files)));
    }
    FileNode::Ptr root = FileNode::makeRoot("/r", std::nullopt, std::move(folders));
    const std::vector<std::string> whole = pathsOf(LargeFileFinder::candidates(*root, 3 * MB, true, ExclusionMatcher::none()));
    ASSERT_EQ(whole.size(), 40u * 35u);

    LargeFileWalk walk(*root, 3 * MB, true, ExclusionMatcher::none());
    int steps = 0;
    // A time budget of zero is the hardest case: a step must still make some progress, or this
    // loop would never end. The return value turns true once the walk is done.
    while (!walk.advance(std::chrono::steady_clock::duration::zero())) {
        ++steps;
    }
    // At least a few dozen nodes or items a step, however short the step.
    EXPECT_GT(steps, 10);
    // There are over 2,000 nodes to visit and 1,400 items to build. Fewer than 200 steps means
    // each one does a fair amount of work before it looks at the time; more than 10 means the walk
    // really pauses.
    EXPECT_LT(steps, 200);
    EXPECT_EQ(pathsOf(walk.candidates()), whole);
    EXPECT_EQ(walk.takeItems(), LargeFileFinder::items(walk.candidates()));
    // A finished walk can be advanced again and just reports that it is done, even after its items
    // were taken.
    EXPECT_TRUE(walk.advance(std::chrono::steady_clock::duration::max()));

    // With this goal the walk ends after the candidates and builds no items, so taking them gives
    // an empty list.
    LargeFileWalk candidatesOnly(*root, 3 * MB, true, ExclusionMatcher::none(), LargeFileWalk::Goal::candidates);
    EXPECT_TRUE(candidatesOnly.advance(std::chrono::hours(1)));
    EXPECT_EQ(pathsOf(candidatesOnly.candidates()), whole);
    EXPECT_TRUE(candidatesOnly.takeItems().empty());
}

TEST(LargeFileFinder, AgeFilterAndLimit) {
    // Dates must lie before the cutoff, not on it. The sets below place one second before it,
    // exactly on it, and on both sides of the current time.
    const TimePoint cutoff = now - 30 * 24h;
    const LargeFileDates old{cutoff - 1s, cutoff - 1s};
    const LargeFileDates atCutoff{cutoff, cutoff};
    const LargeFileDates fresh{now - 1h, now - 1h};
    const LargeFileDates future{now + 24h, now + 24h};
    const LargeFileDates onlyAccessedOld{std::nullopt, cutoff - 1s};
    const LargeFileDates modifiedOldAccessedNew{cutoff - 1s, now};
    // Every case runs over the same two items, /a and /b; an item without an entry in the map has
    // no dates. Without an age such an item stays, with an age it is dropped. The last three cases
    // use ages whose cutoff doesn't fit a 64-bit count of nanoseconds: 10^9 days are about 8.6 *
    // 10^22 of them, against a range of about 9.2 * 10^18. The cutoff must then stop at the edge
    // and not wrap round, and since the comparison is strict, a date on that same edge is still
    // dropped.
    struct Case {
        const char* what;
        LargeFileQuery query;
        std::map<std::string, LargeFileDates> dates;
        std::vector<std::string> kept;
    } cases[] = {
        {"no age: every item, dates or not", query(0), {{"/a", fresh}}, {"/a", "/b"}},
        {"a date equal to the cutoff is dropped", query(0, 30), {{"/a", atCutoff}, {"/b", old}}, {"/b"}},
        {"future dates and missing dates are dropped", query(0, 30), {{"/a", future}}, {}},
        {"0 days: anything before now", query(0, 0), {{"/a", fresh}, {"/b", future}}, {"/a"}},
        {"last used: the access date alone decides", query(0, 30), {{"/a", onlyAccessedOld}}, {"/a"}},
        {"last used: the later date decides", query(0, 30), {{"/a", modifiedOldAccessedNew}}, {}},
        {"modified basis", query(0, 30, LargeFileAgeBasis::modified), {{"/a", modifiedOldAccessedNew}}, {"/a"}},
        {"accessed basis", query(0, 30, LargeFileAgeBasis::accessed), {{"/a", onlyAccessedOld}}, {"/a"}},
        {"negative age: a cutoff in the future", query(0, -2), {{"/a", future}, {"/b", fresh}}, {"/a", "/b"}},
        {"10^9 days: nothing is that old", query(0, 1'000'000'000), {{"/a", {TimePoint::min() + 1s, {}}}}, {}},
        {"an age beyond 64 bits of ticks", query(0, INT64_MAX), {{"/a", {TimePoint::min(), TimePoint::min()}}}, {}},
        {"a negative age beyond them", query(0, INT64_MIN), {{"/a", fresh}, {"/b", {TimePoint::max(), {}}}}, {"/a"}},
    };
    for (const Case& c : cases) {
        std::vector<LargeFileItem> kept =
            LargeFileFinder::applyingAge({item("/a"), item("/b")}, c.query, now, readerOf(c.dates));
        EXPECT_EQ(pathsOf(kept), c.kept) << c.what;
    }
}

TEST(LargeFileFinder, TheLimitCountsOnlyOldEnoughItemsAndStopsReading) {
    const LargeFileDates old{now - 400 * 24h, now - 400 * 24h};
    const LargeFileDates fresh{now, now};
    std::map<std::string, LargeFileDates> dates{{"/1", fresh}, {"/2", old}, {"/3", fresh}, {"/4", old}, {"/5", old}};
    int reads = 0;
    // The limit is 2. Item 1 is read and dropped, 2 kept, 3 dropped, 4 kept, and then the pass
    // ends with 5 unread, though it is old enough as well.
    std::vector<LargeFileItem> kept = LargeFileFinder::applyingAge(
        {item("/1"), item("/2"), item("/3"), item("/4"), item("/5")}, query(0, 365, LargeFileAgeBasis::lastUsed, 2),
        now, readerOf(dates, &reads));
    EXPECT_EQ(pathsOf(kept), (std::vector<std::string>{"/2", "/4"}));
    EXPECT_EQ(reads, 4); // nothing read after the item that filled the limit
    // The pass also stores the dates it read in the items it keeps, so later steps need not read
    // them again.
    EXPECT_EQ(kept[0].modified, old.modified);
    EXPECT_EQ(kept[0].accessed, old.accessed);
    // A limit below 1 is 1; a negative size 0.
    const LargeFileQuery clamped = query(-10, std::nullopt, LargeFileAgeBasis::lastUsed, 0);
    EXPECT_EQ(clamped.limit, 1);
    EXPECT_EQ(clamped.minSize, 0);
    EXPECT_EQ(LargeFileFinder::applyingAge({item("/1"), item("/2")}, clamped, now, readerOf(dates)).size(), 1u);
}

TEST(LargeFileFinder, AStoppedPassEndsBeforeItsNextItem) {
    std::stop_source stop;
    int reads = 0;
    // Asks for the stop in the middle of the second read. That item is still finished and kept;
    // the request takes effect before the third is read.
    auto reader = [&](const std::string&) {
        if (++reads == 2) {
            stop.request_stop();
        }
        return LargeFileDates{now, now};
    };
    std::vector<LargeFileItem> kept =
        LargeFileFinder::applyingAge({item("/1"), item("/2"), item("/3")}, query(0), now, reader, stop.get_token());
    EXPECT_EQ(pathsOf(kept), (std::vector<std::string>{"/1", "/2"}));
    EXPECT_EQ(reads, 2);
}

TEST(LargeFileFinder, FindRunsTheWholeSearch) {
    FileNode::Ptr root = sampleTree();
    const LargeFileDates old{now - 400 * 24h, now - 400 * 24h};
    // Three candidates reach 10 MB: the package and both movies. a.mp4 has no dates in the map, so
    // the age of 365 days drops it.
    std::vector<LargeFileItem> found = LargeFileFinder::find(
        query(10 * MB, 365), *root, now, readerOf({{"/r/Tool.app", old}, {"/r/movies/b.mp4", old}}));
    EXPECT_EQ(pathsOf(found), (std::vector<std::string>{"/r/Tool.app", "/r/movies/b.mp4"}));
}

TEST(LargeFileFinder, ReadsTheDatesOfTheItemItselfWithoutTouchingThem) {
    const fs::path scratch = test::currentTestHome().scratch();
    const fs::path data = scratch / "data.bin";
    test::writeFile(data, "x");
    // utimensat takes the access time first and the modification time second. UTIME_OMIT leaves a
    // time as it is, and AT_SYMLINK_NOFOLLOW sets the times of a link rather than of its target.
    auto setTimes = [](const fs::path& path, std::optional<int64_t> modified, std::optional<int64_t> accessed) {
        timespec times[2] = {{accessed.value_or(0), accessed ? 0 : UTIME_OMIT},
                             {modified.value_or(0), modified ? 0 : UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // The two times differ so that a mix-up would show. The access time is also the older one: on
    // a mount with relatime, reading the file's contents would then move it forward, and the
    // checks below would notice.
    setTimes(data, 1'600'000'000, 1'500'000'000);
    LargeFileDates dates = LargeFileFinder::readDates(data.string());
    EXPECT_EQ(dates.modified, TimePoint(1'600'000'000s));
    EXPECT_EQ(dates.accessed, TimePoint(1'500'000'000s));
    // Reading them twice leaves the access time as it was.
    EXPECT_EQ(LargeFileFinder::readDates(data.string()).accessed, TimePoint(1'500'000'000s));

    // A link is never followed, and the link itself is no file of the list.
    fs::create_symlink(data, scratch / "link");
    EXPECT_EQ(LargeFileFinder::readDates((scratch / "link").string()), LargeFileDates{});
    // A file gone since the scan has no dates.
    EXPECT_EQ(LargeFileFinder::readDates((scratch / "gone").string()), LargeFileDates{});
}

TEST(LargeFileFinder, DatesOutsideWhatATimePointHoldsAreHeldAtItsEdges) {
    // ext4 and tmpfs keep dates up to 2446; nanoseconds since 1970 end in 2262.
    const fs::path data = test::currentTestHome().scratch() / "far.bin";
    test::writeFile(data, "x");
    const int64_t year2300 = 10'413'792'000;
    const int64_t year1900 = -2'208'988'800;
    timespec times[2] = {{year1900, 0}, {year2300, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
    // The file system may store a different date from the one it was given. Reading it back tells
    // whether the year 2300 was kept, and only then can the upper edge be checked.
    struct stat status {};
    ASSERT_EQ(::stat(data.c_str(), &status), 0);
    LargeFileDates dates = LargeFileFinder::readDates(data.string());
    if (status.st_mtim.tv_sec == year2300) {
        EXPECT_EQ(dates.modified, TimePoint::max());
    }
    ASSERT_TRUE(dates.accessed);
    // 1900, or the earliest the file system keeps (1901 on ext4).
    EXPECT_LE(*dates.accessed, TimePoint(-2'000'000'000s));
    EXPECT_GT(*dates.accessed, TimePoint::min());
}

TEST(LargeFileFinder, SortsByOneKeyWithPathsBreakingTies) {
    setNaturalOrderLocale("en_US");
    std::vector<LargeFileItem> items{
        {.url = "/b/file10", .size = 5, .kind = FileKind::video, .modified = now},
        {.url = "/a/file2", .size = 5, .kind = FileKind::archive},
        {.url = "/c/File1", .size = 9, .kind = FileKind::diskImage, .modified = now - 1h},
    };
    // Only the main key turns round with the direction; equal keys are ordered by ascending path
    // both ways. Sorted by size, file2 stands before file10 in either direction, while the 9 byte
    // file changes ends.
    struct Case {
        LargeFileSortKey key;
        bool ascending;
        std::vector<std::string> paths;
    } cases[] = {
        {LargeFileSortKey::size, false, {"/c/File1", "/a/file2", "/b/file10"}},
        {LargeFileSortKey::size, true, {"/a/file2", "/b/file10", "/c/File1"}},
        {LargeFileSortKey::name, true, {"/c/File1", "/a/file2", "/b/file10"}},
        {LargeFileSortKey::name, false, {"/b/file10", "/a/file2", "/c/File1"}},
        // Without a modification date an item counts as the oldest.
        {LargeFileSortKey::modified, true, {"/a/file2", "/c/File1", "/b/file10"}},
        {LargeFileSortKey::modified, false, {"/b/file10", "/c/File1", "/a/file2"}},
        // No access dates at all: every key is equal, paths decide either way.
        {LargeFileSortKey::accessed, true, {"/a/file2", "/b/file10", "/c/File1"}},
        {LargeFileSortKey::accessed, false, {"/a/file2", "/b/file10", "/c/File1"}},
        // "Archives", "Disk Images", "Video".
        {LargeFileSortKey::kind, true, {"/a/file2", "/c/File1", "/b/file10"}},
        {LargeFileSortKey::path, false, {"/c/File1", "/b/file10", "/a/file2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathsOf(LargeFileFinder::sorted(items, c.key, c.ascending)), c.paths)
            << toString(c.key) << " " << c.ascending;
    }
}

TEST(LargeFileFinder, RawValuesAndTitles) {
    // Each value must survive the way to text and back, so a new value needs both directions.
    // Parsing is exact: a different case or an unknown word gives no value.
    for (LargeFileAgeBasis basis : allLargeFileAgeBases) {
        EXPECT_EQ(largeFileAgeBasisFromString(toString(basis)), basis);
    }
    for (LargeFileSortKey key : allLargeFileSortKeys) {
        EXPECT_EQ(largeFileSortKeyFromString(toString(key)), key);
    }
    EXPECT_EQ(title(LargeFileAgeBasis::lastUsed), "Last Used");
    EXPECT_FALSE(largeFileAgeBasisFromString("LastUsed"));
    EXPECT_FALSE(largeFileSortKeyFromString("stale"));
}

TEST(LargeFileItem, DerivedValues) {
    const TimePoint earlier = now - 2h;
    // The later of the two dates counts as the last use; with one date missing the other one is
    // taken, and with neither there is none.
    LargeFileItem both{.url = "/a/b/c.mov", .modified = earlier, .accessed = now};
    EXPECT_EQ(both.lastUsed(), now);
    EXPECT_EQ(both.folderPath(), "/a/b");
    EXPECT_EQ(both.date(LargeFileAgeBasis::modified), earlier);
    LargeFileItem accessedOnly{.url = "/c.mov", .accessed = earlier};
    EXPECT_EQ(accessedOnly.lastUsed(), earlier);
    EXPECT_EQ(accessedOnly.modifiedOrDistantPast(), LargeFileItem::distantPast());
    // A file directly below the root has "/" as its folder, not an empty path.
    EXPECT_EQ(accessedOnly.folderPath(), "/");
    EXPECT_FALSE(LargeFileItem{}.lastUsed());
    // The hash depends on the path alone, so an item keeps its hash when its dates are filled in.
    EXPECT_EQ(std::hash<LargeFileItem>{}(both), std::hash<std::string>{}("/a/b/c.mov"));
}

/*
 * Checks two ways of telling whether an item on disk is still the one recorded earlier.
 * TrashIdentity weighs device, inode, size, modification time and a folder flag into same,
 * different or unknown; ItemFingerprint compares kind and allocated size and gives a reason for a
 * mismatch, or nothing. The table tests feed made-up values straight to the comparisons. The tests
 * that read from disk create their entries in the scratch folder of the running test's home.
 */
#include "trash/ItemFingerprint.h"
#include "trash/TrashIdentity.h"

#include "scan/FileNode.h"
#include "TestHome.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace dustmere;
namespace fs = std::filesystem;
using Match = TrashIdentity::Match;

namespace {

TrashIdentity identity(std::optional<uint64_t> device, std::optional<uint64_t> inode, std::optional<int64_t> size,
                       std::optional<double> modified, std::optional<bool> isDirectory) {
    return {device, inode, size, modified, isDirectory};
}

const TrashIdentity fileNow = identity(7, 42, 100, 1000.0, false);

} // namespace

// A folder flag or a device fits many items, so alone it gives unknown. With an inode recorded, a
// file must agree in device, inode, size and time, while a folder may differ in size and time,
// since adding or removing entries can change both. Without an inode, size and time decide for a
// file but leave a folder unknown.
TEST(TrashIdentity, MatchTable) {
    // Times match within a tolerance: 1000.0 against 1000.0005 is the same, against 1000.001 it is
    // not. The pairs near 1767225600 repeat this where neighbouring doubles lie about 0.24
    // microseconds apart, so .123 and .124 do not differ by exactly 0.001 and rounding could tip
    // the verdict.
    struct Case {
        const char* what;
        std::optional<TrashIdentity> recorded;
        TrashIdentity current;
        Match expected;
    } cases[] = {
        {"nothing recorded", std::nullopt, fileNow, Match::unknown},
        {"only the folder flag", identity({}, {}, {}, {}, true), fileNow, Match::unknown},
        {"only a device", identity(7, {}, {}, {}, {}), fileNow, Match::unknown},
        {"the same file", fileNow, fileNow, Match::same},
        {"another inode", fileNow, identity(7, 43, 100, 1000.0, false), Match::different},
        {"another device", fileNow, identity(8, 42, 100, 1000.0, false), Match::different},
        {"rewritten in place", fileNow, identity(7, 42, 101, 1000.0, false), Match::different},
        {"touched", fileNow, identity(7, 42, 100, 1000.001, false), Match::different},
        {"time within a millisecond", fileNow, identity(7, 42, 100, 1000.0005, false), Match::same},
        {"a millisecond apart today", identity(7, 42, 100, 1767225600.123, false),
         identity(7, 42, 100, 1767225600.124, false), Match::different},
        {"half a millisecond apart today", identity(7, 42, 100, 1767225600.1230, false),
         identity(7, 42, 100, 1767225600.1235, false), Match::same},
        {"a folder whose contents changed", identity(7, 42, 10, 5.0, true), identity(7, 42, 99, 9.0, true),
         Match::same},
        {"a file that became a folder", fileNow, identity(7, 42, 100, 1000.0, true), Match::different},
        {"size and time only", identity({}, {}, 100, 1000.0, {}), fileNow, Match::same},
        {"size and time only, changed", identity({}, {}, 100, 1000.0, {}), identity(7, 42, 5, 1000.0, false),
         Match::different},
        {"a folder by size and time", identity({}, {}, 100, 1000.0, true), identity(7, 42, 100, 1000.0, true),
         Match::unknown},
        {"the current identity lacks a device", fileNow, identity({}, 42, 100, 1000.0, false), Match::different},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrashIdentity::match(c.recorded, c.current), c.expected) << c.what;
    }
}

TEST(TrashIdentity, JsonLeavesOutWhatIsAbsent) {
    nlohmann::json json = identity({}, 5, 10, 1.5, false);
    EXPECT_FALSE(json.contains("device"));
    // The whole text can be compared because nlohmann::json keeps object keys sorted by default.
    // The missing device must leave no key at all, not a null.
    EXPECT_EQ(json.dump(), R"({"inode":5,"isDirectory":false,"modified":1.5,"size":10})");

    // A null device reads like an absent one, and so do the keys left out, so this record is
    // matched by size and time alone.
    auto thin = nlohmann::json::parse(R"({"size": 100, "modified": 1000.0, "device": null})").get<TrashIdentity>();
    EXPECT_EQ(thin, identity({}, {}, 100, 1000.0, {}));
    EXPECT_EQ(TrashIdentity::match(thin, fileNow), Match::same);

    // Device numbers above 2^31 survive the round trip unchanged.
    TrashIdentity big = identity(0xFFFF'FFFF'0000'0001ULL, 1, 1, 1.0, false);
    EXPECT_EQ(nlohmann::json(big).get<TrashIdentity>(), big);
}

TEST(TrashIdentity, ReadsTheEntryItselfWithoutFollowingIt) {
    fs::path scratch = test::currentTestHome().scratch();
    test::writeFile(scratch / "file", "hello");
    fs::create_symlink("/nowhere", scratch / "dangling");
    fs::create_directory(scratch / "folder");

    struct stat reference {};
    ASSERT_EQ(::lstat((scratch / "file").c_str(), &reference), 0);
    auto file = TrashIdentity::read((scratch / "file").string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->device, reference.st_dev);
    EXPECT_EQ(file->inode, reference.st_ino);
    EXPECT_EQ(file->size, 5);
    EXPECT_DOUBLE_EQ(*file->modified, reference.st_mtim.tv_sec + reference.st_mtim.tv_nsec / 1e9);
    EXPECT_EQ(file->isDirectory, false);

    // The target does not exist, so following the link would fail; getting a value shows that the
    // link itself was read.
    auto link = TrashIdentity::read((scratch / "dangling").string());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->isDirectory, false);
    EXPECT_EQ(TrashIdentity::read((scratch / "folder").string())->isDirectory, true);
    EXPECT_FALSE(TrashIdentity::read((scratch / "missing").string()));
}

// The tolerance grows with the size: from 5 MB a change of 1,048,576 bytes passes and 1,200,000
// does not, while from 100 MB a change of 9 MB passes and 11 MB does not.
TEST(ItemFingerprint, MismatchReasons) {
    using Kind = ItemFingerprint::Kind;
    const int64_t MB = 1'000'000;
    struct Case {
        ItemFingerprint recorded;
        std::optional<ItemFingerprint> current;
        std::optional<std::string_view> reason;
    } cases[] = {
        {{Kind::file, 5 * MB}, ItemFingerprint{Kind::file, 6'200'000}, ItemFingerprint::changedReason},
        {{Kind::file, 5 * MB}, ItemFingerprint{Kind::file, 5'900'000}, std::nullopt},
        {{Kind::file, 5 * MB}, ItemFingerprint{Kind::file, 5 * MB + 1'048'576}, std::nullopt}, // exactly the tolerance
        {{Kind::file, 100 * MB}, ItemFingerprint{Kind::file, 109 * MB}, std::nullopt},
        {{Kind::file, 100 * MB}, ItemFingerprint{Kind::file, 111 * MB}, ItemFingerprint::changedReason},
        {{Kind::file, 10}, ItemFingerprint{Kind::directory, std::nullopt}, ItemFingerprint::replacedReason},
        {{Kind::file, 10}, std::nullopt, ItemFingerprint::missingReason},
        {{Kind::directory, std::nullopt}, ItemFingerprint{Kind::directory, std::nullopt}, std::nullopt},
        {{Kind::file, std::nullopt}, ItemFingerprint{Kind::file, 999 * MB}, std::nullopt}, // a hard link: kind only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemFingerprint::mismatchReason(c.recorded, c.current), c.reason);
    }
    // The constructor normalises its size: a directory drops it, and a negative one becomes zero.
    EXPECT_FALSE(ItemFingerprint(Kind::directory, 10).allocatedSize);
    EXPECT_EQ(ItemFingerprint(Kind::file, -5).allocatedSize, 0);
}

TEST(ItemFingerprint, FromTheTreeAndFromTheDisk) {
    auto file = FileNode::makeFile("a.bin", 4096, false);
    auto link = FileNode::makeFile("l", 0, true);
    auto copy = FileNode::makeFile("hard", 4096, false);
    // A duplicate hard link gets no size although its node has 4096, so it is later compared by
    // kind only.
    copy->setIsDuplicateHardLink(true);
    EXPECT_EQ(ItemFingerprint::of(*file), ItemFingerprint(ItemFingerprint::Kind::file, 4096));
    EXPECT_EQ(ItemFingerprint::of(*link).kind, ItemFingerprint::Kind::symlink);
    EXPECT_FALSE(ItemFingerprint::of(*copy).allocatedSize);

    fs::path scratch = test::currentTestHome().scratch();
    test::writeFile(scratch / "data", std::string(20000, 'x'));
    fs::create_symlink(scratch / "data", scratch / "link");
    auto current = ItemFingerprint::current((scratch / "data").string());
    ASSERT_TRUE(current);
    // Only a lower bound is checked, because how many blocks 20000 bytes take depends on the file
    // system.
    EXPECT_GT(*current->allocatedSize, 0);
    EXPECT_EQ(ItemFingerprint::current((scratch / "link").string())->kind, ItemFingerprint::Kind::symlink);
    EXPECT_EQ(ItemFingerprint::mismatchReason(*current, (scratch / "gone").string()), ItemFingerprint::missingReason);
}

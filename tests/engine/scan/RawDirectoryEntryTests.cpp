/*
 * Lists folders in the test's scratch space with the batched reader readBulk and the simpler
 * readPlain, and checks the entries against lstat and against each other. Failures that are hard
 * to provoke on a real disk come from a copy of FileSystemCalls with one function replaced. The
 * status of a bulk read separates three outcomes: a complete listing, a refusal for lack of
 * permission, and anything else, reported as unsupported. A listing that cannot be finished yields
 * no partial success.
 */
#include "scan/RawDirectoryEntry.h"

#include "sys/FileDescriptor.h"
#include "TestHome.h"
#include "Unprivileged.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace dustmere;
namespace fs = std::filesystem;
using Status = BulkReadResult::Status;

namespace {

fs::path scratch() { return test::currentTestHome().scratch(); }

// A set hides repeated names, so a test that must rule out duplicates also checks the number of
// entries.
std::set<std::string> namesOf(const std::vector<RawDirectoryEntry>& entries) {
    std::set<std::string> names;
    for (const RawDirectoryEntry& entry : entries) {
        names.insert(entry.name);
    }
    return names;
}

// The pointer leads into the given vector and is valid only as long as that vector is alive and
// unchanged. It is null when no entry has the name.
const RawDirectoryEntry* find(const std::vector<RawDirectoryEntry>& entries, std::string_view name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

TEST(RawDirectoryEntry, ListsAFolderThatNeedsManyBatches) {
    fs::path folder = scratch() / "many";
    fs::create_directories(folder);
    std::set<std::string> expected;
    for (int i = 0; i < 10000; ++i) {
        // With a four-digit number the name has 28 bytes and its dirent64 record takes 48, so a
        // 4096-byte buffer holds about 85 of them. The folder then needs well over a hundred
        // batches, and the bound of 10 below leaves a wide margin.
        std::string name = fmt::format("file-with-a-longer-name-{}", i);
        ::close(::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        expected.insert(name);
    }
    int batches = 0;
    FileSystemCalls calls = FileSystemCalls::real();
    // The real function is copied into the lambda before the assignment replaces it. Calling
    // through calls.readEntries instead would make the lambda call itself.
    calls.readEntries = [&batches, inner = calls.readEntries](int fd, std::byte* buffer, size_t size) {
        ++batches;
        return inner(fd, buffer, size);
    };
    BulkReadResult result = RawDirectoryEntry::readBulk(folder.string(), 4096, calls);
    ASSERT_EQ(result.status, Status::entries);
    // The count catches an entry returned twice at a batch boundary, the set of names one that was
    // lost.
    EXPECT_EQ(result.entries.size(), 10000u);
    EXPECT_EQ(namesOf(result.entries), expected);
    EXPECT_GT(batches, 10);
}

TEST(RawDirectoryEntry, DescribesEachKindOfEntry) {
    fs::path folder = scratch() / "kinds";
    test::writeFile(folder / "file.txt", std::string(9000, 'x'));
    fs::create_directories(folder / "sub");
    fs::create_symlink("file.txt", folder / "link");
    // The length is given explicitly and counts bytes: each of the two escapes is a single byte.
    const std::string oddName("caf\xe9-\xff.txt", 10); // not valid UTF-8
    test::writeFile(folder / oddName, "x");

    BulkReadResult result = RawDirectoryEntry::readBulk(folder.string());
    ASSERT_EQ(result.status, Status::entries);
    EXPECT_EQ(namesOf(result.entries), (std::set<std::string>{"file.txt", "sub", "link", oddName}));

    const RawDirectoryEntry* file = find(result.entries, "file.txt");
    struct stat reference {};
    ::lstat((folder / "file.txt").c_str(), &reference);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. The expected
    // value comes from lstat because the space given to 9000 bytes differs between file systems.
    EXPECT_EQ(file->allocatedSize, int64_t(reference.st_blocks) * 512);
    EXPECT_EQ(file->linkCount, 1u);
    EXPECT_EQ(file->inode, reference.st_ino);
    EXPECT_EQ(file->device, reference.st_dev);
    EXPECT_FALSE(file->isDirectory || file->isSymlink || file->needsStat);
    EXPECT_FALSE(file->privateSize);
    EXPECT_FALSE(file->isPackage);

    // Size and link count are left unset for a folder, which is different from a value of zero.
    const RawDirectoryEntry* sub = find(result.entries, "sub");
    EXPECT_TRUE(sub->isDirectory);
    EXPECT_FALSE(sub->allocatedSize);
    EXPECT_FALSE(sub->linkCount);
    EXPECT_TRUE(sub->device);

    // lstat describes the link itself, so the size expected here is not that of the 9000-byte file
    // it points to.
    const RawDirectoryEntry* link = find(result.entries, "link");
    ::lstat((folder / "link").c_str(), &reference);
    EXPECT_TRUE(link->isSymlink);
    EXPECT_FALSE(link->isDirectory);
    EXPECT_EQ(link->allocatedSize, int64_t(reference.st_blocks) * 512);

    EXPECT_TRUE(find(result.entries, oddName)) << "a name that is not UTF-8 keeps its exact bytes";
}

// An empty result counts as success, so callers have to look at the status, not at the number of
// entries, to notice a failure.
TEST(RawDirectoryEntry, AnEmptyFolderIsASuccessfulListing) {
    fs::create_directories(scratch() / "empty");
    BulkReadResult result = RawDirectoryEntry::readBulk((scratch() / "empty").string());
    EXPECT_EQ(result.status, Status::entries);
    EXPECT_TRUE(result.entries.empty());
}

TEST(RawDirectoryEntry, TellsARefusalFromAnUnsupportedListing) {
    // A path that is not a folder and a path that does not exist are both unsupported. Only
    // missing permission counts as denied.
    test::writeFile(scratch() / "plain-file", "x");
    EXPECT_EQ(RawDirectoryEntry::readBulk((scratch() / "plain-file").string()).status, Status::unsupported);
    EXPECT_EQ(RawDirectoryEntry::readBulk((scratch() / "missing").string()).status, Status::unsupported);

    fs::path locked = scratch() / "locked";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0700);
    ::chmod(test::currentTestHome().root().c_str(), 0755); // let the unprivileged child reach the fixture
    ::chmod(scratch().c_str(), 0755);
    // Root may read a folder whatever its mode bits say, so the refusal has to be provoked as
    // another user. The lambda returns its verdict as a number, 0 when both the status and the
    // error are as expected.
    std::optional<int> status = test::runAsUnprivileged([&] {
        BulkReadResult result = RawDirectoryEntry::readBulk(locked.string());
        return result.status == Status::denied && result.error == EACCES ? 0 : 1;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

TEST(RawDirectoryEntry, DropsAListingThatBreaksOffOrIsMalformed) {
    fs::path folder = scratch() / "f";
    test::writeFile(folder / "a");
    // One descriptor serves all four cases. Only the first reads from it, since the other three
    // replacements ignore it.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::byte> buffer(4096);

    FileSystemCalls failingLater = FileSystemCalls::real();
    int calls = 0;
    // The first batch is real and the second call fails. Errors come back as negative errno
    // values. The entries already read must not pass for a full listing, or the folder would seem
    // to hold fewer files than it does.
    failingLater.readEntries = [&](int dirFd, std::byte* out, size_t size) -> long {
        return ++calls == 1 ? FileSystemCalls::real().readEntries(dirFd, out, size) : -EIO;
    };
    EXPECT_EQ(RawDirectoryEntry::readBulk(fd.get(), buffer, failingLater).status, Status::unsupported);

    FileSystemCalls refusedAtOnce = FileSystemCalls::real();
    // A refusal on the very first call keeps its own status, unlike the failure after a good batch
    // above.
    refusedAtOnce.readEntries = [](int, std::byte*, size_t) -> long { return -EACCES; };
    EXPECT_EQ(RawDirectoryEntry::readBulk(fd.get(), buffer, refusedAtOnce).status, Status::denied);

    FileSystemCalls zeroLength = FileSystemCalls::real();
    // A reader steps from record to record by the length field, so a length of 0 would keep it on
    // the same record for ever.
    zeroLength.readEntries = [](int, std::byte* out, size_t size) -> long {
        std::memset(out, 0, size);
        return 64; // a record whose length field is 0
    };
    EXPECT_EQ(RawDirectoryEntry::readBulk(fd.get(), buffer, zeroLength).status, Status::unsupported);

    FileSystemCalls overrunning = FileSystemCalls::real();
    overrunning.readEntries = [](int, std::byte* out, size_t size) -> long {
        std::memset(out, 0, size);
        dirent64 record{};
        record.d_reclen = 200; // claims more than the batch holds
        std::strcpy(record.d_name, "x");
        // Only the first 64 bytes of the larger struct are copied, which covers the header and the
        // short name. The record claims 200 bytes while the batch delivers 64, so following it
        // would leave the data that was read.
        std::memcpy(out, &record, 64);
        return 64;
    };
    EXPECT_EQ(RawDirectoryEntry::readBulk(fd.get(), buffer, overrunning).status, Status::unsupported);
}

TEST(RawDirectoryEntry, KeepsAnEntryWhoseStatusFailsByNameForALaterLook) {
    fs::path folder = scratch() / "f";
    test::writeFile(folder / "a");
    test::writeFile(folder / "b");
    FileSystemCalls calls = FileSystemCalls::real();
    // Only "b" fails, so the test also shows that one bad entry does not spoil its neighbours.
    calls.statAt = [](int fd, const char* name) -> std::optional<FileStat> {
        if (std::string_view(name) == "b") {
            return std::nullopt;
        }
        return FileStat::lstatAt(fd, name);
    };
    BulkReadResult result = RawDirectoryEntry::readBulk(folder.string(), RawDirectoryEntry::bulkBufferSize, calls);
    ASSERT_EQ(result.status, Status::entries);
    const RawDirectoryEntry* b = find(result.entries, "b");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->needsStat);
    // With needsStat set, these empty fields mean that nothing is known yet, not that the entry is
    // a regular file of no size.
    EXPECT_FALSE(b->isDirectory || b->isSymlink || b->allocatedSize || b->device);
    EXPECT_FALSE(find(result.entries, "a")->needsStat);
}

TEST(RawDirectoryEntry, ThePlainListingFillsTheSameFactsButIdentities) {
    fs::path folder = scratch() / "f";
    test::writeFile(folder / "file", std::string(5000, 'x'));
    fs::create_directories(folder / "sub");
    fs::create_symlink("file", folder / "link");
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    auto plain = RawDirectoryEntry::readPlain(fd.get(), FileSystemCalls::real());
    ASSERT_TRUE(plain);
    BulkReadResult bulk = RawDirectoryEntry::readBulk(folder.string());
    // This has to stop the test on a mismatch, because the loop below uses each twin without
    // checking for null.
    ASSERT_EQ(namesOf(*plain), namesOf(bulk.entries));
    for (const RawDirectoryEntry& entry : *plain) {
        const RawDirectoryEntry* twin = find(bulk.entries, entry.name);
        EXPECT_EQ(entry.isDirectory, twin->isDirectory) << entry.name;
        EXPECT_EQ(entry.isSymlink, twin->isSymlink) << entry.name;
        EXPECT_EQ(entry.allocatedSize, twin->allocatedSize) << entry.name;
        EXPECT_EQ(entry.linkCount, twin->linkCount) << entry.name;
        // The plain listing leaves device and inode unset, so they are the one difference from the
        // bulk entries.
        EXPECT_FALSE(entry.device || entry.inode) << entry.name;
    }

    FileSystemCalls blind = FileSystemCalls::real();
    blind.statAt = [](int, const char*) -> std::optional<FileStat> { return std::nullopt; };
    // The earlier call already read this descriptor to its end, so readPlain has to start again
    // from the first entry. With every status failing, the type can still come from the directory
    // record, but the size cannot.
    auto typed = RawDirectoryEntry::readPlain(fd.get(), blind);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(find(*typed, "sub")->isDirectory) << "the listing's own type serves when the status fails";
    EXPECT_TRUE(find(*typed, "link")->isSymlink);
    EXPECT_FALSE(find(*typed, "file")->allocatedSize);
}

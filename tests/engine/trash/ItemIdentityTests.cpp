// The road into the Trash and back, tried as an attacker would: between the
// listing and the move (or the sweep and the put back) a folder is swapped for
// a link, a file or folder is replaced by another of the same size, and the
// items lie deeper than the kernel's path limit.
#include "trash/BatchTrasher.h"
#include "trash/FreedesktopTrash.h"
#include "trash/ItemFingerprint.h"
#include "trash/ItemIdentity.h"
#include "trash/SweepRestorer.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"
#include "sys/ItemFolder.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <filesystem>
#include <functional>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

class ItemIdentityTest : public ::testing::Test {
protected:
    const test::TestHome& testHome = test::currentTestHome();
    fs::path data = testHome.scratch() / "data";
    fs::path homeTrash = testHome.dataHome() / "Trash";

    void SetUp() override { fs::create_directories(data); }

    FreedesktopTrash trash() const {
        return FreedesktopTrash({homeTrash.string(), static_cast<uint32_t>(::getuid()),
                                 [] { return std::vector<MountEntry>{{1, 0, "/", "ext4", "/dev/root"}}; },
                                 TrashSystemCalls::real(), [] { return std::chrono::system_clock::now(); }});
    }
    // The batch road with this test's Trash: what the Collector, the map and
    // every cleaner hand to the application's model ends here.
    TrashReport sweep(const std::vector<TrashItem>& items) const {
        BatchTrasher trasher([t = trash()](const TrashItem& item) { return t.moveToTrash(item.url, item.identity); });
        TrashProgress progress;
        return trasher.run(items, progress);
    }
    SweepRestorer restorer() const {
        return SweepRestorer([t = trash()](const SweepRecord::Entry& entry, const std::string& to) {
            return t.putBack(entry.trashed, to, entry.originalFolder);
        });
    }
    bool trashIsEmpty() const { return !fs::exists(homeTrash / "files") || fs::is_empty(homeTrash / "files"); }
};

bool present(const fs::path& path) { return fs::symlink_status(path).type() != fs::file_type::not_found; }

// Makes `depth` folders named by 200 bytes each below `top`, a file "deep.bin"
// at the bottom, and gives the bottom folder's path (longer than PATH_MAX).
std::string makeDeepFolder(const fs::path& top, int depth) {
    fs::create_directories(top);
    const std::string name(200, 'd');
    std::string path = top.string();
    FileDescriptor current(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < depth; ++level) {
        EXPECT_EQ(::mkdirat(current.get(), name.c_str(), 0755), 0);
        current.reset(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        path += "/" + name;
    }
    FileDescriptor file(::openat(current.get(), "deep.bin", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    EXPECT_EQ(::write(file.get(), "deep", 4), 4);
    return path;
}

// Removes `name` inside the open folder and everything in it, relative to
// open folders, so that the test home's removal never meets a long path.
void removeRelative(int folder, const std::string& name) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        ::unlinkat(folder, name.c_str(), 0);
        return;
    }
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir)) {
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") {
                names.emplace_back(entry->d_name);
            }
        }
        for (const std::string& inner : names) {
            removeRelative(::dirfd(dir), inner);
        }
        ::closedir(dir);
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

} // namespace

// Each swap below happens after the item was listed and before the sweep; in
// each the listed item stays where it is, nothing else is moved, and the
// item is reported with the scan's "changed since" wording.
TEST_F(ItemIdentityTest, ASweepMovesTheListedItemOrNothing) {
    struct Swap {
        const char* what;
        const char* item; // below data/
        std::function<void(const fs::path& data)> swap;
        const char* stillThere; // below data/, after the swap
        const char* untouched;  // below data/: the file that must not be moved
    };
    const Swap swaps[] = {
        {"its folder is swapped for a link to another folder holding a file of the same name and size",
         "sub/victim.bin",
         [](const fs::path& d) {
             test::writeFile(d / "other/victim.bin", std::string(1000, 'o'));
             fs::rename(d / "sub", d / "sub-moved");
             fs::create_directory_symlink(d / "other", d / "sub");
         },
         "sub-moved/victim.bin", "other/victim.bin"},
        {"a file of the same size replaces it", "same-size.bin",
         [](const fs::path& d) {
             fs::rename(d / "same-size.bin", d / "kept.bin");
             test::writeFile(d / "same-size.bin", std::string(1000, 'r'));
         },
         "kept.bin", "same-size.bin"},
        {"another folder replaces the listed folder", "folder",
         [](const fs::path& d) {
             fs::rename(d / "folder", d / "folder-moved");
             test::writeFile(d / "folder/victim.bin", std::string(1000, 'x'));
         },
         "folder-moved/victim.bin", "folder/victim.bin"},
        {"a folder of the same name is renamed into the place of the item's folder", "renamed/victim.bin",
         [](const fs::path& d) {
             test::writeFile(d / "stranger/victim.bin", std::string(1000, 's'));
             fs::rename(d / "renamed", d / "renamed-old");
             fs::rename(d / "stranger", d / "renamed");
         },
         "renamed-old/victim.bin", "renamed/victim.bin"},
    };
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.what);
        fs::remove_all(data);
        const fs::path item = data / swap.item;
        if (std::string_view(swap.item) == "folder") {
            test::writeFile(item / "victim.bin", std::string(1000, 'v'));
        } else {
            test::writeFile(item, std::string(1000, 'v'));
        }
        const TrashItem listed = TrashItem::recorded(item.string(), 1000);
        ASSERT_TRUE(listed.identity);
        swap.swap(data);

        const TrashReport report = sweep({listed});
        EXPECT_TRUE(report.moved.empty());
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].message, ItemFingerprint::changedReason);
        EXPECT_TRUE(report.vetoedIDs.contains(listed.id())); // a refusal, logged as skipped
        EXPECT_TRUE(present(data / swap.stillThere));
        EXPECT_TRUE(present(data / swap.untouched));
        EXPECT_TRUE(trashIsEmpty());
    }
}

TEST_F(ItemIdentityTest, LinksOfTheUsersOwnLayoutLeadToTheSameFolder) {
    test::writeFile(data / "real/file.txt", "mine");
    fs::create_directory_symlink(data / "real", data / "linked");
    // Listed through the link, as the user's layout has it, and unchanged since.
    const TrashItem listed = TrashItem::recorded((data / "linked/file.txt").string(), 4);
    ASSERT_TRUE(listed.identity);
    const TrashReport report = sweep({listed});
    ASSERT_EQ(report.moved.size(), 1u) << (report.failures.empty() ? "" : report.failures[0].message);
    EXPECT_FALSE(present(data / "real/file.txt"));
    EXPECT_TRUE(present(data / "linked")); // the link itself stays
}

// Held to its place only (as Smart Scan's caches are), an item that changed
// in place still goes; another item in its place never does.
TEST_F(ItemIdentityTest, AnItemHeldToItsPlaceMayChangeButNotBeReplaced) {
    test::writeFile(data / "cache/grows.tmp", "small");
    test::writeFile(data / "cache/replaced.tmp", "small");
    TrashItem grows = TrashItem::recorded((data / "cache/grows.tmp").string(), 5);
    TrashItem replaced = TrashItem::recorded((data / "cache/replaced.tmp").string(), 5);
    grows.identity = grows.identity->placeOnly();
    replaced.identity = replaced.identity->placeOnly();
    test::writeFile(data / "cache/grows.tmp", std::string(100'000, 'g')); // rewritten in place
    fs::rename(data / "cache/replaced.tmp", data / "cache/kept.tmp");
    test::writeFile(data / "cache/replaced.tmp", "small");

    const TrashReport report = sweep({grows, replaced});
    ASSERT_EQ(report.moved.size(), 1u);
    EXPECT_EQ(report.moved[0].url, grows.url);
    EXPECT_EQ(report.failures, (std::vector<TrashFailure>{{replaced.url, std::string(ItemFingerprint::changedReason)}}));
    EXPECT_TRUE(present(data / "cache/kept.tmp") && present(data / "cache/replaced.tmp"));
}

TEST_F(ItemIdentityTest, AnItemThatVanishedIsNoLongerThere) {
    test::writeFile(data / "gone/file.txt", "x");
    const TrashItem listed = TrashItem::recorded((data / "gone/file.txt").string(), 1);
    fs::remove_all(data / "gone");
    const TrashReport report = sweep({listed});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].message, ItemFingerprint::missingReason);
}

// Undo after the item's folder was replaced: whatever now has the folder's
// name is not the folder the item left, so the item stays in the Trash with
// the missing-folder failure and can be put back later.
TEST_F(ItemIdentityTest, PutBackGoesIntoTheFolderTheItemLeftOrNowhere) {
    struct Replacement {
        const char* what;
        std::function<void(const fs::path& data)> replace;
    };
    const Replacement replacements[] = {
        {"a link to another folder", [](const fs::path& d) {
             fs::rename(d / "p", d / "p-old");
             fs::create_directories(d / "elsewhere");
             fs::create_directory_symlink(d / "elsewhere", d / "p");
         }},
        {"another folder renamed into place", [](const fs::path& d) {
             fs::rename(d / "p", d / "p-old");
             fs::create_directories(d / "elsewhere");
             fs::rename(d / "elsewhere", d / "p");
         }},
    };
    for (const Replacement& replacement : replacements) {
        SCOPED_TRACE(replacement.what);
        fs::remove_all(data);
        fs::remove_all(homeTrash);
        test::writeFile(data / "p/private.txt", "private");
        const TrashReport moved = sweep({TrashItem::recorded((data / "p/private.txt").string(), 7)});
        ASSERT_EQ(moved.moved.size(), 1u);
        const SweepRecord record{Uuid::random(), {}, moved.sweepEntries()};
        ASSERT_TRUE(record.entries[0].originalFolder);
        replacement.replace(data);

        const RestoreReport report = restorer().restore(record, false);
        EXPECT_TRUE(report.restored.empty());
        EXPECT_EQ(report.failures, (std::vector<TrashFailure>{
                                       {(data / "p/private.txt").string(), std::string(SweepRestorer::folderGoneText)}}));
        EXPECT_FALSE(present(data / "p/private.txt"));
        EXPECT_FALSE(present(data / "elsewhere/private.txt"));
        EXPECT_TRUE(present(record.entries[0].trashed));
        EXPECT_TRUE(record.remainder(report)); // kept for a later try
    }
}

TEST_F(ItemIdentityTest, PutBackIntoTheSameFolderStillWorks) {
    test::writeFile(data / "p/private.txt", "private");
    const TrashReport moved = sweep({TrashItem::recorded((data / "p/private.txt").string(), 7)});
    const SweepRecord record{Uuid::random(), {}, moved.sweepEntries()};
    const RestoreReport report = restorer().restore(record, false);
    EXPECT_TRUE(report.isComplete());
    EXPECT_EQ(test::readFile(data / "p/private.txt"), "private");
}

// Far deeper than PATH_MAX: the checks and the moves work relative to opened
// folders, so the length of the path never decides.
TEST_F(ItemIdentityTest, ItemsDeeperThanThePathLimitAreMovedAndPutBack) {
    constexpr int depth = 30; // 30 × 201 bytes
    const fs::path top = data / "deep";
    const std::string folder = makeDeepFolder(top, depth);
    const std::string item = folder + "/deep.bin";
    ASSERT_GT(item.size(), size_t{PATH_MAX});

    EXPECT_TRUE(ItemFingerprint::current(item));
    EXPECT_EQ(ItemFingerprint::mismatchReason(ItemFingerprint(ItemFingerprint::Kind::file, 4096), item), std::nullopt);
    const TrashItem listed = TrashItem::recorded(item, 4);
    ASSERT_TRUE(listed.identity);
    const TrashReport report = sweep({listed});
    ASSERT_EQ(report.moved.size(), 1u) << report.failures[0].message;
    EXPECT_FALSE(statAlongPath(item));

    const SweepRecord record{Uuid::random(), {}, report.sweepEntries()};
    ASSERT_EQ(record.entries.size(), 1u);
    EXPECT_TRUE(record.entries[0].identity);
    const RestoreReport restored = restorer().restore(record, false);
    EXPECT_TRUE(restored.isComplete()) << (restored.failures.empty() ? "" : restored.failures[0].message);
    EXPECT_TRUE(statAlongPath(item));

    // A deep folder goes as a whole, and with its place taken it comes back renamed.
    const TrashReport folderMoved = sweep({TrashItem::recorded(folder, 4)});
    ASSERT_EQ(folderMoved.moved.size(), 1u);
    FileDescriptor parent(openFolderAlongPath(parentPath(folder)));
    ASSERT_TRUE(parent);
    ASSERT_EQ(::mkdirat(parent.get(), std::string(lastPathComponent(folder)).c_str(), 0755), 0);
    const RestoreReport renamed = restorer().restore({Uuid::random(), {}, folderMoved.sweepEntries()}, false);
    ASSERT_EQ(renamed.restored.size(), 1u);
    EXPECT_EQ(renamed.renamedCount(), 1);
    EXPECT_TRUE(statAlongPath(renamed.restored[0].restoredAt + "/deep.bin"));

    FileDescriptor scratch(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    removeRelative(scratch.get(), "deep");
}

/*
 * Pins down which paths cleanup must refuse. The tables send path strings and a home through
 * isProtectedPath, covering folders protected only themselves, folders protected with all they
 * contain, and exceptions inside these. The last two tests call isProtected on real folders and
 * symbolic links in the test home, where the outcome depends on what a parent link or a linked
 * home leads to.
 */
#include "safety/CleanupSafety.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;

namespace {

struct Case {
    std::string path;
    bool isProtected;
};

// One failing row does not stop the others, and the message names the path and the home, as the
// same path can be judged differently for another home.
void expectProtection(std::string_view home, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(CleanupSafety::isProtectedPath(c.path, home), c.isProtected) << c.path << " (home " << home << ")";
    }
}

} // namespace

TEST(CleanupSafety, SystemLocations) {
    // Rows come in pairs that mark a boundary: /Library/Caches is protected but an entry in it is
    // not, while /opt/homebrew covers its contents. Names match as whole components, so
    // /var/rootless and /usrlocal are free, and neither case nor a trailing slash matters.
    expectProtection("/Users/me", {
        {"/", true},
        {"/Users", true},
        {"/Users/someone", false}, // another user's home is not this home
        {"/System/Library/Foo", true},
        {"/Library/Caches", true},
        {"/Library/Caches/com.example", false},
        {"/opt/homebrew/Cellar/x", true},
        {"/opt/other/x", false},
        {"/private/var/folders/xy", false},
        {"/private/var", true},
        {"/var/db/x", true},
        {"/var/root", true},
        {"/var/rootless", false},
        {"/etc/hosts", true},
        {"/USR/", true},
        {"/usrlocal", false},
        {"/Library/Application Support/com.apple.TCC/x", true},
    });
}

TEST(CleanupSafety, HomeLocations) {
    // Desktop and Caches are protected only as folders, .ssh and Keychains with their contents. A
    // photo library is the reverse: the package may go as a whole, but nothing inside it. Mail
    // Downloads is an exception within an otherwise protected com.apple container, and again only
    // for what lies in it.
    expectProtection("/Users/me", {
        {"/Users/me", true},
        {"/Users/me/", true},
        {"/Users/me/Desktop", true},
        {"/Users/me/Desktop/report.pdf", false},
        {"/Users/me/Library/Caches", true},
        {"/Users/me/Library/Caches/com.example.app", false},
        {"/Users/me/.Trash", true},
        {"/Users/me/.ssh/id_key", true},
        {"/Users/me/Library/Keychains/login.keychain-db", true},
        {"/Users/me/Library/Mail/V10", true},
        {"/Users/me/.netrc", true},
        {"/Users/me/.netrcs", false},
        {"/Users/me/Library/Containers/com.apple.Safari/Data", true},
        {"/Users/me/Library/Containers/com.example.app", false},
        {"/Users/me/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/ABC/file.pdf", false},
        {"/Users/me/Library/Containers/com.apple.mail/Data/Library/Mail Downloads", true},
        {"/Users/me/Library/Group Containers/group.com.apple.notes", true},
        {"/Users/me/Library/Group Containers/ABCDE.com.apple.something", true},
        {"/Users/me/Library/Group Containers/ABCDE.com.example.shared", false},
        {"/Users/me/Pictures/Photos Library.photoslibrary", false},
        {"/Users/me/Pictures/Photos Library.photoslibrary/originals/a.heic", true},
        {"/USERS/ME/LIBRARY/PREFERENCES", true},
    });
}

TEST(CleanupSafety, LinuxCounterparts) {
    // A number after .Trash- marks a volume's trash, so .Trash-1000 is protected and .Trash-old is
    // not. In the same way /lib64 and /libx32 count as library folders, but /library-books only
    // shares their first letters.
    expectProtection("/home/me", {
        {"/boot/vmlinuz", true},
        {"/efi", true},
        {"/proc/1", true},
        {"/sys/block", true},
        {"/dev/sda", true},
        {"/run", true},
        {"/run/media/me/USB/old.iso", false}, // removable volumes stay cleanable
        {"/media/me/USB/old.iso", false},
        {"/lib/x86_64-linux-gnu", true},
        {"/lib64", true},
        {"/libx32/x", true},
        {"/library-books", false},
        {"/var/lib/dpkg", true},
        {"/var/libx", false},
        {"/snap/core/1", true},
        {"/lost+found", true},
        {"/home/me/.local/share/Trash", true},
        {"/home/me/.local/share/Trash/files/old.txt", true},
        {"/home/me/.local/share/keyrings/login.keyring", true},
        {"/home/me/.local/share/other", false},
        {"/home/me/.gnupg/pubring.kbx", true},
        {"/media/me/USB/.Trash-1000/files/x", true},
        {"/media/me/USB/.Trash/1000", true},
        {"/media/me/USB/.Trash-old", false},
        {"/home/me/.cache/thumbnails", false},
    });
}

TEST(CleanupSafety, NamesThatAreNotValidUtf8StillMeetTheHome) {
    // One undecodable name must not keep the rest of the path from being lower-cased.
    expectProtection("/home/Ärger", {
        {"/home/ÄRGER/.ssh/\xFF", true},
        {"/home/Ärger/Documents/\xFF", false},
    });
    // The undecodable byte passes through unchanged while its neighbours are lower-cased and the
    // trailing slash goes. An empty path becomes the root, which the first table lists as
    // protected.
    EXPECT_EQ(CleanupSafety::normalizedPath("/A/\xFF/B/"), "/a/\xFF/b");
    EXPECT_EQ(CleanupSafety::normalizedPath(""), "/");
}

TEST(CleanupSafety, LinksInParentFoldersAreSeenThroughButTheItemIsNotFollowed) {
    const auto& home = test::currentTestHome();
    std::filesystem::create_directories(home.home() / ".ssh");
    std::filesystem::create_directory_symlink(home.home() / ".ssh", home.home() / "keys");
    std::filesystem::create_directory_symlink(home.home() / ".ssh", home.home() / "keys-link");
    // The parent link leads to .ssh, so the item is judged as .ssh/id_key; that file is never
    // created, so the last component need not exist. The next check names the link itself:
    // removing it would leave .ssh in place, so it may go.
    EXPECT_TRUE(CleanupSafety::isProtected((home.home() / "keys/id_key").string(), home.home().string()));
    EXPECT_FALSE(CleanupSafety::isProtected((home.home() / "keys-link").string(), home.home().string()));
}

TEST(CleanupSafety, AHomeReachedThroughALinkIsJudgedByItsRealPathToo) {
    const auto& home = test::currentTestHome();
    std::filesystem::create_directories(home.scratch() / "data/me/.ssh");
    std::filesystem::create_directory_symlink(home.scratch() / "data/me", home.scratch() / "me");
    // The scratch folder may itself lie behind a link, so the real path is taken from the file
    // system. As text it does not start with linkedHome, and only resolving the home can match the
    // two.
    std::string real = std::filesystem::canonical(home.scratch() / "data/me").string();
    std::string linkedHome = (home.scratch() / "me").string();
    EXPECT_TRUE(CleanupSafety::isProtected(real + "/.ssh/id_key", linkedHome));
    EXPECT_TRUE(CleanupSafety::isProtected(real, linkedHome));
    EXPECT_FALSE(CleanupSafety::isProtected(real + "/notes.txt", linkedHome));
}

#include "base/Paths.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace dustmere;

TEST(Paths, NormalizeRemovesDotsSeparatorsAndTrailingSlash) {
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"/", "/"},           {"//", "/"},         {"/Users/ann/", "/Users/ann"},
        {"/a/./b/../c", "/a/c"}, {"/a//b///", "/a/b"}, {"/..", "/"},
        {"/a/../..", "/"},     {"/x\xFFy/", "/x\xFFy"},
        // Normal already, or all but one component
        {"/a/b c/d.e", "/a/b c/d.e"}, {"/.a/b../...", "/.a/b../..."}, {"/a/b/.", "/a/b"},
        {"/a/b/..", "/a"},     {"/.", "/"},         {"/a/b/", "/a/b"},
        {"/a/b//c", "/a/b/c"}, {"/../a", "/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizePath(c.input), c.expected) << c.input;
    }
}

TEST(Paths, RelativePathsStartAtTheCurrentFolder) {
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(test::currentTestHome().scratch());
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(normalizePath("x/../y"), cwd + "/y");
    std::filesystem::current_path(previous);
}

TEST(Paths, ComponentsAndParents) {
    EXPECT_EQ(pathComponents("/a//b/"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_TRUE(pathComponents("/").empty());
    EXPECT_EQ(lastPathComponent("/a/b/"), "b");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(parentPath("/a/b"), "/a");
    EXPECT_EQ(parentPath("/a"), "/");
    EXPECT_EQ(parentPath("/"), "/");
    EXPECT_EQ(appendingPathComponent("/", "x"), "/x");
    EXPECT_EQ(appendingPathComponent("/a", "x"), "/a/x");
}

TEST(Paths, ContainmentComparesWholeComponents) {
    struct Case {
        std::string path, folder;
        bool sameOrInside, strictlyInside, directChild;
    } cases[] = {
        {"/a/b", "/a", true, true, true},
        {"/a", "/a", true, false, false},
        {"/a/b/c", "/a", true, true, false},
        {"/a/bc", "/a/b", false, false, false},
        {"/Caches", "/Caches", true, false, false},
        {"/CachesOld", "/Caches", false, false, false},
        {"/x", "/", true, true, true},
        // On a case-sensitive disk a folder spelled otherwise is another folder.
        {"/home/ann/.Cache/x", "/home/ann/.cache", false, false, false},
        {"/Home/ann/x", "/home/ann", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameOrInside(c.path, c.folder), c.sameOrInside) << c.path << " in " << c.folder;
        EXPECT_EQ(isStrictlyInside(c.path, c.folder), c.strictlyInside) << c.path << " in " << c.folder;
        EXPECT_EQ(isDirectChild(c.path, c.folder), c.directChild) << c.path << " in " << c.folder;
    }
}

TEST(Paths, OnlyALeadingHomeIsAbbreviated) {
    struct Case {
        std::string path, home, shown;
    } cases[] = {
        {"/home/al", "/home/al", "~"},
        {"/home/al/x", "/home/al", "~/x"},
        {"/home/alice/x", "/home/al", "/home/alice/x"},
        {"/x/home/al", "/home/al", "/x/home/al"},
        {"/x/home/al/y", "/home/al", "/x/home/al/y"},
        {"/home/al/x", "/home/al/", "~/x"},       // HOME written with a trailing slash
        {"/Home/al/x", "/home/al", "/Home/al/x"}, // byte for byte
        {"/home/al/caf\xe9", "/home/al", "~/caf\xe9"},
        {"/srv/x", "/", "/srv/x"},
        {"/home/al/x", "", "/home/al/x"},
        {"/home/al/x", "home/al", "/home/al/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(abbreviatedPath(c.path, c.home), c.shown) << c.path << " with home " << c.home;
    }
}

TEST(Paths, Extensions) {
    struct Case {
        std::string path, extension, stem;
    } cases[] = {
        {"/a/Visual Studio Code.app", "app", "Visual Studio Code"},
        {"/a/b.tar.gz", "gz", "b.tar"},
        {"/a/.bashrc", "", ".bashrc"},
        {"/a.d/README", "", "README"},
        {"/a/name.", "", "name"},
        {"/a/UPPER.APP/", "APP", "UPPER"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(lastPathComponentWithoutExtension(c.path), c.stem) << c.path;
    }
}

TEST(Paths, ResolvingFollowsExistingLinksAndKeepsTheRest) {
    auto scratch = test::currentTestHome().scratch();
    std::string real = std::filesystem::canonical(scratch).string();
    std::filesystem::create_directories(scratch / "real/inner");
    std::filesystem::create_directory_symlink(scratch / "real", scratch / "link");
    EXPECT_EQ(resolvingSymlinks((scratch / "link/inner").string()), real + "/real/inner");
    EXPECT_EQ(resolvingSymlinks((scratch / "link/missing/deeper").string()), real + "/real/missing/deeper");
    EXPECT_EQ(resolvingSymlinks("/no-such-root-folder/x"), "/no-such-root-folder/x");
}

TEST(Paths, ResolvingParentLinksKeepsTheLastComponentAsWritten) {
    auto scratch = test::currentTestHome().scratch();
    std::string real = std::filesystem::canonical(scratch).string();
    std::filesystem::create_directories(scratch / "real");
    std::filesystem::create_directory_symlink(scratch / "real", scratch / "link");
    // The item itself is a link: it stays where it lies.
    EXPECT_EQ(resolvingParentSymlinks((scratch / "link").string()), real + "/link");
    // Its parent is a link: the parent is seen through.
    EXPECT_EQ(resolvingParentSymlinks((scratch / "link/x").string()), real + "/real/x");
    EXPECT_EQ(resolvingParentSymlinks("/"), "/");
    EXPECT_EQ(resolvingParentSymlinks("/no-such-root-folder/x/"), "/no-such-root-folder/x");
}

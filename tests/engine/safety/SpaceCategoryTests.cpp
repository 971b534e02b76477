/*
 * Checks how a path and a file kind are turned into one space category. The path is read component
 * by component, and the kind serves mainly as a fallback when no component decides. The same rules
 * are reached through components with a kind, through a bare path string, and through nodes in a
 * tree.
 */
#include "safety/SpaceCategory.h"

#include "base/Paths.h"
#include "scan/FileNode.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

// The components are views into path, so they are used before the caller's string can go away.
SpaceCategory categoryOf(std::string_view path, FileKind kind) {
    std::vector<std::string_view> components = pathComponents(path);
    return spaceCategory(components, kind);
}

} // namespace

TEST(SpaceCategory, TitlesAndRawValues) {
    EXPECT_EQ(title(SpaceCategory::system), "System & Library");
    EXPECT_EQ(spaceCategoryFromString("apps"), SpaceCategory::apps);
    // Parsing takes the raw value exactly; unlike path matching in the rater, case counts.
    EXPECT_EQ(spaceCategoryFromString("Apps"), std::nullopt);
}

TEST(SpaceCategory, PathsAndKinds) {
    // Later components can replace an earlier category, as node_modules does below Music, but
    // developer is not replaced again. Library outweighs the audio kind, while an application is
    // counted as apps even there.
    struct Case {
        std::string path;
        FileKind kind;
        SpaceCategory expected;
    } cases[] = {
        {"/Users/me/Projects/App.xcodeproj", FileKind::folder, SpaceCategory::developer},
        {"/Applications/Safari.app", FileKind::application, SpaceCategory::apps},
        {"/Users/me/Pictures/x.jpg", FileKind::image, SpaceCategory::media},
        {"/Users/me/Library/Caches", FileKind::folder, SpaceCategory::system},
        {"/usr/lib", FileKind::folder, SpaceCategory::system},          // "usr" at index 0
        {"/Users/me/Documents/usr", FileKind::folder, SpaceCategory::other}, // not at index 0
        {"/Users/me/Documents/usr", FileKind::code, SpaceCategory::developer},
        {"/Users/me/Music/project/node_modules/x", FileKind::document, SpaceCategory::developer},
        {"/Users/me/node_modules/Music/x", FileKind::audio, SpaceCategory::developer}, // developer is sticky
        {"/Users/me/Library/song.mp3", FileKind::audio, SpaceCategory::system},
        {"/Users/me/Library/tool", FileKind::application, SpaceCategory::apps},
        {"/Users/me/notes.txt", FileKind::document, SpaceCategory::other},
        {"/Users/me/notes.txt", FileKind::system, SpaceCategory::system},
        {"/", FileKind::folder, SpaceCategory::other},
        {"", FileKind::folder, SpaceCategory::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(categoryOf(c.path, c.kind), c.expected) << c.path;
    }
    // With no named component the kind is not consulted, so even an image stays in other.
    std::vector<std::string_view> onlyRoot{"/"};
    EXPECT_EQ(spaceCategory(onlyRoot, FileKind::image), SpaceCategory::other);
}

TEST(SpaceCategory, FoldOverAPathHasNoKindFallback) {
    // The same path with a folder kind gives other; without a kind the undecided result stays
    // visible to the caller.
    EXPECT_EQ(spaceCategoryOfPath("/Users/me/Documents"), std::nullopt);
    EXPECT_EQ(spaceCategoryOfPath("/Users/me/Movies/clip.mov"), SpaceCategory::media);
    EXPECT_EQ(spaceCategoryOfPath("/etc/x"), SpaceCategory::system);
    EXPECT_EQ(spaceCategoryOfPath("/"), std::nullopt);
}

TEST(SpaceCategory, NodesUseTheirPathAndKind) {
    auto photo = FileNode::makeFile("a.jpg", 10, false);
    // The node alone knows just its name, so it needs a root above it to have a path. Pictures and
    // the image kind both point to media here.
    auto root = FileNode::makeRoot("/Users/me/Pictures", std::nullopt, {photo});
    EXPECT_EQ(spaceCategory(*photo), SpaceCategory::media);
    auto app = FileNode::makeFolder("Tool.app", true, {});
    auto apps = FileNode::makeRoot("/opt", std::nullopt, {app});
    EXPECT_EQ(spaceCategory(*app), SpaceCategory::apps);
}

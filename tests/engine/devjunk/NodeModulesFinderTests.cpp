/*
 * Checks two ways of finding node_modules folders: a search through an in-memory FileNode tree and
 * a walk over real folders on disk. Both take a minimum size and return projects, which the tests
 * reduce to paths to compare content and order together. The disk search gets its sizes from a
 * callback, so a test can count how often each folder is measured.
 */
#include "devjunk/NodeModulesFinder.h"

#include "DiskUsage.h"
#include "TestHome.h"
#include "devjunk/DirectorySize.h"
#include "scan/FileNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace dustmere;
namespace fs = std::filesystem;
using Ptr = FileNode::Ptr;

namespace {

constexpr int64_t MB = 1'000'000;

// The false marks an ordinary folder. The tree test calls makeFolder directly with true for its
// one package.
Ptr folder(const char* name, std::vector<Ptr> children, int64_t ownSize = 0) {
    return FileNode::makeFolder(name, false, std::move(children), ownSize);
}
Ptr file(const char* name, int64_t size) { return FileNode::makeFile(name, size, false); }

// Keeps the order of the results, so comparing the paths also checks the sorting.
std::vector<std::string> projectPaths(const std::vector<NodeModulesProject>& projects) {
    std::vector<std::string> paths;
    for (const NodeModulesProject& project : projects) {
        paths.push_back(project.projectURL);
    }
    return paths;
}

fs::path scratch() { return test::currentTestHome().scratch(); }

// A project folder: package.json and `bytes` in node_modules.
void project(const fs::path& path, size_t bytes) {
    test::writeFile(path / "package.json", "{}");
    test::writeFile(path / "node_modules/dep/index.js", std::string(bytes, 'x'));
}

NodeModulesFinder::SizeOf allocatedSize() {
    return [](const std::string& folder) { return DirectorySize::allocatedSize(folder); };
}

} // namespace

TEST(NodeModulesFinder, TreeSearchFindsLargeNodeModulesAndPrunesSmallFolders) {
    // Neither r nor q has a package.json, and r is still expected: the tree search goes by the
    // node_modules folder alone, unlike the disk search.
    const Ptr root = FileNode::makeRoot(
        "/w", std::nullopt,
        {folder("p", {file("package.json", 1), folder("node_modules", {file("big", 300 * MB)}),
                      folder("a", {folder("node_modules", {file("small", 10 * MB)})})}),
         folder("q", {folder("node_modules", {file("x", 40 * MB)})}),
         folder("r", {folder("node_modules", {file("y", 300 * MB)}),
                      folder("sub", {folder("node_modules", {file("z", 60 * MB)})})}),
         FileNode::makeFolder("Bundle.app", true, {folder("node_modules", {file("w", 500 * MB)})})});
    const std::vector<NodeModulesProject> projects = NodeModulesFinder::scanTree(*root, 50 * MB);
    // The root holds Bundle.app (500 MB), r (360 MB), p (310 MB and a byte) and q (40 MB) in that
    // order. Taken from the end, p comes up before r, and their equal 300 MB keep them so. The 10
    // MB folder in p/a also falls under the 50 MB minimum.
    EXPECT_EQ(projectPaths(projects), (std::vector<std::string>{"/w/p", "/w/r", "/w/r/sub"}))
        << "largest first, equal sizes in the order found (folders hold their children largest first, and the "
           "work list is last in, first out); /q is smaller than the minimum and a package is never entered";
    EXPECT_EQ(projects[0].size, 300 * MB);
    EXPECT_EQ(projects[2].size, 60 * MB);
    EXPECT_EQ(projects[0].modified, std::nullopt);
}

TEST(NodeModulesFinder, DiskSearchFindsNestedProjectsAndSizesEachNodeModulesOnce) {
    const fs::path root = scratch() / "code";
    project(root / "app", 200'000);
    // Packages installed inside packages: one node_modules folder, sized once.
    test::writeFile(root / "app/node_modules/dep/node_modules/inner/package.json", "{}");
    // Its 90,000 bytes exceed the minimum, so this folder would show up as a project of its own if
    // the search went into app/node_modules.
    test::writeFile(root / "app/node_modules/dep/node_modules/inner/node_modules/x/i.js", std::string(90'000, 'y'));
    project(root / "app/packages/ui", 50'000);    // a project inside a project
    project(root / "tiny", 10);                    // under the minimum
    // Large enough to be listed, but without a package.json beside it, it is neither listed nor
    // measured.
    fs::create_directories(root / "no-manifest/node_modules/dep");
    test::writeFile(root / "no-manifest/node_modules/dep/a.js", std::string(100'000, 'z'));
    project(root / ".hidden/p", 100'000);           // hidden folders are not entered
    project(root / "Movies/p", 100'000);            // nor skipped names, in any case
    project(root / "library/p", 100'000);
    // Following the link would find app again under a second path.
    fs::create_directory_symlink(root / "app", root / "link-to-app");

    // Counts the calls for each folder path; a new key starts at zero.
    std::map<std::string, int> sized;
    // Eight levels deep, at least 20,000 bytes, and an empty function for cancelling. Sizes are
    // allocated bytes, so the minimum leaves room for the block that tiny's 10-byte file may
    // occupy.
    const std::vector<NodeModulesProject> projects = NodeModulesFinder::scanDisk(
        {root.string()}, 8, 20'000, {}, [&](const std::string& folder) {
            ++sized[folder];
            return DirectorySize::allocatedSize(folder);
        });
    EXPECT_EQ(projectPaths(projects), (std::vector<std::string>{(root / "app").string(), (root / "app/packages/ui").string()}));
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].size, *test::duBytes(root / "app/node_modules")) << "everything below it, once";
    EXPECT_EQ(projects[1].size, *test::duBytes(root / "app/packages/ui/node_modules"));
    EXPECT_TRUE(projects[0].modified) << "the package.json's date";
    for (const auto& [folder, times] : sized) {
        EXPECT_EQ(times, 1) << folder;
        // The trailing slash matters: a path that ends in node_modules is expected, and only one
        // that continues below it matches.
        EXPECT_EQ(folder.find("node_modules/"), std::string::npos) << "never a node_modules inside one: " << folder;
    }
    // The project tiny is measured although it is not listed, because its size must be known
    // before it can be held against the minimum.
    EXPECT_EQ(sized.size(), 3u) << "only node_modules beside a package.json: app, ui and tiny";

    // The item points at the node_modules folder, which is what can be reinstalled, but takes its
    // name from the project folder around it.
    const DeveloperJunkItem item = projects[1].junkItem();
    EXPECT_EQ(item.url, (root / "app/packages/ui/node_modules").string());
    EXPECT_EQ(item.name(), "ui");
    EXPECT_EQ(item.level, SafetyLevel::regenerates);
    EXPECT_EQ(item.reason, "Reinstalled by `npm install` / `pnpm install` from the lockfile.");
    EXPECT_FALSE(item.reportOnly);
}

TEST(NodeModulesFinder, DiskSearchListsRootsAlwaysAndEachFolderOnce) {
    project(scratch() / "Library", 100'000); // a root with a skipped name is still listed
    project(scratch() / "Library/inner", 100'000);
    project(scratch() / "top/sub", 100'000);
    const std::string library = (scratch() / "Library").string();
    const std::string top = (scratch() / "top").string();

    EXPECT_EQ(projectPaths(NodeModulesFinder::scanDisk({library}, 0, 1, {}, allocatedSize())),
              (std::vector<std::string>{library}))
        << "depth 0: the roots themselves";
    // With depth to spare, the same root yields itself and Library/inner: the skipped name matters
    // only for folders met on the way down.
    EXPECT_EQ(projectPaths(NodeModulesFinder::scanDisk({library}, 5, 1, {}, allocatedSize())).size(), 2u);
    EXPECT_EQ(projectPaths(NodeModulesFinder::scanDisk({scratch().string()}, 5, 1, {}, allocatedSize())),
              (std::vector<std::string>{(scratch() / "top/sub").string()}))
        << "Library is never entered below the root";
    // The project is reachable from top, as a root itself, and through top spelled with a trailing
    // slash, so paths must be brought to one form before they are compared.
    EXPECT_EQ(NodeModulesFinder::scanDisk({top, top + "/sub", top + "/"}, 5, 1, {}, allocatedSize()).size(), 1u)
        << "a folder reached twice is listed once";
    EXPECT_TRUE(NodeModulesFinder::scanDisk({top}, 5, 1, [] { return true; }, allocatedSize()).empty())
        << "cancelled at once";
    EXPECT_TRUE(NodeModulesFinder::scanDisk({(scratch() / "missing").string()}, 5, 1, {}, allocatedSize()).empty());
}

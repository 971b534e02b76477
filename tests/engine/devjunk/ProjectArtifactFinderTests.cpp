/*
 * Checks the two walks that look for build folders, one over a FileNode tree and one over the
 * disk, and the filter that drops results lying in worktrees. The tree test builds its nodes by
 * hand and passes a callback that answers for the disk; the disk tests write real files and pass a
 * callback that measures a matched folder. Both walks return a ProjectScan with the artifacts,
 * largest first, and the repositories met. Some callbacks also record what they were asked, which
 * shows how little a walk needs.
 */
#include "devjunk/ProjectArtifactFinder.h"

#include "DiskUsage.h"
#include "TestHome.h"
#include "devjunk/DirectorySize.h"
#include "scan/FileNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace dustmere;
namespace fs = std::filesystem;
using Ptr = FileNode::Ptr;

namespace {

constexpr int64_t MB = 1'000'000;

Ptr folder(const char* name, std::vector<Ptr> children) { return FileNode::makeFolder(name, false, std::move(children), 0); }
Ptr file(const char* name, int64_t size = 1) { return FileNode::makeFile(name, size, false); }

// "path rule size" for each artifact.
std::vector<std::string> described(const ProjectScan& scan) {
    std::vector<std::string> lines;
    for (const ProjectArtifact& artifact : scan.artifacts) {
        // Integer division drops the odd bytes of the marker files: web/node_modules holds 300 MB,
        // 90 MB and a package.json of 1 byte, 390,000,001 in all, and prints as 390.
        lines.push_back(artifact.url + " " + artifact.ruleID + " " + std::to_string(artifact.size / MB));
    }
    return lines;
}

fs::path scratch() { return test::currentTestHome().scratch(); }

void sized(const fs::path& path, size_t bytes) { test::writeFile(path, std::string(bytes, 'x')); }

ProjectArtifactFinder::SizeOf allocated() {
    return [](const std::string& folder) { return DirectorySize::allocatedSize(folder); };
}

} // namespace

// The folders to be passed over hold something that would be reported if they were entered: a
// Cargo.toml beside a 20 MB target lies under PICTURES, .venv and build, so a walk that went in
// would add a line to the list.
TEST(ProjectArtifactFinder, TreeWalkFindsArtifactsAndRepositoriesWithoutEnteringThem) {
    const Ptr root = FileNode::makeRoot(
        "/h", std::nullopt,
        {folder("code",
                {folder("web", {file("package.json"), folder(".git", {file("HEAD", 2 * MB)}),
                                folder("node_modules", {file("a", 300 * MB),
                                                        folder("dep", {file("package.json"),
                                                                       folder("node_modules", {file("b", 90 * MB)})})}),
                                folder(".next", {file("c", 20 * MB)}), folder("tiny", {file("package.json"),
                                                                                      folder("node_modules", {file("d", MB / 2)})})}),
                 folder("rs", {file("Cargo.toml"), folder("target", {file("e", 40 * MB)})}),
                 // The marker was folded into an aggregate by the scan: the disk is asked.
                 folder("folded", {FileNode::makeAggregate(30, 300), folder("target", {file("f", 20 * MB)})}),
                 folder("sources", {folder("build", {folder("app", {file("Cargo.toml"), folder("target", {file("g", 20 * MB)})})}),
                                    folder("venv", {folder("inner", {file("Cargo.toml"), folder("target", {file("h", 20 * MB)})})}),
                                    folder(".venv", {folder("inner", {file("Cargo.toml"), folder("target", {file("i", 20 * MB)})})})}),
                 folder("PICTURES", {folder("p", {file("Cargo.toml"), folder("target", {file("j", 20 * MB)})})}),
                 folder("gitfile", {file(".git", 2 * MB)}),
                 FileNode::makeFolder("Bundle.app", true, {folder(".git", {file("k", 2 * MB)})})}),
         folder("small", {folder("p", {file("Cargo.toml"), folder("target", {file("l", MB / 2)})})})});

    std::set<std::string> asked;
    // Says yes to one path alone. In folded the aggregate hides the file names, so target becomes
    // a rust-target only through this answer; the other artifacts get their markers from the tree.
    const ProjectScan scan = ProjectArtifactFinder::scanTree(*root, MB, [&](const std::string& path) {
        asked.insert(path);
        return path == "/h/code/folded/Cargo.toml";
    });
    // The order is part of the check: 390, 40, then three of exactly 20 MB, which fall in path
    // order, folded before sources before web.
    EXPECT_EQ(described(scan), (std::vector<std::string>{
                                   "/h/code/web/node_modules node-modules 390",
                                   "/h/code/rs/target rust-target 40",
                                   "/h/code/folded/target rust-target 20",
                                   "/h/code/sources/venv/inner/target rust-target 20",
                                   "/h/code/web/.next web-build-caches 20",
                               }))
        << "a node_modules inside one is not reported; build without markers is a dependency folder and not "
           "entered, venv without markers is entered, .venv is hidden; Pictures is not entered in any case; "
           "folders and artifacts below the minimum are left";
    EXPECT_EQ(scan.repositories, (std::vector<std::string>{"/h/code/web"}))
        << "a .git file is no repository, nor is a package's .git";
    // Twelve asks in all: one for folded, five for build, which the Gradle and Dart rules both
    // claim, and six for venv. They name files in sources because markers are looked for beside
    // the matched folder. Asks for .venv would have the same paths as those for venv, so it is the
    // absence of .venv/inner/target above that shows it was not entered.
    std::set<std::string> expectedAsks{"/h/code/folded/Cargo.toml"};
    for (const char* marker : {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts", "pubspec.yaml"}) {
        expectedAsks.insert(std::string("/h/code/sources/") + marker);
    }
    for (const char* marker : {"pyproject.toml", "requirements.txt", "setup.py", "Pipfile", "uv.lock", "poetry.lock"}) {
        expectedAsks.insert(std::string("/h/code/sources/") + marker);
    }
    EXPECT_EQ(asked, expectedAsks)
        << "the disk is asked only about markers the tree does not show";
    // The tree walk leaves the date empty even where it saw the marker;
    // ProjectArtifact::refreshingModified is what reads a date from disk.
    for (const ProjectArtifact& artifact : scan.artifacts) {
        EXPECT_EQ(artifact.modified, std::nullopt);
    }
}

// Of four matched folders three pass the minimum of 20,000 bytes. Much of the rest is there to be
// passed over: sources in a folder called build, a project under Music, a target that is a
// symbolic link and a .git that is a file.
TEST(ProjectArtifactFinder, DiskWalkMeasuresAndDatesWhatItFinds) {
    const fs::path root = scratch() / "home";
    test::writeFile(root / "code/web/package.json", "{}");
    sized(root / "code/web/node_modules/dep/index.js", 200'000);
    test::writeFile(root / "code/web/node_modules/dep/package.json", "{}");
    sized(root / "code/web/node_modules/dep/node_modules/inner/i.js", 90'000);
    sized(root / "code/web/.turbo/cache/x", 40'000);
    fs::create_directories(root / "code/web/.git/objects");
    test::writeFile(root / "code/py/requirements.txt");
    test::writeFile(root / "code/py/setup.py");
    sized(root / "code/py/.venv/lib/site.py", 60'000);
    // Ten bytes stay under the minimum even after rounding to a typical block, so this folder is
    // measured and then dropped.
    sized(root / "code/tiny/target/x", 10);
    test::writeFile(root / "code/tiny/Cargo.toml");
    sized(root / "code/src/build/main.c", 80'000);           // no project file: not an artifact, not entered
    test::writeFile(root / "code/src/build/app/Cargo.toml"); // so this is never seen
    sized(root / "code/src/build/app/target/x", 80'000);
    sized(root / "code/Music/app/target/x", 80'000);
    test::writeFile(root / "code/Music/app/Cargo.toml");
    test::writeFile(root / "code/link-target/Cargo.toml");
    // With Cargo.toml beside it, this link would be a rust-target if links were followed, and the
    // same node_modules would be counted twice.
    fs::create_directory_symlink(root / "code/web/node_modules", root / "code/link-target/target");
    test::writeFile(root / "code/gitfile/.git", "gitdir: /elsewhere");
    const TimePoint requirementsDate = std::chrono::sys_days(std::chrono::year(2020) / 2 / 3);
    // Set after the file is written, since writing would reset the date. setup.py keeps the time
    // it was written, so a result in 2020 can only come from requirements.txt.
    ASSERT_TRUE(test::setModificationTime(root / "code/py/requirements.txt", requirementsDate));

    std::map<std::string, int> measured;
    // The arguments are the roots, the depth, the minimum size in bytes, a cancel callback, left
    // empty here, and the measuring callback.
    const ProjectScan scan =
        ProjectArtifactFinder::scanDisk({root.string()}, 6, 20'000, {}, [&](const std::string& path) {
            ++measured[path];
            return DirectorySize::allocatedSize(path);
        });
    ASSERT_EQ(scan.artifacts.size(), 3u);
    EXPECT_EQ(scan.artifacts[0].url, (root / "code/web/node_modules").string());
    EXPECT_EQ(scan.artifacts[0].size, *test::duBytes(root / "code/web/node_modules")) << "everything below, once";
    EXPECT_EQ(scan.artifacts[1].url, (root / "code/py/.venv").string());
    EXPECT_EQ(scan.artifacts[1].ruleID, "python-venv");
    EXPECT_EQ(scan.artifacts[1].modified, requirementsDate) << "the rule's first marker present";
    EXPECT_EQ(scan.artifacts[2].url, (root / "code/web/.turbo").string());
    EXPECT_TRUE(scan.artifacts[2].modified) << "package.json's date";
    EXPECT_EQ(scan.repositories, (std::vector<std::string>{(root / "code/web").string()}));
    for (const auto& [path, times] : measured) {
        EXPECT_EQ(times, 1) << path;
    }
    EXPECT_EQ(measured.size(), 4u) << "only matched folders are measured, the tiny one included";
    EXPECT_TRUE(measured.contains((root / "code/tiny/target").string()));
}

TEST(ProjectArtifactFinder, DiskWalkDepthRootsAndCancellation) {
    const fs::path a = scratch() / "a";
    test::writeFile(a / "package.json");
    sized(a / "node_modules/x", 5000);
    fs::create_directories(a / ".git");
    test::writeFile(a / "sub/package.json");
    sized(a / "sub/node_modules/x", 5000);
    test::writeFile(a / "Library/package.json");
    sized(a / "Library/node_modules/x", 5000);

    const auto urls = [](const ProjectScan& scan) {
        std::vector<std::string> result;
        for (const ProjectArtifact& artifact : scan.artifacts) {
            result.push_back(artifact.url);
        }
        return result;
    };
    // Depth counts levels below a root: at 0 the root's own entries are still read, which is
    // enough to find its node_modules and .git.
    const ProjectScan shallow = ProjectArtifactFinder::scanDisk({a.string()}, 0, 1, {}, allocated());
    EXPECT_EQ(urls(shallow), (std::vector<std::string>{(a / "node_modules").string()})) << "depth 0: the root alone";
    EXPECT_EQ(shallow.repositories, (std::vector<std::string>{a.string()}));
    EXPECT_EQ(ProjectArtifactFinder::scanDisk({a.string()}, 3, 1, {}, allocated()).artifacts.size(), 2u)
        << "Library is not entered";
    EXPECT_EQ(ProjectArtifactFinder::scanDisk({(a / "Library").string()}, 3, 1, {}, allocated()).artifacts.size(), 1u)
        << "a root is always listed";
    // The second root lies inside the first, and the third is the first with a slash added. Were
    // each root walked on its own, a's node_modules would come up twice and sub's three times,
    // five artifacts in place of two.
    const ProjectScan twice =
        ProjectArtifactFinder::scanDisk({a.string(), (a / "sub").string(), a.string() + "/"}, 3, 1, {}, allocated());
    EXPECT_EQ(twice.artifacts.size(), 2u) << "each folder listed once";
    EXPECT_EQ(twice.repositories.size(), 1u);
    int asked = 0;
    // Answers no the first time and yes from then on, so the walk stops after the root; a full
    // walk at this depth finds two artifacts. The partial result is returned, not thrown away.
    const ProjectScan cancelled =
        ProjectArtifactFinder::scanDisk({a.string()}, 3, 1, [&] { return ++asked > 1; }, allocated());
    EXPECT_EQ(urls(cancelled), (std::vector<std::string>{(a / "node_modules").string()}))
        << "what the walk found before it was stopped";
    EXPECT_TRUE(ProjectArtifactFinder::scanDisk({(scratch() / "missing").string()}, 3, 1, {}, allocated()).artifacts.empty());
}

TEST(ProjectArtifactFinder, WorktreeFoldersCompareExactly) {
    // Three near misses around one hit: wt differs by case, WT2 shares the leading text but not
    // the path component, and WT is the worktree folder itself, not something inside it.
    const std::vector<ProjectArtifact> artifacts{
        ProjectArtifact("/home/a/WT/app/node_modules", "node-modules", 3),
        ProjectArtifact("/home/a/wt/app/node_modules", "node-modules", 2),
        ProjectArtifact("/home/a/WT2/app/node_modules", "node-modules", 1),
        ProjectArtifact("/home/a/WT", "node-modules", 1),
    };
    const auto kept = ProjectArtifactFinder::excludingWorktrees(artifacts, {"/home/a/WT/"});
    std::vector<std::string> urls;
    for (const ProjectArtifact& artifact : kept) {
        urls.push_back(artifact.url);
    }
    // The input order is kept and not sorted again: WT2 and WT both have size 1, and sorting by
    // path would put WT first.
    EXPECT_EQ(urls, (std::vector<std::string>{"/home/a/wt/app/node_modules", "/home/a/WT2/app/node_modules", "/home/a/WT"}))
        << "a folder spelled in other letter case is another folder here";
    EXPECT_EQ(ProjectArtifactFinder::excludingWorktrees(artifacts, {}), artifacts);
}

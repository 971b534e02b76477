/*
 * Follows a build folder from being recognised to being allowed to go. The catalog finds a
 * folder's rule from its name and the marker files beside it, given either as a set of sibling
 * names or as a question to the disk. ProjectArtifact carries path, rule, size and date as a
 * value, and ProjectArtifactSafety decides from path, markers and mounts whether the folder may be
 * removed. Order matters twice: that of the rules settles which one wins, that of a rule's markers
 * which file gives the date.
 */
#include "devjunk/ProjectArtifact.h"
#include "devjunk/ProjectArtifactCatalog.h"
#include "devjunk/ProjectArtifactSafety.h"

#include "TemporaryMount.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

using Names = ProjectArtifactCatalog::NameSet;

fs::path home() { return test::currentTestHome().home(); }

// No match comes back as a null pointer; turning it into "none" lets matches and misses share one
// comparison.
std::string ruleOf(const ProjectArtifactRule* rule) { return rule ? rule->id : "none"; }

} // namespace

TEST(ProjectArtifactCatalog, RulesInOrderWithTheirNameSets) {
    std::vector<std::string> ids;
    for (const ProjectArtifactRule& rule : ProjectArtifactCatalog::rules()) {
        ids.push_back(rule.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"node-modules", "rust-target", "swiftpm-build", "web-build-caches",
                                             "cocoapods-pods", "gradle-build", "dart-build", "python-venv"}));
    EXPECT_EQ(ProjectArtifactCatalog::allFolderNames().size(), 15u);
    EXPECT_EQ(ProjectArtifactCatalog::rule("python-venv")->level, SafetyLevel::review);
    EXPECT_EQ(ProjectArtifactCatalog::rule("node-modules")->title, "node_modules");
    EXPECT_EQ(ProjectArtifactCatalog::rule("Node-Modules"), nullptr) << "ids compare exactly";
}

TEST(ProjectArtifactCatalog, MatchingBySiblingNamesTakesTheFirstRuleWithAMarker) {
    // A rule needs both halves: the folder's name picks the candidates and a sibling has to
    // confirm one. For build with build.gradle and pubspec.yaml both Gradle and Dart qualify, and
    // Gradle comes first; with pubspec.yaml alone Gradle finds no marker and Dart is taken.
    struct Case {
        const char* folder;
        Names siblings;
        const char* rule;
    } cases[] = {
        {"target", {"Cargo.toml", "package.json"}, "rust-target"},
        {"node_modules", {"Cargo.toml", "package.json"}, "node-modules"},
        {"vendor", {"Cargo.toml", "package.json"}, "none"},  // not an artifact name
        {"Build", {"build.gradle", "pubspec.yaml"}, "none"}, // names compare exactly
        {"build", {"build.gradle", "pubspec.yaml"}, "gradle-build"}, // the earlier rule wins
        {"build", {"pubspec.yaml"}, "dart-build"},
        {"build", {"src", "README.md"}, "none"},             // a folder of sources called build
        {"venv", {"uv.lock"}, "python-venv"},                 // any one marker will do
        {".next", {"package.json"}, "web-build-caches"},
        {".next", {"Package.json"}, "none"},
        {"target", {}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruleOf(ProjectArtifactCatalog::matchingRule(c.folder, c.siblings)), c.rule) << c.folder;
    }
}

TEST(ProjectArtifactCatalog, MatchingOnDiskAsksAboutEachMarkerInOrder) {
    std::vector<std::string> asked;
    // Makes a probe that logs each path it is asked about. The probe holds its own copy of the
    // set, so it does not depend on the argument's lifetime, but refers to the one shared log,
    // which has to be cleared between calls.
    const auto exists = [&](const std::set<std::string>& present) {
        return [&asked, present](const std::string& path) {
            asked.push_back(path);
            return present.contains(path);
        };
    };
    // The fourth Gradle marker is the first one present, so exactly four paths are asked about,
    // each beside build and not in it; the search stops at the first hit.
    EXPECT_EQ(ruleOf(ProjectArtifactCatalog::matchingRuleOnDisk("/p/app/build", exists({"/p/app/settings.gradle.kts"}))),
              "gradle-build");
    EXPECT_EQ(asked, (std::vector<std::string>{"/p/app/build.gradle", "/p/app/build.gradle.kts", "/p/app/settings.gradle",
                                               "/p/app/settings.gradle.kts"}));
    asked.clear();
    EXPECT_EQ(ruleOf(ProjectArtifactCatalog::matchingRuleOnDisk("/p/app/build", exists({"/p/app/pubspec.yaml"}))),
              "dart-build");
    // All four Gradle markers fail before the Dart rule asks for pubspec.yaml: 4 + 1 = 5.
    EXPECT_EQ(asked.size(), 5u);
    asked.clear();
    EXPECT_EQ(ruleOf(ProjectArtifactCatalog::matchingRuleOnDisk("/p/app/src", exists({"/p/app/package.json"}))), "none");
    EXPECT_TRUE(asked.empty()) << "a name no rule claims asks nothing of the disk";
}

TEST(ProjectArtifact, ValueAndDates) {
    // The constructor tidies its input: the double and the trailing slash go, and a negative size
    // becomes 0. Equality and the id rest on this, since one folder spelled in two ways has to
    // compare equal.
    const ProjectArtifact artifact("/w/code//app/target/", "rust-target", -5);
    EXPECT_EQ(artifact.size, 0);
    EXPECT_EQ(artifact.url, "/w/code/app/target");
    EXPECT_EQ(artifact.id(), "/w/code/app/target");
    EXPECT_EQ(artifact.projectURL(), "/w/code/app");
    EXPECT_EQ(artifact.projectName(), "app");
    EXPECT_EQ(artifact, ProjectArtifact("/w/code/app/target", "rust-target", 0));
    const TimePoint date = std::chrono::sys_days(std::chrono::year(2023) / 5 / 1);
    EXPECT_EQ(artifact.updating(40, date), ProjectArtifact("/w/code/app/target", "rust-target", 40, date));
    EXPECT_EQ(artifact.updating(40, date).updating(std::nullopt, std::nullopt),
              ProjectArtifact("/w/code/app/target", "rust-target", 40))
        << "the old size stays, an absent date clears";

    // Dated by the rule's first marker that is there.
    const fs::path project = home() / "py";
    const TimePoint older = std::chrono::sys_days(std::chrono::year(2021) / 1 / 1);
    const TimePoint newer = std::chrono::sys_days(std::chrono::year(2022) / 1 / 1);
    test::writeFile(project / "setup.py");
    ASSERT_TRUE(test::setModificationTime(project / "setup.py", older));
    // The .venv folder is never created: the date comes from the marker files beside it. venv
    // stays undated too, as refreshingModified returns a new value, so each call on it looks at
    // the disk again and can give a different answer.
    const ProjectArtifact venv((project / ".venv").string(), "python-venv", 9);
    EXPECT_EQ(venv.refreshingModified().modified, older);
    test::writeFile(project / "requirements.txt");
    ASSERT_TRUE(test::setModificationTime(project / "requirements.txt", newer));
    EXPECT_EQ(venv.refreshingModified().modified, newer) << "requirements.txt comes first in the rule";
    // A date already set wins over the disk, where requirements.txt would now give the newer one.
    EXPECT_EQ(venv.updating(std::nullopt, older).refreshingModified().modified, older) << "a date is kept";
    EXPECT_EQ(ProjectArtifact((project / ".venv").string(), "unknown", 9).refreshingModified().modified, std::nullopt);
    EXPECT_EQ(ProjectArtifact((home() / "none/.venv").string(), "python-venv", 9).refreshingModified().modified,
              std::nullopt);

    // Largest first: 7 leads, then the two of size 5 as /a and /b, though they are given the other
    // way round.
    std::vector<ProjectArtifact> sorted{ProjectArtifact("/b/x/target", "rust-target", 5),
                                        ProjectArtifact("/a/x/target", "rust-target", 5),
                                        ProjectArtifact("/c/x/target", "rust-target", 7)};
    ProjectArtifact::sort(sorted);
    EXPECT_EQ(sorted[0].url, "/c/x/target");
    EXPECT_EQ(sorted[1].url, "/a/x/target") << "equal sizes by path";
}

// Every way a path can look like a build folder that may not go: each row
// sets up its own fixture below the home and names the path asked about.
TEST(ProjectArtifactSafety, RemovableOnlyWhereEveryRuleHolds) {
    const fs::path h = home();
    const fs::path outside = test::currentTestHome().scratch();
    const auto file = [](const fs::path& path) { test::writeFile(path); };
    const auto folder = [](const fs::path& path) { fs::create_directories(path); };
    // setUp is a function so that a row's fixture is built only when its turn comes, after the
    // loop has emptied the home; built along with the table, the rows would all lie in one home at
    // once.
    struct Case {
        const char* what;
        std::function<fs::path()> setUp; // gives the path to ask about
        bool removable;
    };
    // Several rows write only the marker: the Flutter row never creates build and is still
    // removable, so the answer rests on path and markers and not on the folder being there.
    const Case cases[] = {
        {"a Rust target beside Cargo.toml",
         [&] { file(h / "code/app/Cargo.toml"); folder(h / "code/app/target"); return h / "code/app/target"; }, true},
        {"a target without Cargo.toml", [&] { folder(h / "code/app/target"); return h / "code/app/target"; }, false},
        {"node_modules directly in the home",
         [&] { file(h / "package.json"); folder(h / "node_modules"); return h / "node_modules"; }, false},
        {"a project directly in the home",
         [&] { file(h / "app/package.json"); folder(h / "app/node_modules"); return h / "app/node_modules"; }, true},
        {"under Library",
         [&] { file(h / "Library/dev/app/package.json"); return h / "Library/dev/app/node_modules"; }, false},
        {"under library in other letter case",
         [&] { file(h / "LIBRARY/dev/app/package.json"); return h / "LIBRARY/dev/app/node_modules"; }, false},
        {"below a hidden folder",
         [&] { file(h / "code/.hidden/app/Cargo.toml"); return h / "code/.hidden/app/target"; }, false},
        {"inside a dependency folder",
         [&] {
             // Both levels have a package.json, so the inner node_modules has the right name and
             // marker; it is refused for lying inside another dependency folder.
             file(h / "code/app/package.json");
             file(h / "code/app/node_modules/pkg/package.json");
             return h / "code/app/node_modules/pkg/node_modules";
         },
         false},
        {"a folder called build holding sources, no project file beside it",
         [&] { file(h / "code/app/build/main.c"); file(h / "code/app/README"); return h / "code/app/build"; }, false},
        {"a Build folder with a capital letter", [&] { file(h / "code/app/build.gradle"); return h / "code/app/Build"; },
         false},
        {"a Flutter build", [&] { file(h / "code/app/pubspec.yaml"); return h / "code/app/build"; }, true},
        {"a venv beside uv.lock only", [&] { file(h / "code/app/uv.lock"); return h / "code/app/venv"; }, true},
        {"a marker that is a dangling link",
         [&] {
             // The name Cargo.toml is present in the folder but leads to a file that is not, so a
             // check that only lists names would take it as a marker.
             folder(h / "code/app");
             fs::create_symlink(h / "code/app/gone.toml", h / "code/app/Cargo.toml");
             return h / "code/app/target";
         },
         false},
        {"outside the home", [&] { file(outside / "x/app/Cargo.toml"); return outside / "x/app/target"; }, false},
        {"out of the home by ..",
         [&] { file(outside / "x/app/Cargo.toml"); return h / "code/../../scratch/x/app/target"; }, false},
        {"through a link in the home that leads outside",
         [&] {
             // As text the path lies below the home; only once the link is resolved does it turn
             // out to be in outside.
             file(outside / "x/app/Cargo.toml");
             folder(h / "code");
             fs::create_directory_symlink(outside / "x", h / "code/elsewhere");
             return h / "code/elsewhere/app/target";
         },
         false},
        {"through a link whose target lies in the home, judged there",
         [&] {
             file(h / "code/app/Cargo.toml");
             fs::create_directory_symlink(h / "code/app", h / "shortcut");
             return h / "shortcut/target";
         },
         true},
        {"through a link whose target is a hidden folder",
         [&] {
             // The name visible keeps the dot out of the spelled path; the rule about hidden
             // folders has to look at the resolved one, .config/app/target.
             file(h / ".config/app/Cargo.toml");
             fs::create_directory_symlink(h / ".config", h / "visible");
             return h / "visible/app/target";
         },
         false},
        {"the home spelled in other letter case",
         [&] {
             file(h / "code/app/Cargo.toml");
             // Replaces the last four characters, which spells the same name in capitals as long
             // as the home folder is called home. The marker was written under the real spelling.
             const std::string upper = h.string().substr(0, h.string().size() - 4) + "HOME";
             return fs::path(upper) / "code/app/target";
         },
         false},
    };
    for (const Case& c : cases) {
        // Rows reuse the same paths, so both trees are cleared each time: the first row leaves
        // code/app/Cargo.toml, which would make the second row's target removable. remove_all
        // deletes links without following them, and the home is made again before setUp runs.
        fs::remove_all(h);
        fs::remove_all(outside);
        fs::create_directories(h);
        const fs::path path = c.setUp();
        EXPECT_EQ(ProjectArtifactSafety::isRemovable(path.string(), h.string()), c.removable) << c.what;
    }
}

TEST(ProjectArtifactSafety, HomeGivenThroughALinkAndMountPoints) {
    const fs::path h = home();
    test::writeFile(h / "code/app/Cargo.toml");
    fs::create_directories(h / "code/app/target");
    const fs::path linkedHome = test::currentTestHome().scratch() / "home-link";
    fs::create_directories(linkedHome.parent_path());
    fs::create_directory_symlink(h, linkedHome);
    EXPECT_TRUE(ProjectArtifactSafety::isRemovable((linkedHome / "code/app/target").string(), linkedHome.string()));
    // Here only the home goes through the link. The two agree once both are resolved, whereas a
    // comparison of the given text would find the path outside the home.
    EXPECT_TRUE(ProjectArtifactSafety::isRemovable((h / "code/app/target").string(), linkedHome.string()));

    // A file system mounted on the build folder cannot be moved away: it is
    // never offered, whatever lies beside it.
    const auto mount = test::TemporaryMount::on(h / "code/app/target");
    // Mounting needs rights that some systems withhold; the checks above have run by then, and
    // only the last one is skipped.
    if (!mount) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_FALSE(ProjectArtifactSafety::isRemovable((h / "code/app/target").string(), h.string()));
}

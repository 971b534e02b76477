#pragma once

#include "devjunk/WorktreeGit.h"

#include "devjunk/DeveloperJunkEvaluator.h"
#include "devjunk/DeveloperJunkSection.h"
#include "devjunk/GitWorktree.h"
#include "devjunk/GitWorktreeStatus.h"
#include "locations/PlatformLocations.h"
#include "scan/FileNode.h"
#include "trash/ItemIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {
class MeasurementPool;
}

namespace dustmere::app {

// One measurement of everything the Developer Junk screen lists: the
// catalog rows, the project build folders (from the scan tree when it covers
// the home, else from a bounded walk), the worktrees with their git state,
// the AI model stores and apps' caches, and the simulators. Runs on a worker
// from start to end; a stop request ends every walk and git run at its next
// check, and the run then gives nothing.
struct DeveloperJunkLoad {
    static constexpr int64_t smallestTreeArtifact = 1'000'000;
    static constexpr int diskWalkDepth = 6;
    static constexpr int64_t smallestDiskArtifact = 5'000'000;
    static constexpr std::string_view simulatorFolder = "Library/Developer/CoreSimulator";
    static constexpr std::string_view simulatorNote =
        "Simulator details need Xcode (xcrun simctl). Simulator caches are still listed.";

    // A worktree as git saw it in this load; no status when it could not
    // be asked (git missing, refused, failed, timed out) or it is locked.
    struct WorktreeFinding {
        GitWorktree worktree;
        std::optional<GitWorktreeStatus> status;
        bool gitAvailable = false;
    };

    struct Inputs {
        PlatformLocations locations;
        // The current scan's root, when there is one.
        FileNode::Ptr tree;
        WorktreeGit git;
        std::filesystem::path xcrun = "/usr/bin/xcrun";
        std::function<bool()> hasDeveloperDirectory;
        MeasurementPool* pool = nullptr;
    };

    struct Result {
        // In the order they were measured; neither filtered nor sorted.
        std::vector<DeveloperJunkSection> sections;
        std::set<std::string> unavailableSimulators;
        std::optional<std::string> simulatorNote;
        // By the worktree's path: every worktree listed.
        std::map<std::string, WorktreeFinding> worktrees;
        // By item path, of every item that may be offered: the place a sweep
        // checks again just before the move.
        std::map<std::string, ItemIdentity> identities;
        // The project artifacts came from the scan tree.
        bool usedTree = false;
    };

    // Nothing when stopped.
    static std::optional<Result> run(const Inputs& inputs, std::stop_token stop);

    // Whether a scan of `root` holds the home folder.
    static bool coversHome(std::string_view root, std::string_view home);
};

} // namespace dustmere::app

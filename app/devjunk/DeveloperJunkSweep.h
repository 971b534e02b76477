#pragma once

#include "devjunk/DeveloperJunkLoad.h"
#include "devjunk/WorktreeGit.h"

#include "devjunk/DeveloperJunkSafety.h"
#include "devjunk/DeveloperJunkSection.h"
#include "locations/PlatformLocations.h"
#include "trash/ItemIdentity.h"
#include "trash/TrashItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dustmere::app {

// What a sweep of the Developer Junk selection moves, worked out on a worker
// from what the model held when the user asked: the items the sweep check
// still accepts, the Android emulators' ".ini" files beside their folders,
// and for Ollama models their manifests (first) and the blobs no other model
// lists.
struct DeveloperJunkSweepPlan {
    // One selected item with what the model knew of it.
    struct Candidate {
        DeveloperJunkItem item;
        bool isOllamaModel = false;
        // The listing of a worktree item.
        std::optional<DeveloperJunkLoad::WorktreeFinding> worktree;
        std::optional<ItemIdentity> identity;
    };
    struct Inputs {
        PlatformLocations locations;
        std::set<std::string> unavailableSimulators;
        std::vector<Candidate> candidates;
    };
    // How many swept worktrees the confirmation warns about, each case apart.
    struct WorktreeCounts {
        int64_t worktrees = 0;
        int64_t uncommitted = 0;   // changed or untracked files
        int64_t unreferenced = 0;  // commits no branch, remote-tracking branch or tag reaches
        int64_t unchecked = 0;     // git could not be asked
        bool operator==(const WorktreeCounts&) const = default;
    };

    // Ordinary items, emulator companions, model manifests, model blobs.
    std::vector<TrashItem> items;
    // The selected items that may go: the count the confirmation names.
    int64_t sweepableCount = 0;
    WorktreeCounts worktrees;
    bool hasAIModels = false;
    int64_t totalSize = 0;
    std::set<std::string> blobPaths;
    std::string ollamaRoot;
    // The worktrees swept, by path, as they were listed.
    std::map<std::string, DeveloperJunkLoad::WorktreeFinding> listedWorktrees;

    // Nothing when no selected item may go. Reads the disk.
    static std::optional<DeveloperJunkSweepPlan> make(const Inputs& inputs);
};

// The last-moment check of a Developer Junk sweep, run by the Trash run just
// before each item: the sweep check again, the caches of an AI app that was
// running when the sweep was asked for, a blob that a manifest on disk still
// lists, and a worktree that holds work it did not hold when it was listed.
// Reads only what it captured and the disk; one Trash run, one thread at a
// time.
class DeveloperJunkSweepVeto {
public:
    static constexpr std::string_view unknownCache = "not a known developer cache";
    static constexpr std::string_view blobInUse = "still used by another model";
    static constexpr std::string_view uncheckedWorktree = "Couldn't check for uncommitted changes";

    DeveloperJunkSweepVeto(const DeveloperJunkSweepPlan& plan, PlatformLocations locations,
                           std::set<std::string> unavailableSimulators, std::set<std::string> running,
                           WorktreeGit git);

    std::optional<std::string> operator()(const TrashItem& item) const;

    // Why a worktree listed as `listed` may not go as git sees it now, if so.
    static std::optional<std::string> worktreeRefusal(const GitWorktreeStatus& listed,
                                                      const std::optional<GitWorktreeStatus>& now);

private:
    struct Shared {
        std::mutex lock; // guards `places`, whose resolved folders it remembers
        DeveloperJunkSweepPlaces places;
    };
    PlatformLocations locations_;
    std::set<std::string> unavailable_;
    std::set<std::string> running_;
    std::set<std::string> blobs_;
    std::string ollamaRoot_;
    std::map<std::string, DeveloperJunkLoad::WorktreeFinding> worktrees_;
    WorktreeGit git_;
    std::shared_ptr<Shared> shared_;
};

} // namespace dustmere::app

/*
 * Turns a selection into an ordered list of items for the Trash, and checks each item again just
 * before it moves. The plan filters the candidates, adds companion files and model blobs, and
 * records the worktrees as they were listed. The veto copies those records and compares them with
 * the disk at the time of each call, so changes made between the confirmation and the move are
 * noticed. Both sides key paths through normalizePath, which is what lets the veto find the plan's
 * entries.
 */
#include "devjunk/DeveloperJunkSweep.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "cleaners/CacheOwnership.h"
#include "devjunk/AIClutterCatalog.h"
#include "devjunk/AIClutterSafety.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/GitWorktreeFinder.h"
#include "devjunk/OllamaStore.h"
#include "sys/FileStat.h"

#include <algorithm>

namespace dustmere::app {
namespace {

using Candidate = DeveloperJunkSweepPlan::Candidate;

// The warning cases may overlap: a worktree with 2 unreferenced commits and 3 uncommitted changes
// adds one to both counters. One without a status adds to unchecked and leaves those two alone, as
// there are no numbers to read.
void countWorktree(const DeveloperJunkLoad::WorktreeFinding& finding, DeveloperJunkSweepPlan::WorktreeCounts& counts) {
    ++counts.worktrees;
    if (!finding.status) {
        ++counts.unchecked;
        return;
    }
    if (finding.status->unreferencedCommits > 0) {
        ++counts.unreferenced;
    }
    if (finding.status->uncommitted() > 0) {
        ++counts.uncommitted;
    }
}

// The ".ini" file beside an emulator folder that lies directly in the
// emulators' folder; the emulator tools read both.
std::optional<std::string> emulatorCompanion(const std::string& item, const std::string& emulatorsFolder) {
    if (pathExtension(item) != "avd" || parentPath(item) != emulatorsFolder) {
        return std::nullopt;
    }
    // Dropping the three letters of "avd" keeps the dot, so "Pixel.avd" becomes "Pixel.ini".
    const std::string ini = item.substr(0, item.size() - 3) + "ini";
    return FileStat::lstat(ini) ? std::optional(ini) : std::nullopt;
}

// Gives "1 uncommitted change" for 1 and "3 uncommitted changes" for 3; zero takes the plural.
std::string countedText(int64_t count, std::string_view one, std::string_view many) {
    return count == 1 ? "1 " + std::string(one) : std::to_string(count) + " " + std::string(many);
}

} // namespace

std::optional<DeveloperJunkSweepPlan> DeveloperJunkSweepPlan::make(const Inputs& inputs) {
    DeveloperJunkSweepPlaces places = DeveloperJunkSweepPlaces::resolve(inputs.locations);
    // These pointers refer into inputs.candidates, so they hold only while inputs is alive and
    // unchanged. The plan itself copies what it keeps.
    std::vector<const Candidate*> sweepable;
    for (const Candidate& candidate : inputs.candidates) {
        if (DeveloperJunkSafety::canSweep(candidate.item.url, places, inputs.unavailableSimulators)) {
            sweepable.push_back(&candidate);
        }
    }
    if (sweepable.empty()) {
        return std::nullopt;
    }
    DeveloperJunkSweepPlan plan;
    // Counts selected items, not files to move: an emulator folder with its ".ini" file counts as
    // 1 here but puts two entries into items.
    plan.sweepableCount = static_cast<int64_t>(sweepable.size());
    for (const Candidate* candidate : sweepable) {
        if (candidate->worktree) {
            countWorktree(*candidate->worktree, plan.worktrees);
            plan.listedWorktrees.insert_or_assign(normalizePath(candidate->item.url), *candidate->worktree);
        }
        // Models wait until after the loop so that their manifests and blobs end up last in the
        // list. Negative sizes are raised to 0 so that they cannot lower the total.
        if (!candidate->isOllamaModel) {
            plan.items.emplace_back(normalizePath(candidate->item.url), std::max<int64_t>(candidate->item.size, 0),
                                    candidate->identity);
        }
    }

    if (const DeveloperJunkLocation* emulators = DeveloperJunkCatalog::location(DeveloperJunkCatalog::androidEmulatorsID)) {
        const std::string folder = normalizePath(emulators->location(inputs.locations));
        for (const Candidate* candidate : sweepable) {
            if (std::optional<std::string> ini = emulatorCompanion(normalizePath(candidate->item.url), folder)) {
                // The companion is recorded with size 0, so it adds nothing to the total shown.
                plan.items.push_back(TrashItem::recorded(*ini, 0));
            }
        }
    }

    plan.ollamaRoot = normalizePath(inputs.locations.path("ollama-models"));
    std::set<std::string> manifests;
    // Manifests go in ahead of their blobs. The veto refuses a blob while a manifest on disk lists
    // it, so with the order reversed the sweep's own manifests would hold their blobs back.
    for (const Candidate* candidate : sweepable) {
        if (candidate->isOllamaModel) {
            const std::string manifest = normalizePath(candidate->item.url);
            manifests.insert(manifest);
            plan.items.emplace_back(manifest, 0, candidate->identity);
        }
    }
    if (!manifests.empty()) {
        // An uncertain store offers no blob: a manifest it could not read may list it.
        for (const std::string& blob : OllamaStore::load(plan.ollamaRoot).unsharedBlobs(manifests)) {
            const std::optional<FileStat> stat = FileStat::lstat(blob);
            // The size is what the blob occupies on disk, or 0 when it can't be read. The
            // manifests were entered with 0, so a model's share of the total comes from its blobs.
            plan.items.push_back(TrashItem::recorded(normalizePath(blob), stat ? std::max<int64_t>(stat->allocated, 0) : 0));
            plan.blobPaths.insert(normalizePath(blob));
        }
    }

    for (const TrashItem& item : plan.items) {
        plan.totalSize = saturatingAdd(plan.totalSize, item.size);
    }
    // One matching candidate is enough: review level, no owning app, and accepted by
    // AIClutterSafety as removable.
    plan.hasAIModels = std::ranges::any_of(sweepable, [&](const Candidate* candidate) {
        return candidate->item.level == SafetyLevel::review && !candidate->item.ownerBundleID &&
               AIClutterSafety::canRemove(candidate->item.url, inputs.locations);
    });
    return plan;
}

// The lock and the resolved places sit behind a shared pointer because a mutex can't be copied;
// copies of the veto then share one lock and one set of places. The places are resolved from
// locations_, since the parameter has been moved from by then.
DeveloperJunkSweepVeto::DeveloperJunkSweepVeto(const DeveloperJunkSweepPlan& plan, PlatformLocations locations,
                                               std::set<std::string> unavailableSimulators,
                                               std::set<std::string> running, WorktreeGit git)
    : locations_(std::move(locations)), unavailable_(std::move(unavailableSimulators)), running_(std::move(running)),
      blobs_(plan.blobPaths), ollamaRoot_(plan.ollamaRoot), worktrees_(plan.listedWorktrees), git_(std::move(git)),
      shared_(std::make_shared<Shared>()) {
    shared_->places = DeveloperJunkSweepPlaces::resolve(locations_);
}

// Returns the reason to keep an item, or nothing when it may go. The first check that objects
// decides the text.
std::optional<std::string> DeveloperJunkSweepVeto::operator()(const TrashItem& item) const {
    const std::string path = normalizePath(item.url);
    {
        // The lock covers only the check that uses the shared places; it is released before the
        // manifest and git checks below.
        std::lock_guard guard(shared_->lock);
        if (!DeveloperJunkSafety::canSweep(path, shared_->places, unavailable_)) {
            return std::string(unknownCache);
        }
    }
    if (const AIAppCache* app = AIClutterCatalog::app(path, locations_);
        app && CacheOwnership::matches(app->bundleID, running_)) {
        return app->appName + " is open";
    }
    // Any manifest on disk counts, also one of this sweep that could not be moved.
    if (blobs_.contains(path) && OllamaStore::blobIsReferenced(path, ollamaRoot_)) {
        return std::string(blobInUse);
    }
    // A worktree listed without a status has nothing to compare with and skips this step. For the
    // others git is asked again, and a path that no longer resolves to a worktree is refused.
    if (auto listed = worktrees_.find(path); listed != worktrees_.end() && listed->second.status) {
        const std::optional<GitWorktree> now = GitWorktreeFinder::worktreeAt(path, locations_.home());
        if (!now) {
            return std::string(unknownCache);
        }
        return worktreeRefusal(*listed->second.status, git_.status(*now));
    }
    return std::nullopt;
}

std::optional<std::string> DeveloperJunkSweepVeto::worktreeRefusal(const GitWorktreeStatus& listed,
                                                                   const std::optional<GitWorktreeStatus>& now) {
    // What the confirmation named goes with the folder; what it did not name stays.
    if (!now) {
        return std::string(uncheckedWorktree);
    }
    // Compares kinds of work, not amounts. Listed with 0 and now at 1, the worktree stays with "1
    // commit on no branch"; listed with 2 and now at 5, this test lets it pass, because such
    // commits had been listed. The uncommitted changes below follow the same rule.
    if (now->unreferencedCommits > 0 && listed.unreferencedCommits <= 0) {
        return countedText(now->unreferencedCommits, "commit on no branch", "commits on no branch");
    }
    if (now->uncommitted() > 0 && listed.uncommitted() <= 0) {
        return countedText(now->uncommitted(), "uncommitted change", "uncommitted changes");
    }
    return std::nullopt;
}

} // namespace dustmere::app

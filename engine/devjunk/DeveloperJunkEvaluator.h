#pragma once

#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkSection.h"
#include "devjunk/GitWorktree.h"
#include "devjunk/NodeModulesFinder.h"
#include "devjunk/ProjectArtifact.h"
#include "devjunk/SimulatorInventory.h"
#include "locations/PlatformLocations.h"
#include "scan/FolderSizeWalker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dustmere {

class MeasurementPool;

// Measures catalog rows into sections: whether the location is there, one
// item per child of a contents folder (the folder itself is never an item),
// one report-only item for a report-only path, the user's default toolchain
// held back. Also builds the simulator sections. A value; many evaluations
// may run at once on one evaluator, and reads nothing but the disk.
class DeveloperJunkEvaluator {
public:
    using IsCancelled = FolderSizeWalker::IsCancelled;

    // `pool` (kept, may be null) runs every measurement; hard links count
    // once within a section.
    explicit DeveloperJunkEvaluator(PlatformLocations locations, MeasurementPool* pool = nullptr,
                                    FileSystemCalls calls = FileSystemCalls::real());

    const std::string& home() const { return locations_.home(); }
    const PlatformLocations& locations() const { return locations_; }

    // Never fails: a missing location gives an empty section that does not
    // exist, a link in its place one marked as a link, a folder that cannot
    // be listed (or a cancelled measurement) an existing empty section.
    DeveloperJunkSection evaluate(const DeveloperJunkLocation& row, const IsCancelled& isCancelled = {}) const;
    // Every row, one task of the pool each; sections in the rows' order.
    std::vector<DeveloperJunkSection> evaluate(const std::vector<DeveloperJunkLocation>& rows,
                                               const IsCancelled& isCancelled = {}) const;

    // The devices the tools call unavailable, each sized from the map (0 when
    // missing), with the command that deletes them all.
    DeveloperJunkSection unavailableSimulatorsSection(const SimulatorInventory& inventory,
                                                      const std::map<std::string, int64_t>& sizeByUDID) const;
    // The runtimes no available device uses; report-only, with the command
    // that removes each.
    static DeveloperJunkSection unusedRuntimesSection(const SimulatorInventory& inventory,
                                                      const std::map<std::string, int64_t>& sizeByIdentifier);
    // Both, the unavailable devices' folders measured; runtimes carry no size.
    std::vector<DeveloperJunkSection> simulatorSections(const SimulatorInventory& inventory,
                                                        const IsCancelled& isCancelled = {}) const;

    // One section per project artifact rule that has artifacts, in rule
    // order; an artifact of an unknown rule is in none.
    static std::vector<DeveloperJunkSection> projectSections(const std::vector<ProjectArtifact>& artifacts);

    // What the screen says under an unlocked worktree.
    struct WorktreeNote {
        std::optional<std::string> text;
        bool isWarning = false;
    };
    using WorktreeNoteMaker = std::function<WorktreeNote(const GitWorktree&)>;
    using StaleRecordSize = std::function<int64_t(const StaleWorktreeRecords&)>;
    // One section per tool that made worktrees, in tool order, each item
    // with its given size; then, when there are any, the stale records, one
    // report-only item per repository with the command that clears them.
    // A locked worktree is report-only with the lock note; `note` is asked
    // about the others only.
    static std::vector<DeveloperJunkSection> worktreeSections(
        const std::vector<std::pair<GitWorktree, int64_t>>& worktrees, const std::vector<StaleWorktreeRecords>& stale,
        const StaleRecordSize& staleRecordSize, const WorktreeNoteMaker& note);

    // The node_modules finder's projects as one section, also when empty.
    static DeveloperJunkSection nodeModulesSection(const std::vector<NodeModulesProject>& projects);

private:
    DeveloperJunkSection measureContents(const DeveloperJunkLocation& row, DeveloperJunkSection section,
                                         const IsCancelled& isCancelled) const;

    PlatformLocations locations_;
    MeasurementPool* pool_;
    FolderSizeWalker walker_;
};

} // namespace dustmere

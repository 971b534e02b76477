/*
 * Measures the whole Developer Junk list in one run and returns it as a value, touching no model.
 * Stages append to one section list in a fixed order: catalog, worktrees, project folders, AI
 * stores, simulators. The project scan comes before the worktrees because it finds their
 * repositories, and the worktree folders are then used to thin out the project artifacts. The stop
 * request is looked at between stages and once more at the end, so a run stopped by then yields
 * nothing rather than part of a list.
 */
#include "devjunk/DeveloperJunkLoad.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "devjunk/AIClutterEvaluator.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DirectorySize.h"
#include "devjunk/GitWorktreeFinder.h"
#include "devjunk/ProjectArtifactFinder.h"
#include "devjunk/SimulatorInventory.h"
#include "sys/FileStat.h"
#include "sys/ProcessRunner.h"

namespace dustmere::app {
namespace {

using Sections = std::vector<DeveloperJunkSection>;

void appendSections(Sections& sections, Sections more) {
    sections.insert(sections.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The simulator sections and the devices they offer, or the note that says
// why simulators could not be listed.
void addSimulators(const DeveloperJunkLoad::Inputs& inputs, const DeveloperJunkEvaluator& evaluator,
                   const FolderSizeWalker::IsCancelled& isCancelled, std::stop_token stop,
                   DeveloperJunkLoad::Result& result) {
    // Without this folder there is nothing to explain: no section, no note, and xcrun is not
    // started.
    if (!FileStat::lstat(appendingPathComponent(evaluator.home(), DeveloperJunkLoad::simulatorFolder))) {
        return;
    }
    const std::string note(DeveloperJunkLoad::simulatorNote);
    // An unset callback counts as no developer directory. The question comes before xcrun is run,
    // since on macOS that stub can prompt the user to install the developer tools.
    if (!inputs.hasDeveloperDirectory || !inputs.hasDeveloperDirectory()) {
        result.simulatorNote = note;
        return;
    }
    const std::optional<ProcessRunner::Output> listing = ProcessRunner::run(
        inputs.xcrun, {"simctl", "list", "-j", "devices", "runtimes"}, ProcessRunner::Seconds(30), stop);
    std::optional<SimulatorInventory> inventory;
    // A run that gave nothing, a non-zero exit and a listing that fails to parse all leave the
    // inventory empty and end in the same note.
    if (listing && listing->status == 0) {
        try {
            inventory = SimulatorInventory::parse(listing->standardOutput);
        } catch (const SimulatorInventory::ParseError&) {
        }
    }
    if (!inventory) {
        result.simulatorNote = note;
        return;
    }
    appendSections(result.sections, evaluator.simulatorSections(*inventory, isCancelled));
    for (const SimulatorDevice& device : inventory->unavailableDevices()) {
        result.unavailableSimulators.insert(device.udid);
    }
}

} // namespace

bool DeveloperJunkLoad::coversHome(std::string_view root, std::string_view home) {
    const std::string rootPath = normalizePath(root);
    const std::string homePath = normalizePath(home);
    // The slash ends the prefix at a component border: /Users/al does not cover /Users/alice,
    // while /Users does. The root / already ends in one; a second would match no normalized home.
    const std::string prefix = rootPath == "/" ? rootPath : rootPath + "/";
    return rootPath == homePath || homePath.starts_with(prefix);
}

std::optional<DeveloperJunkLoad::Result> DeveloperJunkLoad::run(const Inputs& inputs, std::stop_token stop) {
    const FolderSizeWalker::IsCancelled isCancelled = [stop] { return stop.stop_requested(); };
    const std::string home = normalizePath(inputs.locations.home());
    Result result;

    std::optional<ProjectScan> projects;
    if (inputs.tree && coversHome(inputs.tree->url(), home)) {
        FileNode::Ptr node = inputs.tree->descendant(home);
        // If the tree has no node for the home, the whole tree is searched. The floor here is
        // lower than for the disk walk, so the same home can list more small folders when a tree
        // is used.
        projects = ProjectArtifactFinder::scanTree(node ? *node : *inputs.tree, smallestTreeArtifact);
        result.usedTree = true;
    }

    const DeveloperJunkEvaluator evaluator(inputs.locations, inputs.pool);
    result.sections = evaluator.evaluate(DeveloperJunkCatalog::locations(), isCancelled);
    if (stop.stop_requested()) {
        return std::nullopt;
    }

    if (!projects) {
        projects = ProjectArtifactFinder::scanDisk(
            {home}, diskWalkDepth, smallestDiskArtifact, isCancelled,
            [&](const std::string& folder) { return DirectorySize::allocatedSize(folder, isCancelled, inputs.pool); });
        if (stop.stop_requested()) {
            return std::nullopt;
        }
    }

    // git is asked one worktree at a time, so at most one git runs.
    const bool gitAvailable = inputs.git.isAvailable();
    const GitWorktreeInventory inventory = GitWorktreeFinder::inventory(projects->repositories, home, isCancelled);
    std::vector<std::pair<GitWorktree, int64_t>> sized;
    std::vector<std::string> worktreeFolders;
    for (const GitWorktree& worktree : inventory.worktrees) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        sized.emplace_back(worktree, DirectorySize::allocatedSize(worktree.url, isCancelled, inputs.pool));
        worktreeFolders.push_back(worktree.url);
        // The finding starts without a status and stays so when git is missing or the worktree is
        // locked. gitAvailable is kept beside it so that the note can tell a missing git from one
        // that gave no answer.
        WorktreeFinding finding{worktree, std::nullopt, gitAvailable};
        if (gitAvailable && !worktree.isLocked) {
            finding.status = inputs.git.status(worktree, stop);
        }
        result.worktrees.insert_or_assign(worktree.url, std::move(finding));
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }

    // Two entries for one repository add up.
    std::map<std::string, int64_t> staleSizes;
    for (const StaleWorktreeRecords& entry : inventory.stale) {
        // operator[] starts a repository at 0, so one without records still has an entry when the
        // callback below asks for it.
        int64_t& total = staleSizes[entry.repository];
        for (const std::string& record : entry.records) {
            total = saturatingAdd(total, DirectorySize::allocatedSize(record, isCancelled, inputs.pool));
        }
    }
    // The notes are the model's to word, on the main thread.
    appendSections(result.sections, DeveloperJunkEvaluator::worktreeSections(
                                         sized, inventory.stale,
                                         [&](const StaleWorktreeRecords& entry) { return staleSizes[entry.repository]; },
                                         {}));

    // A worktree is listed with its full size, so a build folder inside it would count the same
    // bytes twice. projects->artifacts is moved from here and must not be read afterwards.
    std::vector<ProjectArtifact> artifacts =
        ProjectArtifactFinder::excludingWorktrees(std::move(projects->artifacts), worktreeFolders);
    for (ProjectArtifact& artifact : artifacts) {
        artifact = artifact.refreshingModified();
    }
    appendSections(result.sections, DeveloperJunkEvaluator::projectSections(artifacts));
    if (stop.stop_requested()) {
        return std::nullopt;
    }

    appendSections(result.sections, AIClutterEvaluator(inputs.locations).sections(isCancelled));
    // A stop during the listing can look like a failed one and set the note; the last stop check
    // then discards the result.
    addSimulators(inputs, evaluator, isCancelled, stop, result);

    for (const DeveloperJunkSection& section : result.sections) {
        for (const DeveloperJunkItem& item : section.items) {
            // Report-only items are not offered for a move, so they get no identity.
            if (item.reportOnly) {
                continue;
            }
            // A cache that grew is still that cache: only its place is kept.
            if (std::optional<ItemIdentity> identity = ItemIdentity::record(item.url)) {
                // A path listed in two sections keeps the later recording; one whose identity
                // cannot be recorded stays out of the map.
                result.identities.insert_or_assign(item.url, identity->placeOnly());
            }
        }
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return result;
}

} // namespace dustmere::app

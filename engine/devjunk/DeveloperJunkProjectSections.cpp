// The sections of what the project and worktree searches found.
#include "devjunk/DeveloperJunkEvaluator.h"

#include "base/Paths.h"
#include "devjunk/ProjectArtifactCatalog.h"

namespace dustmere {
namespace {

using Group = DeveloperJunkLocation::Group;

DeveloperJunkItem artifactItem(const ProjectArtifact& artifact, const ProjectArtifactRule& rule) {
    std::string name = artifact.projectName();
    // A rule with several folder names can match more than one folder of a project, so the
    // folder's own name tells the items apart: project "app" with a folder "build" reads "app ·
    // build". With a single name in the rule, the project name stands alone.
    if (rule.folderNames.size() > 1) {
        name += " · " + std::string(lastPathComponent(artifact.url));
    }
    return DeveloperJunkItem(artifact.url, artifact.size, rule.level, rule.reason, artifact.modified, false,
                             std::move(name));
}

// Turns one worktree into an item at review level. The lock flag is passed on as reportOnly, so a
// locked worktree is listed with its size but not counted by sweepableSize.
DeveloperJunkItem worktreeItem(const GitWorktree& worktree, int64_t size,
                               const DeveloperJunkEvaluator::WorktreeNoteMaker& note) {
    DeveloperJunkItem item(worktree.url, size, SafetyLevel::review, std::string(DeveloperJunkTexts::worktreeReason),
                           std::nullopt, worktree.isLocked, worktree.displayName());
    item.lastUsed = worktree.lastUsed;
    // A lock decides the note by itself: the note maker is not asked about a locked worktree. With
    // no lock and no note maker, the note stays unset and noteIsWarning stays false.
    if (worktree.isLocked) {
        item.note = std::string(DeveloperJunkTexts::lockedWorktreeNote);
    } else if (note) {
        DeveloperJunkEvaluator::WorktreeNote made = note(worktree);
        item.note = std::move(made.text);
        item.noteIsWarning = made.isWarning;
    }
    return item;
}

DeveloperJunkItem staleItem(const StaleWorktreeRecords& entry, int64_t size) {
    // The records of one repository are siblings in its "worktrees" folder, so the first one's
    // parent stands for them all: "/r/.git/worktrees/a" gives "/r/.git/worktrees". Calling front()
    // on an empty list is undefined, hence the repository path in that case.
    const std::string url = entry.records.empty() ? entry.repository : parentPath(entry.records.front());
    // Report-only despite the safe level: the item carries a prune command to copy, and its size
    // stays out of the sweepable total.
    return DeveloperJunkItem(url, size, SafetyLevel::safe, std::string(DeveloperJunkTexts::staleWorktreesReason),
                             std::nullopt, true, std::string(lastPathComponent(entry.repository)),
                             entry.pruneCommand());
}

} // namespace

// Sections come in the order of the rules, not of the artifacts. An artifact whose ruleID equals
// no rule's id appears in no section.
std::vector<DeveloperJunkSection> DeveloperJunkEvaluator::projectSections(const std::vector<ProjectArtifact>& artifacts) {
    std::vector<DeveloperJunkSection> sections;
    for (const ProjectArtifactRule& rule : ProjectArtifactCatalog::rules()) {
        std::vector<DeveloperJunkItem> items;
        for (const ProjectArtifact& artifact : artifacts) {
            if (artifact.ruleID == rule.id) {
                items.push_back(artifactItem(artifact, rule));
            }
        }
        // A rule that matched nothing leaves no empty heading behind.
        if (!items.empty()) {
            sections.emplace_back(rule.id, rule.title, rule.symbol, Group::projects, rule.level, rule.reason,
                                  std::nullopt, true, std::move(items), false);
        }
    }
    return sections;
}

// Builds the sections in the order of allTools, leaving out tools without worktrees, and puts the
// stale records last. Each worktree comes paired with a size measured beforehand; nothing is
// measured here except through staleRecordSize.
std::vector<DeveloperJunkSection> DeveloperJunkEvaluator::worktreeSections(
    const std::vector<std::pair<GitWorktree, int64_t>>& worktrees, const std::vector<StaleWorktreeRecords>& stale,
    const StaleRecordSize& staleRecordSize, const WorktreeNoteMaker& note) {
    std::vector<DeveloperJunkSection> sections;
    const std::string reason(DeveloperJunkTexts::worktreeReason);
    for (GitWorktree::Tool tool : GitWorktree::allTools) {
        std::vector<DeveloperJunkItem> items;
        for (const auto& [worktree, size] : worktrees) {
            if (worktree.tool == tool) {
                items.push_back(worktreeItem(worktree, size, note));
            }
        }
        if (!items.empty()) {
            sections.emplace_back(sectionID(tool), std::string(title(tool)), std::string(symbol(tool)), Group::worktrees,
                                  SafetyLevel::review, reason, std::nullopt, true, std::move(items), false);
        }
    }
    if (!stale.empty()) {
        std::vector<DeveloperJunkItem> items;
        for (const StaleWorktreeRecords& entry : stale) {
            // One item stands for a repository, however many records it lost. Without a size
            // callback it is listed at 0 bytes.
            items.push_back(staleItem(entry, staleRecordSize ? staleRecordSize(entry) : 0));
        }
        sections.emplace_back("worktrees-stale", "Stale Worktree Records", "link", Group::worktrees, SafetyLevel::safe,
                              std::string(DeveloperJunkTexts::staleWorktreesReason), std::nullopt, true,
                              std::move(items), false);
    }
    return sections;
}

// Returns a section even when there are no projects, unlike the two builders above, so a caller
// that wants no empty heading has to check its items.
DeveloperJunkSection DeveloperJunkEvaluator::nodeModulesSection(const std::vector<NodeModulesProject>& projects) {
    std::vector<DeveloperJunkItem> items;
    for (const NodeModulesProject& project : projects) {
        items.push_back(project.junkItem());
    }
    return DeveloperJunkSection("node-modules", "node_modules", "shippingbox.circle", Group::projects,
                                SafetyLevel::regenerates, std::string(DeveloperJunkTexts::nodeModulesReason),
                                std::nullopt, true, std::move(items), false);
}

} // namespace dustmere

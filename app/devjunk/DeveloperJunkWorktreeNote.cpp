// What the Developer Junk screen says under a worktree.
#include "devjunk/DeveloperJunkModel.h"

#include "core/TextTables.h"

namespace dustmere::app {

// Picks one note by severity: a failed check first, then commits on no branch, then uncommitted
// changes. A worktree with both kinds of work shows just the commits.
DeveloperJunkEvaluator::WorktreeNote DeveloperJunkModel::worktreeNote(const GitWorktree& worktree,
                                                                      const std::optional<GitWorktreeStatus>& status,
                                                                      bool gitAvailable) {
    // Gives "repo · main" on a branch and "repo · detached at 1a2b" without one; a question mark
    // stands in when the commit is not known either.
    const std::string title =
        worktree.branch ? worktree.repositoryName() + " · " + *worktree.branch
                        : localizedText("%@ · detached at %@", {worktree.repositoryName(), worktree.detachedAt.value_or("?")})
                              .toStdString();
    const auto note = [](const QString& text, bool isWarning) {
        return DeveloperJunkEvaluator::WorktreeNote{text.toStdString(), isWarning};
    };
    // Either gap means that nothing is known about pending work, so the note warns instead of
    // reporting no changes.
    if (!status || !gitAvailable) {
        return note(localizedText("%@ · Couldn't check for uncommitted changes", {title}), true);
    }
    // Commits on no branch are lost with the worktree's record: they come first.
    if (status->unreferencedCommits > 0) {
        return note(localizedText("%@ · %lld commits on no branch", {title, status->unreferencedCommits}), true);
    }
    const int64_t changes = status->uncommitted();
    if (changes > 0) {
        return note(localizedText("%@ · %lld uncommitted changes", {title, changes}), true);
    }
    // The one note that is not a warning: it needs a status with both counts at zero or below.
    return note(localizedText("%@ · No uncommitted changes", {title}), false);
}

} // namespace dustmere::app

// The sweep of the Developer Junk selection: one Trash request for the
// application model, prepared on a worker.
#include "devjunk/DeveloperJunkModel.h"

#include "core/AppModel.h"
#include "core/TextTables.h"
#include "core/WorkerPools.h"

#include "base/ByteSize.h"

namespace dustmere::app {

// The first matching case decides the whole text: worktrees that need a warning, then worktrees
// without one, then AI models, then plain caches. A plan with both worktrees and models therefore
// speaks only of the worktrees.
QString DeveloperJunkModel::sweepMessage(const DeveloperJunkSweepPlan& plan) {
    const DeveloperJunkSweepPlan::WorktreeCounts& counts = plan.worktrees;
    if (counts.uncommitted > 0 || counts.unreferenced > 0 || counts.unchecked > 0) {
        // Each case in words of its own: only commits on no branch are lost for good.
        QStringList sentences;
        // The opening sentence may promise that commits stay only when no worktree has commits on
        // no branch. With 2 uncommitted, 0 unreferenced and 1 unchecked, the message has three
        // sentences: this one with "Branches and commits", the one for the 2 and the one for the
        // 1.
        sentences.push_back(counts.unreferenced > 0 ? localizedText("Branches stay in their repositories.")
                                                    : localizedText("Branches and commits stay in their repositories."));
        if (counts.uncommitted > 0) {
            sentences.push_back(localizedText(
                "%lld of the worktrees have uncommitted changes, which go to the Trash with the folder.",
                {counts.uncommitted}));
        }
        if (counts.unreferenced > 0) {
            sentences.push_back(localizedText("%lld of the worktrees have commits on no branch, which are lost once "
                                              "the worktree's record is pruned.",
                                              {counts.unreferenced}));
        }
        if (counts.unchecked > 0) {
            sentences.push_back(
                localizedText("%lld of the worktrees couldn't be checked for uncommitted changes.", {counts.unchecked}));
        }
        return sentences.join(QLatin1Char(' '));
    }
    if (counts.worktrees > 0) {
        return localizedText("Branches and commits stay in their repositories; only the worktree folders go to the "
                             "Trash. Stop any agent still working in them first.");
    }
    if (plan.hasAIModels) {
        return localizedText("Models have to be downloaded again before you can use them. Caches and build products "
                             "come back on their own.");
    }
    return localizedText("Caches and build products come back on their own (the next build or install takes longer). "
                         "Quit running builds first.");
}

// Collects what the model knows about each selected item before the worker starts. The worker's
// function captures the inputs and the running-applications callback but not the model, so it
// reads no member that the main thread may be changing.
void DeveloperJunkModel::sweepRequest(std::function<void(std::optional<TrashRequest>)> done) {
    DeveloperJunkSweepPlan::Inputs inputs{services_.locations, unavailableSimulators_, {}};
    for (const DeveloperJunkItem& item : selectedItems()) {
        DeveloperJunkSweepPlan::Candidate candidate{item, isOllamaModel(item), std::nullopt, std::nullopt};
        // An item without a finding or identity from the last published load keeps nullopt there
        // and still goes into the plan's inputs.
        if (auto worktree = worktrees_.find(item.url); worktree != worktrees_.end()) {
            candidate.worktree = worktree->second;
        }
        if (auto identity = identities_.find(item.url); identity != identities_.end()) {
            candidate.identity = identity->second;
        }
        inputs.candidates.push_back(std::move(candidate));
    }
    struct Prepared {
        std::optional<DeveloperJunkSweepPlan> plan;
        std::set<std::string> running;
    };
    sweepTask_.run(
        TaskPriority::userInitiated, this,
        [inputs = std::move(inputs), running = services_.runningBundleIDs](std::stop_token) {
            // The applications running now, not at the load: the veto holds to them.
            return Prepared{DeveloperJunkSweepPlan::make(inputs), running ? running() : std::set<std::string>()};
        },
        [this, done = std::move(done)](TaskResult<Prepared> result) {
            emit preparingSweepChanged();
            // A task without a value and a plan with nothing to sweep give the same answer, so the
            // caller can't tell them apart.
            if (!result.hasValue() || !result.value().plan) {
                done(std::nullopt);
                return;
            }
            done(makeRequest(*result.value().plan, std::move(result.value().running)));
        });
    // Comes after run() because preparingSweep is read straight from the task slot; the signal in
    // the completion handler is its counterpart, telling QML to read the property again.
    emit preparingSweepChanged();
}

// Title, message and button label are all drawn from the plan and not from selectedCount() or
// selectedSize(), so the confirmation describes what the worker found on disk. The same plan goes
// into the precondition, together with the applications the worker saw running, not the
// runningIDs_ kept by the model.
TrashRequest DeveloperJunkModel::makeRequest(const DeveloperJunkSweepPlan& plan, std::set<std::string> running) {
    TrashRequest request;
    request.items = plan.items;
    request.customTitle = localizedText("Sweep %lld developer items to the Trash?", {plan.sweepableCount});
    request.customMessage = sweepMessage(plan);
    request.confirmLabel = localizedText("Move to Trash (%@)", {ByteSize::string(plan.totalSize)});
    request.precondition =
        DeveloperJunkSweepVeto(plan, services_.locations, unavailableSimulators_, std::move(running), services_.git);
    // A move can outlast the model, hence the guarded pointer, which turns null when the model is
    // destroyed. The report is not looked at: the model measures again however the run ended, here
    // without a scan tree.
    request.onFinish = [model = QPointer<DeveloperJunkModel>(this)](const TrashReport&) {
        if (model) {
            model->load(nullptr);
        }
    };
    request.celebrates = true;
    request.context = TrashContext::cleaner;
    // Recorded as Developer Junk's whatever section is on screen when a long move ends.
    request.source = CleanupSource::developerJunk;
    return request;
}

// app_ is looked at when the answer arrives, not when the sweep is asked for; if there is no
// application model by then, the request is dropped.
void DeveloperJunkModel::sweep() {
    sweepRequest([this](std::optional<TrashRequest> request) {
        if (request && app_) {
            app_->requestTrash(std::move(*request));
        }
    });
}

} // namespace dustmere::app

#pragma once

#include "core/BackgroundTask.h"

#include <cstdint>
#include <stop_token>

namespace dustmere::app {

// One kind of work of a model (its scan, its volume read, its reload): at
// most one run is current. Beginning a new run cancels the previous one, and
// a result is applied only while the run that made it is still current, so a
// late answer of a replaced or cancelled run never overwrites a newer state.
//
// Main thread only. Destroying the slot cancels its run.
class TaskSlot {
public:
    // Identifies one run: its generation and the stop token its work watches.
    struct Ticket {
        uint64_t generation = 0;
        std::stop_token stop;
    };

    TaskSlot() = default;
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;
    ~TaskSlot() { cancel(); }

    // Cancels the current run and starts the next.
    Ticket begin();
    // Asks the current run to stop; from now on it is no longer current.
    void cancel();
    // Asks the current run to stop early but keeps it current: it still
    // delivers what it did before it stopped (a batch cut short by Stop).
    void requestStop();
    // The run ended on its own: it stays the latest, but is no longer active.
    void finish(const Ticket& ticket);

    bool isCurrent(const Ticket& ticket) const { return active_ && ticket.generation == generation_; }
    // A run has begun and has neither finished nor been cancelled.
    bool isActive() const { return active_; }
    uint64_t generation() const { return generation_; }

    // Begins a run whose `work(std::stop_token)` goes to the pool; `apply`
    // gets its TaskResult on the receiver's thread only while the run is
    // still current, and the run then counts as finished.
    template <class Work, class Apply>
    Ticket run(TaskPriority priority, QObject* receiver, Work work, Apply apply) {
        Ticket ticket = begin();
        runInBackground(
            priority, receiver, [work = std::move(work), stop = ticket.stop]() mutable { return work(stop); },
            [this, ticket, apply = std::move(apply)](auto result) mutable {
                if (!isCurrent(ticket)) {
                    return;
                }
                finish(ticket);
                apply(std::move(result));
            });
        return ticket;
    }

private:
    std::stop_source stop_{std::nostopstate};
    uint64_t generation_ = 0;
    bool active_ = false;
};

} // namespace dustmere::app

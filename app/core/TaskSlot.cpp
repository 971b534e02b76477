/*
 * Keeps at most one run current through a generation number, which begin() raises, and cancel()
 * too while a run is active.
 */
#include "core/TaskSlot.h"

namespace dustmere::app {

TaskSlot::Ticket TaskSlot::begin() {
    cancel();
    // A stop source cannot be reset once asked to stop, so each run gets its own.
    stop_ = std::stop_source();
    ++generation_;
    active_ = true;
    return {generation_, stop_.get_token()};
}

void TaskSlot::cancel() {
    if (stop_.stop_possible()) {
        stop_.request_stop();
    }
    if (active_) {
        active_ = false;
        ++generation_; // what the cancelled run still delivers is stale
    }
}

void TaskSlot::requestStop() {
    if (active_ && stop_.stop_possible()) {
        stop_.request_stop();
    }
}

void TaskSlot::finish(const Ticket& ticket) {
    // A ticket of a replaced run is ignored here, so it cannot end the newer one.
    if (isCurrent(ticket)) {
        active_ = false;
    }
}

} // namespace dustmere::app

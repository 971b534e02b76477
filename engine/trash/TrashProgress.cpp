/*
 * Writers and snapshot() take the same lock, so a copy never holds a half-written name.
 */
#include "trash/TrashProgress.h"

namespace dustmere {

TrashProgress::Snapshot TrashProgress::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// The name from an earlier run stays until setCurrentName() replaces it.
void TrashProgress::start(int total) {
    std::lock_guard lock(mutex_);
    state_.total = total;
    state_.done = 0;
}

void TrashProgress::setCurrentName(std::string name) {
    std::lock_guard lock(mutex_);
    state_.currentName = std::move(name);
}

void TrashProgress::setDone(int done) {
    std::lock_guard lock(mutex_);
    state_.done = done;
}

} // namespace dustmere

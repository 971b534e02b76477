#pragma once

#include <mutex>
#include <string>

namespace dustmere {

// Live progress of one batch move or emptying. Written by the task that does
// the work, read by the screen through snapshot(); the lock is held only for
// the change or the copy itself, never across a move.
class TrashProgress {
public:
    struct Snapshot {
        int done = 0;
        int total = 0;
        std::string currentName; // the item being processed, or the last one

        double fraction() const { return total > 0 ? static_cast<double>(done) / total : 0.0; }
        bool operator==(const Snapshot&) const = default;
    };

    Snapshot snapshot() const;

    // Writers: a new run of `total` items, the item now in hand, items finished.
    void start(int total);
    void setCurrentName(std::string name);
    void setDone(int done);

private:
    mutable std::mutex mutex_; // guards state_
    Snapshot state_;
};

} // namespace dustmere

#pragma once

#include "core/AppModelServices.h"
#include "core/ExclusionStore.h"
#include "platform/FileManager.h"

#include "scan/DiskScanner.h"

#include "trash/FreedesktopTrash.h"
#include "trash/TrashEmptier.h"

#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace dustmere::test {

// Runs the desktop's gio with the test's home and bus; gives its standard
// output, or "<failed>".
inline QString gio(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gio"), arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "gio" << arguments << "failed:" << process.readAllStandardError();
        return QStringLiteral("<failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Counts the calls of a Trash operation made on a worker and lets the test
// stop one of them until it says so, or make an item fail, so that a test
// can press Stop or start other work while a run is under way.
class CallGate {
public:
    CallGate() : state_(std::make_shared<State>()) {}

    // The n-th call (from 1) waits until release().
    void holdAt(int n) {
        std::lock_guard guard(state_->lock);
        state_->holdFrom = n;
        state_->holdTo = n;
        state_->released = false;
    }
    // Every call from the n-th on waits until release().
    void holdFrom(int n) {
        std::lock_guard guard(state_->lock);
        state_->holdFrom = n;
        state_->holdTo = std::numeric_limits<int>::max();
        state_->released = false;
    }
    void release() {
        {
            std::lock_guard guard(state_->lock);
            state_->released = true;
        }
        state_->changed.notify_all();
    }
    // Whether a held call has arrived, and how many wait.
    bool isHolding() const { return holdingCount() > 0; }
    int holdingCount() const {
        std::lock_guard guard(state_->lock);
        return state_->holding;
    }
    int calls() const {
        std::lock_guard guard(state_->lock);
        return state_->calls;
    }
    int mostAtOnce() const {
        std::lock_guard guard(state_->lock);
        return state_->mostAtOnce;
    }
    // Calls for an item of this name fail with `message`.
    void failFor(const std::string& name, const std::string& message) {
        std::lock_guard guard(state_->lock);
        state_->failing[name] = message;
    }

    // Notes one call (for the item named `name`) and waits when it is the
    // held one; gives the failure to report, if any. Worker threads.
    std::optional<std::string> arrive(std::string_view name) const {
        std::unique_lock guard(state_->lock);
        const int call = ++state_->calls;
        if (call >= state_->holdFrom && call <= state_->holdTo) {
            ++state_->holding;
            state_->changed.wait(guard, [&] { return state_->released; });
            --state_->holding;
        }
        if (auto found = state_->failing.find(std::string(name)); found != state_->failing.end()) {
            return found->second;
        }
        return std::nullopt;
    }
    // Around a call that may overlap others: how many ran at once.
    void enter() const {
        std::lock_guard guard(state_->lock);
        state_->mostAtOnce = std::max(state_->mostAtOnce, ++state_->running);
    }
    void leave() const {
        std::lock_guard guard(state_->lock);
        --state_->running;
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        int calls = 0;
        int holdFrom = 0;
        int holdTo = -1;
        bool released = false;
        int holding = 0;
        int running = 0;
        int mostAtOnce = 0;
        std::map<std::string, std::string> failing;
    };
    std::shared_ptr<State> state_;
};

// Services of a model that scans for real, reads no volume, knows no mount
// (so that only the home Trash is ever measured or emptied) and keeps its
// settings in `settingsFile`.
inline app::AppModelServices trashTestServices(const std::string& home, const QString& settingsFile,
                                               app::ExclusionStore& exclusions) {
    return app::AppModelServices{
        .scan = [](const std::string& path, const ScanOptions& options, ScanProgress& progress,
                   std::stop_token stop) { return DiskScanner(options).scan(path, progress, stop); },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = home,
        .defaults = app::Defaults::atFile(settingsFile),
        .exclusions = &exclusions,
        .showFolders = app::FileManager::showFolders,
    };
}

// A move to a Trash of the test's own (the freedesktop layout at
// `homeTrash`), through the gate.
inline BatchTrasher::TrashFunction gatedMove(const std::string& homeTrash, CallGate gate) {
    FreedesktopTrash trash(FreedesktopTrash::Environment{
        .homeTrash = homeTrash,
        .userID = static_cast<uint32_t>(::getuid()),
        .mounts = MountTable::read,
        .calls = TrashSystemCalls::real(),
        .now = [] { return std::chrono::system_clock::now(); },
    });
    return [trash, gate](const TrashItem& item) {
        if (std::optional<std::string> failure = gate.arrive(lastPathComponent(item.url))) {
            return TrashMoveResult::failed(*failure);
        }
        return trash.moveToTrash(item.url, item.identity);
    };
}

// The real emptier of a Trash of the test's own, whose removal of each item
// (not of its info file) passes the gate.
inline TrashEmptier gatedEmptier(const std::string& homeTrash, CallGate gate) {
    TrashEmptier::Environment environment = TrashEmptier().environment();
    environment.homeTrash = homeTrash;
    environment.calls.unlink = [real = environment.calls.unlink, gate](int folder, const char* name, int flags) {
        if (!std::string_view(name).ends_with(".trashinfo")) {
            gate.arrive(name);
        }
        return real(folder, name, flags);
    };
    return TrashEmptier(std::move(environment));
}

} // namespace dustmere::test

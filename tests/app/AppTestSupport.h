#pragma once

#include "core/AppModelServices.h"
#include "history/ScanHistoryModel.h"
#include "TestHome.h"

#include "base/CancellationError.h"
#include "scan/DiskScanner.h"

#include <QString>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dustmere::test {

// A disk scanner whose scans of chosen roots wait at a gate until the test
// opens it, so that a test decides when each scan ends. Before waiting, a
// scan reports a few counters and live sizes, as a real one does early on;
// once let through it scans the real folder. Scans of one root can be told
// to ignore their stop for a while, as a scanner deep in a slow folder does.
class ScanGate {
public:
    ScanGate() : state_(std::make_shared<State>()) {}

    void hold(const std::string& root) {
        std::lock_guard guard(state_->lock);
        state_->held.insert(root);
    }
    void release(const std::string& root) {
        {
            std::lock_guard guard(state_->lock);
            state_->held.erase(root);
        }
        state_->changed.notify_all();
    }
    // While held, scans of `root` keep writing progress and ignore a stop
    // for `duration` after it was asked.
    void keepWritingAfterStop(const std::string& root, std::chrono::milliseconds duration) {
        std::lock_guard guard(state_->lock);
        state_->stubborn[root] = duration;
    }
    // Scans of `root` fail with an error of their own once let through,
    // whatever their stop says, as a scan that loses its disk does.
    void failOnRelease(const std::string& root) {
        std::lock_guard guard(state_->lock);
        state_->failing.insert(root);
    }
    // Scans of `root` find the tree `make` builds instead of reading the disk.
    void makeUp(const std::string& root, std::function<FileNode::Ptr()> make) {
        std::lock_guard guard(state_->lock);
        state_->madeUp[root] = std::move(make);
    }
    // The options of every scan started, in order.
    std::vector<std::pair<std::string, ScanOptions>> started() const {
        std::lock_guard guard(state_->lock);
        return state_->started;
    }
    // How many scans saw their stop requested.
    int stopsSeen() const {
        std::lock_guard guard(state_->lock);
        return state_->stopsSeen;
    }

    app::AppModelServices::ScanFunction function() const {
        return [state = state_](const std::string& root, const ScanOptions& options, ScanProgress& progress,
                                std::stop_token stop) {
            std::optional<std::chrono::milliseconds> stubborn;
            {
                std::lock_guard guard(state->lock);
                state->started.emplace_back(root, options);
                if (auto found = state->stubborn.find(root); found != state->stubborn.end()) {
                    stubborn = found->second;
                }
            }
            progress.addFolder(3, 3000, root, std::string("early"));
            std::unique_lock guard(state->lock);
            std::optional<std::chrono::steady_clock::time_point> stopAt;
            int64_t written = 0;
            while (state->held.contains(root)) {
                if (stop.stop_requested() && !state->failing.contains(root)) {
                    if (!stopAt) {
                        stopAt = std::chrono::steady_clock::now();
                        ++state->stopsSeen;
                    }
                    if (!stubborn || std::chrono::steady_clock::now() - *stopAt >= *stubborn) {
                        throw CancellationError();
                    }
                }
                if (stubborn) {
                    // Keeps finding files and folders, as a busy scan does.
                    guard.unlock();
                    progress.addFolder(1, 100, root + "/more", "more/" + std::to_string(++written % 7));
                    guard.lock();
                }
                state->changed.wait_for(guard, std::chrono::milliseconds(5));
            }
            if (state->failing.contains(root)) {
                throw std::runtime_error("The disk was disconnected.");
            }
            std::function<FileNode::Ptr()> make;
            if (auto found = state->madeUp.find(root); found != state->madeUp.end()) {
                make = found->second;
            }
            guard.unlock();
            throwIfCancelled(stop);
            if (make) {
                ScanResult result;
                result.root = make();
                return result;
            }
            return DiskScanner(options).scan(root, progress, stop);
        };
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::set<std::string> held;
        std::set<std::string> failing;
        std::map<std::string, std::chrono::milliseconds> stubborn;
        std::map<std::string, std::function<FileNode::Ptr()>> madeUp;
        std::vector<std::pair<std::string, ScanOptions>> started;
        int stopsSeen = 0;
    };
    std::shared_ptr<State> state_;
};

// Reads summaries as the store does, but holds the reads of chosen files
// until the test lets them through.
class ReadGate {
public:
    ReadGate() : state_(std::make_shared<State>()) {}

    void hold(const std::string& url) {
        std::lock_guard guard(state_->lock);
        state_->held.insert(url);
    }
    void release(const std::string& url) {
        {
            std::lock_guard guard(state_->lock);
            state_->held.erase(url);
        }
        state_->changed.notify_all();
    }
    bool waiting(const std::string& url) const {
        std::lock_guard guard(state_->lock);
        return state_->waiting.contains(url);
    }

    app::ScanHistoryModel::SummaryReader function() const {
        return [state = state_](const std::string& url) {
            {
                std::unique_lock guard(state->lock);
                state->waiting.insert(url);
                state->changed.wait(guard, [&] { return !state->held.contains(url); });
                state->waiting.erase(url);
            }
            return ScanHistoryStore::load(url);
        };
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::set<std::string> held;
        std::set<std::string> waiting;
    };
    std::shared_ptr<State> state_;
};

// Volume reads that wait until the test answers them, per path.
class VolumeReadGate {
public:
    VolumeReadGate() : state_(std::make_shared<State>()) {}

    void hold(const std::string& path) {
        std::lock_guard guard(state_->lock);
        state_->held.insert(path);
    }
    void release(const std::string& path) {
        {
            std::lock_guard guard(state_->lock);
            state_->held.erase(path);
        }
        state_->changed.notify_all();
    }
    void answer(const std::string& path, std::optional<VolumeUsage> usage) {
        std::lock_guard guard(state_->lock);
        state_->answers[path] = usage;
    }

    std::function<std::optional<VolumeUsage>(const std::string&)> function() const {
        return [state = state_](const std::string& path) -> std::optional<VolumeUsage> {
            std::unique_lock guard(state->lock);
            state->changed.wait(guard, [&] { return !state->held.contains(path); });
            auto found = state->answers.find(path);
            return found == state->answers.end() ? std::nullopt : found->second;
        };
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        std::set<std::string> held;
        std::set<std::string> failing;
        std::map<std::string, std::optional<VolumeUsage>> answers;
    };
    std::shared_ptr<State> state_;
};

// What a model needs that never scans (a scan fails at once), no volume
// can be read and nothing is mounted: for tests of its state alone.
inline app::AppModelServices servicesWithoutScans(const app::Defaults& defaults,
                                                  app::ExclusionStore& exclusions, std::string home) {
    return app::AppModelServices{
        .scan = [](const std::string&, const ScanOptions&, ScanProgress&, std::stop_token) -> ScanResult {
            throw std::runtime_error("no scans here");
        },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = std::move(home),
        .defaults = defaults,
        .exclusions = &exclusions,
    };
}

// A file of `bytes` allocated bytes (no data written, as fallocate makes
// it), last modified and accessed so many days ago (as `touch -m -d` and
// `touch -a -d` set them), making its folders. Throws when it cannot.
inline void makeAgedFile(const std::filesystem::path& path, int64_t bytes, int modifiedDaysAgo, int accessedDaysAgo) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const bool allocated = fd >= 0 && ::posix_fallocate(fd, 0, bytes) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    const auto secondsAgo = [](int days) { return ::time(nullptr) - int64_t(days) * 86'400; };
    const timespec times[2] = {{secondsAgo(accessedDaysAgo), 0}, {secondsAgo(modifiedDaysAgo), 0}};
    if (!allocated || ::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot make " + path.string());
    }
}

// The whole content of a file, as bytes.
inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

// Writes `bytes` bytes to a new file, making its folders.
inline void writeSized(const std::filesystem::path& path, size_t bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::string data(bytes, 'x');
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
}

// The contents of every file at or below the roots, by path: what Undo must put back.
inline std::map<std::filesystem::path, std::string> contentsBelow(const std::vector<std::filesystem::path>& roots) {
    std::map<std::filesystem::path, std::string> contents;
    for (const std::filesystem::path& root : roots) {
        if (std::filesystem::is_regular_file(root)) {
            contents[root] = readFile(root);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                contents[entry.path()] = readFile(entry.path());
            }
        }
    }
    return contents;
}

} // namespace dustmere::test

#include "sys/ProcessRunner.h"

#include "base/Text.h"
#include "base/UserDirectories.h"
#include "sys/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <thread>

namespace dustmere::ProcessRunner {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After the tool has ended, how long whatever it started may keep its
// output open before that counts as an orphan holding the pipe.
constexpr auto descendantGrace = 250ms;
// How long to wait for a killed tool before a background thread reaps it.
constexpr auto reapWait = 1s;
// How often exits are looked for while nothing else wakes the loop.
constexpr auto exitCheckInterval = 20ms;

bool isExecutableFile(const std::filesystem::path& path) {
    if (!path.is_absolute()) {
        return false;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

Clock::time_point deadlineAfter(Seconds timeout) {
    const double seconds = std::isfinite(timeout.count()) ? std::clamp(timeout.count(), 0.0, 1e9) : 0.0;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
}

int pollMilliseconds(Clock::time_point until, Clock::duration cap) {
    const auto left = std::clamp<Clock::duration>(until - Clock::now(), Clock::duration::zero(), cap);
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// One output pipe of the tool: the read end (closed at end of file) and what
// came through it.
struct Stream {
    FileDescriptor fd;
    std::string data;

    // Reads what is there without blocking. A few chunks at most, so that a
    // tool that writes without pause cannot keep the caller past its deadline.
    void readAvailable() {
        std::array<char, 65536> buffer;
        for (int chunk = 0; chunk < 16 && fd; ++chunk) {
            const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
            if (n > 0) {
                data.append(buffer.data(), static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                return;
            } else {
                fd.reset(); // end of file, or a pipe that cannot be read any more
            }
        }
    }
};

struct Streams {
    std::array<Stream, 2> items; // standard output, standard error

    bool anyOpen() const { return items[0].fd || items[1].fd; }

    // Waits until one of the open pipes has something or until `until`
    // (at most `cap`), then reads what is there.
    void pump(Clock::time_point until, Clock::duration cap) {
        std::array<pollfd, 2> fds{};
        nfds_t count = 0;
        std::array<Stream*, 2> polled{};
        for (Stream& stream : items) {
            if (stream.fd) {
                polled[count] = &stream;
                fds[count++] = pollfd{stream.fd.get(), POLLIN, 0};
            }
        }
        const int ready = ::poll(fds.data(), count, pollMilliseconds(until, cap));
        if (ready <= 0) {
            return; // time passed, or a signal: the caller looks at the clock
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents != 0) {
                polled[i]->readAvailable();
            }
        }
    }
};

// The started tool. It is reaped only at the very end, so that its process
// id, which is also its group's id, cannot be given to another process while
// the group may still be signalled.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ~Child() {
        if (!reaped_) {
            // Only after a kill the tool would not die from in time (stuck in
            // the kernel): it is reaped whenever it finally goes.
            std::thread([pid = pid_] {
                int ignored = 0;
                while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    // Whether the tool itself has ended; it stays unreaped.
    bool hasExited() {
        if (!exited_) {
            siginfo_t info{};
            const int result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
            if (result == 0 && info.si_pid == pid_) {
                exited_ = true;
            } else if (result < 0 && errno == ECHILD) {
                exited_ = true; // someone else reaped it; there is no status to give
                reaped_ = true;
                lost_ = true;
            }
        }
        return exited_;
    }

    void signalGroup(int signal) const { ::kill(-pid_, signal); }

    // Reaps the tool once it has ended, waiting at most until `until`. Gives
    // its status as shells report it, or nothing when it could not be read.
    std::optional<int32_t> reap(Clock::time_point until) {
        auto pause = 1ms;
        while (!reaped_) {
            int status = 0;
            const pid_t result = ::waitpid(pid_, &status, WNOHANG);
            if (result == pid_) {
                reaped_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (result < 0 && errno != EINTR) {
                reaped_ = true;
                lost_ = true;
            } else if (result == 0) {
                if (Clock::now() >= until) {
                    return std::nullopt;
                }
                std::this_thread::sleep_for(std::min<Clock::duration>(pause, until - Clock::now()));
                pause = std::min<std::chrono::milliseconds>(pause * 2, exitCheckInterval);
            }
        }
        return lost_ ? std::nullopt : std::optional<int32_t>(status_);
    }

private:
    pid_t pid_;
    bool exited_ = false;
    bool reaped_ = false;
    bool lost_ = false;
    int32_t status_ = 0;
};

enum class Ending {
    finished,        // both pipes at end of file and the tool ended
    outputHeldOpen,  // the tool ended; something it started holds its output
    timedOut,        // or stopped by the caller
};

Ending drain(Child& child, Streams& streams, Clock::time_point deadline, const std::stop_token& stop) {
    std::optional<Clock::time_point> graceEnd;
    auto pause = 1ms;
    while (true) {
        const bool exited = child.hasExited();
        if (!streams.anyOpen() && exited) {
            return Ending::finished;
        }
        const auto now = Clock::now();
        if (now >= deadline || stop.stop_requested()) {
            return Ending::timedOut;
        }
        if (!streams.anyOpen()) {
            // The tool closed its outputs and still runs: wait for its exit.
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min<std::chrono::milliseconds>(pause * 2, exitCheckInterval);
            continue;
        }
        if (exited && !graceEnd) {
            graceEnd = std::min<Clock::time_point>(now + descendantGrace, deadline);
        }
        if (graceEnd && now >= *graceEnd) {
            return Ending::outputHeldOpen;
        }
        streams.pump(graceEnd.value_or(deadline), exitCheckInterval);
    }
}

// Asks the whole group to terminate, gives it `terminationGrace` (reading on,
// so that nothing blocks on a full pipe meanwhile), then kills what is left.
void stopGroup(Child& child, Streams& streams) {
    child.signalGroup(SIGTERM);
    const auto graceEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(terminationGrace);
    while (Clock::now() < graceEnd && !(child.hasExited() && !streams.anyOpen())) {
        if (streams.anyOpen()) {
            streams.pump(graceEnd, exitCheckInterval);
        } else {
            std::this_thread::sleep_for(std::min<Clock::duration>(exitCheckInterval, graceEnd - Clock::now()));
        }
    }
    // What ignored the request, or left the pipes but stayed in the group.
    // The tool itself is not reaped yet, so the group's id is still its own.
    child.signalGroup(SIGKILL);
}

// Both ends close on exec; the read ends never block.
std::optional<std::array<FileDescriptor, 2>> makePipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    std::array<FileDescriptor, 2> pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return pipe;
}

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool configure(int outputWriteEnd, int errorWriteEnd) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // A new group of its own, so that a time-out stops everything the tool
        // started; signals as a fresh program expects them, whatever the
        // program's threads block or ignore.
        return ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, outputWriteEnd, STDOUT_FILENO) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, errorWriteEnd, STDERR_FILENO) == 0 &&
               ::posix_spawn_file_actions_addchdir_np(&actions_, "/") == 0 &&
               ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                            POSIX_SPAWN_SETSIGDEF) == 0 &&
               ::posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
               ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

std::string Output::standardOutputText() const { return displayText(standardOutput); }

std::vector<std::string> toolEnvironment() {
    return {
        "HOME=" + homeDirectory(),
        "LC_ALL=C.UTF-8",
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "GIT_TERMINAL_PROMPT=0",
    };
}

std::optional<Output> run(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                          Seconds timeout, std::stop_token stop) {
    if (!isExecutableFile(path) || stop.stop_requested()) {
        return std::nullopt;
    }
    const auto deadline = deadlineAfter(timeout);
    auto outputPipe = makePipe();
    auto errorPipe = makePipe();
    SpawnSetup setup;
    if (!outputPipe || !errorPipe || !setup.configure((*outputPipe)[1].get(), (*errorPipe)[1].get())) {
        return std::nullopt;
    }

    std::vector<std::string> argumentStrings{path.string()};
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = toolEnvironment();
    std::vector<char*> argv = pointers(argumentStrings);
    std::vector<char*> envp = pointers(environment);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.c_str(), setup.actions(), setup.attributes(), argv.data(),
                                      envp.data());
    // Only the tool may hold the write ends, or end of file would never come.
    (*outputPipe)[1].reset();
    (*errorPipe)[1].reset();
    if (spawned != 0) {
        return std::nullopt;
    }

    Child child(pid);
    Streams streams;
    streams.items[0].fd = std::move((*outputPipe)[0]);
    streams.items[1].fd = std::move((*errorPipe)[0]);

    const Ending ending = drain(child, streams, deadline, stop);
    if (ending != Ending::finished) {
        stopGroup(child, streams);
    }
    const std::optional<int32_t> status = child.reap(Clock::now() + reapWait);
    if (ending == Ending::timedOut || !status) {
        return std::nullopt;
    }
    return Output{*status, std::move(streams.items[0].data), displayText(streams.items[1].data)};
}

bool hasDeveloperDirectory(const std::filesystem::path& xcodeSelect) {
    const std::optional<Output> output = run(xcodeSelect, {"-p"}, Seconds(5));
    if (!output || output->status != 0) {
        return false;
    }
    const std::string text = output->standardOutputText();
    const std::string_view directory = trimmedWhitespace(text);
    if (directory.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(directory), error);
}

} // namespace dustmere::ProcessRunner

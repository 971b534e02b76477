/*
 * Starts a dbus-daemon as a child process, learns its address through a pipe and points the
 * environment at it until destruction. The constructor blocks until the address arrives or the
 * pipe closes; on failure the environment stays untouched and no daemon is kept. Separate helpers
 * collect processes that the bus leaves behind.
 */
#include "PrivateSessionBus.h"

#include <cerrno>
#include <cstdlib>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dustmere::test {

PrivateSessionBus::PrivateSessionBus() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return;
    }
    // The pipe is made without close-on-exec, so this descriptor number still works in the daemon
    // after exec.
    const std::string addressFd = "--print-address=" + std::to_string(pipeEnds[1]);
    const pid_t parent = ::getpid();
    daemon_ = ::fork();
    if (daemon_ == 0) {
        // The daemon must not outlive a crashed or killed test, and must not
        // hold the test's output open: ctest waits for that pipe to close.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come, so the child
        // checks and leaves by itself.
        if (::getppid() != parent) {
            ::_exit(1);
        }
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", addressFd.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (daemon_ < 0) {
        daemon_ = -1;
        ::close(pipeEnds[0]);
        return;
    }
    // The daemon writes its address, one line, once it listens.
    char buffer[512];
    std::string line;
    ssize_t count = 0;
    // The read ends when the daemon exits without an address only because the parent closed its
    // own write end above.
    while (line.find('\n') == std::string::npos && (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        line.append(buffer, static_cast<size_t>(count));
    }
    ::close(pipeEnds[0]);
    const size_t end = line.find('\n');
    if (end == std::string::npos || end == 0) {
        ::kill(daemon_, SIGTERM);
        ::waitpid(daemon_, nullptr, 0);
        daemon_ = -1;
        return;
    }
    address_ = line.substr(0, end);
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        savedAddress_ = old;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_ <= 0) {
        return;
    }
    ::kill(daemon_, SIGTERM);
    ::waitpid(daemon_, nullptr, 0);
    if (savedAddress_) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_->c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

void adoptBusDaemons() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Waits at most 40 rounds of 50 ms, about two seconds. It collects any child of the process, so
// nothing else may still be waiting for one.
void reapBusDaemons() {
    for (int round = 0; round < 40; ++round) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) {
            return;
        }
        ::usleep(50'000);
    }
}

} // namespace dustmere::test

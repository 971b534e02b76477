/*
 * Runs a piece of a test in a forked child, because a process that gives up root for good cannot
 * take it back. The child works on a copy of the memory, so the exit status is all that
 * runAsUnprivileged passes back from it.
 */
#include "Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dustmere::test {

bool isRoot() { return ::geteuid() == 0; }

UnprivilegedUser unprivilegedUser() {
    UnprivilegedUser user;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        user.uid = nobody->pw_uid;
        user.gid = nobody->pw_gid;
    }
    return user;
}

std::optional<int> runAsUnprivileged(const std::function<int()>& body) {
    const auto [uid, gid] = unprivilegedUser();
    pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        if (isRoot()) {
            // The order matters: once the user id is dropped, the process may no longer change its
            // groups. A failed step ends the child with 254 before body runs.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
                ::_exit(254);
            }
        }
        int status = 255;
        try {
            status = body();
        } catch (...) {
            status = 255;
        }
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    // An exit status keeps the low 8 bits, so a body that returns 256 is reported as 0.
    return WEXITSTATUS(status);
}

} // namespace dustmere::test

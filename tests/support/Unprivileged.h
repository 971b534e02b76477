#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>

namespace dustmere::test {

// The user and group that runAsUnprivileged switches to ("nobody"), so that a
// test can hand its fixture to that user first.
struct UnprivilegedUser {
    uid_t uid = 65534;
    gid_t gid = 65534;
};
UnprivilegedUser unprivilegedUser();

// Runs `body` in a child process that has dropped to the unprivileged user
// "nobody" (tests run as root, where permissions deny nothing). Gives the
// child's exit status: body's return value, or 255 when it threw; nothing when
// the child could not be started or did not exit normally.
std::optional<int> runAsUnprivileged(const std::function<int()>& body);

// Whether permission checks apply to this process at all.
bool isRoot();

} // namespace dustmere::test

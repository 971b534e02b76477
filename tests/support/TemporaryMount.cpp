#include "TemporaryMount.h"

#include <sched.h>
#include <sys/mount.h>

namespace dustmere::test {
namespace {

// Once per process: a namespace of its own whose mounts do not propagate back.
bool ownMountNamespace() {
    static const bool made = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

} // namespace

std::unique_ptr<TemporaryMount> TemporaryMount::on(const std::filesystem::path& folder) {
    if (!ownMountNamespace() || ::mount("dustmere-test", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
        return nullptr;
    }
    return std::unique_ptr<TemporaryMount>(new TemporaryMount(folder));
}

TemporaryMount::~TemporaryMount() { ::umount2(folder_.c_str(), MNT_DETACH); }

} // namespace dustmere::test

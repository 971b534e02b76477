#pragma once

#include <filesystem>
#include <memory>

namespace dustmere::test {

// A small tmpfs mounted on a folder for the life of this value, inside a
// mount namespace of this test process's own, so that no other process
// (nor the machine, should the test crash) ever sees it. Null where the
// system refuses (no privilege to make the namespace or to mount): the
// caller skips what needs it.
class TemporaryMount {
public:
    static std::unique_ptr<TemporaryMount> on(const std::filesystem::path& folder);
    ~TemporaryMount();
    TemporaryMount(const TemporaryMount&) = delete;
    TemporaryMount& operator=(const TemporaryMount&) = delete;

private:
    explicit TemporaryMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

} // namespace dustmere::test

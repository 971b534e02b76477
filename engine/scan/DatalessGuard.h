#pragma once

#include <utility>

namespace dustmere {

// Runs work that reads file content such that a cloud-only (dataless) file
// is never made to download. Linux has no dataless files, so the work runs
// unchanged; callers still wrap their reads, which marks the places that
// must never download anything.
struct DatalessGuard {
    template <typename Work>
    static decltype(auto) run(Work&& work) {
        return std::forward<Work>(work)();
    }
};

} // namespace dustmere

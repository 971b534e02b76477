#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace dustmere::test {

// What `du -s --block-size=1` reports for the path: allocated bytes of
// everything below it, the folders' own blocks and the path itself
// included, each file with several hard links once, links never followed.
// The measure every folder size of the engine must agree with. Nothing when
// du printed no total.
std::optional<int64_t> duBytes(const std::filesystem::path& path);

} // namespace dustmere::test

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace dustmere::test {

// What `du -s --block-size=1` reports for the path: allocated bytes of
// everything below it, the folders' own blocks and the path itself
// included, each file with several hard links once, links never followed.
// The measure every folder size of the engine must agree with. Nothing when
// du printed no total.
std::optional<int64_t> duBytes(const std::filesystem::path& path);
// One du run over several paths: each path's bytes, a file linked from
// several of them counted for the first only. Empty when du printed less.
std::vector<int64_t> duBytesEach(const std::vector<std::filesystem::path>& paths);

} // namespace dustmere::test

#pragma once

#include <filesystem>

namespace dustmere::test {

// A chain of `depth` folders named "d" below `root`, with a file named
// "bottom" at the bottom: far deeper than a path can name.
void makeDeepChain(const std::filesystem::path& root, int depth);

// Takes a chain made by makeDeepChain apart from the bottom up, each step
// relative to an open folder: paths that long cannot be named whole, and
// renaming the chain up one level at a time costs quadratic time.
void removeDeepChain(const std::filesystem::path& root);

} // namespace dustmere::test

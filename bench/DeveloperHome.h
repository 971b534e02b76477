#pragma once

#include <filesystem>
#include <functional>

namespace dustmere::bench {

// A few hundred projects with their dependencies and build output, and the
// package caches, toolchains and VM disks of the developer junk catalog, laid
// out the Linux way: about a million files. Made once; later runs reuse it.
void buildDeveloperHome(const std::filesystem::path& home);

// The most threads the process had while `body` ran, the sampler's own not
// counted.
int peakThreadsDuring(const std::function<void()>& body);

} // namespace dustmere::bench

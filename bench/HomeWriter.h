#pragma once

#include <cstdint>
#include <filesystem>
#include <random>

namespace dustmere::bench {

// Writes a synthetic home's files with openat relative to each folder: a
// million files by path would spend most of the time looking folders up.
class HomeWriter {
public:
    explicit HomeWriter(uint64_t seed) : random_(seed) {}

    // `count` files in `folder` (made with its parents), most of them
    // empty, the others a few kilobytes, as package files are.
    void files(const std::filesystem::path& folder, int count, const char* stem = "f");
    // `packages` package folders of `perPackage` files each, spread over
    // two-letter folders as content-addressed caches keep them.
    void hashed(const std::filesystem::path& folder, int packages, int perPackage);

    int64_t written() const { return written_; }

private:
    std::mt19937_64 random_;
    int64_t written_ = 0;
};

} // namespace dustmere::bench

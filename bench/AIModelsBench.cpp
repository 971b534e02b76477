// The last-moment checks of a developer junk sweep: the blob check of an
// Ollama store (one load for every blob of a request, beside a load per
// blob), and the sweep check over many items with its places resolved once.
#include "BenchSupport.h"

#include "devjunk/DeveloperJunkSafety.h"
#include "devjunk/OllamaStore.h"
#include "locations/PlatformLocations.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;

std::string digest(int index) { return fmt::format("sha256:{:064x}", index); }

// 50 manifests over 300 blobs, each manifest listing 8 of them, neighbours
// sharing layers.
fs::path writeStore(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "blobs");
    for (int blob = 0; blob < 300; ++blob) {
        std::ofstream(root / "blobs" / fmt::format("sha256-{:064x}", blob)) << "x";
    }
    for (int model = 0; model < 50; ++model) {
        const fs::path folder = root / "manifests/registry.ollama.ai/library" / fmt::format("model-{}", model);
        fs::create_directories(folder);
        std::string layers;
        for (int layer = 0; layer < 8; ++layer) {
            layers += fmt::format("{}{{\"digest\":\"{}\"}}", layer ? "," : "", digest((model * 6 + layer) % 300));
        }
        std::ofstream(folder / "latest") << "{\"layers\":[" << layers << "]}";
    }
    return root;
}

int blobCheckBench(BenchArguments) {
    const fs::path root = writeStore(fs::temp_directory_path() / "dustmere-bench-ollama/models");
    std::vector<std::string> blobs;
    for (int blob = 0; blob < 300; ++blob) {
        blobs.push_back((root / "blobs" / fmt::format("sha256-{:064x}", blob)).string());
    }
    size_t referenced = 0;
    const double once = median(timeRuns(5, [&] {
        referenced = 0;
        const OllamaStore store = OllamaStore::load(root.string());
        for (const std::string& blob : blobs) {
            referenced += store.references(blob);
        }
    }));
    const double each = median(timeRuns(3, [&] {
        for (const std::string& blob : blobs) {
            OllamaStore::blobIsReferenced(blob, root.string());
        }
    }));
    std::printf("ollama-blob-check: 300 blobs, 50 manifests (%zu referenced): one load %.2f ms, a load per blob %.1f ms\n",
                referenced, once * 1000, each * 1000);
    fs::remove_all(root.parent_path());
    return 0;
}

int sweepCheckBench(BenchArguments args) {
    const int count = option(args, "--count") ? std::stoi(std::string(*option(args, "--count"))) : 10'000;
    const fs::path home = fs::temp_directory_path() / "dustmere-bench-sweep/home";
    fs::create_directories(home / ".ollama/models/blobs");
    fs::create_directories(home / ".cache/pip/http");
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(i % 2 ? (home / ".cache/pip/http" / fmt::format("entry-{}", i)).string()
                              : (home / ".ollama/models/blobs" / fmt::format("sha256-{:064x}", i)).string());
    }
    size_t admitted = 0;
    const double seconds = median(timeRuns(5, [&] {
        admitted = 0;
        DeveloperJunkSweepPlaces places =
            DeveloperJunkSweepPlaces::resolve(PlatformLocations::forHome(home.string()));
        for (const std::string& path : paths) {
            admitted += DeveloperJunkSafety::canSweep(path, places, {});
        }
    }));
    std::printf("devjunk-sweep-check: %d items (%zu admitted) in %.1f ms median of 5 (a frame is 16.7 ms)\n", count,
                admitted, seconds * 1000);
    fs::remove_all(home.parent_path());
    return 0;
}

const BenchRegistration blobRegistration("ollama-blob-check", "ollama-blob-check   the blob check of a model store",
                                         blobCheckBench);
const BenchRegistration sweepRegistration("devjunk-sweep-check",
                                          "devjunk-sweep-check [--count N]   the sweep check of N items (10000)",
                                          sweepCheckBench);

} // namespace
} // namespace dustmere::bench

#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dustmere {

// One model tag of an Ollama store: its manifest file and the blobs it lists.
struct OllamaManifest {
    std::string path; // normalised
    std::string name;
    std::vector<std::string> digests; // config first, then layers in file order, each once

    OllamaManifest(std::string path, std::string name, std::vector<std::string> digests);

    // The digests of a manifest's bytes, or nothing when they are not a manifest.
    static std::optional<std::vector<std::string>> parseDigests(std::string_view bytes);
    // The model name for the manifest's path components below "manifests".
    static std::string displayName(const std::vector<std::string>& components);

    bool operator==(const OllamaManifest&) const = default;
    auto operator<=>(const OllamaManifest&) const = default;
};

struct OllamaModel {
    OllamaManifest manifest;
    int64_t totalSize = 0;
    int64_t exclusiveSize = 0; // what removing this model alone frees
    int64_t sharedSize = 0;
    int sharesWith = 0; // other manifests listing at least one of its blobs
    std::optional<TimePoint> lastUsed;

    bool operator==(const OllamaModel&) const = default;
};

// A snapshot of an Ollama model store, read from its manifests without
// running the tool. Models share layers, so a blob may only go with the last
// manifest that lists it; a store whose manifests could not all be read is
// uncertain and never offers a blob.
class OllamaStore {
public:
    static constexpr std::string_view defaultRelativePath = ".ollama/models";
    static constexpr std::string_view defaultRegistryHost = "registry.ollama.ai";
    static constexpr size_t maxFolderDepth = 5;
    static constexpr size_t manifestSizeLimit = 1'000'000; // a manifest is smaller

    using SizeOf = std::function<std::optional<int64_t>(const std::string& path)>;
    using LastUsedOf = std::function<std::optional<TimePoint>(const std::string& path)>;

    OllamaStore(std::string root, std::vector<OllamaManifest> manifests, bool uncertain = false);

    // Never fails: what cannot be read is left out, and makes the store uncertain.
    static OllamaStore load(std::string_view root);

    const std::string& root() const { return root_; }
    const std::vector<OllamaManifest>& manifests() const { return manifests_; }
    // Something under "manifests" could not be read or was passed over, so
    // no blob is known to be unshared.
    bool isUncertain() const { return uncertain_; }

    // "sha256:<hex>" → "sha256-<hex>"; nothing when the digest is not well formed.
    static std::optional<std::string> blobFileName(std::string_view digest);
    std::optional<std::string> blobPath(std::string_view digest) const;

    std::map<std::string, int> referenceCounts() const;
    // One model per manifest, in manifest order; each blob is measured once.
    std::vector<OllamaModel> models(const SizeOf& sizeOf, const LastUsedOf& lastUsedOf) const;
    // With the standard measures: allocated bytes and access date by lstat.
    std::vector<OllamaModel> models() const;
    // The bytes of the blobs two or more manifests list, each counted once.
    int64_t sharedBytes(const SizeOf& sizeOf) const;
    int64_t sharedBytes() const;
    // The blob files only the given manifests list: what removing them frees
    // besides the manifests themselves. None for an uncertain store.
    std::vector<std::string> unsharedBlobs(const std::set<std::string>& manifestPaths) const;

    // Whether a manifest of this snapshot lists the blob; true too for an
    // uncertain store, since a blob is kept unless it is known unused. A
    // sweep loads the store once after moving its manifests and asks this
    // of every blob.
    bool references(std::string_view blobPath) const;
    // The same against the store as it is on disk now.
    static bool blobIsReferenced(std::string_view blobPath, std::string_view root);

    static std::optional<int64_t> standardSize(const std::string& path);
    static std::optional<TimePoint> standardLastUsed(const std::string& path);

private:
    std::string root_;
    std::vector<OllamaManifest> manifests_;
    bool uncertain_ = false;
    std::unordered_set<std::string> blobFileNames_; // of every digest listed
};

} // namespace dustmere

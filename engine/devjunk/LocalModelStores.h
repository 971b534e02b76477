#pragma once

#include "base/IsoDate.h"
#include "scan/FolderSizeWalker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class PlatformLocations;

// A downloaded model as a folder (or a loose file) of one of the stores.
struct LocalModelFolder {
    std::string path;
    std::string name;

    bool operator==(const LocalModelFolder&) const = default;
};

// Where LM Studio and the Hugging Face hub keep model weights, and how their
// folders are named and grouped into the base model they belong to.
struct LocalModelStores {
    // Every place a store may be on this system, in order: Ollama, the two
    // LM Studio places, the Hugging Face hub. No disk access.
    static std::vector<std::string> roots(const PlatformLocations& locations);
    static std::vector<std::string> roots(std::string_view home);
    static std::vector<std::string> lmStudioRoots(const PlatformLocations& locations);
    static std::vector<std::string> huggingFaceRoots(const PlatformLocations& locations);
    // The roots that exist, each real folder once (the first place naming it).
    static std::vector<std::string> existingRoots(const std::vector<std::string>& candidates);

    // A folder's entries without hidden ones and links, sorted by path.
    static std::vector<std::string> children(std::string_view folder);
    static std::vector<LocalModelFolder> lmStudioModels(std::string_view root);
    static std::vector<LocalModelFolder> huggingFaceModels(std::string_view root);
    // "models--org--name" → "org/name"; datasets and spaces say what they are.
    static std::optional<std::string> huggingFaceName(std::string_view folderName);

    // The base model a name belongs to: "qwen2.5-coder:7b" → "qwen-coder".
    static std::string modelFamily(std::string_view name);
    // Whether a lower-case token says nothing about the family (sizes,
    // quantisations, versions, formats).
    static bool isNoiseToken(std::string_view token);
};

struct FolderUsageResult {
    int64_t bytes = 0;
    std::optional<TimePoint> lastUsed; // approximate under relatime
};

// Size and the latest file access of a model folder or file.
struct FolderUsage {
    static FolderUsageResult measure(std::string_view path, const FolderSizeWalker::IsCancelled& isCancelled = {});
};

} // namespace dustmere

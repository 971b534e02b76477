#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class PlatformLocations;

// The folders a removal check compares against, with the links of their
// parent folders resolved once; made per request, not per item.
struct AIClutterPlaces {
    std::vector<std::string> modelStoreRoots; // only what lies inside counts
    std::vector<std::string> cacheFolders;    // the folder itself counts too

    static AIClutterPlaces resolve(const PlatformLocations& locations);
};

struct AIClutterSafety {
    static constexpr std::string_view modelWeightsReason =
        "Downloaded model weights. Removing one means downloading it again before you can use it.";
    static constexpr std::string_view ollamaModelReason =
        "Removes the model and the layers no other model uses. Same as `ollama rm`.";
    static constexpr std::string_view appCacheReason =
        "Web and GPU caches the app rebuilds on its next launch. Chats and settings stay.";
    static constexpr std::string_view sharedLayersReason =
        "Layers used by more than one model. They go when the last model using them goes.";

    // Whether the path lies strictly inside a local model store, or is or
    // lies inside an AI app's cache folder, and is not protected. Paths are
    // compared component by component, exactly, after resolving the links
    // of their parent folders.
    static bool canRemove(std::string_view path, std::string_view home, const AIClutterPlaces& places);
    static bool canRemove(std::string_view path, const PlatformLocations& locations);
    // The place test alone, for a path whose parent folders' links are
    // resolved already and that is known not to be protected.
    static bool liesInAIPlace(std::string_view resolvedPath, const AIClutterPlaces& places);
};

} // namespace dustmere

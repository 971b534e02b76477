#pragma once

#include "base/NameTable.h"
#include "base/SafetyLevel.h"
#include "locations/PlatformLocations.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustmere {

// Gives a path a safety level, or none, from its path alone: media-library
// contents and protected locations first, then a table of home-relative rules
// (Quick Clean, developer junk, local model stores, AI apps' caches), then
// node_modules, personal Library folders, top-level system folders and media
// libraries. Built once per home folder, immutable afterwards, safe to share
// between threads. Never reads the disk.
class SafetyRater {
public:
    struct Rule {
        std::vector<std::string> components; // lower-cased, absolute
        SafetyLevel level = SafetyLevel::review;
        bool strictlyInside = true; // false: the folder itself fits too

        bool operator==(const Rule&) const = default;
    };

    // The local model stores: their rows of the locations table, with the
    // design's places under the home.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> modelStores{{
        {"ollama-models", ".ollama/models"},
        {"huggingface-hub", ".cache/huggingface/hub"},
        {"lmstudio-models", ".lmstudio/models"},
        {"lmstudio-cache-models", ".cache/lm-studio/models"},
    }};

    // Rates the catalogs' design places and the places the locations give
    // them here.
    explicit SafetyRater(const PlatformLocations& locations);
    explicit SafetyRater(std::string_view homePath);

    const std::string& home() const { return home_; }
    const std::vector<std::string>& homeComponents() const { return homeComps_; }
    // Most specific first.
    const std::vector<Rule>& rules() const { return rules_; }

    // The level of a path, normalised first.
    std::optional<SafetyLevel> levelOfPath(std::string_view path) const;
    // The level of path components as the platform gives them ("/" for the
    // root may be included). The one decision routine.
    std::optional<SafetyLevel> level(std::span<const std::string_view> components) const;

    // The levels of the children of one folder, worked out once: every child
    // whose name no rule looks at (see looksAtName) has the same level, so
    // only the other children are rated one by one.
    class FolderRatings {
    public:
        std::vector<std::string> folderComponents() const;
        // The level of the folder itself.
        std::optional<SafetyLevel> level() const { return own_; }

    private:
        friend class SafetyRater;
        // Its parents' components, then its own.
        void appendComponents(std::vector<std::string_view>& out) const;

        // A folder of a name no rule looks at keeps its parent's ratings and
        // its name, not a copy of the whole path.
        const FolderRatings* parent_ = nullptr;
        std::string name_;
        std::vector<std::string> components_; // without a parent
        std::optional<SafetyLevel> own_;
        std::optional<SafetyLevel> common_;
    };
    FolderRatings ratingsOfChildren(std::span<const std::string_view> folderComponents) const;
    // The same for the folder `name` in `parent`'s folder. A name that no
    // rule looks at changes nothing for the names below it either, so such a
    // folder's children share their level with its own plain siblings and
    // need no rating of their own. The result may refer to `parent`, which
    // must stay where it is for as long as the result is used.
    FolderRatings ratingsOfChildren(const FolderRatings& parent, std::string_view name) const;
    // The same as level() of the folder's components followed by the
    // components of `name`.
    std::optional<SafetyLevel> levelOfChild(const FolderRatings& folder, std::string_view name) const;
    // Whether some step of rating could answer differently for a path that
    // ends in this name than for one that ends in a name of no meaning.
    bool looksAtName(std::string_view name) const;

    // Drops "/" components and lower-cases the rest; empty ones stay.
    static std::vector<std::string> normalizedComponents(std::span<const std::string_view> components);
    static bool isInsideMediaLibrary(std::span<const std::string> normalized);

private:
    std::optional<SafetyLevel> ruleLevel(std::span<const std::string> c) const;

    std::string home_;
    std::vector<std::string> homeComps_;
    std::vector<Rule> rules_;
    bool hasRulesOutsideHome_ = false;
    // Every name the steps compare a component with, lower-cased.
    NameTable<bool> namesLookedAt_;
};

} // namespace dustmere

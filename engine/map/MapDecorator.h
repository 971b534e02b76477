#pragma once

#include "map/FolderNameSlots.h"
#include "map/MapScene.h"
#include "map/NodeTable.h"
#include "safety/SafetyRater.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dustmere {

// What decorating the shapes of one scene needs from its inputs, worked out
// once and then only read, so that several threads can decorate at once:
// the Collector's paths as names by the folder they lie in (a look-up by name
// per shape, whatever the Collector's size) and the largest growth.
class MapDecorations {
public:
    explicit MapDecorations(const MapScene::Inputs& inputs);

    const MapScene::Inputs& inputs() const { return inputs_; }
    int64_t maxGrowth() const { return maxGrowth_; }
    bool hasCollected() const { return !names_.empty(); }

    // The number of a folder that holds collected items, if it does.
    std::optional<uint32_t> collectedFolder(std::string_view folder) const;
    // Whether `name` in that folder is collected.
    bool isCollectedName(uint32_t folder, std::string_view name) const;
    // Whether the path is one of the Collector's.
    bool isCollectedPath(std::string_view path) const;
    // Some collected path p equals the path, or the path begins with p + "/".
    bool isCollected(std::string_view path) const;

private:
    struct CollectedName {
        uint32_t folder = 0;
        std::string_view name;
    };

    const MapScene::Inputs& inputs_;
    std::unordered_map<std::string_view, uint32_t> folders_;
    std::vector<CollectedName> names_;
    FolderNameSlots slots_; // of names_
    int64_t maxGrowth_ = 0;
};

// Decorates shapes one by one, for one thread. What a folder's children share
// (the folder's path, whether the Collector covers them, which of them are
// collected, the level of the children whose names no rating rule looks at)
// is worked out once per folder; shapes come grouped by folder, so the last
// folder is kept at hand.
class MapDecorator {
public:
    explicit MapDecorator(const MapDecorations& shared) : shared_(shared) {}

    MapDeco decoration(const FileNode::Ptr& node);

private:
    // A folder that holds shapes, or one above them whose ratings rate the
    // folders below.
    struct Folder {
        bool described = false;                  // the three below are worked out
        std::string path;
        bool coversChildren = false;             // the folder or one above it is collected
        std::optional<uint32_t> collectedFolder; // when it holds collected items
        bool rated = false;
        SafetyRater::FolderRatings ratings; // may refer to its parent's
    };

    MapDeco decorate(const FileNode& node);
    const Folder& folderOf(const FileNode& folder);
    const SafetyRater::FolderRatings& ratingsOf(const SafetyRater& rater, const FileNode& folder);
    bool isCollectedChild(const Folder& folder, std::string_view name) const;

    const MapDecorations& shared_;
    // Folders stay where they are as the table grows, so the last one and the
    // ratings that refer to their parents' hold.
    NodeTable<Folder> folders_;
    const FileNode* lastFolderNode_ = nullptr;
    const Folder* lastFolder_ = nullptr;
    // ratingsOf's folders on the way up, kept for their room.
    std::vector<std::pair<const FileNode*, Folder*>> unrated_;
};

} // namespace dustmere

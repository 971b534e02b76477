/*
 * Works out how each shape of the map is marked: virtual, collected, its rating, and its growth
 * with heat. MapDecorations indexes the collected paths once by folder and name; a MapDecorator
 * then reads that index and adds its own table of facts per folder. A node with a usable parent is
 * answered from the parent's entry and its own name, and other nodes from their full path. Ratings
 * pass down the tree, so a folder's entry is filled only after those above it.
 */
#include "map/MapDecorator.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {
namespace {

// A path's folder ("/" for a top-level item) and last component.
std::pair<std::string_view, std::string_view> split(std::string_view path) {
    // "/a/b" gives "/a" and "b", "/a" gives "/" and "a", and a path without a slash gets an empty
    // folder. The results are views into `path` and live no longer than its characters.
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {std::string_view(), path};
    }
    return {slash == 0 ? std::string_view("/") : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

// The folder keys and names are views into the strings of inputs.collectedPaths, and the inputs
// themselves are held by reference. They must outlive this object and stay unchanged meanwhile.
MapDecorations::MapDecorations(const MapScene::Inputs& inputs) : inputs_(inputs) {
    names_.reserve(inputs.collectedPaths.size());
    for (const std::string& path : inputs.collectedPaths) {
        auto [folder, name] = split(path);
        // The size is read before the insertion, so new folders are numbered 0, 1, 2 and so on,
        // while a folder met again keeps its first number.
        auto [known, added] = folders_.try_emplace(folder, static_cast<uint32_t>(folders_.size()));
        names_.push_back({known->second, name});
    }
    // The slots do not grow in add, so room for all names has to be made first; a full table would
    // leave a probe without a free slot to stop at.
    slots_.reset(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        slots_.add(static_cast<uint32_t>(i), FolderNameSlots::hashOf(names_[i].folder, names_[i].name));
    }
    if (inputs.growth) {
        for (const auto& [path, bytes] : *inputs.growth) {
            maxGrowth_ = std::max(maxGrowth_, bytes);
        }
    }
}

std::optional<uint32_t> MapDecorations::collectedFolder(std::string_view folder) const {
    auto found = folders_.find(folder);
    return found == folders_.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

bool MapDecorations::isCollectedName(uint32_t folder, std::string_view name) const {
    return slots_
        .find(FolderNameSlots::hashOf(folder, name),
              [&](uint32_t i) { return names_[i].folder == folder && names_[i].name == name; })
        .has_value();
}

bool MapDecorations::isCollectedPath(std::string_view path) const {
    auto [folder, name] = split(path);
    std::optional<uint32_t> number = collectedFolder(folder);
    return number && isCollectedName(*number, name);
}

bool MapDecorations::isCollected(std::string_view path) const {
    if (names_.empty()) {
        return false;
    }
    if (isCollectedPath(path)) {
        return true;
    }
    // Look-ups along the path's own prefixes, so the cost does not grow with
    // the Collector.
    for (size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        // For "/a/b/c" this asks about "/a/b" and then "/a". The loop stops at the leading slash,
        // so a collected "/" matches only itself and `slash - 1` cannot wrap.
        if (isCollectedPath(path.substr(0, slash))) {
            return true;
        }
    }
    return false;
}

MapDeco MapDecorator::decoration(const FileNode::Ptr& node) {
    if (!node) {
        return {};
    }
    if (node->isVirtual()) {
        return {.isVirtual = true};
    }
    return decorate(*node);
}

MapDeco MapDecorator::decorate(const FileNode& node) {
    const MapScene::Inputs& inputs = shared_.inputs();
    MapDeco deco;
    // A node with a root URL counts as having no parent here, so its marks come from its own path
    // even if it hangs below another node.
    FileNode::Ref parent = node.rootURL() ? FileNode::Ref() : node.parentRef();
    if (parent) {
        const Folder& folder = folderOf(*parent);
        deco.collected =
            folder.coversChildren || (shared_.hasCollected() && isCollectedChild(folder, node.name()));
        if (inputs.rater) {
            // A folder's own ratings give its level too: its name is looked
            // at once for both.
            deco.rating = node.isDirectory() ? ratingsOf(*inputs.rater, node).level()
                                             : inputs.rater->levelOfChild(folder.ratings, node.name());
        }
    } else {
        const std::string path = node.url();
        deco.collected = shared_.isCollected(path);
        if (inputs.rater) {
            const std::vector<std::string_view> components = pathComponents(path);
            deco.rating = inputs.rater->level(components);
        }
    }
    // Growth is keyed relative to growthRoot, so a folder outside that root gets no key and keeps
    // zero growth and heat.
    if (inputs.growth && inputs.growthRoot && node.isDirectory()) {
        if (auto key = GrowthHeat::relativePath(node, *inputs.growthRoot)) {
            if (auto found = inputs.growth->find(*key); found != inputs.growth->end()) {
                deco.growth = found->second;
                deco.heat = GrowthHeat::intensity(deco.growth, shared_.maxGrowth());
            }
        }
    }
    return deco;
}

bool MapDecorator::isCollectedChild(const Folder& folder, std::string_view name) const {
    // A collected "/a/x/y" is indexed as "y" in "/a/x", so a name "x/y" inside "/a" must be joined
    // to a path and split again to be found.
    if (name.find('/') != std::string_view::npos) {
        return shared_.isCollectedPath(appendingPathComponent(folder.path, name)); // not a plain name
    }
    return folder.collectedFolder && shared_.isCollectedName(*folder.collectedFolder, name);
}

const MapDecorator::Folder& MapDecorator::folderOf(const FileNode& folder) {
    if (&folder == lastFolderNode_) {
        return *lastFolder_;
    }
    Folder& entry = folders_[&folder];
    // Kept apart from `rated`, because ratingsOf may have created this entry earlier on its way up
    // without describing it.
    if (!entry.described) {
        entry.described = true;
        if (shared_.hasCollected()) {
            entry.path = folder.url();
            // Nothing lies inside "/" by the "collected path + /" rule.
            entry.coversChildren = entry.path != "/" && shared_.isCollected(entry.path);
            entry.collectedFolder = shared_.collectedFolder(entry.path);
        }
        if (const SafetyRater* rater = shared_.inputs().rater) {
            // Called to fill entry.ratings, which decorate reads for the folder's files; the
            // returned reference is the same object.
            ratingsOf(*rater, folder);
        }
    }
    lastFolderNode_ = &folder;
    lastFolder_ = &entry;
    return entry;
}

const SafetyRater::FolderRatings& MapDecorator::ratingsOf(const SafetyRater& rater, const FileNode& folder) {
    // Up to the nearest folder rated already (most often the parent), or to
    // the tree's top, rated from its path; then down again, each folder from
    // its parent.
    std::vector<std::pair<const FileNode*, Folder*>>& below = unrated_;
    below.clear();
    const SafetyRater::FolderRatings* ratings = nullptr;
    for (const FileNode* node = &folder; !ratings;) {
        Folder& entry = folders_[node];
        if (entry.rated) {
            ratings = &entry.ratings;
        } else if (FileNode::Ref parent = node->rootURL() ? FileNode::Ref() : node->parentRef()) {
            below.emplace_back(node, &entry);
            node = parent.get();
        } else {
            const std::string path = node->url();
            const std::vector<std::string_view> components = pathComponents(path);
            entry.ratings = rater.ratingsOfChildren(components);
            entry.rated = true;
            ratings = &entry.ratings;
        }
    }
    // With "/a" rated and "/a/b/c" asked for, the list holds c, b. Going backwards rates b from
    // "/a" and then c from b, so the parent's ratings are in place before a child's refer to them,
    // and the last ones set are those of the folder asked for.
    for (auto folder = below.rbegin(); folder != below.rend(); ++folder) {
        Folder& entry = *folder->second;
        entry.ratings = rater.ratingsOfChildren(*ratings, folder->first->name());
        entry.rated = true;
        ratings = &entry.ratings;
    }
    return *ratings;
}

} // namespace dustmere

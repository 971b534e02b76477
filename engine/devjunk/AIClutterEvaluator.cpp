/*
 * Builds the sections for local AI models and AI app caches by measuring what is on disk. Each
 * builder gives nothing when its section does not apply, and the full list simply leaves those
 * out. Ollama models come from a loaded store that knows which bytes are shared, whereas LM Studio
 * and Hugging Face use one common routine that differs only in the roots and the function listing
 * the models. App caches are measured folder by folder. Model items are marked for review and
 * cache items as regenerating.
 */
#include "devjunk/AIClutterEvaluator.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/ShellQuoting.h"
#include "devjunk/AIClutterSafety.h"
#include "devjunk/DirectorySize.h"
#include "sys/FileStat.h"

namespace dustmere {

namespace {

using Group = DeveloperJunkLocation::Group;

bool isFolder(const std::string& path) {
    std::optional<FileStat> status = FileStat::stat(path);
    return status && status->isDirectory;
}

bool exists(const std::string& path) { return FileStat::lstat(path).has_value(); }

DeveloperJunkSection aiSection(std::string_view id, std::string_view title, std::string_view symbol, SafetyLevel level,
                               std::string_view reason, std::string location, std::vector<DeveloperJunkItem> items) {
    return DeveloperJunkSection(std::string(id), std::string(title), std::string(symbol), Group::ai, level,
                                std::string(reason), std::move(location), true, std::move(items), false);
}

} // namespace

AIClutterEvaluator::AIClutterEvaluator(PlatformLocations locations) : locations_(std::move(locations)) {}

AIClutterEvaluator::AIClutterEvaluator(std::string_view home) : AIClutterEvaluator(PlatformLocations::forHome(home)) {}

std::vector<DeveloperJunkSection> AIClutterEvaluator::sections(const FolderSizeWalker::IsCancelled& isCancelled) const {
    std::vector<DeveloperJunkSection> sections;
    auto add = [&](std::optional<DeveloperJunkSection> section) {
        if (section) {
            sections.push_back(std::move(*section));
        }
    };
    add(ollamaSection());
    add(lmStudioSection(isCancelled));
    add(huggingFaceSection(isCancelled));
    for (const AIAppCache& app : AIClutterCatalog::apps()) {
        add(cacheSection(app));
    }
    return sections;
}

std::string AIClutterEvaluator::ollamaRemoveCommand(std::string_view modelName) {
    return "ollama rm " + shellQuoted(modelName);
}

// The item's size is the model's exclusive part alone, and the note explains the difference to its
// full size. A model sharing with one other ends in "1 other model", with two in "2 other models";
// without shared bytes there is no note.
DeveloperJunkItem AIClutterEvaluator::ollamaItem(const OllamaModel& model) {
    const std::string& name = model.manifest.name;
    DeveloperJunkItem item(model.manifest.path, model.exclusiveSize, SafetyLevel::review,
                           std::string(AIClutterSafety::ollamaModelReason), std::nullopt, false, name,
                           ollamaRemoveCommand(name));
    item.lastUsed = model.lastUsed;
    item.family = LocalModelStores::modelFamily(name);
    if (model.sharedSize > 0) {
        item.note = ByteSize::string(model.totalSize) + " in all · shares " + ByteSize::string(model.sharedSize) +
                    " with " + std::to_string(model.sharesWith) + " other model" + (model.sharesWith == 1 ? "" : "s");
    }
    return item;
}

std::optional<DeveloperJunkSection> AIClutterEvaluator::ollamaSection() const {
    const std::string root = locations_.path("ollama-models");
    // Only a missing folder suppresses the section; a store without models still gives one, with
    // no items.
    if (!isFolder(root)) {
        return std::nullopt;
    }
    const OllamaStore store = OllamaStore::load(root);
    std::vector<DeveloperJunkItem> items;
    for (const OllamaModel& model : store.models()) {
        items.push_back(ollamaItem(model));
    }
    // Bytes used by several models get one row of their own, since no model's item includes them.
    // The row points at the store's "blobs" folder, not at any single model.
    if (const int64_t shared = store.sharedBytes(); shared > 0) {
        items.emplace_back(appendingPathComponent(store.root(), "blobs"), shared, SafetyLevel::review,
                           std::string(AIClutterSafety::sharedLayersReason), std::nullopt, true, "Shared layers");
    }
    return aiSection(ollamaSectionID, "Ollama Models", "brain", SafetyLevel::review,
                     AIClutterSafety::modelWeightsReason, store.root(), std::move(items));
}

// Shared by the LM Studio and Hugging Face sections, which pass in their candidate roots and a
// lister that turns one root into model folders. The section appears as soon as one root exists,
// even if no model in it has a size above zero.
std::optional<DeveloperJunkSection> AIClutterEvaluator::modelFolderSection(
    std::string_view id, std::string_view title, std::string_view symbol, const std::vector<std::string>& candidates,
    const FolderSizeWalker::IsCancelled& isCancelled, Lister lister) const {
    const std::vector<std::string> roots = LocalModelStores::existingRoots(candidates);
    if (roots.empty()) {
        return std::nullopt;
    }
    std::vector<DeveloperJunkItem> items;
    for (const std::string& root : roots) {
        for (const LocalModelFolder& folder : lister(root)) {
            // The default callback is empty, so it is tested before being called. The break leaves
            // only the inner loop: later roots are still listed, but while the request holds their
            // folders are not measured. Items gathered so far are kept.
            if (isCancelled && isCancelled()) {
                break;
            }
            const FolderUsageResult usage = FolderUsage::measure(folder.path, isCancelled);
            if (usage.bytes <= 0) {
                continue;
            }
            DeveloperJunkItem item(folder.path, usage.bytes, SafetyLevel::review,
                                   std::string(AIClutterSafety::modelWeightsReason), std::nullopt, false, folder.name);
            item.lastUsed = usage.lastUsed;
            item.family = LocalModelStores::modelFamily(folder.name);
            items.push_back(std::move(item));
        }
    }
    // Several roots may have supplied items, but the section shows just the first as its location;
    // the early return above guarantees that there is one.
    return aiSection(id, title, symbol, SafetyLevel::review, AIClutterSafety::modelWeightsReason, roots.front(),
                     std::move(items));
}

std::optional<DeveloperJunkSection> AIClutterEvaluator::lmStudioSection(
    const FolderSizeWalker::IsCancelled& isCancelled) const {
    return modelFolderSection(lmStudioSectionID, "LM Studio Models", "cpu", LocalModelStores::lmStudioRoots(locations_),
                              isCancelled, &LocalModelStores::lmStudioModels);
}

std::optional<DeveloperJunkSection> AIClutterEvaluator::huggingFaceSection(
    const FolderSizeWalker::IsCancelled& isCancelled) const {
    return modelFolderSection(huggingFaceSectionID, "Hugging Face Cache", "face.smiling",
                              LocalModelStores::huggingFaceRoots(locations_), isCancelled,
                              &LocalModelStores::huggingFaceModels);
}

// Unlike the model sections, this one is left out when it would have no items, so an app that is
// not installed or has empty caches does not show up.
std::optional<DeveloperJunkSection> AIClutterEvaluator::cacheSection(const AIAppCache& app) const {
    const std::vector<std::string> folders = app.cacheFolders(locations_);
    std::vector<DeveloperJunkItem> items;
    for (size_t index = 0; index < folders.size(); ++index) {
        const std::string& folder = folders[index];
        if (!exists(folder)) {
            continue;
        }
        const int64_t size = DirectorySize::allocatedSize(folder);
        if (size <= 0) {
            continue;
        }
        // The last folder is the app's own caches folder; the others are
        // named as the app names them inside its support folder.
        const bool isCachesFolder = index + 1 == folders.size();
        DeveloperJunkItem item(folder, size, SafetyLevel::regenerates, std::string(AIClutterSafety::appCacheReason),
                               DirectorySize::modificationDate(folder), false,
                               isCachesFolder ? std::string("Caches") : std::string(lastPathComponent(folder)));
        // Ties the folder to its app by the lower-case bundle identifier, so comparisons with it
        // need the same case.
        item.ownerBundleID = app.bundleID;
        items.push_back(std::move(item));
    }
    if (items.empty()) {
        return std::nullopt;
    }
    // The first folder is "Cache" directly inside the support folder, so its parent is the support
    // folder itself: ".../Cursor/Cache" gives ".../Cursor".
    const std::string support = parentPath(folders.front());
    // An app may have only its own caches folder, in which case the first item found serves as the
    // location. The path is copied out here, before the items are moved into the section.
    std::string location = exists(support) ? support : items.front().url;
    // For the app "cursor" this gives the identifier "ai-cache-cursor" and the title "Cursor
    // Caches".
    return aiSection(std::string(cacheSectionPrefix) + app.id, app.appName + " Caches", "sparkles",
                     SafetyLevel::regenerates, AIClutterSafety::appCacheReason, std::move(location), std::move(items));
}

} // namespace dustmere

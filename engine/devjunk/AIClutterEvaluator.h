#pragma once

#include "devjunk/AIClutterCatalog.h"
#include "devjunk/DeveloperJunkSection.h"
#include "devjunk/LocalModelStores.h"
#include "devjunk/OllamaStore.h"
#include "locations/PlatformLocations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The sections of the "AI Models & Caches" group: Ollama models with their
// shared layers, LM Studio and Hugging Face model folders, and one section
// per AI app whose caches hold anything.
class AIClutterEvaluator {
public:
    static constexpr std::string_view ollamaSectionID = "ai-ollama";
    static constexpr std::string_view lmStudioSectionID = "ai-lmstudio";
    static constexpr std::string_view huggingFaceSectionID = "ai-huggingface";
    static constexpr std::string_view cacheSectionPrefix = "ai-cache-";

    explicit AIClutterEvaluator(PlatformLocations locations);
    explicit AIClutterEvaluator(std::string_view home);

    // Ollama, LM Studio, Hugging Face, then the apps in table order; only
    // the model folder sections stop early when asked to.
    std::vector<DeveloperJunkSection> sections(const FolderSizeWalker::IsCancelled& isCancelled = {}) const;

    std::optional<DeveloperJunkSection> ollamaSection() const;
    std::optional<DeveloperJunkSection> lmStudioSection(const FolderSizeWalker::IsCancelled& isCancelled = {}) const;
    std::optional<DeveloperJunkSection> huggingFaceSection(const FolderSizeWalker::IsCancelled& isCancelled = {}) const;
    std::optional<DeveloperJunkSection> cacheSection(const AIAppCache& app) const;

    static DeveloperJunkItem ollamaItem(const OllamaModel& model);
    // "ollama rm <name>", the name quoted for a shell; shown, never run.
    static std::string ollamaRemoveCommand(std::string_view modelName);

private:
    using Lister = std::vector<LocalModelFolder> (*)(std::string_view root);
    std::optional<DeveloperJunkSection> modelFolderSection(std::string_view id, std::string_view title,
                                                           std::string_view symbol,
                                                           const std::vector<std::string>& candidates,
                                                           const FolderSizeWalker::IsCancelled& isCancelled,
                                                           Lister lister) const;

    PlatformLocations locations_;
};

} // namespace dustmere

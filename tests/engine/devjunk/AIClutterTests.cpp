/*
 * Builds small homes on disk and checks which sections AIClutterEvaluator reports for them, which
 * paths the two safety checks let the engine delete, and which app a cache path belongs to. The
 * helpers write an Ollama store in two halves, manifests that list layers and blobs that hold the
 * bytes, because own and shared sizes only come out when the two are joined. Expected sizes are
 * asked of du on the same files, so the tests don't depend on the file system's block size. A
 * fixture has to be on disk before the call that measures it.
 */
#include "devjunk/AIClutterEvaluator.h"
#include "devjunk/AIClutterSafety.h"
#include "devjunk/DeveloperJunkSafety.h"

#include "DiskUsage.h"
#include "GitFixture.h"
#include "TestHome.h"
#include "base/ByteSize.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

fs::path home() { return test::currentTestHome().home(); }

// A manifest writes the digest with a colon, while the blob's file name has a dash in the same
// place, as in ollamaBlob. One digit repeated 64 times has the length of a SHA-256 in hex.
std::string digestOf(char digit) { return "sha256:" + std::string(64, digit); }

// Writes only the manifest, so the layers it lists take no space until ollamaBlob adds them. The
// file name "latest" becomes the tag in the item name: model "a" is looked up as "a:latest".
void ollamaModel(const std::string& model, const std::vector<char>& blobs) {
    const fs::path root = home() / ".ollama/models";
    std::string layers;
    for (char digit : blobs) {
        // The comma goes before each layer except the first, which keeps the JSON valid for one
        // layer or several.
        layers += std::string(layers.empty() ? "" : ",") + "{\"digest\":\"" + digestOf(digit) + "\"}";
    }
    test::writeFile(root / "manifests/registry.ollama.ai/library" / model / "latest", "{\"layers\":[" + layers + "]}");
}
void ollamaBlob(char digit, size_t bytes) {
    test::writeFile(home() / ".ollama/models/blobs" / ("sha256-" + std::string(64, digit)), std::string(bytes, 'x'));
}

// A failed du gives -1, which no real size equals, so the comparison fails instead of matching a
// zero.
int64_t du(const fs::path& path) { return test::duBytes(path).value_or(-1); }

// The pointer leads into the caller's vector, which has to outlive it and stay unchanged. An
// unknown id gives null.
const DeveloperJunkSection* find(const std::vector<DeveloperJunkSection>& sections, std::string_view id) {
    for (const DeveloperJunkSection& section : sections) {
        if (section.id == id) {
            return &section;
        }
    }
    return nullptr;
}

} // namespace

TEST(AIClutterEvaluatorTests, NothingInstalledGivesNoSections) {
    // The bare models folder is enough for a section, even with nothing in it; without the folder
    // there is no section at all.
    EXPECT_TRUE(AIClutterEvaluator(home().string()).sections().empty());
    fs::create_directories(home() / ".ollama/models");
    const auto sections = AIClutterEvaluator(home().string()).sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].id, "ai-ollama");
    EXPECT_TRUE(sections[0].items.empty());
}

TEST(AIClutterEvaluatorTests, RemoveCommandsAreQuotedForTheShell) {
    // Plain names stay bare. Others go into single quotes, where the shell expands nothing, so
    // $(...) remains text. A quote can't be escaped inside them, so it closes the string, adds \'
    // and opens a new one. The empty name needs '' or the argument would vanish.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"llama3:latest", "ollama rm llama3:latest"},
        {"my model", "ollama rm 'my model'"},
        {"it's", "ollama rm 'it'\\''s'"},
        {"", "ollama rm ''"},
        {"$(rm -rf ~)", "ollama rm '$(rm -rf ~)'"},
    };
    for (const auto& [name, command] : cases) {
        EXPECT_EQ(AIClutterEvaluator::ollamaRemoveCommand(name), command) << name;
    }
}

// A Linux home with a model store (two models sharing a layer, a third
// sharing nothing), a Hugging Face cache and two AI app caches.
TEST(AIClutterEvaluatorTests, FixtureHomeGivesTheSectionsWithDuSizes) {
    ollamaBlob('4', 40'000);
    ollamaBlob('1', 10'000);
    ollamaBlob('2', 20'000);
    ollamaBlob('3', 30'000);
    // Layer 4 belongs to both a and b, so removing one of them doesn't free it. Their own sizes
    // are layers 1 and 2, c's is layer 3, and layer 4 gets a row of its own: the four rows count
    // each blob once.
    ollamaModel("a", {'4', '1'});
    ollamaModel("b", {'4', '2'});
    ollamaModel("c", {'3'});
    const fs::path hub = test::currentTestHome().cacheHome() / "huggingface/hub";
    // After the "models--" prefix the next "--" stands for a slash, so this folder is expected as
    // "meta-llama/Llama-3.1-8B".
    test::writeFile(hub / "models--meta-llama--Llama-3.1-8B/blobs/w", std::string(50'000, 'w'));
    test::writeFile(hub / "datasets--squad/blobs/d", "");
    const fs::path config = test::currentTestHome().configHome();
    test::writeFile(config / "Code/GPUCache/data_1", std::string(9'000, 'g'));
    // Settings lie beside the caches and must not be offered: the section for Code is checked to
    // hold GPUCache alone.
    test::writeFile(config / "Code/User/settings.json", "{}");
    test::writeFile(config / "Cursor/Cache/Cache_Data/f", std::string(7'000, 'c'));
    test::writeFile(config / "Cursor/CachedData/x/y", std::string(3'000, 'c'));

    const std::vector<DeveloperJunkSection> sections = AIClutterEvaluator(home().string()).sections();
    std::vector<std::string> ids;
    for (const DeveloperJunkSection& section : sections) {
        ids.push_back(section.id);
        EXPECT_EQ(section.group, DeveloperJunkLocation::Group::ai);
        EXPECT_FALSE(section.smartScan);
    }
    // Comparing whole vectors fixes the order too, and one section too many fails as well.
    EXPECT_EQ(ids, (std::vector<std::string>{"ai-ollama", "ai-huggingface", "ai-cache-cursor", "ai-cache-vscode"}));

    const DeveloperJunkSection& ollama = *find(sections, "ai-ollama");
    const fs::path blobs = home() / ".ollama/models/blobs";
    auto blob = [&](char digit) { return du(blobs / ("sha256-" + std::string(64, digit))); };
    ASSERT_EQ(ollama.items.size(), 4u);
    std::map<std::string, const DeveloperJunkItem*> byName;
    for (const DeveloperJunkItem& item : ollama.items) {
        // The pointers stay valid because `sections` is const and lives to the end of the test.
        // The lookups below use at(), which throws on a missing name where [] would add a null
        // pointer.
        byName[std::string(item.name())] = &item;
    }
    EXPECT_EQ(byName.at("a:latest")->size, blob('1'));
    EXPECT_EQ(byName.at("b:latest")->size, blob('2'));
    EXPECT_EQ(byName.at("c:latest")->size, blob('3'));
    // The note gives the full size, layers 4 and 1 together, while the item's size counts only
    // what a alone holds. The one other model is b.
    EXPECT_EQ(byName.at("a:latest")->note, ByteSize::string(blob('4') + blob('1')) + " in all · shares " +
                                               ByteSize::string(blob('4')) + " with 1 other model");
    EXPECT_FALSE(byName.at("c:latest")->note);
    EXPECT_EQ(byName.at("c:latest")->command, "ollama rm c:latest");
    EXPECT_EQ(byName.at("a:latest")->reason, AIClutterSafety::ollamaModelReason);
    const DeveloperJunkItem& shared = *byName.at("Shared layers");
    // Deleting layer 4 would break both a and b, so the row is shown but can't be swept, and it
    // points at the blobs folder as a whole.
    EXPECT_TRUE(shared.reportOnly);
    EXPECT_EQ(shared.size, blob('4'));
    EXPECT_EQ(shared.url, blobs.string());

    const DeveloperJunkSection& hf = *find(sections, "ai-huggingface");
    EXPECT_EQ(hf.location, hub.string());
    ASSERT_EQ(hf.items.size(), 2u); // the empty dataset still takes its folders' blocks
    EXPECT_EQ(hf.items[0].name(), "meta-llama/Llama-3.1-8B");
    EXPECT_EQ(hf.items[0].size, du(hub / "models--meta-llama--Llama-3.1-8B"));
    EXPECT_EQ(hf.items[0].family, "llama");

    const DeveloperJunkSection& code = *find(sections, "ai-cache-vscode");
    EXPECT_EQ(code.title, "Visual Studio Code Caches");
    EXPECT_EQ(code.location, (config / "Code").string());
    ASSERT_EQ(code.items.size(), 1u);
    EXPECT_EQ(code.items[0].name(), "GPUCache");
    EXPECT_EQ(code.items[0].size, du(config / "Code/GPUCache"));
    EXPECT_EQ(code.items[0].ownerBundleID, "com.microsoft.vscode");
    EXPECT_EQ(code.items[0].level, SafetyLevel::regenerates);
    const DeveloperJunkSection& cursor = *find(sections, "ai-cache-cursor");
    // Two cache folders of one app share a section, whose total is their sum.
    EXPECT_EQ(cursor.totalSize(), du(config / "Cursor/Cache") + du(config / "Cursor/CachedData"));
}

TEST(AIClutterEvaluatorTests, CancelledModelFolderSectionsHaveNoItems) {
    // The item is named after the two folders under models, "pub/m", not after the weights file.
    // The zero-byte file right under models gives no item.
    test::writeFile(home() / ".cache/lm-studio/models/pub/m/w.gguf", std::string(5'000, 'w'));
    test::writeFile(home() / ".cache/lm-studio/models/empty.gguf", "");
    const AIClutterEvaluator evaluator(home().string());
    const auto section = evaluator.lmStudioSection();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->location, (home() / ".cache/lm-studio/models").string());
    ASSERT_EQ(section->items.size(), 1u);
    EXPECT_EQ(section->items[0].name(), "pub/m");
    // Cancelling empties the items but keeps the section, so an empty list doesn't prove that the
    // folder is empty.
    const auto cancelled = evaluator.lmStudioSection([] { return true; });
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->items.empty());
}

TEST(AIClutterSafetyTests, CanRemoveInsideStoresAndCaches) {
    const fs::path h = home();
    const fs::path config = test::currentTestHome().configHome();
    fs::create_directories(h / ".lmstudio/models/pub");
    fs::create_directories(h / ".ollama/models/blobs");
    fs::create_directories(config / "Cursor/Cache");
    // The link leads to the home, so planted/Documents is really the user's Documents. Deleting
    // the link removes just the link, while a path through it would reach those files.
    fs::create_directory_symlink(h, h / ".ollama/models/blobs/planted");
    // A model store's root is refused and its contents accepted, whereas an app's cache folder may
    // go as a whole. Accepted paths such as pub/model aren't on disk, so the answer doesn't depend
    // on their existing.
    const std::vector<std::pair<fs::path, bool>> cases{
        {h / ".lmstudio/models/pub/model", true},
        {h / ".lmstudio/models", false},
        {h / ".LMStudio/Models/pub/x", false}, // another folder: compared exactly
        {h / ".ollama/models", false},
        {h / ".ollama/models/blobs/sha256-x", true},
        {h / ".ollama/models/blobs/planted", true}, // the link itself, never what it leads to
        {h / ".ollama/models/blobs/planted/Documents", false},
        {config / "Cursor/Cache", true},
        {config / "Cursor/Cache/f", true},
        {config / "Cursor/User", false},
        {config / "Cursor", false},
        {h / "Documents", false},
        {h, false},
    };
    const PlatformLocations locations = PlatformLocations::forHome(h.string());
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(AIClutterSafety::canRemove(path.string(), locations), expected) << path;
    }
}

TEST(DeveloperJunkSafetyTests, CanSweepOnlyWhatTheEngineCleans) {
    const fs::path h = home();
    const fs::path cache = test::currentTestHome().cacheHome();
    const std::string udid = "0a1b2c3d-0000-4000-8000-000000000000";
    const fs::path devices = h / "Library/Developer/CoreSimulator/Devices";
    fs::create_directories(devices / udid / "data");
    fs::create_directories(cache / "Homebrew/downloads");
    fs::create_directories(h / ".ollama/models/blobs");
    fs::create_directory_symlink(h, h / ".ollama/models/blobs/planted");
    // Links in parent folders are resolved before the path is judged: brew-link/downloads becomes
    // Homebrew/downloads in the cache and passes, while planted/Documents becomes the home's
    // Documents and doesn't.
    fs::create_directory_symlink(cache / "Homebrew", h / "brew-link");
    // A project build folder and a git worktree.
    test::writeFile(h / "code/app/Cargo.toml", "");
    fs::create_directories(h / "code/app/target");
    test::Git::makeRepository(h / "code/repo", {{"a.txt", "a\n"}});
    // The linked worktree code/wt may be swept, but the repository it belongs to may not.
    test::Git::must(h / "code/repo", {"worktree", "add", "-q", "-b", "topic", (h / "code/wt").string()});

    // A simulator's folder may be swept only if its id is in this set, and even then not its data
    // subfolder alone. The id is upper case here and lower case on disk, so ids match regardless
    // of case, unlike folder names such as HOMEBREW.
    const std::set<std::string> unavailable{"0A1B2C3D-0000-4000-8000-000000000000"};
    const std::vector<std::tuple<fs::path, std::set<std::string>, bool>> cases{
        {cache / "Homebrew/downloads/x.tar.gz", {}, true},
        {cache / "Homebrew", {}, false},
        {h / "brew-link/downloads", {}, true}, // reached through a link in a parent
        {cache / "HOMEBREW/x", {}, false},
        {h / "go/pkg/mod/cache", {}, false}, // report-only row
        {devices / udid, unavailable, true},
        {devices / udid, {}, false},
        {devices / udid / "data", unavailable, false},
        {h / ".ollama/models/blobs/sha256-x", {}, true},
        {h / ".ollama/models", {}, false},
        {h / ".ollama/models/blobs/planted/Documents", {}, false},
        {h / "code/app/target", {}, true},
        {h / "code/app", {}, false},
        {h / "code/wt", {}, true},
        {h / "code/repo", {}, false},
        {h / "Documents", {}, false},
        {h, {}, false},
        {"/etc/passwd", {}, false},
        {"/", {}, false},
    };
    DeveloperJunkSweepPlaces places = DeveloperJunkSweepPlaces::resolve(PlatformLocations::forHome(h.string()));
    for (const auto& [path, simulators, expected] : cases) {
        EXPECT_EQ(DeveloperJunkSafety::canSweep(path.string(), places, simulators), expected) << path;
    }
}

TEST(AIClutterCatalogTests, OwnerOfAnItemIsFoundByWholeComponents) {
    const fs::path config = test::currentTestHome().configHome();
    const fs::path h = home();
    // "Cache2" begins with "Cache" but is another folder; a plain text prefix test would wrongly
    // give it to cursor.
    const std::vector<std::pair<fs::path, const char*>> cases{
        {config / "Code/GPUCache/data_1", "vscode"},
        {config / "Code/User/settings.json", nullptr},
        {config / "Cursor/Cache", "cursor"},
        {config / "Cursor/Cache2", nullptr},
        {config / "CODE/GPUCache", nullptr},
        {h / "Library/Caches/com.openai.chat/x", "chatgpt"},
        {h / "Library/Caches/com.openai.chat2", nullptr},
    };
    const PlatformLocations locations = PlatformLocations::forHome(h.string());
    for (const auto& [path, id] : cases) {
        const AIAppCache* app = AIClutterCatalog::app(path.string(), locations);
        // Both sides become optional strings, so null means no owner and text is compared instead
        // of addresses. The null tests come first because a std::string can't be built from null.
        EXPECT_EQ(app ? std::optional<std::string>(app->id) : std::nullopt,
                  id ? std::optional<std::string>(id) : std::nullopt)
            << path;
    }
}

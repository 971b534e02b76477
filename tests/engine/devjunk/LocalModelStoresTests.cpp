/*
 * Checks how local AI model stores are read: names reduced to a family, cache folder names made
 * readable, stores listed, folders measured. The first three tests run tables of strings and touch
 * no disk. The rest build real files, folders and links under the current test home, then compare
 * the complete result, so an extra, missing or reordered entry fails.
 */
#include "devjunk/LocalModelStores.h"

#include "DiskUsage.h"
#include "TestHome.h"
#include "locations/PlatformLocations.h"
#include "sys/FileStat.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

// Version digits, sizes and format words go, so "qwen2.5-coder:7b" becomes "qwen-coder". When
// nothing would be left, as with "7b" or "123", the name itself is the answer, and a byte that is
// not valid UTF-8 passes through unchanged.
TEST(LocalModelStoresTests, ModelFamilies) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"llama3.1:8b", "llama"},
        {"qwen2.5-coder:7b", "qwen-coder"},
        {"mistral-7b-instruct-v0.2", "mistral"},
        {"deepseek-r1:14b", "deepseek"},
        {"meta-llama/Llama-3.1-8B-Instruct", "llama"},
        {"mixtral-8x7b", "mixtral"},
        {"7b", "7b"},
        {"123", "123"},
        {"gemma-2-9b-it-GGUF", "gemma"},
        {"phi3_mini q4_K_M", "phi-mini"},
        // Digits of other scripts count as digits.
        {"llama\xd9\xa3-\xd9\xa7" "b", "llama"},
        {"m\xff", "m\xff"},
    };
    for (const auto& [name, family] : cases) {
        EXPECT_EQ(LocalModelStores::modelFamily(name), family) << name;
    }
}

TEST(LocalModelStoresTests, NoiseTokens) {
    for (const char* token : {"instruct", "7b", "1.5b", "500m", "8x7b", "q4", "iq3", "4bit", "v0.2", "e4b", "3.1", "x"}) {
        EXPECT_TRUE(LocalModelStores::isNoiseToken(token)) << token;
    }
    // Near misses that must survive. "Q4" fails where "q4" passes, so the check is case-sensitive
    // and expects lowercase tokens.
    for (const char* token : {"coder", "r1", "qwen", "b7", "Q4", "vx"}) {
        EXPECT_FALSE(LocalModelStores::isNoiseToken(token)) << token;
    }
}

TEST(LocalModelStoresTests, HuggingFaceNames) {
    // The part before the first "--" is the kind and later ones become slashes, while single
    // hyphens stay. An unknown kind, or a kind with nothing after it, gives no name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"models--meta-llama--Llama-3.1-8B", "meta-llama/Llama-3.1-8B"},
        {"datasets--squad", "squad (dataset)"},
        {"spaces--org--demo", "org/demo (space)"},
        {"models", std::nullopt},
        {"loras--x--y", std::nullopt},
    };
    for (const auto& [folder, name] : cases) {
        EXPECT_EQ(LocalModelStores::huggingFaceName(folder), name) << folder;
    }
}

TEST(LocalModelStoresTests, ListsModelFoldersWithoutLinksOrHiddenEntries) {
    const fs::path home = test::currentTestHome().home();
    const fs::path lm = home / ".lmstudio/models";
    test::writeFile(lm / "lmstudio-community/Qwen2.5-7B-Instruct-GGUF/model.gguf", "x");
    test::writeFile(lm / "lmstudio-community/gemma-2-9b-it-GGUF/model.gguf", "x");
    // A loose file at the top of the store counts as a model of its own, next to the
    // publisher/model folders.
    test::writeFile(lm / "model.gguf", "x");
    // This link leads back to the home that contains the store. Following it would list unrelated
    // folders as models.
    fs::create_directory_symlink(home, lm / "planted");
    const std::vector<LocalModelFolder> lmModels = LocalModelStores::lmStudioModels(lm.string());
    EXPECT_EQ(lmModels, (std::vector<LocalModelFolder>{
                            {(lm / "lmstudio-community/Qwen2.5-7B-Instruct-GGUF").string(),
                             "lmstudio-community/Qwen2.5-7B-Instruct-GGUF"},
                            {(lm / "lmstudio-community/gemma-2-9b-it-GGUF").string(),
                             "lmstudio-community/gemma-2-9b-it-GGUF"},
                            {(lm / "model.gguf").string(), "model.gguf"},
                        }));

    const fs::path hub = home / ".cache/huggingface/hub";
    test::writeFile(hub / "models--org--m/blobs/a", "x");
    // Has the right kind of name but is a plain file, so it must not be listed.
    test::writeFile(hub / "models--a--b", "a file");
    test::writeFile(hub / ".locks/models--org--m/x.lock", "");
    fs::create_directory_symlink(home, hub / "models--evil--link");
    EXPECT_EQ(LocalModelStores::huggingFaceModels(hub.string()),
              (std::vector<LocalModelFolder>{{(hub / "models--org--m").string(), "org/m"}}));
}

TEST(LocalModelStoresTests, ListsEachRealStoreFolderOnce) {
    const fs::path home = test::currentTestHome().home();
    fs::create_directories(home / ".lmstudio/models");
    fs::create_directories(home / ".cache");
    // The second candidate resolves to the first and the third does not exist, so one root
    // remains, spelled as the first candidate gave it.
    fs::create_directory_symlink(home / ".lmstudio/models", home / ".cache/lm-studio");
    const std::vector<std::string> candidates{(home / ".lmstudio/models").string(),
                                              (home / ".cache/lm-studio").string(),
                                              (home / ".cache/huggingface/hub").string()};
    EXPECT_EQ(LocalModelStores::existingRoots(candidates), std::vector<std::string>{candidates[0]});
}

TEST(LocalModelStoresTests, FolderUsageMeasuresLikeDuWithTheLatestAccess) {
    const fs::path folder = test::currentTestHome().scratch() / "model";
    test::writeFile(folder / "weights.bin", std::string(4096, 'x'));
    // This folder's own access time is today. If folders counted towards the last use, the result
    // would not be yesterday.
    fs::create_directories(folder / "empty");
    const auto yesterday = std::chrono::system_clock::now() - std::chrono::hours(24);
    // Sets only the access time; UTIME_OMIT leaves the modification time alone. The value holds
    // whole seconds, hence the two-second tolerance below.
    const timespec times[2]{{std::chrono::system_clock::to_time_t(yesterday), 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "weights.bin").c_str(), times, 0), 0);
    const FolderUsageResult usage = FolderUsage::measure(folder.string());
    EXPECT_EQ(usage.bytes, test::duBytes(folder));
    ASSERT_TRUE(usage.lastUsed);
    EXPECT_LT(std::chrono::abs(*usage.lastUsed - yesterday), std::chrono::seconds(2));
    EXPECT_EQ(usage.lastUsed, FileStat::lstat((folder / "weights.bin").string())->accessed);

    // A missing folder measures as zero bytes with no date, so callers need no separate existence
    // check.
    const FolderUsageResult missing = FolderUsage::measure((folder / "nothing").string());
    EXPECT_EQ(missing.bytes, 0);
    EXPECT_FALSE(missing.lastUsed);
}

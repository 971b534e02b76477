/*
 * Checks how an Ollama model store is read and which blob files may go when models are removed.
 * Fixtures write manifests and blobs under the test home, load the store and ask it for sizes,
 * names and unshared blobs. Manifests tie it all together: each lists digests, each digest names a
 * blob file, and a blob listed by two models is shared. When some manifest cannot be read, the
 * store must hold back every blob, since the unread one might list it.
 */
#include "devjunk/OllamaStore.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// The same digit gives a matching pair: the digest as a manifest writes it, with a colon, and the
// blob's file name, with a hyphen. The digit must be a hex digit for the digest to be well formed.
std::string digestOf(char digit) { return "sha256:" + std::string(64, digit); }
std::string blobNameOf(char digit) { return "sha256-" + std::string(64, digit); }

// Two layers "a" and "b" give {"schemaVersion":2,"layers":[{"digest":"a"},{"digest":"b"}]}.
// Digests go in unescaped, so they must not contain quotes or backslashes.
std::string manifestJson(const std::vector<std::string>& layers, const std::string& config = {}) {
    std::string text = "{\"schemaVersion\":2";
    if (!config.empty()) {
        text += ",\"config\":{\"digest\":\"" + config + "\"}";
    }
    text += ",\"layers\":[";
    for (size_t i = 0; i < layers.size(); ++i) {
        text += (i ? ",{\"digest\":\"" : "{\"digest\":\"") + layers[i] + "\"}";
    }
    return text + "]}";
}

// A store under the test home: blobs hold `size` bytes each, in logical
// bytes so that the measure below reproduces the proportions exactly.
struct FixtureStore {
    fs::path root = test::currentTestHome().home() / ".ollama/models";

    // The four parts below "manifests" are host, namespace, model and tag. With this host and
    // "library", the display name shortens to model:tag.
    fs::path manifest(const std::string& model, const std::string& tag) const {
        return root / "manifests" / OllamaStore::defaultRegistryHost / "library" / model / tag;
    }
    // Returns the manifest's path because unsharedBlobs identifies the models to remove by it.
    fs::path addModel(const std::string& model, const std::string& tag, const std::vector<std::string>& digests) const {
        fs::path path = manifest(model, tag);
        test::writeFile(path, manifestJson(digests));
        return path;
    }
    void addBlob(char digit, size_t size) const {
        test::writeFile(root / "blobs" / blobNameOf(digit), std::string(size, 'x'));
    }
    OllamaStore load() const { return OllamaStore::load(root.string()); }
};

// The error code overload makes a missing blob an empty size, where the plain call would throw.
std::optional<int64_t> logicalSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? std::nullopt : std::optional<int64_t>(static_cast<int64_t>(size));
}
// Keeps real access times out of the results, so lastUsed is predictably empty.
std::optional<TimePoint> noDate(const std::string&) { return std::nullopt; }

// Two models A and B sharing a 4-unit layer, A with 1 unit of its own and B with 2.
struct SharedLayerStore : FixtureStore {
    // The manifest paths of the two models, kept so that tests can delete them or pass them to
    // unsharedBlobs.
    fs::path a, b;
    SharedLayerStore() {
        addBlob('4', 4000);
        addBlob('1', 1000);
        addBlob('2', 2000);
        a = addModel("a", "latest", {digestOf('4'), digestOf('1')});
        b = addModel("b", "latest", {digestOf('4'), digestOf('2')});
    }
    std::string blob(char digit) const { return (root / "blobs" / blobNameOf(digit)).string(); }
};

} // namespace

TEST(OllamaManifestTests, ParsesDigestsOnlyFromManifests) {
    struct Case {
        std::string bytes;
        std::optional<std::vector<std::string>> digests;
    };
    // An object with either "layers" or "config" counts as a manifest, even if it yields no
    // digests; one with neither does not. In the last case the config digest "c" comes first, 7
    // and {"x":1} are skipped, and the second "c" is dropped, leaving "c", "l".
    const std::vector<Case> cases{
        {"not json", std::nullopt},
        {"[1,2]", std::nullopt},
        {"{\"schemaVersion\":2}", std::nullopt},
        {"{\"layers\":[]}", std::vector<std::string>{}},
        {"{\"config\":5}", std::vector<std::string>{}},
        {"{\"config\":{\"digest\":\"c\"},\"layers\":[{\"digest\":\"l\"},7,{\"x\":1},{\"digest\":\"c\"}]}",
         std::vector<std::string>{"c", "l"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OllamaManifest::parseDigests(c.bytes), c.digests) << c.bytes;
    }
}

TEST(OllamaManifestTests, NamesModelsFromTheirPath) {
    const std::string host(OllamaStore::defaultRegistryHost);
    // The default host and then "library" are left out, but only on an exact match, so "Library"
    // stays. A path that does not have four parts is joined with slashes and gets no tag.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{host, "library", "llama3", "latest"}, "llama3:latest"},
        {{host, "jdoe", "mymodel", "beta"}, "jdoe/mymodel:beta"},
        {{"hf.co", "org", "model", "q4"}, "hf.co/org/model:q4"},
        {{host, "Library", "m", "t"}, "Library/m:t"},
        {{"a", "b", "c"}, "a/b/c"},
    };
    for (const auto& [components, name] : cases) {
        EXPECT_EQ(OllamaManifest::displayName(components), name) << name;
    }
}

TEST(OllamaStoreTests, NamesBlobFilesOnlyForWellFormedDigests) {
    const std::string hex(64, 'a');
    // The name becomes part of a file path, so everything but "sha256", a colon and 64 hex digits
    // must give none, above all a digest with "../" in it. A doubled colon is tolerated because
    // the empty piece between the two is ignored. The case with "g" has 31 + 1 + 32 = 64
    // characters, so only the wrong letter can reject it.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"sha256:" + hex, "sha256-" + hex},
        {"sha256::" + hex, "sha256-" + hex},
        {"SHA256:" + hex, std::nullopt},
        {"sha256:abc", std::nullopt},
        {"sha256" + hex, std::nullopt},
        {"sha256:" + std::string(31, 'a') + "g" + std::string(32, 'a'), std::nullopt},
        {"sha256:" + hex + ":x", std::nullopt},
        {"sha256:../../" + hex, std::nullopt},
        {":" + hex, std::nullopt},
    };
    for (const auto& [digest, name] : cases) {
        EXPECT_EQ(OllamaStore::blobFileName(digest), name) << digest;
    }
}

TEST(OllamaStoreTests, SplitsExclusiveAndSharedBytes) {
    SharedLayerStore store;
    const OllamaStore loaded = store.load();
    ASSERT_FALSE(loaded.isUncertain());
    const std::vector<OllamaModel> models = loaded.models(logicalSize, noDate);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].manifest.name, "a:latest");
    // 4000 shared plus 1000 of its own. Both models report the shared 4000, so adding up their
    // totals gives 11,000 for 7000 bytes of blobs.
    EXPECT_EQ(models[0].totalSize, 5000);
    EXPECT_EQ(models[0].exclusiveSize, 1000);
    EXPECT_EQ(models[0].sharedSize, 4000);
    EXPECT_EQ(models[0].sharesWith, 1);
    EXPECT_EQ(models[1].totalSize, 6000);
    EXPECT_EQ(models[1].exclusiveSize, 2000);
    EXPECT_EQ(models[1].sharedSize, 4000);
    EXPECT_EQ(models[1].sharesWith, 1);
    EXPECT_FALSE(models[0].lastUsed);
    // The shared layer counts once for the whole store, not once per model.
    EXPECT_EQ(loaded.sharedBytes(logicalSize), 4000);
}

TEST(OllamaStoreTests, RemovingModelsFreesOnlyTheirUnsharedBlobs) {
    SharedLayerStore store;
    const OllamaStore loaded = store.load();
    EXPECT_EQ(loaded.unsharedBlobs({store.a.string()}), std::vector<std::string>{store.blob('1')});
    // With both models going, nobody is left to need layer 4, so it is freed too and listed once.
    // The order follows the manifests: a's layers first, then what b adds.
    EXPECT_EQ(loaded.unsharedBlobs({store.a.string(), store.b.string()}),
              (std::vector<std::string>{store.blob('4'), store.blob('1'), store.blob('2')}));
    EXPECT_TRUE(loaded.unsharedBlobs({}).empty());
}

// The check takes the store's path instead of a loaded store, so a manifest deleted or added since
// loading is taken into account.
TEST(OllamaStoreTests, BlobReferencesAreReadAfreshFromDisk) {
    SharedLayerStore store;
    EXPECT_TRUE(OllamaStore::blobIsReferenced(store.blob('4'), store.root.string()));
    fs::remove(store.a);
    // Model b still lists layer 4, while layer 1 belonged to a alone and is now free.
    EXPECT_TRUE(OllamaStore::blobIsReferenced(store.blob('4'), store.root.string()));
    EXPECT_FALSE(OllamaStore::blobIsReferenced(store.blob('1'), store.root.string()));
    fs::remove(store.b);
    EXPECT_FALSE(OllamaStore::blobIsReferenced(store.blob('4'), store.root.string()));
}

TEST(OllamaStoreTests, AStoreWithoutManifestsIsEmptyAndCertain) {
    FixtureStore store;
    // Creates the store without a "manifests" folder. Having nothing to read is not the same as
    // failing to read something, so the store stays certain.
    fs::create_directories(store.root);
    const OllamaStore loaded = store.load();
    EXPECT_TRUE(loaded.manifests().empty());
    EXPECT_FALSE(loaded.isUncertain());
}

TEST(OllamaStoreTests, ReadsManifestsUpToTheSizeLimitAndDepth) {
    FixtureStore store;
    const std::string small = manifestJson({digestOf('1')});
    // Padded with spaces, which JSON allows at the end, to 999,999 bytes, the largest size still
    // read. The next test shows that one byte more is refused.
    test::writeFile(store.root / "manifests/limit/exact", small + std::string(999'999 - small.size(), ' '));
    // Five folders deep, the deepest still read; the next test adds a sixth.
    test::writeFile(store.root / "manifests/a/b/c/d/e/six", small);
    const OllamaStore loaded = store.load();
    std::vector<std::string> names;
    for (const OllamaManifest& manifest : loaded.manifests()) {
        names.push_back(manifest.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a/b/c/d/e/six", "limit/exact"}));
    EXPECT_FALSE(loaded.isUncertain());
}

// Whatever under "manifests" cannot be read leaves the store uncertain: a
// blob it might list is never offered, and every blob counts as referenced.
TEST(OllamaStoreTests, AnythingPassedOverMakesTheStoreUncertain) {
    const fs::path outside = test::currentTestHome().scratch() / "outside.json";
    struct Case {
        const char* what;
        std::function<void(const FixtureStore&)> plant;
    };
    const std::vector<Case> cases{
        {"a manifest of 1,000,000 bytes",
         [](const FixtureStore& s) {
             // The padding brings the file to exactly 1,000,000 bytes. The JSON is valid, so only
             // its size can make the store pass it over.
             const std::string json = manifestJson({digestOf('2')});
             test::writeFile(s.root / "manifests/big/one", json + std::string(1'000'000 - json.size(), ' '));
         }},
        {"a 2 MB manifest",
         [](const FixtureStore& s) {
             test::writeFile(s.root / "manifests/big/two", manifestJson({digestOf('2')}) + std::string(2'000'000, ' '));
         }},
        {"a manifest six folders deep",
         [](const FixtureStore& s) {
             test::writeFile(s.root / "manifests/a/b/c/d/e/f/seven", manifestJson({digestOf('2')}));
         }},
        {"a manifest that is a link",
         [outside](const FixtureStore& s) {
             // The target is a valid manifest, so being a link is the only reason to pass it over.
             test::writeFile(outside, manifestJson({digestOf('2')}));
             fs::create_directories(s.root / "manifests/x");
             fs::create_symlink(outside, s.root / "manifests/x/link");
         }},
        {"a file that is not a manifest",
         [](const FixtureStore& s) { test::writeFile(s.root / "manifests/x/garbage", "{{{"); }},
    };
    for (const Case& c : cases) {
        // Clears what the previous case planted; otherwise its unreadable entry would make this
        // case pass for the wrong reason.
        fs::remove_all(test::currentTestHome().home() / ".ollama");
        FixtureStore store;
        store.addBlob('1', 10);
        store.addBlob('2', 10);
        const fs::path model = store.addModel("m", "latest", {digestOf('1'), digestOf('2')});
        c.plant(store);
        const OllamaStore loaded = store.load();
        EXPECT_TRUE(loaded.isUncertain()) << c.what;
        EXPECT_EQ(loaded.manifests().size(), 1u) << c.what;
        // Blob 1 is held back as well, although no planted manifest lists it: the store cannot
        // know what the unread one contains.
        EXPECT_TRUE(loaded.unsharedBlobs({model.string()}).empty()) << c.what;
        fs::remove(model);
        // With the model deleted, no readable manifest lists blob 1. It still counts as referenced
        // because the planted entry is there.
        EXPECT_TRUE(OllamaStore::blobIsReferenced((store.root / "blobs" / blobNameOf('1')).string(),
                                                  store.root.string()))
            << c.what;
    }
}

TEST(OllamaStoreTests, ToleratesOddManifestsAndBlobs) {
    FixtureStore store;
    // A blob that is a link to a big file outside the store counts as the
    // link itself, and a missing blob counts nothing.
    const fs::path outside = test::currentTestHome().scratch() / "big.bin";
    test::writeFile(outside, std::string(100'000, 'x'));
    fs::create_directories(store.root / "blobs");
    fs::create_symlink(outside, store.root / "blobs" / blobNameOf('3'));
    // Three digests that behave differently: the first is malformed and names no blob, the second
    // is the link shared with the other model, and the third has no file behind it.
    const fs::path odd = store.addModel("odd", "latest", {"sha256:not-hex", digestOf('3'), digestOf('9')});
    // These two bytes never occur in valid UTF-8. The folder name must come through byte for byte,
    // so that the manifest can still be found by its path.
    const std::string invalidUtf8 = "m\xff\xfe";
    const fs::path strange = store.addModel(invalidUtf8, "latest", {digestOf('3')});
    const OllamaStore loaded = store.load();
    EXPECT_FALSE(loaded.isUncertain());
    const std::vector<OllamaModel> models = loaded.models();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].manifest.name, invalidUtf8 + ":latest");
    // The second model is "odd", as "m" sorts before it. A total of 100,000 or more would mean
    // that the link had been followed to the big file.
    EXPECT_LT(models[1].totalSize, 100'000);
    EXPECT_EQ(models[1].sharesWith, 1);
    // The shared link stays while the other model lists it; the digest that
    // is not hex and the missing blob name no file.
    EXPECT_EQ(loaded.unsharedBlobs({odd.string()}),
              std::vector<std::string>{(store.root / "blobs" / blobNameOf('9')).string()});
}

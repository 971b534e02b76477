/*
 * Reads the manifests of a model store into a snapshot and answers from it which blobs are shared,
 * what each model takes up and which blob files go with a set of manifests. The load step walks
 * the folders, turns each file into a digest list and a display name, and hands them to the
 * constructor, which sorts them and indexes the blob file names. Entries it cannot read or follow
 * set one uncertain flag, after which no blob is offered for removal. Blobs are measured on disk
 * only when sizes are asked for.
 */
#include "devjunk/OllamaStore.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "sys/FileDescriptor.h"
#include "sys/FileStat.h"
#include "sys/TrashSystemCalls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unordered_map>
#include <unordered_set>

namespace dustmere {

namespace {

using nlohmann::json;

// The first part is recognised by its address, not by the text being empty, so "" and "a" joined
// with "/" give "/a".
std::string joinedParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty() || &part != &parts.front()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

bool isLowerAlphanumeric(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

bool isHex(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// A folder still to be listed, with its path components below "manifests"; the manifests folder
// itself has none.
struct PendingFolder {
    std::string path;
    std::vector<std::string> components;
};

} // namespace

OllamaManifest::OllamaManifest(std::string path, std::string name, std::vector<std::string> digests)
    : path(normalizePath(path)), name(std::move(name)), digests(std::move(digests)) {}

std::optional<std::vector<std::string>> OllamaManifest::parseDigests(std::string_view bytes) {
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // ends in nullopt below.
    const json top = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    // Either key is enough, so an object with an empty layers array is a manifest without digests,
    // not a failure.
    if (!top.is_object() || (!top.contains("config") && !top.contains("layers"))) {
        return std::nullopt;
    }
    std::vector<std::string> digests;
    auto add = [&](const json& holder) {
        if (!holder.is_object()) {
            return;
        }
        auto digest = holder.find("digest");
        if (digest != holder.end() && digest->is_string()) {
            std::string text = digest->get<std::string>();
            // A digest repeated within one manifest is kept once; otherwise referenceCounts would
            // give 2 for a blob that a single manifest lists.
            if (std::ranges::find(digests, text) == digests.end()) {
                digests.push_back(std::move(text));
            }
        }
    };
    if (auto config = top.find("config"); config != top.end()) {
        add(*config);
    }
    if (auto layers = top.find("layers"); layers != top.end() && layers->is_array()) {
        for (const json& layer : *layers) {
            add(layer);
        }
    }
    return digests;
}

// Four components are taken as host, space, model and tag. Under the default host, "library",
// "llama3", "8b" becomes "llama3:8b" and "me", "llama3", "8b" becomes "me/llama3:8b"; any other
// host stays in front. Paths of another depth are joined with slashes.
std::string OllamaManifest::displayName(const std::vector<std::string>& components) {
    if (components.size() == 4) {
        const std::string& host = components[0];
        const std::string& space = components[1];
        const std::string tail = components[2] + ":" + components[3];
        if (host != OllamaStore::defaultRegistryHost) {
            return host + "/" + space + "/" + tail;
        }
        return space == "library" ? tail : space + "/" + tail;
    }
    return joinedParts(components, "/");
}

OllamaStore::OllamaStore(std::string root, std::vector<OllamaManifest> manifests, bool uncertain)
    : root_(normalizePath(root)), manifests_(std::move(manifests)), uncertain_(uncertain) {
    // Sorting here gives models() its name order, whatever order the folders were listed in.
    std::ranges::stable_sort(manifests_, {}, &OllamaManifest::name);
    for (const OllamaManifest& manifest : manifests_) {
        for (const std::string& digest : manifest.digests) {
            // A malformed digest has no file name and is left out of the index, without making the
            // store uncertain.
            if (std::optional<std::string> name = blobFileName(digest)) {
                blobFileNames_.insert(std::move(*name));
            }
        }
    }
}

OllamaStore OllamaStore::load(std::string_view root) {
    const std::string rootPath = normalizePath(root);
    const FileSystemCalls& calls = FileSystemCalls::real();
    std::vector<OllamaManifest> manifests;
    bool uncertain = false;
    std::vector<PendingFolder> pending{{appendingPathComponent(rootPath, "manifests"), {}}};
    while (!pending.empty()) {
        PendingFolder folder = std::move(pending.back());
        pending.pop_back();
        // Folders with up to five components are listed, so a manifest file may have six. A folder
        // with six is not opened.
        if (folder.components.size() > maxFolderDepth) {
            uncertain = true; // something lies where no manifest is read
            continue;
        }
        // Opened without following links, so a link swapped in for a folder
        // after it was listed is not entered.
        const int fd = calls.openDirectory(AT_FDCWD, folder.path.c_str());
        if (fd < 0) {
            // A missing "manifests" folder just means an empty store. Any other failure, even a
            // deeper folder that vanished after it was listed, could hide a manifest.
            uncertain = uncertain || !(fd == -ENOENT && folder.components.empty());
            continue;
        }
        FileDescriptor open(fd);
        std::optional<std::vector<DirectoryEntry>> entries = readDirectoryEntries(calls, open.get());
        if (!entries) {
            uncertain = true;
            continue;
        }
        for (const DirectoryEntry& entry : *entries) {
            if (entry.name.starts_with('.')) {
                continue;
            }
            std::optional<FileStat> status = calls.statAt(open.get(), entry.name.c_str());
            std::string path = appendingPathComponent(folder.path, entry.name);
            std::vector<std::string> components = folder.components;
            components.push_back(entry.name);
            // A link is not followed, and what it leads to might list blobs, so it counts against
            // the store like a failed lookup.
            if (!status || status->isSymlink) {
                uncertain = true;
                continue;
            }
            if (status->isDirectory) {
                pending.push_back({std::move(path), std::move(components)});
                continue;
            }
            std::optional<std::string> bytes = readUserFileAtMost(path, manifestSizeLimit - 1);
            std::optional<std::vector<std::string>> digests =
                bytes ? OllamaManifest::parseDigests(*bytes) : std::nullopt;
            // An unreadable file and one that is no manifest end alike: either might stand for a
            // model whose blobs are still needed.
            if (!digests) {
                uncertain = true;
                continue;
            }
            std::string name = OllamaManifest::displayName(components);
            manifests.emplace_back(std::move(path), std::move(name), std::move(*digests));
        }
    }
    return OllamaStore(rootPath, std::move(manifests), uncertain);
}

// The algorithm must be lower-case letters and digits, and the rest at least 32 hex digits, so the
// result is a single path component without slashes or dots. "sha256:" with 64 hex digits passes;
// an empty algorithm, or another colon after the first hex digit, gives nullopt. The case of the
// hex digits is kept.
std::optional<std::string> OllamaStore::blobFileName(std::string_view digest) {
    const size_t colon = digest.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view algorithm = digest.substr(0, colon);
    std::string_view hex = digest.substr(colon + 1);
    // Splitting drops empty pieces, so a doubled colon still leaves two.
    while (hex.starts_with(':')) {
        hex.remove_prefix(1);
    }
    if (hex.find(':') != std::string_view::npos || !isLowerAlphanumeric(algorithm) || hex.size() < 32 ||
        !isHex(hex)) {
        return std::nullopt;
    }
    return std::string(algorithm) + "-" + std::string(hex);
}

std::optional<std::string> OllamaStore::blobPath(std::string_view digest) const {
    std::optional<std::string> name = blobFileName(digest);
    if (!name) {
        return std::nullopt;
    }
    return appendingPathComponent(appendingPathComponent(root_, "blobs"), *name);
}

// Counts manifests per digest text, which relies on each manifest listing a digest only once.
std::map<std::string, int> OllamaStore::referenceCounts() const {
    std::map<std::string, int> counts;
    for (const OllamaManifest& manifest : manifests_) {
        for (const std::string& digest : manifest.digests) {
            ++counts[digest];
        }
    }
    return counts;
}

// Measures each listed digest once, then builds every model from those results. If A lists x (100
// bytes) and y (10), and B lists y and z (5), A gets total 110, exclusive 100, shared 10 and
// sharesWith 1.
std::vector<OllamaModel> OllamaStore::models(const SizeOf& sizeOf, const LastUsedOf& lastUsedOf) const {
    struct Blob {
        int64_t size = 0;
        std::optional<TimePoint> lastUsed;
    };
    const std::map<std::string, int> counts = referenceCounts();
    std::unordered_map<std::string, Blob> blobs;
    std::unordered_map<std::string, std::vector<const OllamaManifest*>> listers;
    for (const auto& [digest, count] : counts) {
        Blob blob;
        if (std::optional<std::string> path = blobPath(digest)) {
            // A blob that cannot be sized counts as 0 bytes, so a missing file lowers the totals
            // instead of failing the call.
            blob.size = sizeOf(*path).value_or(0);
            blob.lastUsed = lastUsedOf(*path);
        }
        // Malformed digests get an empty entry too, since the at() lookup below throws for a
        // missing key.
        blobs.emplace(digest, blob);
    }
    for (const OllamaManifest& manifest : manifests_) {
        for (const std::string& digest : manifest.digests) {
            listers[digest].push_back(&manifest);
        }
    }
    std::vector<OllamaModel> models;
    models.reserve(manifests_.size());
    for (const OllamaManifest& manifest : manifests_) {
        OllamaModel model{manifest};
        std::unordered_set<std::string> sharers;
        for (const std::string& digest : manifest.digests) {
            const Blob& blob = blobs.at(digest);
            model.totalSize += blob.size;
            if (counts.at(digest) == 1) {
                model.exclusiveSize += blob.size;
            }
            // The latest access to any of its blobs dates the model; blobs without a date are
            // ignored.
            if (blob.lastUsed && (!model.lastUsed || *blob.lastUsed > *model.lastUsed)) {
                model.lastUsed = blob.lastUsed;
            }
            // Sharers are gathered by path in a set, so a manifest that shares three blobs counts
            // once.
            for (const OllamaManifest* other : listers.at(digest)) {
                if (other->path != manifest.path) {
                    sharers.insert(other->path);
                }
            }
        }
        model.sharedSize = model.totalSize - model.exclusiveSize;
        model.sharesWith = static_cast<int>(sharers.size());
        models.push_back(std::move(model));
    }
    return models;
}

std::vector<OllamaModel> OllamaStore::models() const { return models(standardSize, standardLastUsed); }

int64_t OllamaStore::sharedBytes(const SizeOf& sizeOf) const {
    int64_t bytes = 0;
    for (const auto& [digest, count] : referenceCounts()) {
        if (count < 2) {
            continue;
        }
        if (std::optional<std::string> path = blobPath(digest)) {
            bytes += sizeOf(*path).value_or(0);
        }
    }
    return bytes;
}

int64_t OllamaStore::sharedBytes() const { return sharedBytes(standardSize); }

// A blob is returned when a given manifest lists it and no remaining one does. If A and B share y,
// removing A leaves y out, while removing both returns y once. Paths that match no manifest have
// no effect, and the blob files are not checked for existence.
std::vector<std::string> OllamaStore::unsharedBlobs(const std::set<std::string>& manifestPaths) const {
    if (uncertain_) {
        return {};
    }
    std::set<std::string> removed;
    for (const std::string& path : manifestPaths) {
        // Stored manifest paths are normalised, so the given ones need the same form to match.
        removed.insert(normalizePath(path));
    }
    std::vector<std::string> candidates;
    std::unordered_set<std::string> kept;
    for (const OllamaManifest& manifest : manifests_) {
        if (removed.contains(manifest.path)) {
            candidates.insert(candidates.end(), manifest.digests.begin(), manifest.digests.end());
        } else {
            kept.insert(manifest.digests.begin(), manifest.digests.end());
        }
    }
    std::vector<std::string> blobs;
    std::unordered_set<std::string> seen;
    for (const std::string& digest : candidates) {
        if (kept.contains(digest) || !seen.insert(digest).second) {
            continue;
        }
        if (std::optional<std::string> path = blobPath(digest)) {
            blobs.push_back(std::move(*path));
        }
    }
    return blobs;
}

// Only the last path component is compared, so the folder the blob lies in plays no part.
bool OllamaStore::references(std::string_view blobPath) const {
    if (uncertain_) {
        return true;
    }
    return blobFileNames_.contains(std::string(lastPathComponent(blobPath)));
}

bool OllamaStore::blobIsReferenced(std::string_view blobPath, std::string_view root) {
    return load(root).references(blobPath);
}

std::optional<int64_t> OllamaStore::standardSize(const std::string& path) {
    std::optional<FileStat> status = FileStat::lstat(path);
    return status ? std::optional<int64_t>(status->allocated) : std::nullopt;
}

std::optional<TimePoint> OllamaStore::standardLastUsed(const std::string& path) {
    std::optional<FileStat> status = FileStat::lstat(path);
    if (!status || !status->hasAccessed) {
        return std::nullopt;
    }
    return status->accessed;
}

} // namespace dustmere

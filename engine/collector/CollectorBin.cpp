/*
 * Holds the collected items in three structures kept in step: the entries, their canonical keys at
 * the same positions, and an ordered index from key to position. Additions go through insert,
 * which refuses covered items and takes entries inside the new one out of the index, only marking
 * their slots. The caller must then compact, or those slots stay behind in the entries. Removals
 * by item or origin go straight to retain, which closes the gaps and renumbers the index.
 */
#include "collector/CollectorBin.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <numeric>

namespace dustmere {
namespace {

// The whole-component key of a normalised path: each name in canonical
// composition, so that canonically equivalent spellings meet.
std::string canonicalKey(std::string_view normalPath) {
    std::string key;
    for (std::string_view component : pathComponents(normalPath)) {
        key += '/';
        key += nfc(component);
    }
    // The root has no components, so its empty key becomes "/", the one key that ends in a slash.
    return key.empty() ? std::string("/") : key;
}

} // namespace

CollectorBin::AddResult CollectorBin::add(std::string_view url, int64_t size, std::optional<std::string> origin) {
    std::vector<bool> removed(entries_.size(), false);
    AddResult result = insert(normalizePath(url), size, std::move(origin), removed);
    if (result.kind == AddResult::Kind::replacedDescendants) {
        compact(removed);
    }
    return result;
}

std::vector<std::string> CollectorBin::addAll(std::span<const std::pair<std::string, int64_t>> items,
                                              const std::optional<std::string>& origin) {
    // Replaced entries are only marked while the batch runs and are dropped
    // in one pass at the end.
    std::vector<bool> removed(entries_.size(), false);
    std::vector<std::string> added;
    bool anyReplaced = false;
    for (const auto& [url, size] : items) {
        std::string path = normalizePath(url);
        AddResult result = insert(path, size, origin, removed);
        if (result.kind != AddResult::Kind::alreadyCovered) {
            // Insert received a copy of the path, so it is still whole here and can be moved.
            added.push_back(std::move(path));
        }
        anyReplaced = anyReplaced || result.kind == AddResult::Kind::replacedDescendants;
    }
    if (anyReplaced) {
        compact(removed);
    }
    return added;
}

CollectorBin::AddResult CollectorBin::insert(std::string path, int64_t size, std::optional<std::string> origin,
                                             std::vector<bool>& removed) {
    std::string key = canonicalKey(path);

    // Covered when the item itself or any of its ancestors is an entry.
    if (index_.contains(std::string_view("/"))) {
        return AddResult::alreadyCovered();
    }
    // Looks up each ancestor from the top down, then the item: for "/a/b/c" that is "/a", "/a/b"
    // and, once no slash is left, the full key.
    for (size_t slash = key.find('/', 1);; slash = key.find('/', slash + 1)) {
        std::string_view prefix = std::string_view(key).substr(0, slash);
        if (prefix != "/" && index_.contains(prefix)) {
            return AddResult::alreadyCovered();
        }
        if (slash == std::string::npos) {
            break;
        }
    }

    // Entries inside the item sort together right after key + "/".
    const std::string below = key == "/" ? key : key + "/";
    size_t replaced = 0;
    // The slash at the end of the prefix matters: with "/a/b/" the scan takes "/a/b/c" but leaves
    // the sibling "/a/bc" alone.
    for (auto it = index_.lower_bound(below); it != index_.end() && it->first.starts_with(below);) {
        // The slot itself stays for now, so the positions held by the rest of the index remain
        // valid until the batch is compacted.
        removed[it->second] = true;
        ++replaced;
        it = index_.erase(it);
    }

    index_.emplace(key, entries_.size());
    keys_.push_back(std::move(key));
    entries_.push_back({std::move(path), size, std::move(origin)});
    // The marks must grow with the entries, since a later item of the same batch may replace this
    // one.
    removed.push_back(false);
    return replaced > 0 ? AddResult::replacedDescendants(replaced) : AddResult::added();
}

void CollectorBin::compact(const std::vector<bool>& removed) {
    std::vector<bool> keep(removed.size());
    for (size_t i = 0; i < removed.size(); ++i) {
        keep[i] = !removed[i];
    }
    retain(keep);
}

void CollectorBin::retain(const std::vector<bool>& keep) {
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!keep[i]) {
            // For a replaced entry the key is already gone and this does nothing. It cannot hit a
            // newer entry either, because the ancestor that replaced it covers any attempt to add
            // the same key again.
            index_.erase(keys_[i]);
            continue;
        }
        // Skips moving an entry onto itself, which could leave its strings empty.
        if (out != i) {
            entries_[out] = std::move(entries_[i]);
            keys_[out] = std::move(keys_[i]);
        }
        index_.find(keys_[out])->second = out;
        ++out;
    }
    entries_.resize(out);
    keys_.resize(out);
}

void CollectorBin::remove(std::string_view url) {
    auto it = index_.find(canonicalKey(normalizePath(url)));
    if (it == index_.end()) {
        return;
    }
    std::vector<bool> keep(entries_.size(), true);
    keep[it->second] = false;
    retain(keep);
}

void CollectorBin::removeOrigin(std::string_view origin) {
    std::vector<bool> keep(entries_.size(), true);
    for (size_t i = 0; i < entries_.size(); ++i) {
        // An absent origin differs from any given text, which is what keeps entries added by hand.
        keep[i] = entries_[i].origin != origin;
    }
    retain(keep);
}

void CollectorBin::removeAll() {
    entries_.clear();
    keys_.clear();
    index_.clear();
}

bool CollectorBin::contains(std::string_view url) const {
    return index_.contains(canonicalKey(normalizePath(url)));
}

std::optional<CollectorBin::Entry> CollectorBin::entry(std::string_view url) const {
    auto it = index_.find(canonicalKey(normalizePath(url)));
    if (it == index_.end()) {
        return std::nullopt;
    }
    return entries_[it->second];
}

int64_t CollectorBin::totalSize() const {
    return std::accumulate(entries_.begin(), entries_.end(), int64_t{0},
                           [](int64_t sum, const Entry& e) { return sum + e.size; });
}

} // namespace dustmere

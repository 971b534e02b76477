#include "trash/BatchTrasher.h"

#include "base/Paths.h"
#include "trash/FreedesktopTrash.h"

#include <algorithm>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace dustmere {

BatchTrasher::BatchTrasher(TrashFunction trash, Precondition precondition)
    : trash_(std::move(trash)), precondition_(std::move(precondition)) {}

TrashMoveResult BatchTrasher::defaultTrash(const TrashItem& item) {
    // Made for each move, so that it follows the user's data folder as it is now.
    return FreedesktopTrash().moveToTrash(item.url, item.identity);
}

std::vector<TrashItem> BatchTrasher::prepare(std::span<const TrashItem> items) {
    // Each path once; the first occurrence wins and keeps its position.
    std::vector<const TrashItem*> unique;
    std::unordered_set<std::string_view> seen;
    for (const TrashItem& item : items) {
        if (seen.insert(item.id()).second) {
            unique.push_back(&item);
        }
    }
    // Outermost wins: taken shallowest first, an item is dropped when one of
    // its ancestors was kept. Walking the ancestors against a set of kept
    // paths keeps this linear in the number of items.
    std::vector<size_t> byDepth(unique.size());
    std::vector<size_t> depth(unique.size());
    for (size_t i = 0; i < unique.size(); ++i) {
        byDepth[i] = i;
        depth[i] = pathComponents(unique[i]->url).size();
    }
    std::stable_sort(byDepth.begin(), byDepth.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });

    std::unordered_set<std::string_view> kept;
    std::vector<bool> keep(unique.size(), false);
    for (size_t index : byDepth) {
        std::string_view path = unique[index]->url;
        bool covered = path != "/" && kept.contains("/");
        for (size_t slash = path.find('/', 1); !covered && slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            covered = kept.contains(path.substr(0, slash));
        }
        if (!covered) {
            kept.insert(path);
            keep[index] = true;
        }
    }
    std::vector<TrashItem> prepared;
    for (size_t i = 0; i < unique.size(); ++i) {
        if (keep[i]) {
            prepared.push_back(*unique[i]);
        }
    }
    return prepared;
}

void BatchTrasher::process(const TrashItem& item, TrashReport& report) const {
    std::optional<std::string> refusal;
    TrashMoveResult result;
    // A check or a move that throws fails this item only: thrown on a worker
    // thread it would end the program, and with it every other item.
    try {
        refusal = precondition_ ? precondition_(item) : std::nullopt;
        if (!refusal) {
            result = trash_(item);
        }
    } catch (...) {
        report.failures.push_back({item.url, std::string(unexpectedErrorMessage)});
        return;
    }
    if (!refusal && result.refused) {
        refusal = std::move(result.error);
    }
    if (refusal) {
        report.failures.push_back({item.url, std::move(*refusal)});
        report.vetoedIDs.insert(item.id());
        return;
    }
    if (!result.moved) {
        report.failures.push_back({item.url, std::move(result.error)});
        return;
    }
    report.moved.push_back(item);
    if (result.folder) {
        report.originalFolders.emplace(item.id(), *result.folder);
    }
    if (result.location) {
        std::string location = normalizePath(*result.location);
        // The identity is read where the item went, never where it stood.
        if (std::optional<TrashIdentity> identity = TrashIdentity::read(location)) {
            report.trashedIdentities.emplace(item.id(), *identity);
        }
        report.trashedLocations.emplace(item.id(), std::move(location));
    }
}

TrashReport BatchTrasher::run(std::span<const TrashItem> items, TrashProgress& progress, std::stop_token stop) const {
    TrashReport report;
    const std::vector<TrashItem> prepared = prepare(items);
    const int total = static_cast<int>(prepared.size());
    progress.start(total);

    for (int i = 0; i < total; ++i) {
        const TrashItem& item = prepared[static_cast<size_t>(i)];
        if (stop.stop_requested()) {
            report.skipped = total - i;
            report.notAttempted.assign(prepared.begin() + i, prepared.end());
            break;
        }
        progress.setCurrentName(std::string(lastPathComponent(item.url)));
        process(item, report);
        progress.setDone(i + 1);
        if ((i + 1) % 16 == 0) {
            std::this_thread::yield();
        }
    }
    return report;
}

} // namespace dustmere

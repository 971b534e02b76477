/*
 * Answers what the tray and the review panel ask about the Collector and carries out their
 * actions. Nothing about the entries is cached: getters read the application model each time, and
 * its signals are passed on so that views read again. Actions on entries take ids, which
 * collectedPaths turns into the paths the Collector holds now.
 */
#include "collector/CollectorViewModel.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CollectorReview.h"
#include "collector/ItemReveal.h"
#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/PathUrl.h"

#include "base/Paths.h"

#include <set>

namespace dustmere::app {

void CollectorViewModel::watch(AppModel& app) {
    connect(&app, &AppModel::collectorChanged, this, &CollectorViewModel::collectorChanged);
    connect(&app, &AppModel::collectorChanged, this, &CollectorViewModel::canSweepChanged);
    // canSweep also depends on whether a Trash run is under way, so it has a second source besides
    // the entries.
    connect(&app, &AppModel::trashProgressChanged, this, &CollectorViewModel::canSweepChanged);
}

void CollectorViewModel::appDidChange() {
    emit collectorChanged();
    emit canSweepChanged();
}

void CollectorViewModel::setSmart(SmartScanModel* smart) {
    if (smart != smart_) {
        smart_ = smart;
        emit smartChanged();
    }
}

bool CollectorViewModel::isEmpty() const { return !app() || app()->collector().isEmpty(); }

int CollectorViewModel::count() const { return app() ? app()->collectorCount() : 0; }

qint64 CollectorViewModel::totalSize() const { return app() ? app()->collectorSize() : 0; }

QString CollectorViewModel::totalText() const { return byteSizeText(totalSize()); }

bool CollectorViewModel::canSweep() const { return app() && !app()->collector().isEmpty() && !app()->isTrashRunning(); }

// Ids and entries are compared as normalized paths, but the entry's own spelling is returned.
// Walking the entries gives the Collector's order, whatever order the ids came in, and an id given
// twice adds nothing. Ids without a local path or no longer collected drop out.
std::vector<std::string> CollectorViewModel::collectedPaths(const QStringList& ids) const {
    std::vector<std::string> paths;
    if (!app()) {
        return paths;
    }
    std::set<std::string> wanted;
    for (const QString& id : ids) {
        if (std::optional<std::string> path = localPath(QUrl(id))) {
            wanted.insert(normalizePath(*path));
        }
    }
    for (const CollectorBin::Entry& entry : app()->collector().entries()) {
        if (wanted.contains(normalizePath(entry.url))) {
            paths.push_back(entry.url);
        }
    }
    return paths;
}

void CollectorViewModel::remove(const QStringList& ids) {
    // The paths are copied out before the first removal, so the loop does not walk the list it
    // changes. Without a model the list is empty and app() is not used.
    for (const std::string& path : collectedPaths(ids)) {
        app()->removeFromCollector(fileUrl(path));
    }
}

void CollectorViewModel::reveal(const QStringList& ids) {
    if (app()) {
        revealItems(collectedPaths(ids), this, app()->openUrl());
    }
}

void CollectorViewModel::quickLook(const QStringList& ids) {
    const std::vector<std::string> paths = collectedPaths(ids);
    if (!paths.empty()) {
        app()->setQuickLookURL(paths.front());
    }
}

void CollectorViewModel::sweep() {
    if (!app()) {
        return;
    }
    // Here only the confirmation is opened; sweepCollector is not called on this path.
    if (sweepGoesToSmartScan(app()->collector(), app()->smartScanBytes())) {
        if (smart_) {
            smart_->setShowsConfirm(true);
        }
        return;
    }
    app()->sweepCollector();
}

} // namespace dustmere::app

#include "collector/CollectorViewModel.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CollectorReview.h"
#include "collector/ItemReveal.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"

#include "base/ByteSize.h"
#include "base/Paths.h"

#include <set>

namespace dustmere::app {

void CollectorViewModel::setApp(AppModel* app) {
    if (app == app_) {
        return;
    }
    if (app_) {
        disconnect(app_, nullptr, this, nullptr);
    }
    app_ = app;
    if (app) {
        connect(app, &AppModel::collectorChanged, this, &CollectorViewModel::collectorChanged);
        connect(app, &AppModel::collectorChanged, this, &CollectorViewModel::canSweepChanged);
        connect(app, &AppModel::trashProgressChanged, this, &CollectorViewModel::canSweepChanged);
    }
    emit appChanged();
    emit collectorChanged();
    emit canSweepChanged();
}

void CollectorViewModel::setSmart(SmartScanModel* smart) {
    if (smart != smart_) {
        smart_ = smart;
        emit smartChanged();
    }
}

bool CollectorViewModel::isEmpty() const { return !app_ || app_->collector().isEmpty(); }

int CollectorViewModel::count() const { return app_ ? app_->collectorCount() : 0; }

qint64 CollectorViewModel::totalSize() const { return app_ ? app_->collectorSize() : 0; }

QString CollectorViewModel::totalText() const { return QString::fromStdString(ByteSize::string(totalSize())); }

bool CollectorViewModel::canSweep() const { return app_ && !app_->collector().isEmpty() && !app_->isTrashRunning(); }

std::vector<std::string> CollectorViewModel::collectedPaths(const QStringList& ids) const {
    std::vector<std::string> paths;
    if (!app_) {
        return paths;
    }
    std::set<std::string> wanted;
    for (const QString& id : ids) {
        if (std::optional<std::string> path = localPath(QUrl(id))) {
            wanted.insert(normalizePath(*path));
        }
    }
    for (const CollectorBin::Entry& entry : app_->collector().entries()) {
        if (wanted.contains(normalizePath(entry.url))) {
            paths.push_back(entry.url);
        }
    }
    return paths;
}

void CollectorViewModel::remove(const QStringList& ids) {
    for (const std::string& path : collectedPaths(ids)) {
        app_->removeFromCollector(fileUrl(path));
    }
}

void CollectorViewModel::reveal(const QStringList& ids) {
    if (app_) {
        revealItems(collectedPaths(ids), this, app_->openUrl());
    }
}

void CollectorViewModel::quickLook(const QStringList& ids) {
    const std::vector<std::string> paths = collectedPaths(ids);
    if (!paths.empty()) {
        app_->setQuickLookURL(paths.front());
    }
}

void CollectorViewModel::sweep() {
    if (!app_) {
        return;
    }
    if (sweepGoesToSmartScan(app_->collector(), app_->smartScanBytes())) {
        if (smart_) {
            smart_->setShowsConfirm(true);
        }
        return;
    }
    app_->sweepCollector();
}

} // namespace dustmere::app

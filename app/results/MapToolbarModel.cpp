/*
 * Works out what a toolbar may offer and carries out its commands. Each answer is computed on
 * demand from the model, the navigator, the starred folders and a weakly held folder; none is
 * cached. The setters route their source's signals into the single `changed` signal, so bindings
 * read everything again after one of them fires. `goHome()`, `goUp()` and `toggleStar()` test the
 * same predicates the properties expose, so calling them while the item is unavailable does
 * nothing.
 */
#include "results/MapToolbarModel.h"

#include "core/AppModel.h"
#include "core/Follow.h"
#include "map/MapNavigator.h"
#include "map/ScanTargetsModel.h"

namespace dustmere::app {

MapToolbarModel::MapToolbarModel(QObject* parent) : QObject(parent) {}

void MapToolbarModel::setAppModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    // The history is a sender of its own, so its connection has to be cut separately, and while
    // `model_` still points at the old model.
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
        disconnect(model_->history(), nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &AppModel::trashProgressChanged, this, &MapToolbarModel::changed);
        connect(model_, &AppModel::scanRootChanged, this, &MapToolbarModel::changed);
        connect(model_, &AppModel::scanRootNameChanged, this, &MapToolbarModel::changed);
        connect(model_, &AppModel::currentChanged, this, &MapToolbarModel::changed);
        connect(model_->history(), &ScanHistory::comparisonChanged, this, &MapToolbarModel::changed);
    }
    emit changed();
}

void MapToolbarModel::setNavigator(MapNavigator* navigator) {
    if (!follow(navigator_, navigator, this, [this] {
            connect(navigator_, &MapNavigator::smallerChanged, this, &MapToolbarModel::changed);
        })) {
        return;
    }
    emit changed();
}

void MapToolbarModel::setTargets(ScanTargetsModel* targets) {
    if (!follow(targets_, targets, this, [this] {
            connect(targets_, &ScanTargetsModel::starredChanged, this, &MapToolbarModel::changed);
        })) {
        return;
    }
    emit changed();
}

void MapToolbarModel::setFolder(const NodeRef& folder) {
    if (folder_.lock() != folder.node()) {
        folder_ = folder.weak();
        emit changed();
    }
}

bool MapToolbarModel::homeEnabled() const { return model_ && !model_->isTrashRunning(); }

bool MapToolbarModel::smallerItemsOpen() const {
    const FileNode::Ptr folder = folder_.lock();
    // Smaller items that are open for another folder don't count: the navigator's folder must be
    // the very node shown here.
    return navigator_ && folder && navigator_->smallerCount() && navigator_->smallerFolder() == folder;
}

bool MapToolbarModel::canGoUp() const {
    const FileNode::Ptr folder = folder_.lock();
    return folder && (folder->parent() || smallerItemsOpen());
}

bool MapToolbarModel::hasStarItem() const { return model_ && model_->scanRoot() && targets_; }

// Testing `hasStarItem()` first is what makes both dereferences valid.
bool MapToolbarModel::isStarred() const { return hasStarItem() && targets_->isStarred(*model_->scanRoot()); }

QString MapToolbarModel::starTitle() const {
    if (!hasStarItem()) {
        return {};
    }
    return isStarred() ? tr("Unstar \u201C%1\u201D").arg(model_->scanRootName())
                       : tr("Star \u201C%1\u201D").arg(model_->scanRootName());
}

QString MapToolbarModel::heatHelp() const {
    return model_ && model_->history()->hasComparison() ? tr("Show what grew since the earlier scan")
                                                        : tr("What Grew heat: needs an earlier scan of this folder");
}

void MapToolbarModel::goHome() {
    if (homeEnabled()) {
        model_->newScan();
    }
}

void MapToolbarModel::goUp() {
    if (!model_ || !canGoUp()) {
        return;
    }
    // The open smaller items take one step of their own: the first call closes them, and the next
    // goes to the parent. At a folder without a parent, closing them is all that is left to do.
    if (smallerItemsOpen()) {
        navigator_->closeSmallerItems(model_);
    } else if (const FileNode::Ptr folder = folder_.lock(); folder && folder->parent()) {
        model_->setCurrent(folder->parent());
    }
}

void MapToolbarModel::toggleStar() {
    if (!hasStarItem()) {
        return;
    }
    const std::string root = *model_->scanRoot();
    if (isStarred()) {
        targets_->unstar(root);
    } else {
        targets_->star(root);
    }
}

void MapToolbarModel::rescan() {
    if (model_) {
        model_->rescan();
    }
}

void MapToolbarModel::setMapMode(int mode) {
    // The mode comes in as a plain int, so it is matched against the two known values before the
    // cast; other numbers are ignored.
    if (model_ && (mode == int(MapMode::sunburst) || mode == int(MapMode::treemap))) {
        model_->setMapMode(MapMode(mode));
    }
}

} // namespace dustmere::app

/*
 * Turns the folder on screen into the rows of a path bar, and a click on a row back into
 * navigation. A changed input, or a signal from the connected app model or navigator, leads to
 * rebuild, which works out the whole set of crumbs afresh and hands it to show. That either resets
 * the model or updates rows in place. A click only tells the app model or navigator what to do; a
 * new folder reaches this model through setFolder.
 */
#include "results/BreadcrumbModel.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/TextTables.h"
#include "map/MapNavigator.h"

#include "base/Saturating.h"
#include "map/MapContent.h"

namespace dustmere::app {

BreadcrumbModel::BreadcrumbModel(QObject* parent) : QAbstractListModel(parent) {}

void BreadcrumbModel::setAppModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            // Names and sizes: the scan's name, and sizes after a sweep.
            connect(model_, &AppModel::scanRootNameChanged, this, &BreadcrumbModel::rebuild);
            connect(model_, &AppModel::treeVersionChanged, this, &BreadcrumbModel::rebuild);
            connect(model_, &AppModel::resultChanged, this, &BreadcrumbModel::rebuild);
            connect(model_, &AppModel::phaseChanged, this, &BreadcrumbModel::rebuild);
        })) {
        return;
    }
    emit appModelChanged();
    rebuild();
}

void BreadcrumbModel::setNavigator(MapNavigator* navigator) {
    if (!follow(navigator_, navigator, this, [this] {
            connect(navigator_, &MapNavigator::smallerChanged, this, &BreadcrumbModel::rebuild);
        })) {
        return;
    }
    emit navigatorChanged();
    rebuild();
}

// The folder is kept weakly, but the crumbs made from it hold their nodes strongly until they are
// replaced. The signal goes out before rebuild, so a handler that reads the crumbs directly still
// finds the old path.
void BreadcrumbModel::setFolder(const NodeRef& folder) {
    if (folder_.lock() == folder.node()) {
        return;
    }
    folder_ = folder.weak();
    emit folderChanged();
    rebuild();
}

void BreadcrumbModel::setHiddenSpaceNode(const NodeRef& node) {
    if (!(hiddenNode_ == node)) {
        hiddenNode_ = node;
        emit hiddenSpaceChanged();
        rebuild();
    }
}

void BreadcrumbModel::setHiddenSpaceRoot(const NodeRef& node) {
    if (!(hiddenRoot_ == node)) {
        hiddenRoot_ = node;
        emit hiddenSpaceChanged();
        rebuild();
    }
}

bool BreadcrumbModel::smallerItemsOpen(const FileNode::Ptr& folder) const {
    return navigator_ && navigator_->smallerCount() && navigator_->smallerFolder() == folder;
}

// A path of three folders with smaller items closed gives three crumbs, the last one active and
// sized. With 12 smaller items open it gives four: the third folder's crumb is no longer active
// and has no size, and the added one carries the count 12 and the total.
void BreadcrumbModel::rebuild() {
    std::vector<Crumb> crumbs;
    const FileNode::Ptr folder = folder_.lock();
    if (folder) {
        const bool smallerOpen = smallerItemsOpen(folder);
        const FileNode::Ptr hidden = hiddenNode_.node();
        const FileNode::Ptr hiddenRoot = hiddenRoot_.node();
        for (const FileNode::Ptr& node : folder->pathFromRoot()) {
            Crumb crumb{node, model_ ? model_->displayName(node) : QString(), {}, node == folder && !smallerOpen};
            if (crumb.isActive) {
                // The hidden-space node counts only at the folder named as its root: sizes 100 and
                // 30 show as 130 there. Node and root are set one after the other, and nothing is
                // added until both are present.
                const int64_t size = hidden && hiddenRoot == node ? saturatingAdd(node->size(), hidden->size())
                                                                   : node->size();
                crumb.sizeText = byteSizeText(size);
            }
            crumbs.push_back(std::move(crumb));
        }
        if (smallerOpen) {
            const int count = *navigator_->smallerCount();
            std::vector<FileNode::Ptr> extras;
            if (hidden && hiddenRoot == folder) {
                extras.push_back(hidden);
            }
            int64_t total = 0;
            for (const FileNode::Ptr& item : MapAggregate::members(MapContent(*folder, extras).children, count)) {
                total = saturatingAdd(total, item->size());
            }
            crumbs.push_back({nullptr, localizedText("%lld smaller items", {int64_t{count}}),
                              byteSizeText(total), false, true});
        }
    } else if (model_ && model_->phase() == AppModel::Phase::scanning && !model_->scanRootName().isEmpty()) {
        // The results screen waits hidden while a scan runs: its bar holds the
        // crumb of the scan's top already, which the scan's end, showing that
        // folder, only gives its size rather than making it then.
        crumbs.push_back({nullptr, model_->scanRootName(), {}, true, false});
    }
    show(std::move(crumbs));
}

void BreadcrumbModel::show(std::vector<Crumb> crumbs) {
    if (crumbs.size() != crumbs_.size()) {
        beginResetModel();
        crumbs_ = std::move(crumbs);
        endResetModel();
        return;
    }
    // When the scan's crumb gives way to that of a top folder with the same name, only sizeText
    // differs, so row 0 reports just that role.
    for (size_t i = 0; i < crumbs.size(); ++i) {
        Crumb& shown = crumbs_[i];
        Crumb& next = crumbs[i];
        QList<int> changed;
        if (next.text != shown.text) {
            changed << int(Role::text);
        }
        if (next.sizeText != shown.sizeText) {
            changed << int(Role::sizeText);
        }
        if (next.isActive != shown.isActive) {
            changed << int(Role::isActive);
        }
        if (next.isSmallerItems != shown.isSmallerItems) {
            changed << int(Role::isSmallerItems);
        }
        // Must follow the comparisons, since the move may empty `next`, and precede the signal,
        // since views answer dataChanged by calling data(), which reads crumbs_.
        shown = std::move(next); // the node too, which no role shows
        if (!changed.isEmpty()) {
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at, changed);
        }
    }
}

int BreadcrumbModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(crumbs_.size());
}

QHash<int, QByteArray> BreadcrumbModel::roleNames() const {
    return {{int(Role::text), "text"},
            {int(Role::sizeText), "sizeText"},
            {int(Role::isActive), "isActive"},
            {int(Role::isSmallerItems), "isSmallerItems"}};
}

QVariant BreadcrumbModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Crumb& crumb = crumbs_[static_cast<size_t>(index.row())];
    switch (Role(role)) {
    case Role::text: return crumb.text;
    case Role::sizeText: return crumb.sizeText;
    case Role::isActive: return crumb.isActive;
    case Role::isSmallerItems: return crumb.isSmallerItems;
    }
    // Roles outside the enum, such as Qt::DisplayRole, end here with an empty value.
    return {};
}

void BreadcrumbModel::click(int index) {
    if (index < 0 || index >= rowCount() || !model_) {
        return;
    }
    // An owning copy, so the node outlives any rebuild that setCurrent sets off. Crumbs without a
    // node, for smaller items or a running scan, do nothing when clicked.
    const FileNode::Ptr node = crumbs_[static_cast<size_t>(index)].node;
    const FileNode::Ptr folder = folder_.lock();
    if (!node) {
        return;
    }
    if (node == folder && smallerItemsOpen(folder)) {
        navigator_->closeSmallerItems(model_);
    } else if (node->isDirectory() && node != model_->current()) {
        model_->setCurrent(node);
    }
}

} // namespace dustmere::app

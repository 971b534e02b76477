/*
 * Lists the contents of the folder on screen, or a narrowed selection of them, and carries out
 * what the user does with a row. Changed inputs and the connected signals all lead to rebuild,
 * which fills the rows in one reset; data then formats a single row when a view asks for it. The
 * rows do not own their nodes: shown_ and held_ keep them alive, so these members must change
 * together. Opening, previewing and dragging first look the node up among the current rows, so a
 * selection left over from an earlier list has no effect.
 */
#include "results/ItemListModel.h"

#include "core/AppColors.h"
#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/FileKindSymbol.h"
#include "core/Follow.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "map/MapDragPreview.h"
#include "map/MapNavigator.h"

#include "base/ByteSize.h"
#include "map/MapContent.h"
#include "safety/SpaceCategory.h"

#include <QQuickWindow>

#include <algorithm>

namespace dustmere::app {

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent), drag(MapDragOut::exec) {}

void ItemListModel::setAppModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            // A sweep prunes the tree and bumps its version; a list that is not
            // given the version still follows it.
            connect(model_, &AppModel::treeVersionChanged, this, &ItemListModel::rebuild);
        })) {
        return;
    }
    emit appModelChanged();
    rebuild();
}

void ItemListModel::setNavigator(MapNavigator* navigator) {
    if (!follow(navigator_, navigator, this, [this] {
            connect(navigator_, &MapNavigator::listFilterChanged, this, &ItemListModel::rebuild);
            connect(navigator_, &MapNavigator::smallerChanged, this, &ItemListModel::rebuild);
        })) {
        return;
    }
    emit navigatorChanged();
    rebuild();
}

void ItemListModel::setFolder(const NodeRef& folder) {
    if (folder_.lock() == folder.node()) {
        return;
    }
    folder_ = folder.weak();
    emit folderChanged();
    rebuild();
}

// The number itself is not used in working out the rows; a different value only serves as the
// signal to read the tree again.
void ItemListModel::setVersion(int version) {
    if (version_ != version) {
        version_ = version;
        emit versionChanged();
        rebuild();
    }
}

void ItemListModel::setHiddenSpaceNode(const NodeRef& node) {
    if (!(hiddenNode_ == node)) {
        hiddenNode_ = node;
        emit hiddenSpaceChanged();
        rebuild();
    }
}

void ItemListModel::setHiddenSpaceRoot(const NodeRef& node) {
    if (!(hiddenRoot_ == node)) {
        hiddenRoot_ = node;
        emit hiddenSpaceChanged();
        rebuild();
    }
}

// Everything between the begin and end of the reset may leave the members out of step, because
// views do not read the model until it ends. rowsChanged follows the reset, so bindings on the
// header, the counts and the other texts see the finished rows. Without a folder the list ends up
// empty and not narrowed.
void ItemListModel::rebuild() {
    beginResetModel();
    shown_ = folder_.lock();
    held_.clear();
    rows_.clear();
    narrowing_ = Narrowing::none;
    if (shown_) {
        const MapNavigator::ListFilter* filter =
            navigator_ && navigator_->listFilter() ? &*navigator_->listFilter() : nullptr;
        const bool smallerOpen = navigator_ && navigator_->smallerCount() && navigator_->smallerFolder() == shown_;
        // A filter made for another folder is passed over, and the smaller-items rule gets its
        // turn. A filter that does match narrows the list even if none of its items are left.
        if (filter && filter->folder.lock() == shown_) {
            narrowing_ = Narrowing::listFilter;
            for (const FileNode::Weak& item : filter->items) {
                // Filter items are weak, so nodes that have since gone are skipped; the others are
                // held strongly for as long as they are listed.
                if (FileNode::Ptr node = item.lock()) {
                    held_.push_back(std::move(node));
                }
            }
        } else if (smallerOpen) {
            narrowing_ = Narrowing::smallerItems;
            std::vector<FileNode::Ptr> extras;
            const FileNode::Ptr hidden = hiddenNode_.node();
            if (hidden && hiddenRoot_.node() == shown_) {
                extras.push_back(hidden);
            }
            const MapContent content(*shown_, std::move(extras));
            held_ = MapAggregate::members(content.children, *navigator_->smallerCount());
            // Runs after the members are picked, so virtual nodes still take part in that choice.
            // If 12 are picked and one is virtual, 11 rows remain and headerText says 11, while
            // the path bar's crumb keeps the navigator's count.
            std::erase_if(held_, [](const FileNode::Ptr& node) { return node->isVirtual(); });
        }
        if (narrowing_ == Narrowing::none) {
            // The children are listed in the order the folder keeps them; nothing is sorted here.
            // They need no entry in held_, since shown_ keeps them alive.
            const FileNode::ChildRange children = shown_->children();
            rows_.assign(children.begin(), children.end());
        } else {
            rows_.reserve(held_.size());
            for (const FileNode::Ptr& node : held_) {
                rows_.emplace_back(node.get());
            }
        }
    }
    endResetModel();
    emit rowsChanged();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    // With 1,250 rows the view gets 1,000 and moreText reports the other 250. A valid parent has
    // no rows, as the list is flat.
    return parent.isValid() ? 0 : std::min(totalRows(), rowLimit);
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
    return {
        {int(Role::node), "node"},           {int(Role::name), "name"},
        {int(Role::sizeText), "sizeText"},   {int(Role::percentText), "percentText"},
        {int(Role::fraction), "fraction"},   {int(Role::symbol), "symbol"},
        {int(Role::color), "categoryColor"}, {int(Role::hadError), "hadError"},
        {int(Role::showsBadge), "showsBadge"}, {int(Role::url), "url"},
    };
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const FileNode& node = *rows_[static_cast<size_t>(index.row())];
    // Shares are measured against the folder on screen, also in a narrowed list.
    const int64_t total = shown_ ? shown_->size() : 0;
    switch (Role(role)) {
    case Role::node: return QVariant::fromValue(NodeRef(FileNode::Ptr(rows_[size_t(index.row())])));
    case Role::name: return displayString(node.name());
    case Role::sizeText: return byteSizeText(node.size());
    case Role::percentText: return QString::fromStdString(ByteSize::percentString(node.size(), total));
    case Role::fraction:
        // A folder of size 0 gives 0 rather than a division by zero. An item of 250 in a folder of
        // 1,000 gives 0.25, and one larger than its folder is held at 1.
        return total < 1 ? 0.0 : std::clamp(double(node.size()) / double(total), 0.0, 1.0);
    case Role::symbol: return node.isSymlink() ? QStringLiteral("arrow.uturn.right") : symbolName(node.kind());
    case Role::color: return AppColors::palette(spaceCategory(node));
    case Role::hadError: return node.hadError();
    case Role::showsBadge: return !node.isAggregate() && !node.isVirtual();
    case Role::url: return fileUrl(node.url());
    }
    return {};
}

QString ItemListModel::headerText() const {
    return isNarrowed() ? localizedText("%lld smaller items", {int64_t{totalRows()}}) : QString();
}

QString ItemListModel::moreText() const {
    return totalRows() > rowLimit ? localizedText("%lld more items not shown", {int64_t{totalRows() - rowLimit}}) : QString();
}

QString ItemListModel::emptyText() const {
    // Asks about the folder's own children, not the rows, so a narrowed list without rows does not
    // claim that the folder is empty.
    if (!shown_ || !shown_->children().empty()) {
        return {};
    }
    return shown_->hadError() ? tr("This folder couldn't be read.") : tr("This folder is empty.");
}

// Compares by identity over all rows, including those past rowLimit, so the cost grows with the
// length of the list. The result does not own its node and holds only until the next rebuild.
FileNode::Ref ItemListModel::nodeOf(const NodeRef& node) const {
    const FileNode::Ptr held = node.node();
    if (!held) {
        return {};
    }
    const auto found = std::find(rows_.begin(), rows_.end(), held);
    return found == rows_.end() ? FileNode::Ref() : *found;
}

NodeRef ItemListModel::nodeAt(int row) const {
    return row >= 0 && row < totalRows() ? NodeRef(FileNode::Ptr(rows_[size_t(row)])) : NodeRef();
}

// Can return a row of 1,000 or more, which exists in rows_ but has no index in the view.
int ItemListModel::rowOf(const NodeRef& node) const {
    const FileNode::Ptr held = node.node();
    if (!held) {
        return -1;
    }
    const auto found = std::find(rows_.begin(), rows_.end(), held);
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

NodeRef ItemListModel::listedNode(const NodeRef& node) const {
    const FileNode::Ref found = nodeOf(node);
    return found ? NodeRef(FileNode::Ptr(found)) : NodeRef();
}

// Leaves the rows alone; they change once the navigator's listFilterChanged reaches rebuild.
void ItemListModel::showAll() {
    if (navigator_) {
        navigator_->clearListFilter();
    }
}

void ItemListModel::openItem(const NodeRef& node) {
    const FileNode::Ref found = nodeOf(node);
    if (!found || !model_) {
        return;
    }
    if (found->isDirectory() && !found->children().empty()) {
        model_->setCurrent(FileNode::Ptr(found));
    } else {
        model_->setQuickLookURL(found->url());
    }
}

bool ItemListModel::quickLook(const NodeRef& selection) {
    const FileNode::Ref found = nodeOf(selection);
    if (!found || !model_) {
        return false;
    }
    model_->setQuickLookURL(found->url());
    return true;
}

// Aggregate and virtual nodes are refused, the same ones for which showsBadge is false. The
// preview is painted at the window's pixel ratio, or at 1 without a window, but the hot spot uses
// its logical height: a preview 40 high gives (-10, 50), which puts the pointer 10 left of the
// picture and 10 below it at any ratio.
void ItemListModel::dragOut(QQuickItem* source, const NodeRef& node) {
    const FileNode::Ref found = nodeOf(node);
    if (!found || found->isAggregate() || found->isVirtual() || !drag) {
        return;
    }
    MapDragOut out;
    out.urls = {fileUrl(found->url())};
    out.name = displayString(found->name());
    const double pixelRatio = source && source->window() ? source->window()->effectiveDevicePixelRatio() : 1.0;
    out.preview = MapDragOut::paintPreview(
        MapDragPreviewContent{found->isSymlink() ? QStringLiteral("arrow.uturn.right") : symbolName(found->kind()),
                              out.name, byteSizeText(found->size()),
                              AppColors::palette(spaceCategory(*found))},
        pixelRatio);
    // The capsule rides above and right of the pointer, as from the map.
    out.hotSpot = QPointF(-10, out.preview.deviceIndependentSize().height() + 10);
    drag(source, out);
}

} // namespace dustmere::app

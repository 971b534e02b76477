/*
 * Holds where the user is on the map and how they got there, and settles which item a command acts
 * on. A move made elsewhere reaches folderChanged(), which compares it with lastFolder_ and
 * records a visit. A move made here goes through apply(), which sets the model's folder itself;
 * arriving_ and lastFolder_ then keep folderChanged() from recording the same move twice. Commands
 * on an item pass through accepted(), which turns away a missing or refused one before the model
 * is asked to act.
 */
#include "map/MapNavigator.h"

#include "core/AppModel.h"
#include "core/ApplicationShared.h"
#include "core/FlyIn.h"
#include "core/SystemBeep.h"
#include "core/TextTables.h"

#include "base/Json.h"
#include "base/UserDirectories.h"
#include "map/MapRefusal.h"
#include "safety/CleanupSafety.h"

namespace dustmere::app {

MapNavigator::Services MapNavigator::Services::system() {
    return Services{.defaults = Defaults::standard(), .home = homeDirectory(), .beep = systemBeep};
}

// expandedSetting_ is built from services_, not from the moved-from parameter, so services_ must
// be declared before it in the class.
MapNavigator::MapNavigator(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), expandedSetting_(services_.defaults, alwaysExpandKey),
      history_(historyLimit) {
    // Path by path: one entry that is not a path must not cost the others.
    std::vector<std::string> paths;
    if (std::optional<nlohmann::json> stored = expandedSetting_.read()) {
        // A stored value that is no array is noted as damage and leaves no folder expanded; a
        // missing one is not damage.
        if (!stored->is_array()) {
            expandedSetting_.noteDamage();
        } else {
            for (const nlohmann::json& element : *stored) {
                if (std::optional<std::string> path = storedString(element)) {
                    paths.push_back(std::move(*path));
                } else {
                    expandedSetting_.noteDamage();
                }
            }
        }
    }
    expanded_ = ExpandedFolders(paths);
}

MapNavigator& MapNavigator::shared() {
    return applicationShared<MapNavigator>(
        [](QObject* parent) { return new MapNavigator(Services::system(), parent); });
}

MapNavigator* MapNavigator::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

// --- State ---

void MapNavigator::setFocus(std::optional<FocusKey> focus) {
    if (focus_ != focus) {
        focus_ = std::move(focus);
        emit focusChanged();
    }
}

void MapNavigator::clearFocus() {
    setFocus(std::nullopt);
    // setFocus() changes only the key; the node kept beside it has to go too.
    focusedNode_.reset();
}

void MapNavigator::setListFilter(std::optional<ListFilter> filter) {
    if (!listFilter_ && !filter) {
        return;
    }
    listFilter_ = std::move(filter);
    emit listFilterChanged();
}

void MapNavigator::keepListFilterOf(const FileNode::Ptr& folder) {
    // A filter whose folder no longer exists locks to null, matches no live folder and is dropped.
    if (listFilter_ && listFilter_->folder.lock() == folder) {
        return;
    }
    setListFilter(std::nullopt);
}

NodeRef MapNavigator::listFilterFolder() const {
    return listFilter_ ? NodeRef(listFilter_->folder.lock()) : NodeRef();
}

QVariantList MapNavigator::listFilterItems() const {
    QVariantList items;
    if (listFilter_) {
        for (const FileNode::Weak& item : listFilter_->items) {
            if (FileNode::Ptr node = item.lock()) {
                items.append(QVariant::fromValue(NodeRef(node)));
            }
        }
    }
    return items;
}

void MapNavigator::setShowsInfo(bool shows) {
    if (showsInfo_ != shows) {
        showsInfo_ = shows;
        emit showsInfoChanged();
    }
}

void MapNavigator::setSmaller(const FileNode::Ptr& folder, std::optional<int> count) {
    if (count && *count <= 0) {
        count.reset();
    }
    // Worked out before the members are overwritten. The count alone can differ: 12 to 15 in the
    // same folder emits, 12 to 12 does not, and 0 counts as none.
    const bool changed = smallerCount_ != count || smallerFolder() != folder;
    smallerFolder_ = folder;
    smallerCount_ = count;
    if (changed) {
        emit smallerChanged();
    }
}

// --- Moving ---

void MapNavigator::visit(const MapPlace& from, const MapPlace& to) {
    history_.visit(from, to);
    emit historyChanged();
}

void MapNavigator::folderChanged(const FileNode::Ptr& folder, const FileNode::Ptr& root) {
    if (!folder) {
        return;
    }
    if (root && root != lastRoot_.lock()) {
        // A new scan, also of the same folder again: its places start afresh.
        lastRoot_ = root;
        history_.clear();
        emit historyChanged();
        setSmaller(nullptr, std::nullopt);
        clearFocus();
        setListFilter(std::nullopt);
        lastFolder_ = folder;
        lastSmaller_.reset();
        arriving_.reset();
        return;
    }
    // Covers repeated notices, and one that comes after apply() has already set lastFolder_.
    if (lastFolder_.lock() == folder) {
        return;
    }
    if (arriving_.lock() == folder) {
        arriving_.reset(); // the end of a history step, not a visit
    } else {
        if (FileNode::Ptr last = lastFolder_.lock()) {
            // The place left keeps its count: from A with 12 smaller items open into B, the visit
            // runs from (A, 12) to B, so a step back can open them again.
            visit(MapPlace(last, lastSmaller_), MapPlace(folder));
        }
        setSmaller(nullptr, std::nullopt);
    }
    // After a history step, what apply() opened for this folder stays; smaller items of another
    // folder are closed.
    if (smallerFolder() != folder) {
        setSmaller(nullptr, std::nullopt);
    }
    keepListFilterOf(folder);
    lastFolder_ = folder;
    lastSmaller_ = smallerCount_;

    clearFocus();
    // Going up leaves the folder just left focused in its parent.
    if (FileNode::Ptr left = focusAfterNavigation(); left && left->parent() == folder) {
        setFocus(FocusKey::item(left));
        focusedNode_ = left;
    }
    // Good for one arrival, whether or not the folder just reached was its parent.
    focusAfterNavigation_.reset();
    setShowsInfo(false);
}

void MapNavigator::folderShown(AppModel* model) {
    if (model) {
        folderChanged(model->current(), model->result() ? model->result()->root : nullptr);
    }
}

std::optional<MapPlace> MapNavigator::currentPlace(const AppModel& model) const {
    const FileNode::Ptr& current = model.current();
    if (!current) {
        return std::nullopt;
    }
    const bool open = smallerFolder() == current && smallerCount_ && *smallerCount_ > 0;
    return MapPlace(current, open ? smallerCount_ : std::nullopt);
}

void MapNavigator::apply(const MapPlace& place, AppModel& model) {
    const FileNode::Ptr folder = place.folder.lock();
    if (!folder) {
        return;
    }
    // Set before the model moves, so a folderChanged() called from within setCurrent() finds it
    // belonging to the new folder and leaves it open.
    setSmaller(place.smaller ? folder : nullptr, place.smaller);
    clearFocus();
    setShowsInfo(false);
    keepListFilterOf(folder);
    if (model.current() != folder) {
        // Marked before setCurrent(), since the notice may come back before that call returns,
        // while lastFolder_ is still the old folder.
        arriving_ = folder;
        if (folder->isDirectory()) {
            model.setCurrent(folder);
        }
    }
    lastFolder_ = folder;
    lastSmaller_ = place.smaller;
}

void MapNavigator::step(AppModel& model, Step direction) {
    const std::optional<MapPlace> from = currentPlace(model);
    if (!from) {
        return;
    }
    std::optional<MapPlace> to = direction == Step::back ? history_.back(*from) : history_.forward(*from);
    emit historyChanged(); // gone places were dropped on the way, even without a place found
    if (to) {
        apply(*to, model);
    }
}

void MapNavigator::goBack(AppModel* model) {
    if (model) {
        step(*model, Step::back);
    }
}

void MapNavigator::goForward(AppModel* model) {
    if (model) {
        step(*model, Step::forward);
    }
}

void MapNavigator::openSmallerItems(const FileNode::Ptr& folder, int count, AppModel& model) {
    if (!folder || count <= 0) {
        return;
    }
    const MapPlace to(folder, count);
    if (std::optional<MapPlace> from = currentPlace(model)) {
        // The place left must be read before apply() changes it, and the visit recorded here, as
        // apply() records none: opening 12 items in A goes from A to (A, 12).
        visit(*from, to);
    }
    apply(to, model);
}

void MapNavigator::closeSmallerItems(AppModel* model) {
    const FileNode::Ptr folder = smallerFolder();
    if (!model || !folder || !smallerCount_) {
        return;
    }
    const MapPlace to(folder);
    if (std::optional<MapPlace> from = currentPlace(*model)) {
        visit(*from, to);
    }
    apply(to, *model);
}

// --- Always-expanded folders ---

void MapNavigator::setAlwaysExpand(const FileNode::Ptr& folder, bool on) {
    if (!folder) {
        return;
    }
    expanded_.set(folder->url(), on);
    nlohmann::json paths = nlohmann::json::array();
    // The whole set is rewritten on each change, as an array, the form the constructor reads back.
    for (const std::string& path : expanded_.sortedPaths()) {
        paths.push_back(encodeStoredString(path));
    }
    expandedSetting_.write(paths);
    emit expandedChanged();
}

bool MapNavigator::isAlwaysExpanded(const FileNode::Ptr& folder) const {
    return folder && expanded_.contains(folder->url());
}

void MapNavigator::setAlwaysExpand(const NodeRef& folder, bool on) { setAlwaysExpand(folder.node(), on); }

bool MapNavigator::isAlwaysExpanded(const NodeRef& folder) const { return isAlwaysExpanded(folder.node()); }

// --- Commands on the pointed item ---

FileNode::Ptr MapNavigator::pointedItem() const {
    const FileNode::Ptr pointer = pointerNode();
    const FileNode::Ptr focused = focusedNode();
    // Over the map the pointer wins over the focus, elsewhere the focus wins; the other stands in
    // when the first has no item.
    if (pointerIsOverMap_) {
        return pointer ? pointer : focused;
    }
    return focused ? focused : pointer;
}

void MapNavigator::setListSelection(const FileNode::Ptr& node, bool listHasKeys) {
    listSelection_ = node;
    listHasKeys_ = listHasKeys;
}

// While the list has the keys, an empty or vanished selection gives null and does not fall back to
// the pointed item, so a key meant for the list cannot act on something under the pointer.
FileNode::Ptr MapNavigator::selectedItem() const { return listHasKeys_ ? listSelection_.lock() : pointedItem(); }

FileNode::Ptr MapNavigator::accepted(FileNode::Ptr item, AppModel& model) {
    if (!item) {
        // Nothing to act on is answered with a beep, a refused item with an alert; both return
        // null, so callers simply stop.
        if (services_.beep) {
            services_.beep();
        }
        return nullptr;
    }
    const auto isProtected = [&home = services_.home](const std::string& path) {
        return CleanupSafety::isProtected(path, home);
    };
    const std::optional<MapRefusal> reason = mapRefusal(item.get(), isProtected);
    if (reason) {
        model.setAlertMessage(localizedKitText(message(*reason)));
        return nullptr;
    }
    return item;
}

void MapNavigator::collectPointedItem(AppModel* model) {
    const FileNode::Ptr item = model ? accepted(pointedItem(), *model) : nullptr;
    if (!item) {
        return;
    }
    const std::string url = item->url();
    // Already collected: no second add and no dots.
    if (model->collector().contains(url)) {
        return;
    }
    model->collectNode(item);
    // Dots fly from the item into the tray, once the map has said where it is.
    if (model->collector().contains(url) && canvasFrame_ != QRectF() && targetPoint_) {
        FlyIn flyIn;
        // The target point counts from the canvas's corner: (30, 40) in a canvas at (200, 50)
        // starts the flight at (230, 90).
        flyIn.start = *targetPoint_ + canvasFrame_.topLeft();
        flyIn.count = 6;
        model->appendFlyIn(std::move(flyIn));
    }
}

void MapNavigator::trashSelectedItem(AppModel* model) {
    if (const FileNode::Ptr item = model ? accepted(selectedItem(), *model) : nullptr) {
        model->requestTrashForNode({item});
    }
}

} // namespace dustmere::app

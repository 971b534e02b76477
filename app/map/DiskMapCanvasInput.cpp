// The disk map's answers to the pointer, the keys, drags and its context
// menu: which shape is meant, and what the map, the navigator and the
// application model do about it.
#include "map/DiskMapCanvasModel.h"

#include "map/MapNavigator.h"
#include "map/MapView.h"

#include "core/AppModel.h"
#include "core/PathUrl.h"

#include "map/SunburstGeometry.h"

#include <QQuickWindow>

namespace dustmere::app {

// Turns pointer, key, drag and menu input on the disk map into hover, focus, navigation and drags.
// A position is first resolved to a shape index, the place of a tile or segment in the current
// scene, and later steps ask the shape queries what that index stands for. Taps, keys and menu
// choices then meet in a few actions that open a folder, go to the enclosing one or show the
// smaller items. Hover and keyboard focus are kept apart, and focusing a shape clears the hover.
// While live_ is set, hovering still marks shapes, but navigation, keys and menus do nothing.
std::optional<int> DiskMapCanvasModel::hitTest(QPointF point) const {
    if (!scene_) {
        return std::nullopt;
    }
    if (mode_ == MapMode::treemap) {
        const TreemapTile* tile = TreemapLayout::hitTest(scene_->tiles, point.x(), point.y());
        // The hit points into the scene's own array, so subtracting its start gives the index: a
        // hit on the third tile gives 2.
        return tile ? std::optional<int>(static_cast<int>(tile - scene_->tiles.data())) : std::nullopt;
    }
    const MapPoint center{scene_->size.width / 2, scene_->size.height / 2};
    const SunburstSegment* segment = SunburstGeometry::hitTest(scene_->segments, {point.x(), point.y()}, center);
    return segment ? std::optional<int>(static_cast<int>(segment - scene_->segments.data())) : std::nullopt;
}

std::optional<int> DiskMapCanvasModel::focusedIndex() const {
    if (!navigator_ || !scene_ || !navigator_->focus()) {
        return std::nullopt;
    }
    // Read from the shapes, as quick as from their references: a new
    // scene's references are not made for this alone.
    return shapes().focusedIndex(navigator_->focus());
}

// An unchanged index returns early, so a drag refusal stays up while the pointer remains on the
// same shape. A change restarts the timer for preparing the next scene, except while live.
void DiskMapCanvasModel::setHovered(std::optional<int> index) {
    if (hovered_ == index) {
        return;
    }
    hovered_ = index;
    if (!live_) {
        nextSceneTimer_.start();
    }
    // A refusal belongs to the shape it was given for.
    dragRefusal_.reset();
    if (view_) {
        view_->setDragRefusal(std::nullopt);
    }
    refreshView();
    emit hoverChanged();
}

void DiskMapCanvasModel::setDragRefusal(std::optional<MapRefusal> refusal) {
    dragRefusal_ = refusal;
    if (view_) {
        view_->setDragRefusal(refusal);
    }
    refreshView();
    emit dragChanged();
}

// --- Pointer ---

void DiskMapCanvasModel::hover(QPointF point) {
    if (dragHeld_) {
        return; // a drag follows the pointer on its own; the shape it started on stays
    }
    // Read before setPointerIsOverMap(true) below; afterwards an arrival could not be told from a
    // move within the map, and the canvas frame is reported on arrival.
    const bool entering = navigator_ && !navigator_->pointerIsOverMap();
    hoverPoint_ = point;
    const std::optional<int> hit = hitTest(point);
    if (hit != hovered_) {
        setHovered(hit);
        if (!live_ && navigator_) {
            // Taken after setHovered(), whose own hoverChanged has therefore gone out before the
            // navigator learns of the new node and target point.
            const MapShapeQueries queries = shapes();
            navigator_->setPointerNode(queries.nodeAt(hit.value_or(-1)));
            navigator_->setTargetPoint(hit ? queries.shapeCenter(*hit) : std::nullopt);
        }
    }
    if (!live_ && navigator_) {
        navigator_->setPointerIsOverMap(true);
        if (entering) {
            reportCanvasFrame();
        }
    }
    // Sent even when the shape is the same, because hoverPoint_ has moved.
    emit hoverChanged();
}

void DiskMapCanvasModel::hoverEnd() {
    setHovered(std::nullopt);
    if (!live_ && navigator_) {
        navigator_->setPointerIsOverMap(false);
        navigator_->setPointerNode(nullptr);
    }
}

// A press on a shape does not wait for the timer: it stops it and prepares the next scene at once,
// so the work can be under way before the tap arrives.
void DiskMapCanvasModel::press(QPointF point) {
    pressPoint_ = point;
    if (const std::optional<int> hit = hitTest(point); hit && !live_) {
        nextSceneTimer_.stop();
        prepareNextSceneOf(hit);
    }
}

void DiskMapCanvasModel::tap(QPointF point) {
    if (live_) {
        return;
    }
    setIsFocused(true);
    emit focusRequested();
    reportCanvasFrame();
    // The hub is tested before the segments: a tap there goes up a folder and never reaches
    // activate(). The treemap has no hub, so its taps go straight to the hit test.
    if (mode_ == MapMode::sunburst && scene_) {
        const MapPoint center{scene_->size.width / 2, scene_->size.height / 2};
        if (MapScene::sunburstLayout().isInHub({point.x(), point.y()}, center, scene_->radius)) {
            enclosingFolder();
            return;
        }
    }
    if (const std::optional<int> hit = hitTest(point)) {
        activate(*hit);
    }
}

// Gives the folder that activating a shape would go to, or null when there is none. Aggregates and
// virtual items open no folder; activate() deals with them before asking here.
FileNode::Ptr DiskMapCanvasModel::folderOpenedBy(int index) const {
    if (!scene_) {
        return nullptr;
    }
    const MapShapeQueries queries = shapes();
    const FileNode::Ptr item = queries.nodeAt(index);
    if (!item || item->isVirtual() || queries.aggregateAt(index)) {
        return nullptr;
    }
    const FileNode::Ptr shown = queries.shown;
    if (mode_ == MapMode::treemap) {
        return shown ? scene_->tiles[static_cast<size_t>(index)].openTarget(*shown) : nullptr;
    }
    // In the sunburst a folder with children opens itself, while a file or an empty folder opens
    // its parent, provided that lies strictly below the shown folder. With A shown, a file in A/B
    // opens B, but a file directly in A opens nothing.
    if (item->isDirectory() && !item->children().empty()) {
        return item;
    }
    if (const FileNode::Ptr parent = item->parent();
        parent && shown && parent != shown && parent->hasAncestor(*shown)) {
        return parent;
    }
    return nullptr;
}

void DiskMapCanvasModel::activate(int index) {
    if (live_ || !scene_) {
        return;
    }
    const MapShapeQueries queries = shapes();
    // Aggregates are handled first, then virtual items, and what remains is treated as an ordinary
    // file or folder.
    if (const std::optional<MapAggregateRef> aggregate = queries.aggregateAt(index)) {
        showSmallerItems(aggregate->folder, aggregate->count, index);
        return;
    }
    const FileNode::Ptr item = queries.nodeAt(index);
    if (item && item->isVirtual()) {
        emit hiddenSpaceSheetRequested();
        return;
    }
    const FileNode::Ptr shown = queries.shown;
    const FileNode::Ptr folder = folderOpenedBy(index);
    if (!folder || !model_) {
        return;
    }
    // Set before the navigation below, so that the zoom's origin is already known when the current
    // folder changes. If the folder yields no origin in this scene, the bounds of the activated
    // shape serve instead.
    pendingZoom_ = zoomOrigin(folder, *scene_);
    if (!pendingZoom_) {
        pendingZoom_ = queries.shapeBounds(index);
    }
    // The folder is already the shown one, so with its smaller items open, the move is to close
    // them rather than to set the same folder again.
    if (folder == shown && navigator_ && navigator_->smallerFolder() && navigator_->smallerCount()) {
        navigator_->closeSmallerItems(model_);
    } else if (folder->isDirectory() && model_->current() != folder) {
        model_->setCurrent(folder);
    } else {
        pendingZoom_.reset(); // nothing moves, so nothing zooms later on its account
    }
}

void DiskMapCanvasModel::enclosingFolder() {
    if (live_ || !model_) {
        return;
    }
    // Open smaller items count as one level: the first call closes them, and the next goes to the
    // parent folder.
    if (smallerOpenHere()) {
        navigator_->closeSmallerItems(model_);
        return;
    }
    // Told before setCurrent(), so the folder being left can take the focus once its parent is
    // shown.
    if (navigator_) {
        navigator_->setFocusAfterNavigation(node());
    }
    if (const FileNode::Ptr& current = model_->current()) {
        if (FileNode::Ptr parent = current->parent()) {
            model_->setCurrent(std::move(parent));
        }
    }
}

void DiskMapCanvasModel::open() {
    if (live_) {
        return;
    }
    // Keyboard focus wins over the hovered shape when both exist.
    if (const std::optional<int> index = focusedIndex() ? focusedIndex() : hovered_) {
        activate(*index);
    }
}

// --- Keyboard focus and keys ---

void DiskMapCanvasModel::focusShape(std::optional<int> index) {
    if (!navigator_) {
        return;
    }
    const MapShapeQueries queries = shapes();
    const std::vector<MapShapeRef>& refs = shapeRefs();
    if (!index || *index < 0 || static_cast<size_t>(*index) >= refs.size()) {
        if (navigator_->focus()) {
            navigator_->setFocus(std::nullopt);
        }
        navigator_->setFocusedNode(nullptr);
        return;
    }
    const MapShapeRef& ref = refs[static_cast<size_t>(*index)];
    // An aggregate has no node of its own, so its focus key is made from its parent and depth, and
    // the focused node becomes null.
    navigator_->setFocus(ref.node ? MapFocusKey::item(ref.node) : MapFocusKey::aggregate(ref.parent, ref.depth));
    navigator_->setFocusedNode(ref.node);
    // The keyboard takes over from the pointer: the hover is dropped and the target point moves to
    // the focused shape's center.
    setHovered(std::nullopt);
    navigator_->setPointerNode(nullptr);
    navigator_->setTargetPoint(queries.shapeCenter(*index));
    // Needed although setHovered() also refreshes and starts the timer: with nothing hovered
    // before, it returns early and does neither.
    refreshView();
    nextSceneTimer_.start();
}

void DiskMapCanvasModel::focusFirstItem() {
    const std::optional<size_t> first = MapKeyboard::firstTopLevelIndex(shapeRefs());
    focusShape(first ? std::optional<int>(static_cast<int>(*first)) : std::nullopt);
}

void DiskMapCanvasModel::step(int direction) {
    if (live_ || !navigator_) {
        return;
    }
    const std::optional<int> focused = focusedIndex();
    // With no focus yet, either direction starts at the first top-level shape.
    if (!focused) {
        focusFirstItem();
        return;
    }
    const std::optional<size_t> next = MapKeyboard::step(static_cast<size_t>(*focused), direction, shapeRefs());
    // No further shape in that direction: the focus stays where it is and a beep says so.
    if (!next) {
        if (services_.beep) {
            services_.beep();
        }
        return;
    }
    focusShape(static_cast<int>(*next));
}

// Returns true when the key was used; false leaves it for others to handle. Up, Down and Left
// count as used even when nothing moves.
bool DiskMapCanvasModel::keyPress(int key, int modifiers) {
    // Shortcuts with Ctrl belong to the menus.
    if (live_ || (modifiers & Qt::ControlModifier) || !navigator_ || !model_) {
        return false;
    }
    reportCanvasFrame();
    switch (key) {
    case Qt::Key_Down:
        step(+1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<int> focused = focusedIndex()) {
            activate(*focused);
        } else {
            focusFirstItem();
        }
        return true;
    case Qt::Key_Left:
        enclosingFolder();
        return true;
    case Qt::Key_Space: {
        const std::optional<int> index = focusedIndex() ? focusedIndex() : hovered_;
        const FileNode::Ptr item = index ? shapes().nodeAt(*index) : nullptr;
        if (!item || item->isVirtual()) {
            return false;
        }
        model_->setQuickLookURL(item->url());
        return true;
    }
    case Qt::Key_Escape:
        // Each press undoes one layer: the info first, then the open smaller items, then the
        // focus. With all three present, three presses clear them and a fourth returns false.
        if (navigator_->showsInfo()) {
            navigator_->setShowsInfo(false);
        } else if (smallerOpenHere()) {
            navigator_->closeSmallerItems(model_);
        } else if (navigator_->focus()) {
            navigator_->setFocus(std::nullopt);
            navigator_->setFocusedNode(nullptr);
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

// --- Drags ---

void DiskMapCanvasModel::beginDrag(QPointF point) {
    dragPoint_ = point;
    if (live_) {
        dragHeld_ = true;
        emit dragChanged();
        return;
    }
    // Must come before dragHeld_ is set, since hover() ignores the pointer while a drag is held
    // and the shape under it would not be found.
    hover(point);
    dragHeld_ = true;
    emit dragChanged();
    if (!hovered_) {
        return;
    }
    const int index = *hovered_;
    const MapShapeQueries queries = shapes();
    if (queries.aggregateAt(index)) {
        setDragRefusal(MapRefusal::aggregate);
        return;
    }
    const FileNode::Ptr item = queries.nodeAt(index);
    if (const std::optional<MapRefusal> refusal = refusalOf(item)) {
        setDragRefusal(refusal);
        return;
    }
    const std::optional<MapShapeInfo> info = queries.shapeInfo(index);
    MapDragOut drag;
    drag.urls = {fileUrl(item->url())};
    drag.name = MapTextSources::nameOf(item);
    const double pixelRatio = view_ && view_->window() ? view_->window()->effectiveDevicePixelRatio() : 1.0;
    drag.preview = MapDragOut::paintPreview(MapDragPreview{info, std::nullopt}.content(), pixelRatio);
    // The capsule rides above and to the right of the pointer, as the refused one does.
    drag.hotSpot = QPointF(-10, drag.preview.deviceIndependentSize().height() + 10);

    dragging_ = item;
    if (view_) {
        view_->setDragging(item);
    }
    // The desktop's drag loop runs until the drop: the dragged shape stays
    // faded that long, and no longer.
    const QPointer<DiskMapCanvasModel> alive(this);
    if (services_.drag) {
        services_.drag(view_, drag);
    }
    if (!alive) {
        return;
    }
    dragging_.reset();
    dragHeld_ = false;
    if (view_) {
        view_->setDragging(nullptr);
    }
    emit dragChanged();
}

void DiskMapCanvasModel::moveDrag(QPointF point) {
    if (dragHeld_ && dragPoint_ != point) {
        dragPoint_ = point;
        emit dragChanged();
    }
}

// Does nothing after an accepted drag, which beginDrag() has already released.
void DiskMapCanvasModel::endDrag() {
    if (dragHeld_) {
        dragHeld_ = false;
        emit dragChanged();
    }
}

// --- Context menu ---

bool DiskMapCanvasModel::prepareContextMenu(QPointF point) {
    Menu menu;
    if (!live_) {
        hover(point);
        if (hovered_) {
            const MapShapeQueries queries = shapes();
            if (const std::optional<MapAggregateRef> aggregate = queries.aggregateAt(*hovered_)) {
                menu = {MenuKind::SmallerItems, aggregate->folder, aggregate->count, *hovered_};
            } else if (const FileNode::Ptr item = queries.nodeAt(*hovered_)) {
                menu = {MenuKind::Node, item, 0, *hovered_};
            }
        }
    }
    menu_ = menu;
    emit menuChanged();
    return menu_.kind != MenuKind::None;
}

bool DiskMapCanvasModel::menuAlwaysExpanded() const {
    return menu_.kind == MenuKind::SmallerItems && isAlwaysExpanded(menu_.node.lock());
}

void DiskMapCanvasModel::showSmallerItems() {
    if (menu_.kind == MenuKind::SmallerItems) {
        // The menu does not keep its folder alive: if the folder is gone, lock() gives null and
        // the call below returns without effect.
        showSmallerItems(menu_.node.lock(), menu_.count, menu_.index);
    }
}

void DiskMapCanvasModel::showSmallerItemsInList() {
    if (menu_.kind == MenuKind::SmallerItems) {
        showSmallerItemsInList(menu_.node.lock(), menu_.count);
    }
}

void DiskMapCanvasModel::setMenuAlwaysExpanded(bool on) {
    const FileNode::Ptr folder = menu_.node.lock();
    if (menu_.kind == MenuKind::SmallerItems && folder && navigator_) {
        navigator_->setAlwaysExpand(folder, on);
        // Lets whoever shows the menu read menuAlwaysExpanded() again.
        emit menuChanged();
    }
}

void DiskMapCanvasModel::showSmallerItems(const FileNode::Ptr& folder, int count, int index) {
    if (!folder || count < 1 || !navigator_ || !model_) {
        return;
    }
    // The zoom starts from the aggregate's own shape, so its bounds are taken before the smaller
    // items open and the scene can change.
    pendingZoom_ = shapes().shapeBounds(index);
    navigator_->openSmallerItems(folder, count, *model_);
}

void DiskMapCanvasModel::showSmallerItemsInList(const FileNode::Ptr& folder, int count) {
    if (!folder || !navigator_ || !model_) {
        return;
    }
    // For the folder on display the members come from the map's content, when there is one; any
    // other folder uses its own children.
    const std::optional<MapContent> content = folder == node() ? contentOf(folder) : std::nullopt;
    const std::vector<FileNode::Ptr> members = content ? MapAggregate::members(content->children, count)
                                                       : MapAggregate::members(folder->children(), count);
    MapNavigator::ListFilter filter{folder, {}};
    for (const FileNode::Ptr& member : members) {
        // Virtual items are left out of the list, so it can hold fewer entries than count: five
        // members with one virtual give four.
        if (!member->isVirtual()) {
            filter.items.push_back(member);
        }
    }
    // The filter is set before the list is shown, so the list opens already narrowed to these
    // items.
    navigator_->setListFilter(std::move(filter));
    model_->setShowsList(true);
}

bool DiskMapCanvasModel::isAlwaysExpanded(const FileNode::Ptr& folder) const {
    return folder && !folder->isVirtual() && navigator_ && navigator_->isAlwaysExpanded(folder);
}

} // namespace dustmere::app

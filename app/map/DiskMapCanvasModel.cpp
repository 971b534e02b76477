/*
 * Keeps the scene that a disk map draws in step with its inputs, and derives the animation, texts
 * and readouts shown with it. Setters and signals that affect the layout end in
 * scheduleSceneUpdate; updateScene then compares a key of the layout's inputs with the last one,
 * and only a different key leads to rebuildScene. That takes a scene from the recent ones, from
 * the one laid out ahead, or from buildScene, chooses the move between the two folders and hands
 * both to the view. One timer drives the frames of animations and of a live map, and paces the
 * scan's counters with them. Scenes may hold whole folder trees, so replaced ones are mostly let
 * go in the background.
 */
#include "map/DiskMapCanvasModel.h"

#include "history/MapGrowth.h"

#include "map/MapNavigator.h"
#include "map/MapTexts.h"
#include "map/MapTransition.h"
#include "map/MapView.h"

#include "core/AssignIfChanged.h"
#include "core/AppModel.h"
#include "core/BackgroundTask.h"
#include "core/SafetyBadge.h"
#include "core/SystemBeep.h"
#include "core/TextTables.h"

#include "map/GrowthHeat.h"
#include "safety/CleanupSafety.h"

#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace dustmere::app {
namespace {

// No rectangle stays no rectangle, so that a transition can tell a missing zoom origin from one of
// zero size.
std::optional<TreemapRect> toRect(const std::optional<QRectF>& rect) {
    if (!rect) {
        return std::nullopt;
    }
    return TreemapRect(rect->x(), rect->y(), rect->width(), rect->height());
}

} // namespace

DiskMapCanvasModel::Services DiskMapCanvasModel::Services::system() {
    return Services{.beep = systemBeep, .clock = mapClockNow, .drag = MapDragOut::exec};
}

DiskMapCanvasModel::DiskMapCanvasModel(QObject* parent) : DiskMapCanvasModel(Services::system(), parent) {}

DiskMapCanvasModel::DiskMapCanvasModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Qt's default coarse timer may be off by some five percent of its interval, which would show
    // as uneven frames.
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // A live map out of sight (its scan has ended and its screen waits,
        // hidden, to be taken down; or another section is shown) draws no
        // frame: the counters it keeps back wait until it is seen again, or
        // ends. Told now, they would change the hidden screen's figures, a few
        // milliseconds of the main thread just as a scan's results are shown.
        if (view_ && !view_->isVisible()) {
            return;
        }
        // Counts frames without a view as well; only a hidden view holds the count back.
        ++ticks_;
        // The counters are told before the redraw is asked for, so that both land in the same
        // frame.
        if (pacedProgress_) {
            pacedProgress_->showKept();
        }
        if (view_) {
            view_->redraw();
        }
    });
    liveStart_ = services_.clock();
    // Single-shot, and each start() begins the delay anew, so only a pointer that rests long
    // enough has a scene laid out for it.
    nextSceneTimer_.setSingleShot(true);
    nextSceneTimer_.setInterval(nextSceneDelayMs);
    connect(&nextSceneTimer_, &QTimer::timeout, this, &DiskMapCanvasModel::prepareNextScene);
}

DiskMapCanvasModel::~DiskMapCanvasModel() {
    // The progress model may outlive this map; left paced, it would go on keeping its counters
    // back with nobody to show them.
    if (pacedProgress_) {
        pacedProgress_->endPacing();
    }
    // The key holds a reference to its folder as well. Dropped before the scenes are handed over,
    // it can't be the one that keeps their tree until this thread has to free it.
    sceneKey_.reset();
    if (nextScene_) {
        releaseInBackground(std::move(nextScene_->second));
    }
    releaseInBackground(std::move(scene_));
    releaseInBackground(std::move(recentScenes_));
}

// Times already read from the old clock (the live start, a running animation's start, the
// appearance times) stay as they are, so a new clock must count from the same origin or be set
// before the map is in use.
void DiskMapCanvasModel::setServices(Services services) { services_ = std::move(services); }

// --- Inputs ---

MapView* DiskMapCanvasModel::view() const { return view_; }
AppModel* DiskMapCanvasModel::model() const { return model_; }
MapNavigator* DiskMapCanvasModel::navigator() const { return navigator_; }

void DiskMapCanvasModel::setView(MapView* view) {
    if (view_ == view) {
        return;
    }
    if (view_) {
        // Drops all connections from the old view to this object at once, the lambdas included,
        // which could not be disconnected one by one without their handles.
        view_->disconnect(this);
    }
    view_ = view;
    if (view_) {
        const auto resized = [this] {
            scheduleSceneUpdate();
            reportCanvasFrame();
        };
        connect(view_, &QQuickItem::widthChanged, this, resized);
        connect(view_, &QQuickItem::heightChanged, this, resized);
        connect(view_, &QQuickItem::windowChanged, this, &DiskMapCanvasModel::reportCanvasFrame);
        // Seen again, a live map tells the counters it kept back at once: its
        // first frame shows them as they are, not as they were when it was hidden.
        connect(view_, &QQuickItem::visibleChanged, this, [this] {
            if (pacedProgress_ && view_->isVisible()) {
                pacedProgress_->showKept();
            }
        });
        connect(view_, &MapView::readoutsChanged, this, &DiskMapCanvasModel::refreshReadouts);
        // A change that reaches the map just before a frame (the scan's end
        // shows a new folder) is drawn in that frame rather than the next.
        connect(view_, &MapView::aboutToPaint, this, [this] {
            if (sceneUpdateQueued_) {
                updateScene();
            }
        });
        // Settings made while there was no view reach it here, since the setters pass them on only
        // when a view exists.
        view_->setLiveStart(liveStart_);
        updatePaintStop();
        view_->setMode(mode_);
        view_->setReduceMotion(reduceMotion_);
        view_->setHighlighted(highlighted_.lock());
        updateTextSources();
        refreshView();
    }
    scheduleSceneUpdate();
    emit viewChanged();
}

void DiskMapCanvasModel::setModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    model_ = model;
    connectModel();
    // Goes by model_, so it comes after the assignment: pacing ends on the old model's counters
    // and starts on the new one's.
    updateProgressPacing();
    updatePaintStop();
    updateTextSources();
    scheduleSceneUpdate();
    refreshSceneTexts();
    refreshView();
    emit modelChanged();
}

void DiskMapCanvasModel::updateTextSources() {
    if (!view_) {
        return;
    }
    MapTextSources sources;
    if (model_) {
        // The model is checked at each call; without one, the name comes from the node alone.
        sources.displayName = [model = model_](const FileNode::Ptr& node) {
            return model ? model->displayName(node) : MapTextSources::nameOf(node);
        };
    }
    view_->setTextSources(std::move(sources));
}

// The handle of each connection is kept: a lambda can't be disconnected by its function, and the
// history is a second sender that a disconnect from the model would miss.
void DiskMapCanvasModel::connectModel() {
    for (const auto& connection : std::as_const(modelConnections_)) {
        disconnect(connection);
    }
    modelConnections_.clear();
    if (!model_) {
        return;
    }
    const auto update = [this] { scheduleSceneUpdate(); };
    modelConnections_ << connect(model_, &AppModel::collectorChanged, this, update)
                      << connect(model_, &AppModel::heatEnabledChanged, this, update)
                      << connect(model_, &AppModel::resultChanged, this, update)
                      << connect(model_, &AppModel::resultsAboutToShow, this, &DiskMapCanvasModel::paintResultsAhead);
    if (ScanHistory* history = model_->history()) {
        modelConnections_ << connect(history, &ScanHistory::comparisonChanged, this, update);
    }
}

void DiskMapCanvasModel::setNavigator(MapNavigator* navigator) {
    if (navigator_ == navigator) {
        return;
    }
    navigator_ = navigator;
    connectNavigator();
    scheduleSceneUpdate();
    refreshView();
    reportCanvasFrame();
    emit navigatorChanged();
}

void DiskMapCanvasModel::connectNavigator() {
    for (const auto& connection : std::as_const(navigatorConnections_)) {
        disconnect(connection);
    }
    navigatorConnections_.clear();
    if (!navigator_) {
        return;
    }
    navigatorConnections_ << connect(navigator_, &MapNavigator::smallerChanged, this,
                                     [this] { scheduleSceneUpdate(); })
                          << connect(navigator_, &MapNavigator::expandedChanged, this,
                                     [this] {
                                         // The layout key holds this number in place of the
                                         // expanded set itself. Without the step, the key would
                                         // compare equal and the old layout would stay.
                                         ++expandedRevision_;
                                         scheduleSceneUpdate();
                                     })
                          << connect(navigator_, &MapNavigator::focusChanged, this, &DiskMapCanvasModel::refreshView)
                          << connect(navigator_, &MapNavigator::showsInfoChanged, this,
                                     &DiskMapCanvasModel::refreshView);
}

void DiskMapCanvasModel::setNode(const NodeRef& node) {
    // An expired node_ locks to null and would seem equal to a null node. The second test lets
    // that case through, so a folder that has gone is still replaced and its change told. Setting
    // null twice therefore signals twice.
    if (node_.lock() == node.node() && !node_.expired()) {
        return;
    }
    node_ = node.weak();
    scheduleSceneUpdate();
    emit nodeChanged();
}

void DiskMapCanvasModel::setVersion(int version) {
    if (assignIfChanged(version_, version)) {
        // The version is part of the layout key, so the same folder is laid out again, and
        // sceneFor lets go of recent scenes of other versions.
        scheduleSceneUpdate();
        emit versionChanged();
    }
}

void DiskMapCanvasModel::setMode(MapMode mode) {
    const MapMode old = mode_;
    if (!assignIfChanged(mode_, mode)) {
        return;
    }
    // Both layouts are in the scene: the drawing changes, the scene stays.
    refs_.reset();
    // An index counts tiles in one mode and segments in the other, so the hovered one would now
    // point at a different shape.
    setHovered(std::nullopt);
    // The morph pairs tiles and segments of one scene, so it needs a scene with a folder. Without
    // one, or without motion, the new mode shows at once.
    if (!reduceMotion_ && !live_ && scene_ && scene_->node) {
        startAnimation(MapAnimation::morph(old, mode, MapMorph::pairs(scene_->tiles, scene_->segments),
                                           services_.clock()));
    }
    if (view_) {
        view_->setMode(mode);
    }
    refreshSceneTexts();
    refreshView();
    emit modeChanged();
}

void DiskMapCanvasModel::setLive(bool live) {
    if (assignIfChanged(live_, live)) {
        if (live_) {
            // live_ is already set, so neither the focus nor a scene made ahead can come back
            // after these two calls: setIsFocused and prepareNextSceneOf both refuse while the map
            // is live.
            setIsFocused(false);
            forgetNextScene();
            // The sweep starts as the map turns live, which a map made ahead does after it is made.
            liveStart_ = services_.clock();
            if (view_) {
                view_->setLiveStart(liveStart_);
            }
        }
        updatePaintStop();
        scheduleSceneUpdate();
        refreshSceneTexts();
        refreshView();
        updateTimeline();
        emit liveChanged();
    }
}

// The highlight isn't in the layout key: the view draws it over the same scene, and nothing is
// laid out again.
void DiskMapCanvasModel::setHighlighted(const NodeRef& node) {
    if (highlighted_.lock() == node.node()) {
        return;
    }
    highlighted_ = node.weak();
    if (view_) {
        view_->setHighlighted(node.node());
    }
    emit highlightedChanged();
}

// There is no test for an equal node: updateScene compares keys, so the same node lays nothing
// out, though the signal is still sent. The node and its root may be set in either order, as both
// calls share one queued update.
void DiskMapCanvasModel::setHiddenSpaceNode(const NodeRef& node) {
    hiddenSpaceNode_ = node.weak();
    scheduleSceneUpdate();
    refreshSceneTexts();
    emit hiddenSpaceChanged();
}

void DiskMapCanvasModel::setHiddenSpaceRoot(const NodeRef& node) {
    hiddenSpaceRoot_ = node.weak();
    scheduleSceneUpdate();
    refreshSceneTexts();
    emit hiddenSpaceChanged();
}

void DiskMapCanvasModel::setReduceMotion(bool on) {
    if (assignIfChanged(reduceMotion_, on)) {
        if (on) {
            forgetNextScene();
        }
        if (view_) {
            view_->setReduceMotion(on);
        }
        // The live sweep runs only with motion allowed, so the frame timer may have to stop or
        // start now.
        updateTimeline();
        emit reduceMotionChanged();
    }
}

void DiskMapCanvasModel::setIsFocused(bool focused) {
    // A live map takes no keyboard focus.
    if (assignIfChanged(isFocused_, focused && !live_)) {
        refreshView();
        emit isFocusedChanged();
    }
}

// --- Scene ---

std::optional<int> DiskMapCanvasModel::smallerShownIn(const FileNode::Ptr& folder) const {
    if (live_ || !navigator_) {
        return std::nullopt;
    }
    // The count belongs to the one folder whose smaller items are open. A null folder gets none,
    // even when the navigator's own folder is null too.
    return folder && navigator_->smallerFolder() == folder ? navigator_->smallerCount() : std::nullopt;
}

bool DiskMapCanvasModel::smallerOpenHere() const { return smallerShown().has_value(); }

// Gives at most one extra, the hidden space, and only when the map isn't live and the folder is
// the very one it was set for. Both ends are held weakly, so either one going away empties the
// list.
std::vector<FileNode::Ptr> DiskMapCanvasModel::extrasOf(const FileNode::Ptr& folder) const {
    const FileNode::Ptr hidden = hiddenSpaceNode_.lock();
    if (live_ || !folder || !hidden || hiddenSpaceRoot_.lock() != folder) {
        return {};
    }
    return {hidden};
}

// No content means that the folder's own children serve, and callers must fall back to them. A
// null folder has no extras, so it returns before it would be dereferenced.
std::optional<MapContent> DiskMapCanvasModel::contentOf(const FileNode::Ptr& folder) const {
    std::vector<FileNode::Ptr> extras = extrasOf(folder);
    if (extras.empty()) {
        return std::nullopt;
    }
    return MapContent(*folder, std::move(extras));
}

// An equal key makes updateScene keep the scene, so whatever changes the layout must be in it. The
// mode and the highlight are left out on purpose: they are drawn from the same scene.
DiskMapCanvasModel::LayoutKey DiskMapCanvasModel::layoutKeyOf(const FileNode::Ptr& folder) const {
    LayoutKey key;
    key.node = folder;
    key.version = version_;
    if (view_) {
        // Cut to whole pixels: a width that goes from 800.2 to 800.7 gives 800 both times, and the
        // scene is kept.
        key.width = static_cast<int>(view_->width());
        key.height = static_cast<int>(view_->height());
    }
    key.live = live_;
    if (model_) {
        key.collectorRevision = model_->collectorRevision();
        key.heat = model_->heatEnabled();
        // The comparison shows only as the heat's growth: while the heat is
        // off, one that arrives just after a scan's first map lays nothing out.
        if (const ScanHistory* history = model_->history(); history && history->comparison() && key.heat && !live_) {
            // A comparison is told apart by the time of its older scan in milliseconds, a plain
            // number that is cheap to compare: 1.5 seconds after the epoch gives 1500.
            key.comparison = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 history->comparison()->older.date.time_since_epoch())
                                 .count();
        }
    }
    key.smaller = smallerShownIn(folder);
    if (!live_) {
        // The size goes in beside the node, as the same hidden-space node with a new size needs a
        // new layout.
        for (const FileNode::Ptr& extra : extrasOf(key.node)) {
            key.extra = extra;
            key.extrasSize += extra->size();
        }
        key.expandedRevision = expandedRevision_;
    }
    return key;
}

// Gathers changes into one update: the first raises the flag and the others return at once, so a
// folder, a version and a size set in one go are laid out once. The flag stays up past a queued
// call that finds the view hidden, and the view's aboutToPaint finds it still raised.
void DiskMapCanvasModel::scheduleSceneUpdate() {
    if (sceneUpdateQueued_) {
        return;
    }
    sceneUpdateQueued_ = true;
    // A map hidden by then (the scanning screen once its scan has ended)
    // lays its scene out when it is shown, in its first frame.
    QMetaObject::invokeMethod(
        this, [this] {
            // The flag is down already if a frame came first and did the work.
            if (sceneUpdateQueued_ && (!view_ || view_->isVisible())) {
                updateScene();
            }
        },
        Qt::QueuedConnection);
    // Or in the next frame, if it comes first. A hidden map is drawn when shown.
    if (view_ && view_->isVisible()) {
        view_->polish();
    }
}

void DiskMapCanvasModel::updateScene() {
    // Lowered before the rebuild, so that a change made by a listener during it can queue another
    // update.
    sceneUpdateQueued_ = false;
    LayoutKey key = layoutKey();
    if (sceneKey_ && *sceneKey_ == key) {
        return;
    }
    // Stored before the rebuild, whose signals may lead back here: a nested call then finds an
    // equal key and ends.
    sceneKey_ = key;
    rebuildScene(key);
}

void DiskMapCanvasModel::paintResultsAhead() {
    // The results screen is still hidden: the scene of the folder it shows
    // first is laid out now, and its picture painted on other threads while
    // this one shows the rest of the window.
    if (live_ || !view_) {
        return;
    }
    // Takes over any queued update, whose call will find the flag down and do nothing.
    sceneUpdateQueued_ = false;
    const LayoutKey key = layoutKey();
    // The layout is up to date already, so only its picture is asked for.
    if (sceneKey_ && *sceneKey_ == key) {
        view_->paintAhead(scene_);
        return;
    }
    sceneKey_ = key;
    rebuildScene(key, true);
}

std::shared_ptr<const MapScene> DiskMapCanvasModel::sceneFor(const LayoutKey& key) {
    // Only scenes of the same tree at the same version can come back; the
    // others would keep a replaced tree alive.
    const auto stale = [&key](const std::pair<LayoutKey, std::shared_ptr<const MapScene>>& entry) {
        // A live key makes all the kept scenes stale, so a scan starts with none of them. A
        // missing folder on either side counts as stale too, which also guards the two root()
        // calls.
        return key.live || entry.first.version != key.version || !key.node || !entry.first.node ||
               entry.first.node->root() != key.node->root();
    };
    for (auto& entry : recentScenes_) {
        if (stale(entry)) {
            releaseInBackground(std::move(entry.second));
            entry.first.node.reset();
        }
    }
    // Scenes handed over above have left null pointers behind, and the erase goes by those.
    std::erase_if(recentScenes_, [](const auto& entry) { return !entry.second; });
    // The scene laid out ahead serves this key or none: the pointer rests on the new scene's shapes now.
    std::optional<std::pair<LayoutKey, std::shared_ptr<const MapScene>>> ahead = std::exchange(nextScene_, std::nullopt);
    const auto found = std::find_if(recentScenes_.begin(), recentScenes_.end(),
                                    [&key](const auto& entry) { return entry.first == key; });
    std::shared_ptr<const MapScene> scene;
    if (found != recentScenes_.end()) {
        // Copied before the rotation moves the entries: with A, B and C kept and A asked for, the
        // order becomes B, C, A, and found then points at B.
        scene = found->second;
        std::rotate(found, found + 1, recentScenes_.end()); // the most recent last
    } else {
        // The key must match in full, size and revisions included: a window resized since the
        // scene was made ahead makes it useless.
        if (ahead && ahead->first == key && !key.live) {
            scene = std::move(ahead->second);
        } else {
            scene = buildScene(key.node);
            // Counts layouts really made; a scene found among the recent ones or made ahead leaves
            // the number as it is.
            ++builds_;
        }
        if (!key.live) {
            recentScenes_.emplace_back(key, scene);
            // The entry at the front is the one used longest ago, so it is the one to go.
            if (recentScenes_.size() > recentSceneLimit) {
                recentScenes_.erase(recentScenes_.begin());
            }
        }
    }
    // Null if it was used above, so only a scene that didn't serve is let go here.
    if (ahead && ahead->second) {
        releaseInBackground(std::move(ahead->second));
    }
    return scene;
}

std::shared_ptr<const MapScene> DiskMapCanvasModel::buildScene(const FileNode::Ptr& shown) const {
    const std::optional<int> smaller = smallerShownIn(shown);
    MapScene::Inputs inputs;
    inputs.folder = shown;
    inputs.width = view_ ? view_->width() : 0;
    inputs.height = view_ ? view_->height() : 0;
    std::vector<std::string> collected;
    MapGrowth growth;
    // The inputs hold a pointer to this, so it has to live until build() returns, which is why it
    // is declared outside the branch that fills it.
    std::optional<MapContent> content;
    // A live map gets no ratings, collected marks or growth, and without a model no map does.
    if (!live_ && model_) {
        inputs.rater = &model_->trashPolicy().rater();
        for (const CollectorBin::Entry& entry : model_->collector().entries()) {
            collected.push_back(entry.url);
        }
        inputs.collectedPaths = collected;
        growth = MapGrowth::of(*model_, live_);
        growth.applyTo(inputs);
    }
    if (!live_ && shown) {
        content = contentOf(shown);
        if (smaller) {
            // The open smaller items replace the whole content. They are picked from the list with
            // the hidden space in it if there is one, else from the folder's own children, so the
            // count applies to the list it was made for.
            content = MapContent(content ? MapAggregate::members(content->children, *smaller)
                                         : MapAggregate::members(shown->children(), *smaller));
        }
        inputs.content = content ? &*content : nullptr;
        inputs.smaller = smaller;
        inputs.expanded = navigator_ ? &navigator_->expanded() : nullptr;
    }
    // Constant once built, so that other threads can paint it while this one goes on using it.
    return std::make_shared<const MapScene>(MapScene::build(inputs));
}

// Returns a reference, so the empty case needs an object that outlives the call.
const std::shared_ptr<const MapScene>& DiskMapCanvasModel::nextScene() const {
    static const std::shared_ptr<const MapScene> none;
    return nextScene_ ? nextScene_->second : none;
}

void DiskMapCanvasModel::prepareNextScene() {
    // The hovered shape goes before the focused one. With neither, prepareNextSceneOf gets no
    // index and forgets a scene made earlier.
    prepareNextSceneOf(hovered_ ? hovered_ : isFocused_ ? focusedIndex() : std::nullopt);
}

void DiskMapCanvasModel::prepareNextSceneOf(std::optional<int> pointed) {
    // A live map opens nothing; under reduced motion, and while the map
    // moves, no zoom would show the picture made ahead.
    if (live_ || reduceMotion_ || animation_ || !scene_ || !model_) {
        return;
    }
    const FileNode::Ptr folder = pointed ? folderOpenedBy(*pointed) : nullptr;
    // Only a folder other than the one on show can be zoomed into. For any other shape, a scene
    // made for an earlier one is let go rather than kept for a click that won't open it.
    if (!folder || !folder->isDirectory() || folder == node() || model_->current() == folder) {
        forgetNextScene();
        return;
    }
    const LayoutKey key = layoutKeyOf(folder);
    // With an equal key the scene made before still fits, so resting on the same folder again
    // builds nothing.
    if (!nextScene_ || nextScene_->first != key) {
        const auto recent = std::find_if(recentScenes_.begin(), recentScenes_.end(),
                                         [&key](const auto& entry) { return entry.first == key; });
        if (recent != recentScenes_.end()) {
            // Shares the recent scene instead of building it again; builds_ stays as it is.
            nextScene_ = *recent;
        } else {
            if (nextScene_) {
                releaseInBackground(std::move(nextScene_->second));
            }
            nextScene_.emplace(key, buildScene(folder));
            ++builds_;
        }
    }
    if (view_) {
        view_->setNextScene(nextScene_->second);
    }
}

void DiskMapCanvasModel::forgetNextScene() {
    // The timer goes too, or it would lay out a scene again after its delay.
    nextSceneTimer_.stop();
    if (nextScene_) {
        releaseInBackground(std::move(nextScene_->second));
        nextScene_.reset();
    }
    if (view_) {
        // The view has its own hold on the scene made ahead, so it is told as well.
        view_->setNextScene(nullptr);
    }
}

void DiskMapCanvasModel::rebuildScene(const LayoutKey& key, bool paintAhead) {
    const FileNode::Ptr shown = node();
    // Compared before lastNode_ moves on below. A live map never counts as showing the same
    // folder, however often it is rebuilt.
    const bool sameNode = shown && lastNode_.lock() == shown && !live_;
    const std::optional<int> smaller = smallerShown();
    const bool sameSmaller = sameNode && lastSmaller_ == smaller;
    std::shared_ptr<const MapScene> next = sceneFor(key);
    ++rebuilds_;
    // Asked for as early as possible, so that the other threads paint while this one goes on with
    // the transition and the texts.
    if (paintAhead && view_) {
        view_->paintAhead(next);
    }

    // The hovered index belongs to the scene being left.
    setHovered(std::nullopt);
    if (live_) {
        const double now = services_.clock();
        for (std::string& key : appearKeys(*next)) {
            // Keeps the first time a shape was seen: one that appeared at 2.0 and is still there
            // in the rebuild at 2.5 stays at 2.0, so it doesn't appear anew with each update of
            // the scan.
            appeared_->try_emplace(std::move(key), now);
        }
    }

    std::shared_ptr<const MapScene> old = scene_;
    lastNode_ = shown;
    lastSmaller_ = smaller;

    MapTransition transition;
    transition.live = live_;
    transition.reduceMotion = reduceMotion_;
    transition.hadScene = old && old->node;
    transition.sameSmaller = sameSmaller;
    transition.smallerOpen = smaller.has_value();
    transition.pendingZoom = toRect(pendingZoom_);
    // A bare pointer into the old scene, good only until old is released below.
    const FileNode* oldNode = old ? old->node.get() : nullptr;
    // Going from /a/b to /a is up, from /a to /a/b/c is down, and from /a/b to /a/d is across. A
    // missing folder on either side also counts as across.
    if (sameNode) {
        transition.move = MapTransition::Move::same;
    } else if (oldNode && shown && oldNode->hasAncestor(*shown)) {
        transition.move = MapTransition::Move::up;
    } else if (oldNode && shown && shown->hasAncestor(*oldNode)) {
        transition.move = MapTransition::Move::down;
        if (!transition.pendingZoom) {
            // Needs the old scene, where the opened folder still has its place. A pending zoom
            // already brings its own rectangle, so the search is spared.
            transition.zoomOrigin = toRect(zoomOrigin(shown, *old));
        }
    } else {
        transition.move = MapTransition::Move::across;
    }
    // Serves one rebuild only; kept, it would give the next change a zoom from the wrong place.
    pendingZoom_.reset();

    setScene(std::move(next));
    // The scene left may hold the last reference to a whole replaced tree.
    releaseInBackground(std::move(old));
    // No animation means that the new scene simply takes the old one's place.
    if (std::optional<MapAnimation> animation = transition.animation(services_.clock())) {
        startAnimation(std::move(*animation));
    }
    // Sent last, so that listeners find the scene, the texts and the animation all in place.
    emit sceneRebuilt();
}

void DiskMapCanvasModel::setScene(std::shared_ptr<const MapScene> scene) {
    scene_ = std::move(scene);
    // Made on demand from the scene, so the old ones must go before anything below can ask for
    // them.
    refs_.reset();
    refreshSceneTexts();
    if (view_) {
        view_->setAppeared(live_ ? appeared_ : nullptr);
        view_->setScene(scene_);
    }
    refreshView();
}

MapShapeQueries DiskMapCanvasModel::shapes() const {
    static const MapScene empty;
    // An empty scene stands in for none, so callers need no null check; it is static so that it
    // outlives the queries. The folder is the scene's own, since node() may already be a newer one
    // whose layout is still queued.
    return MapShapeQueries{scene_ ? *scene_ : empty, mode_, scene_ ? scene_->node : node()};
}

std::optional<QRectF> DiskMapCanvasModel::zoomOrigin(const FileNode::Ptr& folder, const MapScene& scene) const {
    const MapShapeQueries queries{scene, mode_, scene.node};
    const int count = static_cast<int>(queries.count());
    // Climbs from the opened folder until a parent has a shape: with /a shown and /a/b/c opened, c
    // may be too deep to be drawn, and the zoom then starts from b. Without any match there is no
    // origin.
    for (FileNode::Ptr step = folder; step; step = step->parent()) {
        for (int index = 0; index < count; ++index) {
            if (queries.nodeAt(index) == step) {
                return queries.shapeBounds(index);
            }
        }
    }
    return std::nullopt;
}

// Names each shape by a key that lasts from one rebuild to the next, which an index doesn't, as a
// live scan moves the shapes about. Only the shapes of the current mode get one.
std::vector<std::string> DiskMapCanvasModel::appearKeys(const MapScene& scene) const {
    std::vector<std::string> keys;
    if (mode_ == MapMode::treemap) {
        keys.reserve(scene.tiles.size());
        for (const TreemapTile& tile : scene.tiles) {
            keys.push_back(tile.node ? mapAppearKey(*tile.node)
                                     : "agg-" + std::string(tile.parent ? tile.parent->name() : std::string_view()));
        }
    } else {
        keys.reserve(scene.segments.size());
        for (const SunburstSegment& segment : scene.segments) {
            // A gathered segment has no node and goes by its parent's number: parent 7 gives
            // "agg-7", and no parent gives "agg--1".
            keys.push_back(segment.node ? mapAppearKey(*segment.node)
                                        : "agg-" + std::to_string(segment.parentID.value_or(-1)));
        }
    }
    return keys;
}

// --- Animation and the frame clock ---

void DiskMapCanvasModel::startAnimation(MapAnimation animation) {
    const double start = animation.start;
    // The end comes 50 ms after the animation's length, which leaves time to draw its last frame:
    // 0.35 s gives 400 ms.
    const auto lasts = std::chrono::milliseconds(std::lround((animation.duration + 0.05) * 1000));
    animation_ = std::move(animation);
    if (view_) {
        view_->setAnimation(animation_);
    }
    QTimer::singleShot(lasts, this, [this, start] { finishAnimation(start); });
    updateTimeline();
    emit animationChanged();
}

void DiskMapCanvasModel::finishAnimation(double start) {
    // Each animation leaves its own timer behind. If one started at 10.0 is replaced by another at
    // 10.2, the first timer comes with 10.0, finds 10.2 and leaves the second running. Comparing
    // doubles exactly works here, as the value is only copied.
    if (!animation_ || animation_->start != start) {
        return;
    }
    animation_.reset();
    if (view_) {
        view_->setAnimation(std::nullopt);
    }
    if (!live_ && (hovered_ || isFocused_)) {
        nextSceneTimer_.start(); // a shape may have been pointed at during the zoom
    }
    updateTimeline();
    emit animationChanged();
}

void DiskMapCanvasModel::updateTimeline() {
    const bool liveSweep = live_ && !reduceMotion_;
    if (!animation_ && !liveSweep) {
        frames_.stop();
        // Comes after the timer has been stopped or started, since pacing goes by whether it is
        // active.
        updateProgressPacing();
        return;
    }
    // An animation sets the pace, even over a live sweep.
    const int interval = animation_ ? animationFrameMs : liveFrameMs;
    // start() on a running timer begins its interval anew, so repeated calls here could keep
    // putting the next frame off.
    if (!frames_.isActive() || frames_.interval() != interval) {
        frames_.start(interval);
    }
    updateProgressPacing();
}

void DiskMapCanvasModel::updateProgressPacing() {
    // A live map draws the window again and again: the scan's counters are
    // drawn with its frames rather than ten times a second in frames of
    // their own, each a whole window for the software renderer, taken from
    // the scan.
    ScanProgressModel* paced = live_ && frames_.isActive() && model_ ? model_->scanProgress() : nullptr;
    if (pacedProgress_ == paced) {
        return;
    }
    // At most one progress model is paced by this map at a time: the old one is let go before the
    // new one starts.
    if (pacedProgress_) {
        pacedProgress_->endPacing();
    }
    pacedProgress_ = paced;
    if (pacedProgress_) {
        pacedProgress_->startPacing();
    }
}

// --- Readouts ---

void DiskMapCanvasModel::updatePaintStop() {
    if (view_) {
        // Only a live map with a model gets a test for stopping. Otherwise an empty function takes
        // the place of the one set before.
        view_->setStopWhen(live_ && model_ ? model_->scannerFinished() : std::function<bool()>());
    }
}

void DiskMapCanvasModel::refreshView() {
    if (view_) {
        const std::optional<int> focused = isFocused_ ? focusedIndex() : std::nullopt;
        std::optional<QString> note;
        // A refusal goes before the hint, and it shows even with no shape hovered.
        if (dragRefusal_) {
            note = localizedKitTextOptional(QString::fromUtf8(message(*dragRefusal_)));
        } else if (!live_ && hovered_) {
            note = hintText(*hovered_);
        }
        view_->setLive(live_);
        // The view takes -1 for no shape.
        view_->setInteraction(hovered_.value_or(-1), focused.value_or(-1), note.value_or(QString()));
    }
    // Comes last, since the readouts ask the view about the hover and focus it has just been
    // given.
    refreshReadouts();
}

// Built at the first call and kept until the mode or the scene changes; the reference returned is
// good only until then.
const std::vector<MapShapeRef>& DiskMapCanvasModel::shapeRefs() const {
    if (!refs_) {
        refs_ = shapes().shapeRefs();
    }
    return *refs_;
}

void DiskMapCanvasModel::refreshSceneTexts() {
    QString empty;
    const FileNode::Ptr shown = node();
    const FileNode::Ptr hidden = hiddenSpaceNode_.lock();
    const bool showsHidden = hidden && shown && hiddenSpaceRoot_.lock() == shown;
    // A size of 0 means an empty folder or one that couldn't be read, and hadError() tells which.
    // A live map may still be filling, and hidden space is something to show even in an empty
    // folder.
    if (shown && shown->size() == 0 && !live_ && !showsHidden) {
        empty = shown->hadError() ? localizedText("This folder couldn't be read.") : localizedText("Nothing to show");
    }
    bool changed = assignIfChanged(emptyStateText_, empty);
    // Both values are assigned whichever has changed, and one signal tells of them together.
    changed |= assignIfChanged(accessibleLabel_, accessibleLabelText());
    if (changed) {
        emit readoutsChanged();
    }
}

int64_t DiskMapCanvasModel::sceneTotal() const {
    // A total below 1 falls back to the folder's own size, and with no folder the answer is 0.
    if (scene_ && scene_->total >= 1) {
        return scene_->total;
    }
    const FileNode::Ptr shown = scene_ && scene_->node ? scene_->node : node();
    return shown ? shown->size() : 0;
}

void DiskMapCanvasModel::refreshReadouts() {
    // Stays empty unless there is a shape to describe, so a card shown before goes away through
    // the same comparison as any other change.
    MapTooltipContent card;
    QPointF cardPosition;
    if (!live_ && navigator_ && navigator_->showsInfo() && scene_ && view_) {
        // The focused shape goes before the hovered one here, the other way round from
        // prepareNextScene.
        const std::optional<int> index = focusedIndex() ? focusedIndex() : hovered_;
        const MapShapeQueries queries = shapes();
        const std::optional<QPointF> center = index ? queries.shapeCenter(*index) : std::nullopt;
        if (index && center) {
            card = view_->tooltipAt(*index, hintText(*index).value_or(QString()));
            cardPosition = infoCardPlacement(*center, view_->size());
        }
    }

    const bool hub = mode_ == MapMode::sunburst && scene_ && scene_->radius > hubReadoutMinRadius;
    const bool treemapReadout = mode_ == MapMode::treemap && view_ && view_->treemapReadout().valid;
    // The info card takes the tooltip's place: while it is on, hovering shows no tooltip.
    const bool tooltip =
        hovered_ && !(navigator_ && navigator_->showsInfo()) && view_ && view_->hoverTooltip().valid;

    bool changed = assignIfChanged(infoCard_, card);
    changed |= assignIfChanged(infoCardPosition_, cardPosition);
    changed |= assignIfChanged(accessibleValue_, accessibleValueText());
    changed |= assignIfChanged(showsHub_, hub);
    changed |= assignIfChanged(showsTreemapReadout_, treemapReadout);
    changed |= assignIfChanged(showsHoverTooltip_, tooltip);
    if (changed) {
        emit readoutsChanged();
    }
}

QPointF DiskMapCanvasModel::hoverTooltipPosition() const {
    return tooltipPosition(hoverPoint_, view_ ? view_->size() : QSizeF());
}

// Puts the tooltip right of and below the pointer: (100, 50) gives (116, 68) when there is room.
// Each side is judged by itself, and one without room flips to the other side of the pointer, but
// never below 4. The height is an assumed one, so a taller tooltip could still reach past the
// edge.
QPointF DiskMapCanvasModel::tooltipPosition(QPointF pointer, QSizeF canvas) {
    const double px = pointer.x();
    const double py = pointer.y();
    double x = px + 16;
    if (canvas.width() < px + 16 + tooltipWidth) {
        x = std::max(4.0, px - tooltipWidth - 12);
    }
    double y = py + 18;
    if (canvas.height() < py + 18 + tooltipAssumedHeight) {
        y = std::max(4.0, py - tooltipAssumedHeight - 10);
    }
    return {x, y};
}

// Puts the card right of and below the shape's center, then pulls it back inside the canvas: with
// 800 by 600 and a center of (700, 100), x would be 712 but is held to 526, and y is 112. On a
// canvas too small for the card, the lower limit of 4 wins.
QPointF DiskMapCanvasModel::infoCardPlacement(QPointF center, QSizeF canvas) {
    const double x = std::min(std::max(canvas.width() - 274, 4.0), std::max(center.x() + 12, 4.0));
    const double y = std::min(std::max(canvas.height() - 134, 4.0), std::max(center.y() + 12, 4.0));
    return {x, y};
}

korvel::SoftAnimation DiskMapCanvasModel::tooltipMotion() const {
    return korvel::SoftAnimation::from(korvel::SoftMotionCurve::springOf({0.3, 0.78}));
}

std::optional<QString> DiskMapCanvasModel::smallerTitle() const {
    // Taken from the scene rather than the navigator, so the title agrees with what is drawn even
    // while an update is queued.
    if (!scene_ || !scene_->smaller) {
        return std::nullopt;
    }
    return localizedText("%lld smaller items", {static_cast<int64_t>(*scene_->smaller)});
}

QString DiskMapCanvasModel::smallerItemsOfFolderText(const QString& title) const {
    const FileNode::Ptr shown = node();
    const QString name = model_ ? model_->displayName(shown) : MapTextSources::nameOf(shown);
    return localizedText("%@ in %@", {title.toStdString(), name.toStdString()});
}

std::optional<MapRefusal> DiskMapCanvasModel::refusalOf(const FileNode::Ptr& node) const {
    const std::string home = model_ ? model_->trashPolicy().home() : std::string();
    return mapRefusal(node.get(), [&home](const std::string& path) {
        // Without a home folder this test protects nothing, as there is nothing to judge the path
        // against.
        return !home.empty() && CleanupSafety::isProtected(path, home);
    });
}

std::optional<QString> DiskMapCanvasModel::hintText(int index) const {
    const MapShapeQueries queries = shapes();
    // Tested first, since gathered items have no node and would otherwise end without a hint.
    if (queries.aggregateAt(index)) {
        return localizedText("Click to see them.");
    }
    const FileNode::Ptr item = queries.nodeAt(index);
    if (!item) {
        return std::nullopt;
    }
    if (item->isVirtual()) {
        return localizedText("Space the system counts as used that the scan can't see. Click for details.");
    }
    // Other refusals give no hint here; the one held in dragRefusal_ is shown by refreshView.
    if (refusalOf(item) == MapRefusal::protected_) {
        return localizedKitText(message(MapRefusal::protected_));
    }
    return std::nullopt;
}

QString DiskMapCanvasModel::accessibleLabelText() const {
    const FileNode::Ptr shown = scene_ && scene_->node ? scene_->node : node();
    if (!shown) {
        return {};
    }
    const QString name = model_ ? model_->displayName(shown) : MapTextSources::nameOf(shown);
    const std::optional<QString> smaller = smallerTitle();
    const QString folder = smaller ? smallerItemsOfFolderText(*smaller) : name;

    // The largest items: the map's content, else the folder's own children.
    std::optional<MapContent> content = live_ ? std::nullopt : contentOf(shown);
    // Picks the content the way buildScene does, so that the items read out are those the map
    // draws.
    if (const std::optional<int> count = smallerShown()) {
        content = MapContent(content ? MapAggregate::members(content->children, *count)
                                     : MapAggregate::members(shown->children(), *count));
    }
    QStringList largest;
    const auto addLargest = [&largest](const auto& children) {
        // Takes the first four as they come, so the lists must have the largest first.
        for (size_t i = 0; i < children.size() && i < 4; ++i) {
            largest << MapTextSources::nameOf(children[i]) + QLatin1Char(' ') + MapTexts::size(children[i]->size());
        }
    };
    if (content) {
        addLargest(content->children);
    } else {
        addLargest(shown->children());
    }
    return localizedText("%@ of %@, %@. Largest: %@",
                         {AppModel::title(mode_).toStdString(), folder.toStdString(),
                          MapTexts::size(sceneTotal()).toStdString(),
                          largest.join(QStringLiteral(", ")).toStdString()});
}

QString DiskMapCanvasModel::accessibleValueText() const {
    const std::optional<int> focused = focusedIndex();
    const std::optional<MapShapeInfo> info = focused ? shapes().shapeInfo(*focused) : std::nullopt;
    if (!info) {
        return {};
    }
    QStringList parts{info->label, MapTexts::size(info->size)};
    // A shape without a node stands for gathered smaller items. Neither it nor the hidden space
    // has its category, rating or collector mark read out.
    if (!info->node) {
        parts << localizedText("smaller items");
    } else if (info->node->isVirtual()) {
        parts << localizedText("space the scan can't see");
    } else {
        if (info->category) {
            parts << localizedKitText(title(*info->category));
        }
        if (info->deco.rating) {
            parts << SafetyBadge::of(*info->deco.rating).title;
        }
        if (info->deco.collected) {
            parts << localizedText("in the Collector");
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString DiskMapCanvasModel::accessibleHint() const {
    // A live map takes no keyboard focus, so the keys named below would do nothing.
    if (live_) {
        return {};
    }
    return localizedText("Use the arrow keys to move between items, Return to open, Space for Quick Look.");
}

void DiskMapCanvasModel::reportCanvasFrame() {
    // An item in no window has no scene to map its rectangle into; windowChanged calls this again
    // once it has one.
    if (live_ || !navigator_ || !view_ || !view_->window()) {
        return;
    }
    navigator_->setCanvasFrame(view_->mapRectToScene(QRectF(QPointF(), view_->size())));
}

} // namespace dustmere::app

#pragma once

#include "core/NodeRef.h"
#include "map/MapAnimation.h"
#include "map/MapDragOut.h"
#include "core/MapMode.h"
#include "map/MapRenderer.h"
#include "map/MapShapeQueries.h"
#include "map/MapTooltip.h"

#include "map/MapContent.h"
#include "map/MapRefusal.h"
#include "map/MapScene.h"

#include "SoftMotion.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QQuickItem;

namespace dustmere::app {

class AppModel;
class MapNavigator;
class MapView;
class ScanProgressModel;

// The disk map's own state and every decision it takes; DiskMapCanvas.qml
// only binds it to the drawing item and the readouts and forwards the
// pointer, the keys and the drags.
//
// It keeps the laid-out scene of the folder shown and builds it again only
// when its layout key changes (a new folder, tree version, size, Collector,
// heat, comparison, smaller items, hidden-space item or always-expanded
// folders); it animates the change between folders and between the two
// drawings, and runs a frame clock only while something moves: 60 frames a
// second during an animation, 24 while a live scan is drawn, none at all when
// the map is still. Pointer, keys and drags become navigation through the
// shared MapNavigator and AppModel; while a scan is live the map only
// follows the pointer.
//
// Main thread only. Nodes are held by the scene it draws and otherwise weakly.
class DiskMapCanvasModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("core/AppModel.h")
    Q_MOC_INCLUDE("map/MapNavigator.h")
    Q_MOC_INCLUDE("map/MapView.h")
    // --- Inputs ---
    Q_PROPERTY(dustmere::app::MapView* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(dustmere::app::NodeRef node READ nodeRef WRITE setNode NOTIFY nodeChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(dustmere::app::MapMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(dustmere::app::NodeRef highlighted READ highlightedRef WRITE setHighlighted NOTIFY highlightedChanged)
    // The hidden-space item shown beside the children of `hiddenSpaceRoot`.
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceNode READ hiddenSpaceNodeRef WRITE setHiddenSpaceNode NOTIFY
                   hiddenSpaceChanged)
    Q_PROPERTY(dustmere::app::NodeRef hiddenSpaceRoot READ hiddenSpaceRootRef WRITE setHiddenSpaceRoot NOTIFY
                   hiddenSpaceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Whether the map has the keyboard focus (written by the view).
    Q_PROPERTY(bool isFocused READ isFocused WRITE setIsFocused NOTIFY isFocusedChanged)

    // --- State and readouts ---
    Q_PROPERTY(int hovered READ hovered NOTIFY hoverChanged) // -1: none
    Q_PROPERTY(QPointF hoverPoint READ hoverPoint NOTIFY hoverChanged)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY animationChanged)
    Q_PROPERTY(bool showsHub READ showsHub NOTIFY readoutsChanged)
    Q_PROPERTY(bool showsTreemapReadout READ showsTreemapReadout NOTIFY readoutsChanged)
    Q_PROPERTY(bool showsHoverTooltip READ showsHoverTooltip NOTIFY readoutsChanged)
    Q_PROPERTY(QPointF hoverTooltipPosition READ hoverTooltipPosition NOTIFY hoverChanged)
    Q_PROPERTY(bool showsInfoCard READ showsInfoCard NOTIFY readoutsChanged)
    Q_PROPERTY(dustmere::app::MapTooltipContent infoCard READ infoCard NOTIFY readoutsChanged)
    Q_PROPERTY(QPointF infoCardPosition READ infoCardPosition NOTIFY readoutsChanged)
    Q_PROPERTY(QString emptyStateText READ emptyStateText NOTIFY readoutsChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY readoutsChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY readoutsChanged)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY readoutsChanged)
    // A refused drag is held: its preview follows the pointer at dragPoint.
    Q_PROPERTY(bool showsRefusedDrag READ showsRefusedDrag NOTIFY dragChanged)
    Q_PROPERTY(QPointF dragPoint READ dragPoint NOTIFY dragChanged)
    // How the hover tooltip follows the pointer (a spring).
    Q_PROPERTY(korvel::SoftAnimation tooltipMotion READ tooltipMotion CONSTANT)
    Q_PROPERTY(double tooltipWidth READ tooltipCardWidth CONSTANT)

    // --- The context menu of the shape it was opened on ---
    Q_PROPERTY(MenuKind menuKind READ menuKind NOTIFY menuChanged)
    Q_PROPERTY(dustmere::app::NodeRef menuNode READ menuNode NOTIFY menuChanged)
    Q_PROPERTY(bool menuAlwaysExpanded READ menuAlwaysExpanded NOTIFY menuChanged)

public:
    enum class MenuKind { None, SmallerItems, Node };
    Q_ENUM(MenuKind)

    struct Services {
        std::function<void()> beep;
        // The map clock (seconds); animations start and appear times are read on it.
        std::function<double()> clock;
        // Runs a drag out of the map to its end (the desktop's drag loop).
        std::function<void(QQuickItem* source, const MapDragOut& drag)> drag;

        // The desktop's bell, the monotonic clock and QDrag.
        static Services system();
    };

    static constexpr int animationFrameMs = 16; // 60 frames a second
    static constexpr int liveFrameMs = 41;      // 24 frames a second
    static constexpr double hubReadoutMinRadius = 40;
    static constexpr double tooltipWidth = 270;
    static constexpr double tooltipAssumedHeight = 120;

    explicit DiskMapCanvasModel(QObject* parent = nullptr);
    DiskMapCanvasModel(Services services, QObject* parent = nullptr);
    ~DiskMapCanvasModel() override;

    void setServices(Services services);

    // --- Inputs ---

    MapView* view() const;
    void setView(MapView* view);
    AppModel* model() const;
    void setModel(AppModel* model);
    MapNavigator* navigator() const;
    void setNavigator(MapNavigator* navigator);
    FileNode::Ptr node() const { return node_.lock(); }
    NodeRef nodeRef() const { return node(); }
    void setNode(const NodeRef& node);
    int version() const { return version_; }
    void setVersion(int version);
    MapMode mode() const { return mode_; }
    void setMode(MapMode mode);
    bool live() const { return live_; }
    void setLive(bool live);
    NodeRef highlightedRef() const { return highlighted_.lock(); }
    void setHighlighted(const NodeRef& node);
    NodeRef hiddenSpaceNodeRef() const { return hiddenSpaceNode_.lock(); }
    void setHiddenSpaceNode(const NodeRef& node);
    NodeRef hiddenSpaceRootRef() const { return hiddenSpaceRoot_.lock(); }
    void setHiddenSpaceRoot(const NodeRef& node);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    bool isFocused() const { return isFocused_; }
    void setIsFocused(bool focused);

    // --- Scene and animation ---

    // The identity of a scene: a new key, a new layout.
    struct LayoutKey {
        FileNode::Ptr node;
        int version = 0;
        int width = 0;
        int height = 0;
        uint64_t collectorRevision = 0;
        bool heat = false;
        std::optional<int64_t> comparison; // the earlier scan's date, ms since 1970
        std::optional<int> smaller;
        FileNode::Ptr extra; // the hidden-space item shown beside the children
        int64_t extrasSize = 0;
        uint64_t expandedRevision = 0;
        bool live = false;

        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey layoutKey() const { return layoutKeyOf(node()); }
    // The key the scene of another folder would have with the same inputs.
    LayoutKey layoutKeyOf(const FileNode::Ptr& folder) const;
    // Builds the scene again now when its key changed (else nothing); the
    // inputs' changes ask for it on their own, once per turn of the event loop.
    void updateScene();
    // The scene of the folder a click or Return would open from the shape
    // the pointer, else the keyboard, rests on: laid out once the shape has
    // been pointed at a moment, and handed to the map, which paints it ahead.
    const std::shared_ptr<const MapScene>& nextScene() const;
    static constexpr int nextSceneDelayMs = 150;
    // How many times a new key brought a scene, and how many of them had to
    // be laid out (the others were among the last few of the same tree).
    int rebuilds() const { return rebuilds_; }
    int builds() const { return builds_; }
    static constexpr size_t recentSceneLimit = 4;
    const std::shared_ptr<const MapScene>& scene() const { return scene_; }
    MapShapeQueries shapes() const;
    // The keyboard order of the shapes, made once per scene and mode.
    const std::vector<MapShapeRef>& shapeRefs() const;
    const std::optional<MapAnimation>& animation() const { return animation_; }
    bool isAnimating() const { return animation_.has_value(); }
    // Shows an animation; it ends by itself, unless a newer one replaced it.
    void startAnimation(MapAnimation animation);
    // The end of the animation that started at `start`: a newer one stays.
    void finishAnimation(double start);
    const std::optional<QRectF>& pendingZoom() const { return pendingZoom_; }
    // Where a zoom into `folder` starts in `scene`: the shape of the folder or
    // of its nearest ancestor drawn there.
    std::optional<QRectF> zoomOrigin(const FileNode::Ptr& folder, const MapScene& scene) const;
    std::vector<std::string> appearKeys(const MapScene& scene) const;
    const MapAppearTimes& appeared() const { return *appeared_; }
    // Whether the frame clock runs, and how many frames it has asked for.
    bool isTicking() const { return frames_.isActive(); }
    int frameInterval() const { return frames_.interval(); }
    int ticks() const { return ticks_; }

    // --- Pointer, keys and drags ---

    int hovered() const { return hovered_.value_or(-1); }
    QPointF hoverPoint() const { return hoverPoint_; }
    std::optional<int> focusedIndex() const;
    Q_INVOKABLE void hover(QPointF point);
    Q_INVOKABLE void hoverEnd();
    Q_INVOKABLE void tap(QPointF point);
    // Whether the key was used; an unused key goes on to the window.
    Q_INVOKABLE bool keyPress(int key, int modifiers);
    // One step among sibling shapes (+1 or −1); a beep past either end.
    Q_INVOKABLE void step(int direction);
    // The focused shape, else the hovered one (the accessibility "Open").
    Q_INVOKABLE void open();
    Q_INVOKABLE void enclosingFolder();
    void activate(int index);
    // The folder activating the shape opens (none: it opens no folder).
    FileNode::Ptr folderOpenedBy(int index) const;
    // Focuses a shape (none clears the focus). The accessible value then
    // names the item, and its change is what a screen reader is told.
    void focusShape(std::optional<int> index);
    // Where the left button went down: a drag that follows starts there.
    // Most presses on a folder are the click that opens it: its scene and
    // layer are made from then on, as after a rest.
    Q_INVOKABLE void press(QPointF point);
    // A drag starting at a point: refused with a reason, or carried out to its end.
    Q_INVOKABLE void beginDrag(QPointF point);
    Q_INVOKABLE void beginDragFromPress() { beginDrag(pressPoint_); }
    Q_INVOKABLE void moveDrag(QPointF point);
    Q_INVOKABLE void endDrag();
    FileNode::Ptr dragging() const { return dragging_.lock(); }
    const std::optional<MapRefusal>& dragRefusal() const { return dragRefusal_; }
    bool showsRefusedDrag() const { return dragHeld_ && dragRefusal_.has_value(); }
    QPointF dragPoint() const { return dragPoint_; }

    // --- Context menu ---

    // Prepares the menu of the shape under the point; false when there is none.
    Q_INVOKABLE bool prepareContextMenu(QPointF point);
    MenuKind menuKind() const { return menu_.kind; }
    NodeRef menuNode() const { return menu_.node.lock(); }
    bool menuAlwaysExpanded() const;
    Q_INVOKABLE void showSmallerItems();
    Q_INVOKABLE void showSmallerItemsInList();
    Q_INVOKABLE void setMenuAlwaysExpanded(bool on);
    // The folder's smaller items as the map or the item list shows them.
    void showSmallerItems(const FileNode::Ptr& folder, int count, int index);
    void showSmallerItemsInList(const FileNode::Ptr& folder, int count);
    bool isAlwaysExpanded(const FileNode::Ptr& folder) const;

    // --- Readouts ---

    bool showsHub() const { return showsHub_; }
    bool showsTreemapReadout() const { return showsTreemapReadout_; }
    bool showsHoverTooltip() const { return showsHoverTooltip_; }
    QPointF hoverTooltipPosition() const;
    bool showsInfoCard() const { return infoCard_.valid; }
    const MapTooltipContent& infoCard() const { return infoCard_; }
    QPointF infoCardPosition() const { return infoCardPosition_; }
    const QString& emptyStateText() const { return emptyStateText_; }
    const QString& accessibleLabel() const { return accessibleLabel_; }
    const QString& accessibleValue() const { return accessibleValue_; }
    QString accessibleHint() const;
    korvel::SoftAnimation tooltipMotion() const;
    double tooltipCardWidth() const { return tooltipWidth; }
    // What clicking the shape does, or why it is kept from the Collector.
    std::optional<QString> hintText(int index) const;
    // "12 smaller items", while the scene shows them.
    std::optional<QString> smallerTitle() const;
    QString smallerItemsOfFolderText(const QString& title) const;
    // Where the tooltip goes for a pointer in a canvas of a size.
    static QPointF tooltipPosition(QPointF pointer, QSizeF canvas);
    static QPointF infoCardPlacement(QPointF center, QSizeF canvas);

signals:
    void viewChanged();
    void modelChanged();
    void navigatorChanged();
    void nodeChanged();
    void versionChanged();
    void modeChanged();
    void liveChanged();
    void highlightedChanged();
    void hiddenSpaceChanged();
    void reduceMotionChanged();
    void isFocusedChanged();
    void hoverChanged();
    void animationChanged();
    void readoutsChanged();
    void dragChanged();
    void menuChanged();
    void sceneRebuilt();
    // The map takes the keyboard focus (a click on it).
    void focusRequested();
    // The hidden-space item was opened: its explanation is to be shown.
    void hiddenSpaceSheetRequested();

private:
    struct Menu {
        MenuKind kind = MenuKind::None;
        FileNode::Weak node; // the item, or the folder of the smaller items
        int count = 0;
        int index = -1;
    };

    // `paintAhead`: the view starts painting the new scene on other threads
    // as soon as it is laid out, before the rest of its change is told.
    void rebuildScene(const LayoutKey& key, bool paintAhead = false);
    void focusFirstItem();
    std::shared_ptr<const MapScene> sceneFor(const LayoutKey& key);
    std::shared_ptr<const MapScene> buildScene(const FileNode::Ptr& folder) const;
    // After the pointer or the keyboard has rested a moment: for the shape
    // pointed at.
    void prepareNextScene();
    void prepareNextSceneOf(std::optional<int> index);
    void forgetNextScene();
    // A scan's results are about to be shown: the map that will show them
    // makes its scene and picture now.
    void paintResultsAhead();
    void scheduleSceneUpdate();
    void setScene(std::shared_ptr<const MapScene> scene);
    void setHovered(std::optional<int> index);
    void setDragRefusal(std::optional<MapRefusal> refusal);
    void updateTimeline();
    // A live map stops painting once its scan's scanner has finished.
    void updatePaintStop();
    void refreshView();
    void refreshReadouts();
    void refreshSceneTexts();
    void updateTextSources();
    void reportCanvasFrame();
    std::optional<int> hitTest(QPointF point) const;
    // The map's content for a folder: its children with the hidden-space
    // item when it belongs there; none when the folder's own children are it.
    std::optional<MapContent> contentOf(const FileNode::Ptr& folder) const;
    std::vector<FileNode::Ptr> extrasOf(const FileNode::Ptr& folder) const;
    std::optional<int> smallerShown() const { return smallerShownIn(node()); }
    std::optional<int> smallerShownIn(const FileNode::Ptr& folder) const;
    bool smallerOpenHere() const;
    std::optional<MapRefusal> refusalOf(const FileNode::Ptr& node) const;
    int64_t sceneTotal() const;
    QString accessibleLabelText() const;
    QString accessibleValueText() const;
    void connectModel();
    void connectNavigator();
    void updateProgressPacing();

    Services services_;
    QPointer<MapView> view_;
    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    QList<QMetaObject::Connection> modelConnections_;
    QList<QMetaObject::Connection> navigatorConnections_;

    FileNode::Weak node_;
    int version_ = 0;
    MapMode mode_ = MapMode::sunburst;
    bool live_ = false;
    FileNode::Weak highlighted_;
    FileNode::Weak hiddenSpaceNode_;
    FileNode::Weak hiddenSpaceRoot_;
    bool reduceMotion_ = false;
    bool isFocused_ = false;

    std::shared_ptr<const MapScene> scene_;
    mutable std::optional<std::vector<MapShapeRef>> refs_;
    std::optional<LayoutKey> sceneKey_;
    bool sceneUpdateQueued_ = false;
    int rebuilds_ = 0;
    int builds_ = 0;
    std::vector<std::pair<LayoutKey, std::shared_ptr<const MapScene>>> recentScenes_;
    std::optional<std::pair<LayoutKey, std::shared_ptr<const MapScene>>> nextScene_;
    QTimer nextSceneTimer_;
    uint64_t expandedRevision_ = 0;
    std::optional<int> hovered_;
    QPointF hoverPoint_;
    std::optional<MapAnimation> animation_;
    std::optional<QRectF> pendingZoom_;
    FileNode::Weak lastNode_;
    std::optional<int> lastSmaller_;
    std::shared_ptr<MapAppearTimes> appeared_ = std::make_shared<MapAppearTimes>();
    double liveStart_ = 0;
    FileNode::Weak dragging_;
    std::optional<MapRefusal> dragRefusal_;
    bool dragHeld_ = false;
    QPointF pressPoint_;
    QPointF dragPoint_;
    Menu menu_;

    QTimer frames_;
    int ticks_ = 0;
    // The scan's counters, paced by this map's frames while it is live and ticks.
    QPointer<ScanProgressModel> pacedProgress_;

    MapTooltipContent infoCard_;
    QPointF infoCardPosition_;
    QString emptyStateText_;
    QString accessibleLabel_;
    QString accessibleValue_;
    bool showsHub_ = false;
    bool showsTreemapReadout_ = false;
    bool showsHoverTooltip_ = false;
};

} // namespace dustmere::app

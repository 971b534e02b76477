#pragma once

#include "map/HubReadout.h"
#include "map/MapBackgroundPaint.h"
#include "map/MapAnimation.h"
#include "map/MapDragPreview.h"
#include "map/MapLayer.h"
#include "map/MapLayerMemory.h"
#include "map/MapMorphAhead.h"
#include "map/MapMorphOutlines.h"
#include "map/MapRasterizer.h"
#include "map/MapRenderer.h"
#include "map/MapTextSources.h"
#include "map/SegmentStrip.h"
#include "map/MapTooltip.h"
#include "map/MapZoomAhead.h"
#include "map/TreemapReadout.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace dustmere::app {

// The one item that draws the disk map: a laid-out scene, drawn by
// MapRenderer. The shapes, labels, marks and hub are painted once into a
// cached layer, which is painted again only when the scene or what it is
// drawn with changes; the hovered and the highlighted shape's emphasis, the
// focus ring and the live sweep are painted on every frame into a small
// overlay; a zoom moves both layers as a whole. The readouts and the tooltip
// shown over the map read its properties. The item keeps no clock of its
// own: its owner asks for a frame (`redraw`) while something moves.
class MapView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode MEMBER mode_ NOTIFY inputsChanged)
    Q_PROPERTY(int hovered MEMBER hovered_ NOTIFY inputsChanged)  // -1: none
    Q_PROPERTY(int focused MEMBER focused_ NOTIFY inputsChanged)  // -1: none
    Q_PROPERTY(bool dark MEMBER dark_ NOTIFY inputsChanged)
    Q_PROPERTY(QColor surfaceColor MEMBER surfaceColor_ NOTIFY inputsChanged)     // the hub's fill
    Q_PROPERTY(QColor secondaryColor MEMBER secondaryColor_ NOTIFY inputsChanged) // the hub's edge and ring track
    Q_PROPERTY(bool live MEMBER live_ NOTIFY inputsChanged)
    Q_PROPERTY(double liveStart MEMBER liveStart_ NOTIFY inputsChanged) // on the map clock
    Q_PROPERTY(double liveBytes MEMBER liveBytes_ NOTIFY inputsChanged)
    Q_PROPERTY(double liveFiles MEMBER liveFiles_ NOTIFY inputsChanged)
    // A fixed frame time on the map clock, for pictures; 0 reads the clock.
    Q_PROPERTY(double frameTime MEMBER frameTime_ NOTIFY inputsChanged)
    Q_PROPERTY(bool volumeKnown MEMBER volumeKnown_ NOTIFY inputsChanged)
    Q_PROPERTY(double volumeTotal MEMBER volumeTotal_ NOTIFY inputsChanged)
    Q_PROPERTY(double volumeAvailable MEMBER volumeAvailable_ NOTIFY inputsChanged)
    Q_PROPERTY(double collectorTotal MEMBER collectorTotal_ NOTIFY inputsChanged)
    // Made ahead to be drawn live (the scanning screen's map): while it waits
    // hidden, the memory of both layers its live paints take turns in is made.
    Q_PROPERTY(bool willBeLive MEMBER willBeLive_)
    // The closing line of the hover tooltip: a refusal or a hint.
    Q_PROPERTY(QString tooltipNote MEMBER tooltipNote_ NOTIFY inputsChanged)

    Q_PROPERTY(bool hasScene READ hasScene NOTIFY sceneChanged)
    Q_PROPERTY(double sceneRadius READ sceneRadius NOTIFY sceneChanged)
    Q_PROPERTY(double hubRadius READ hubRadius NOTIFY sceneChanged)
    Q_PROPERTY(QString smallerTitle READ smallerTitle NOTIFY sceneChanged)
    Q_PROPERTY(dustmere::app::HubReadoutContent hubReadout READ hubReadout NOTIFY readoutsChanged)
    Q_PROPERTY(dustmere::app::TreemapReadoutContent treemapReadout READ treemapReadout NOTIFY readoutsChanged)
    Q_PROPERTY(dustmere::app::MapTooltipContent hoverTooltip READ hoverTooltip NOTIFY readoutsChanged)
    Q_PROPERTY(dustmere::app::MapDragPreviewContent dragPreview READ dragPreview NOTIFY readoutsChanged)

public:
    enum class Mode { Sunburst, Treemap };
    Q_ENUM(Mode)

    explicit MapView(QQuickItem* parent = nullptr);
    ~MapView() override;

    void setScene(std::shared_ptr<const MapScene> scene);
    const std::shared_ptr<const MapScene>& scene() const { return scene_; }
    void setMode(MapMode mode);
    MapMode mapMode() const { return mode_ == Mode::Treemap ? MapMode::treemap : MapMode::sunburst; }
    // The shape under the pointer, the keyboard's and the tooltip's closing
    // line at once: one change of the readouts, one frame.
    void setInteraction(int hovered, int focused, const QString& tooltipNote);
    void setLive(bool live);
    void setLiveStart(double start);
    void setHighlighted(const FileNode::Ptr& node);
    void setDragging(const FileNode::Ptr& node);
    void setDragRefusal(std::optional<MapRefusal> refusal);
    void setAnimation(std::optional<MapAnimation> animation);
    const std::optional<MapAnimation>& animation() const { return animation_; }
    void setAppeared(std::shared_ptr<const MapAppearTimes> appeared);
    void setTextSources(MapTextSources sources);
    // A scene that may be shown next, with a zoom into it (the folder under
    // the pointer or the keyboard's focus); none: no such scene. Once the
    // map stands still, its layer is painted ahead on a worker, unless a
    // scan is live or motion reduced; any change of what the layer is drawn
    // with, or another scene shown, drops it.
    void setNextScene(std::shared_ptr<const MapScene> next);
    // A scene about to be shown (the results of a scan, whose screen is
    // still hidden): its layer is painted now on other threads, while this
    // one goes on with the rest of the window; the first frame that shows
    // the scene with the same inputs takes it. Nothing while live, moving
    // or unsized.
    void paintAhead(std::shared_ptr<const MapScene> scene);
    // No morph or zoom comes while motion is reduced: none is made ahead.
    void setReduceMotion(bool on);
    bool reduceMotion() const { return reduceMotion_; }
    // While live: once it holds (the scan has finished), a paint under way
    // stops short and the picture shown stays.
    void setStopWhen(std::function<bool()> stop) { stopWhen_ = std::move(stop); }

    bool hasScene() const { return scene_ != nullptr; }
    double sceneRadius() const { return scene_ ? scene_->radius : 0; }
    double hubRadius() const { return scene_ ? scene_->hubRadius : 0; }
    QString smallerTitle() const;
    const HubReadoutContent& hubReadout() const { return hubReadout_; }
    const TreemapReadoutContent& treemapReadout() const { return treemapReadout_; }
    const MapTooltipContent& hoverTooltip() const { return hoverTooltip_; }
    const MapDragPreviewContent& dragPreview() const { return dragPreview_; }
    // The tooltip of any shape, with a closing note (the keyboard info card).
    Q_INVOKABLE dustmere::app::MapTooltipContent tooltipAt(int index, const QString& note) const;

    // The renderer for the current inputs at a frame time.
    MapRenderer renderer(double now) const;
    MapFrame frame() const;
    // How often each layer has been painted: the cache's effect, for tests and benchmarks.
    int basePaints() const { return basePaints_; }
    int overlayPaints() const { return overlayPaints_; }
    // How many morphs found their parts made ahead of the click, and how
    // often the making was started.
    int morphsMadeAhead() const { return morphsMadeAhead_; }
    int morphsPrepared() const { return morphsPrepared_; }
    // The same for the layers of scenes shown next, and whether one is painted and waits.
    int zoomsMadeAhead() const { return zoomsMadeAhead_; }
    int zoomsPrepared() const { return zoomsPrepared_; }
    bool hasLayerAhead() const { return zoomAhead_.isDone(); }
    // The size in pixels of the base layer shown.
    QSize basePixels() const { return base_.size(); }
    // The size of the memory in hand for the next paint of the base layer.
    QSize spareBasePixels() const { return spareBase_.size(); }
    // The size of the memory made ahead for the paint after that, by a map to be drawn live.
    QSize reserveBasePixels() const { return reserveBase_.size(); }

public slots:
    // Draws a new frame: the owner calls it on every tick while something moves.
    void redraw();

signals:
    void inputsChanged();
    void sceneChanged();
    void readoutsChanged();
    // The layers are about to be painted for the next frame: a scene that
    // waits to be built is best built now.
    void aboutToPaint();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    using BaseKey = MapLayerKey;
    struct OverlayKey {
        BaseKey base;
        int hovered = -1;
        int focused = -1;
        FileNode::Ptr highlighted;
        double movingTime = 0; // the frame time while something in the overlay moves
        bool operator==(const OverlayKey&) const = default;
    };

    void refresh();
    void refreshReadouts();
    // The layers that changed, painted for the scene graph; while a scan
    // runs, on this thread alone, behind the scan.
    void paintLayers();
    QImage paintLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer, const QRectF& area,
                      double pixelRatio, QImage reuse);
    BaseKey baseKey(double pixelRatio) const { return baseKeyOf(scene_.get(), pixelRatio); }
    // The key of another scene's layer drawn with the same inputs.
    BaseKey baseKeyOf(const MapScene* scene, double pixelRatio) const;
    // Before `next` is shown: keeps the layer of the scene shown, and takes
    // back the one kept for `next`.
    void keepLayerLeft(const std::shared_ptr<const MapScene>& next);
    void forgetMorph();
    // `layer` lands on whole pixels of the window at its own resolution.
    bool shownPixelForPixel(const QImage& layer) const;
    // Before a hidden map's first paint: a layer's worth of memory, made on a worker.
    void prepareLayerMemory();
    // The memory of `layers` layers of `pixels`, made and touched on a
    // worker, taken when it comes as the spare layer if the map still has
    // none of use, and by a map to be drawn live as the one after.
    void askLayerMemory(QSize pixels, int layers);
    // The layer painted in the background, waited for: kept for the scene
    // shown, or its memory spare.
    void takeBackgroundPaint();
    // Once the base layer has stood still a moment: the parts of a morph
    // into the other mode, and the layer of the scene shown next, made
    // ahead of the click.
    void prepareAhead();
    void prepareMorph();
    void prepareZoom();
    // The resolution, as a fraction of the sharp one, of the layer a zoom
    // into a folder shows first while its layers are painted on the worker:
    // no less than the frame shows (`shown`: its scale); none when it shows
    // the folder large.
    static std::optional<double> squeezedFraction(double shown);
    // What the parts of a morph into `mode` are made for: the fading shapes'
    // picture shows the scene's own colours, whatever the map is drawn with.
    BaseKey morphPartsKey(double layerRatio, MapMode mode) const;

    std::shared_ptr<const MapScene> scene_;
    Mode mode_ = Mode::Sunburst;
    int hovered_ = -1;
    int focused_ = -1;
    bool dark_ = false;
    QColor surfaceColor_;
    QColor secondaryColor_ = QColor::fromRgbF(0.24f, 0.24f, 0.26f, 0.6f);
    bool live_ = false;
    double liveStart_ = 0;
    double liveBytes_ = 0;
    double liveFiles_ = 0;
    double frameTime_ = 0;
    bool volumeKnown_ = false;
    double volumeTotal_ = 0;
    double volumeAvailable_ = 0;
    double collectorTotal_ = 0;
    bool willBeLive_ = false;
    QString tooltipNote_;
    FileNode::Weak highlighted_;
    FileNode::Weak dragging_;
    std::optional<MapRefusal> dragRefusal_;
    std::optional<MapAnimation> animation_;
    bool reduceMotion_ = false;
    // Of the running morph in the scene shown: its outlines, and its fading
    // shapes painted once for the layer it was painted for.
    std::unique_ptr<const MapMorphOutlines> morphOutlines_;
    QImage morphFading_;
    QImage halfBase_; // a morph's frame as painted, before it is doubled
    std::optional<BaseKey> morphFadingKey_;
    MapMorphAhead morphAhead_;
    std::shared_ptr<const MapScene> nextScene_;
    MapZoomAhead zoomAhead_;
    // The layers the worker paints for the zoom shown, started by its first frame.
    std::optional<BaseKey> paintedBehind_;
    // The small layer shown by the zoom's first frames, for its sharp layer's key.
    struct Squeezed {
        BaseKey sharp;
        double fraction = 1;
    };
    std::optional<Squeezed> squeezed_;
    QTimer stillTimer_; // from the last change of the base layer to the making ahead
    std::shared_ptr<const MapAppearTimes> appeared_;
    MapTextSources sources_;
    std::function<bool()> stopWhen_;

    HubReadoutContent hubReadout_;
    TreemapReadoutContent treemapReadout_;
    MapTooltipContent hoverTooltip_;
    MapDragPreviewContent dragPreview_;

    // Painted in updatePolish on the GUI thread, handed to the scene graph in updatePaintNode.
    std::optional<BaseKey> baseKey_;
    std::optional<OverlayKey> overlayKey_;
    QImage base_;
    QImage overlay_;
    MapRasterizer::Workspace workspace_;
    // Paints in workspace_: finished before anything else uses it, and
    // destroyed before it.
    MapBackgroundPaint backgroundPaint_;
    std::shared_ptr<StripShades> stripShades_ = std::make_shared<StripShades>();
    QImage spareBase_; // the layers painted before, painted over when no texture holds them
    QImage reserveBase_; // the memory of a second layer, made ahead for a map to be drawn live
    QSize memoryAsked_; // the size of the layer memory last asked of a worker
    MapRasterizer::BandPrints basePrints_; // what the bands of base_ and spareBase_ were painted from
    MapRasterizer::BandPrints spareBasePrints_;
    // A settled layer at full resolution of a scene no longer shown, with
    // the scene (held: no other scene takes its place in memory and its key).
    struct KeptLayer {
        std::shared_ptr<const MapScene> scene;
        BaseKey key;
        MapRasterizer::Painted painted;
    };
    // The layer of the scene left last: a step back to it (out of a folder,
    // Back) shows it at once, and its zoom needs no paint.
    std::optional<KeptLayer> left_;
    // The layer kept for the scene shown, until its first paint: shown when
    // it is drawn with the same inputs.
    std::optional<KeptLayer> back_;
    QImage spareOverlay_;
    MapLayerMemory overlayMemory_;
    QRectF overlayRect_;
    MapFrameEffect effect_;
    bool baseChanged_ = false;
    bool overlayChanged_ = false;
    int basePaints_ = 0;
    int overlayPaints_ = 0;
    int morphsMadeAhead_ = 0;
    int morphsPrepared_ = 0;
    int zoomsMadeAhead_ = 0;
    int zoomsPrepared_ = 0;
};

} // namespace dustmere::app

#include "map/MapView.h"

#include "map/DoubledLayer.h"
#include "map/MapDrawList.h"
#include "map/MapRasterizer.h"
#include "map/MapShapeQueries.h"
#include "map/PaintThreads.h"

#include "core/AssignIfChanged.h"
#include "core/BackgroundTask.h"
#include "core/TextTables.h"

#include "PictureCoverage.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTransformNode>

#include <cmath>
#include <memory>
#include <vector>

namespace dustmere::app {
namespace {

// The scene graph side of the item: both layers under one zoom and opacity.
// The base layer is drawn by one image node for each part of it that holds
// anything, all over one texture.
class MapNodes final : public QSGTransformNode {
public:
    explicit MapNodes(QQuickWindow& window)
        : opacity(new QSGOpacityNode), base(new QSGNode), overlay(window.createImageNode()) {
        appendChildNode(opacity);
        opacity->appendChildNode(base);
        overlay->setOwnsTexture(true);
        overlay->setFiltering(QSGTexture::Linear);
        opacity->appendChildNode(overlay);
    }

    QSGOpacityNode* opacity;
    QSGNode* base;
    QSGImageNode* overlay;
    std::unique_ptr<QSGTexture> baseTexture;
    bool baseWhole = false; // drawn as one picture, not in parts
    QSGTexture::Filtering baseFiltering = QSGTexture::Linear;
};

void showImage(QQuickWindow& window, QSGImageNode& node, const QImage& image, const QRectF& rect) {
    static const QImage nothing = [] {
        QImage transparent(1, 1, QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        return transparent;
    }();
    const bool empty = image.isNull() || rect.isEmpty();
    node.setTexture(window.createTextureFromImage(empty ? nothing : image));
    node.setRect(empty ? QRectF() : rect);
}

// The parts of the base layer the scene graph draws. A renderer on the
// graphics pipeline (a graphics card, or llvmpipe on the processor) samples
// and blends every pixel of a quad on every frame, its empty ones too. The
// software renderer draws the layer as one picture, in the regions that
// changed only. A layer scaled (by a zoom) is drawn whole too: its parts'
// edges would interpolate the picture a little differently along the cuts.
std::vector<QRect> baseParts(const QQuickWindow& window, const QImage& image, bool whole) {
    if (image.isNull()) {
        return {};
    }
    const QSGRendererInterface* renderer = window.rendererInterface();
    if (whole || !image.hasAlphaChannel() || !renderer ||
        !QSGRendererInterface::isApiRhiBased(renderer->graphicsApi())) {
        return {image.rect()};
    }
    // Bands of 16 rows, each cut to its drawn ends: the disc between them is
    // full, and only the ends of its rows are read, on the paint threads
    // (about a millisecond's reading at 1920 x 1080, while the window waits).
    return korvel::pictureCoverage(image, 16, korvel::joinWholeRows, forEachOnPaintThreads);
}

// `changed`: a new picture; else the one shown is laid out again.
void showBase(QQuickWindow& window, MapNodes& nodes, const QImage& image, bool whole, bool changed) {
    const std::vector<QRect> parts = baseParts(window, image, whole);
    nodes.baseWhole = whole;
    std::unique_ptr<QSGTexture> texture(parts.empty() ? nullptr
                                        : changed      ? window.createTextureFromImage(image)
                                                       : nodes.baseTexture.release());
    int count = nodes.base->childCount();
    for (; count > static_cast<int>(parts.size()); --count) {
        QSGNode* last = nodes.base->lastChild();
        nodes.base->removeChildNode(last);
        delete last;
    }
    const double ratio = image.devicePixelRatio();
    const auto show = [&](QSGImageNode& node, const QRect& part) {
        node.setTexture(texture.get());
        node.setSourceRect(part);
        node.setRect(QRectF(QPointF(part.topLeft()) / ratio, QSizeF(part.size()) / ratio));
    };
    QSGNode* node = nodes.base->firstChild();
    for (const QRect& part : parts) {
        if (node) {
            show(*static_cast<QSGImageNode*>(node), part);
            node = node->nextSibling();
        } else {
            // Whole before it is added: the renderer looks at a node as it comes.
            QSGImageNode* added = window.createImageNode();
            added->setOwnsTexture(false);
            added->setFiltering(nodes.baseFiltering);
            show(*added, part);
            nodes.base->appendChildNode(added);
        }
    }
    // The texture shown before is let go only once no node draws it.
    nodes.baseTexture = std::move(texture);
}

} // namespace

MapView::MapView(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    // Changes that follow one another quickly (a scene a frame, rows of a
    // list under the pointer) make no parts that the next change drops.
    stillTimer_.setSingleShot(true);
    stillTimer_.setInterval(150);
    connect(&stillTimer_, &QTimer::timeout, this, &MapView::prepareAhead);
    connect(this, &MapView::inputsChanged, this, &MapView::refresh);
    connect(this, &MapView::sceneChanged, this, &MapView::refresh);
}

MapView::~MapView() = default;

void MapView::setScene(std::shared_ptr<const MapScene> scene) {
    keepLayerLeft(scene);
    // The layer painted ahead for this scene is taken by its first paint
    // that can show it (now, or when the worker is done); one of any other
    // scene is of no use any more.
    if (const MapLayerKey* ahead = zoomAhead_.key(); ahead && ahead->scene != scene.get()) {
        zoomAhead_.forget();
    }
    nextScene_.reset();
    paintedBehind_.reset();
    squeezed_.reset();
    scene_ = std::move(scene);
    forgetMorph();
    // The new scene's first paint goes into the spare layer: the memory
    // made ahead for a morph's frames, when there is no spare, rather than
    // fresh pages in that paint's frame.
    if (spareBase_.isNull()) {
        spareBase_ = morphAhead_.takeShown();
        spareBasePrints_.clear();
    }
    morphAhead_.forget();
    emit sceneChanged();
}

void MapView::setMode(MapMode mode) {
    const Mode next = mode == MapMode::treemap ? Mode::Treemap : Mode::Sunburst;
    if (next != mode_) {
        mode_ = next;
        emit inputsChanged();
    }
}

void MapView::setInteraction(int hovered, int focused, const QString& tooltipNote) {
    bool changed = assignIfChanged(hovered_, std::max(hovered, -1));
    changed |= assignIfChanged(focused_, std::max(focused, -1));
    changed |= assignIfChanged(tooltipNote_, tooltipNote);
    if (changed) {
        emit inputsChanged();
    }
}

void MapView::setLive(bool live) {
    if (assignIfChanged(live_, live)) {
        if (live_) {
            setNextScene(nullptr);
            zoomAhead_.forget();
        }
        emit inputsChanged();
    }
}

void MapView::setLiveStart(double start) {
    if (assignIfChanged(liveStart_, start)) {
        emit inputsChanged();
    }
}

void MapView::setHighlighted(const FileNode::Ptr& node) {
    highlighted_ = node;
    refresh();
}

void MapView::setDragging(const FileNode::Ptr& node) {
    dragging_ = node;
    refresh();
}

void MapView::setDragRefusal(std::optional<MapRefusal> refusal) {
    dragRefusal_ = refusal;
    refresh();
}

void MapView::setAnimation(std::optional<MapAnimation> animation) {
    const bool ended = animation_ && !animation;
    animation_ = std::move(animation);
    forgetMorph();
    if (ended) {
        // A zoom that showed a kept layer ends on it, with no paint that would start the making.
        stillTimer_.start();
    }
    refresh();
}

void MapView::setAppeared(std::shared_ptr<const MapAppearTimes> appeared) {
    appeared_ = std::move(appeared);
    refresh();
}

void MapView::setReduceMotion(bool on) {
    if (!assignIfChanged(reduceMotion_, on)) {
        return;
    }
    if (on) {
        stillTimer_.stop();
        morphAhead_.forget();
        zoomAhead_.forget();
    } else {
        stillTimer_.start();
    }
}

void MapView::setNextScene(std::shared_ptr<const MapScene> next) {
    if (next == nextScene_) {
        return;
    }
    nextScene_ = std::move(next);
    if (const MapLayerKey* ahead = zoomAhead_.key();
        ahead && ahead->scene != nextScene_.get() && ahead->scene != scene_.get()) {
        zoomAhead_.forget();
    }
    // Asked for once the pointer has rested, or on a press: made at once
    // from a settled map; from one that moves, once it has stood still.
    prepareZoom();
}

void MapView::setTextSources(MapTextSources sources) {
    sources_ = std::move(sources);
    refresh();
}

QString MapView::smallerTitle() const {
    if (!scene_ || !scene_->smaller) {
        return {};
    }
    return localizedText("%lld smaller items", {static_cast<int64_t>(*scene_->smaller)});
}

MapTooltipContent MapView::tooltipAt(int index, const QString& note) const {
    if (!scene_) {
        return {};
    }
    const MapShapeQueries shapes{*scene_, mapMode(), scene_->node};
    const auto info = shapes.shapeInfo(index);
    if (!info) {
        return {};
    }
    const int64_t total = scene_->total >= 1 ? scene_->total : (scene_->node ? scene_->node->size() : 0);
    return MapTooltip{*info, total, note.isEmpty() ? std::nullopt : std::optional<QString>(note), &sources_}.content();
}

MapRenderer MapView::renderer(double now) const {
    MapRenderer result;
    result.scene = scene_.get();
    result.hovered = hovered_ >= 0 ? std::optional<int>(hovered_) : std::nullopt;
    result.highlighted = highlighted_.lock();
    result.dark = dark_;
    result.appeared = live_ ? appeared_.get() : nullptr;
    result.now = now;
    result.live = live_;
    result.focused = focused_ >= 0 ? std::optional<int>(focused_) : std::nullopt;
    result.dragging = dragging_.lock();
    result.surface = surfaceColor_;
    result.secondary = secondaryColor_;
    return result;
}

MapFrame MapView::frame() const {
    MapFrame result;
    result.mode = mapMode();
    result.animation = animation_ ? &*animation_ : nullptr;
    if (volumeKnown_) {
        result.volume = VolumeUsage(static_cast<int64_t>(volumeTotal_), static_cast<int64_t>(volumeAvailable_));
    }
    result.collectorTotal = static_cast<int64_t>(collectorTotal_);
    result.liveStart = liveStart_;
    result.morphOutlines = morphOutlines_.get();
    result.stripShades = stripShades_;
    result.morphFading = morphFading_;
    result.morphFadingArea = QRectF(QPointF(), size());
    return result;
}

void MapView::refresh() {
    refreshReadouts();
    redraw();
}

void MapView::redraw() {
    polish();
    update();
}

void MapView::refreshReadouts() {
    HubReadoutContent hub;
    TreemapReadoutContent treemap;
    MapTooltipContent tooltip;
    MapDragPreviewContent drag;
    if (scene_) {
        const MapShapeQueries shapes{*scene_, mapMode(), scene_->node};
        const FileNode::Ptr hoveredNode = shapes.nodeAt(hovered_);
        // The item under the pointer; with nothing hovered, the keyboard's.
        const FileNode::Ptr pointed = hovered_ >= 0 ? hoveredNode : shapes.nodeAt(focused_);
        const std::optional<QString> title = scene_->smaller ? std::optional<QString>(smallerTitle()) : std::nullopt;
        const int64_t total = scene_->total >= 1 ? scene_->total : (scene_->node ? scene_->node->size() : 0);

        // Only the mode on screen has its readout: the other one's texts,
        // hidden, would be laid out again for nothing (as a scan's results
        // arrive, or with every shape the pointer crosses).
        if (mode_ == Mode::Sunburst) {
            HubReadout readout;
            readout.scene = scene_.get();
            readout.node = scene_->node;
            readout.hoveredNode = pointed;
            readout.live = live_;
            readout.smallerTitle = title;
            readout.volume = frame().volume;
            readout.collectorTotal = static_cast<int64_t>(collectorTotal_);
            readout.bytesScanned = static_cast<int64_t>(liveBytes_);
            readout.filesScanned = static_cast<int64_t>(liveFiles_);
            readout.sources = &sources_;
            hub = readout.content();
        } else {
            const FileNode::Ptr readoutNode = pointed ? pointed : (live_ ? nullptr : scene_->node);
            treemap = TreemapReadout{readoutNode, total, pointed ? std::nullopt : title}.content();
        }
        tooltip = tooltipAt(hovered_, tooltipNote_);
        const auto info = shapes.shapeInfo(hovered_);
        drag = MapDragPreview{info, info ? dragRefusal_ : std::nullopt}.content();
    }
    if (hub != hubReadout_ || treemap != treemapReadout_ || tooltip != hoverTooltip_ || drag != dragPreview_) {
        hubReadout_ = std::move(hub);
        treemapReadout_ = std::move(treemap);
        hoverTooltip_ = std::move(tooltip);
        dragPreview_ = std::move(drag);
        emit readoutsChanged();
    }
}

MapView::BaseKey MapView::baseKeyOf(const MapScene* scene, double pixelRatio) const {
    const MapFrame current = frame();
    return {scene,
            current.mode,
            dark_,
            surfaceColor_.isValid() ? surfaceColor_.rgba() : 0,
            secondaryColor_.rgba(),
            dragging_.lock(),
            current.volume,
            current.collectorTotal,
            (size() * pixelRatio).toSize()};
}

QImage MapView::paintLayer(const MapRenderer& renderer, const MapFrame& frame, MapRenderer::Layer layer,
                           const QRectF& area, double pixelRatio, QImage reuse) {
    return paintMapLayer(renderer, frame, layer, area, pixelRatio, std::move(reuse), workspace_);
}

void MapView::updatePolish() {
    // A hidden map (the results screen made while a scan runs) paints
    // nothing: it paints when it is shown.
    if (!isVisible()) {
        prepareLayerMemory();
        return;
    }
    // The scene waiting to be built is built now, so that this frame shows it.
    emit aboutToPaint();
    takeBackgroundPaint();
    workspace_.setStop(live_ ? stopWhen_ : nullptr);
    using Share = MapRasterizer::Workspace::Share;
    // A morph paints every frame; a zoom only its first, which follows a
    // click, and on every processor.
    const bool morphing = animation_ && animation_->kind == MapAnimation::Kind::morph;
    workspace_.run(live_ ? Share::alone : morphing ? Share::two : Share::all, [this] { paintLayers(); });
    // A live map paints its layer again on the next frames, into another
    // layer while this one is shown: after its first paint there is none,
    // and the memory of one is made on a worker rather than met fresh in
    // the next paint (513 pages at 839 x 626, 2,025 at 1920 x 1080).
    if (live_ && !base_.isNull() && spareBase_.isNull()) {
        if (reserveBase_.size() == base_.size()) {
            spareBase_ = std::exchange(reserveBase_, QImage());
            spareBasePrints_.clear();
        } else {
            reserveBase_ = QImage();
            askLayerMemory(base_.size(), 1);
        }
    }
}

void MapView::paintLayers() {
    const double pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double now = frameTime_ > 0 ? frameTime_ : mapClockNow();
    if (!scene_ || size().isEmpty()) {
        baseChanged_ = overlayChanged_ = !base_.isNull() || !overlay_.isNull();
        base_ = overlay_ = spareBase_ = reserveBase_ = spareOverlay_ = morphFading_ = halfBase_ = QImage();
        basePrints_.clear();
        spareBasePrints_.clear();
        left_.reset();
        back_.reset();
        zoomAhead_.forget();
        morphFadingKey_.reset();
        baseKey_.reset();
        overlayKey_.reset();
        effect_ = {};
        return;
    }
    const MapRenderer current = renderer(now);
    effect_ = current.effect(frame());

    // A morph or shapes growing in change the base layer on every frame. A
    // morph moves too fast for its edges to be seen, and draws no words: it
    // is painted at half the resolution, a quarter of the work. A zoom moves
    // the layer as a whole, most of the time scaled: the new folder it shows
    // is painted at half the resolution too, so that it follows the click
    // at once, and sharp once the zoom has ended; unless the sharp layer is
    // at hand, kept from when its scene was left.
    const bool morphing = effect_.morphProgress.has_value();
    const bool zooming = animation_ && animation_->kind != MapAnimation::Kind::morph;
    const BaseKey sharp = baseKey(pixelRatio);
    if (const MapLayerKey* ahead = zoomAhead_.key(); ahead && *ahead != baseKeyOf(ahead->scene, pixelRatio)) {
        zoomAhead_.forget(); // painted with other inputs than the map is drawn with now
    }
    // The layers painted ahead for this scene: the rough one while it zooms
    // in, as the zoom would have painted it, and the sharp one after.
    const BaseKey rough = baseKey(pixelRatio / 2);
    if (baseKey_ != sharp && !(back_ && back_->key == sharp) && zoomAhead_.isFor(sharp)) {
        // Painted ahead of the click, not behind the zoom's first frame.
        const int ahead = paintedBehind_ == sharp ? 0 : 1;
        if (!zooming) {
            const bool shown = zoomAhead_.roughTaken();
            if (std::optional<MapRasterizer::Painted> painted = zoomAhead_.take(sharp)) {
                back_ = KeptLayer{scene_, sharp, std::move(*painted)};
                zoomsMadeAhead_ += shown ? 0 : ahead;
            }
        } else if (baseKey_ != rough) { // else painted already, the worker being late
            if (std::optional<QImage> image = zoomAhead_.takeRough(sharp)) {
                back_ = KeptLayer{scene_, rough, {std::move(*image), {}}};
                zoomsMadeAhead_ += ahead;
            }
        }
    }
    const bool sharpAtHand = baseKey_ == sharp || (back_ && back_->key == sharp);
    const bool roughAtHand = baseKey_ == rough || (back_ && back_->key == rough);
    // A zoom into a folder whose layers are not at hand shows it squeezed
    // into the shape clicked: its first frames need a small layer only,
    // painted here, while the worker paints the rough and the sharp ones.
    std::optional<double> squeezed;
    if (zooming && animation_->kind == MapAnimation::Kind::zoomIn && !sharpAtHand && !roughAtHand) {
        const double shown = std::max(std::abs(effect_.transform.m11()), std::abs(effect_.transform.m22()));
        if (squeezed_ && squeezed_->sharp == sharp && zoomAhead_.isFor(sharp)) {
            // Shown until the worker's rough layer comes, while the zoom has
            // grown it no more than twice; then painted here.
            if (shown <= 2 * squeezed_->fraction) {
                squeezed = squeezed_->fraction;
            }
        } else if (const std::optional<double> fraction = squeezedFraction(shown)) {
            if (!zoomAhead_.isFor(sharp)) {
                MapFrame settled = frame();
                settled.animation = nullptr;
                settled.morphOutlines = nullptr;
                settled.morphFading = QImage();
                zoomAhead_.start(scene_, current, settled, size(), pixelRatio, sharp);
                paintedBehind_ = sharp;
            }
            squeezed_ = Squeezed{sharp, *fraction};
            squeezed = fraction;
        }
    }
    const double layerRatio =
        squeezed ? pixelRatio * *squeezed : morphing || (zooming && !sharpAtHand) ? pixelRatio / 2 : pixelRatio;
    const bool baseMoves = morphing || current.isAppearing();
    const BaseKey key = layerRatio == pixelRatio ? sharp : baseKey(layerRatio);
    if (back_ && !baseMoves && back_->key == key && baseKey_ != key) {
        spareBase_ = std::exchange(base_, std::move(back_->painted.image));
        spareBasePrints_ = std::exchange(basePrints_, std::move(back_->painted.prints));
        baseKey_ = key;
        baseChanged_ = true;
        if (!animation_ && !live_) {
            stillTimer_.start();
        }
    }
    back_.reset(); // taken, or kept with other inputs than the map is drawn with
    if (morphing && !morphOutlines_) {
        if (std::optional<MapMorphAhead::Parts> parts =
                morphAhead_.take(morphPartsKey(layerRatio, key.mode), animation_->pairs)) {
            morphOutlines_ = std::move(parts->outlines);
            morphFading_ = std::move(parts->fading);
            morphFadingKey_ = key;
            ++morphsMadeAhead_;
            if (halfBase_.isNull()) {
                halfBase_ = std::move(parts->blank);
            }
            if (!parts->shown.isNull() && (spareBase_.size() != parts->shown.size() || !spareBase_.isDetached())) {
                spareBase_ = std::move(parts->shown);
                spareBasePrints_.clear();
            }
        } else {
            morphOutlines_ = std::make_unique<const MapMorphOutlines>(*scene_, *animation_);
        }
    }
    // The shapes a morph fades where they lie are painted once for all its frames.
    if (!morphing) {
        morphFading_ = halfBase_ = QImage();
        morphFadingKey_.reset();
    } else if (morphFadingKey_ != key) {
        morphFading_ = paintLayer(current, frame(), MapRenderer::Layer::morphFading, QRectF(QPointF(), size()),
                                  layerRatio, {});
        morphFadingKey_ = key;
    }
    const MapFrame currentFrame = frame();

    const bool paintsBase = baseMoves || key != baseKey_;
    if (paintsBase) {
        // The image before last is free again once its texture has gone.
        QImage painted;
        MapRasterizer::BandPrints prints;
        if (morphing) {
            // Shown at the full resolution, so that the scene graph draws it unscaled.
            halfBase_ = paintLayer(current, currentFrame, MapRenderer::Layer::base, QRectF(QPointF(), size()),
                                   layerRatio, std::move(halfBase_));
            const QSize pixels(static_cast<int>(std::ceil(width() * pixelRatio)),
                               static_cast<int>(std::ceil(height() * pixelRatio)));
            painted = doubledLayer(halfBase_, pixels, std::move(spareBase_));
            painted.setDevicePixelRatio(pixelRatio);
        } else {
            // Bands of rows that show what they showed before are not painted again.
            MapRasterizer::Painted repainted =
                repaintMapLayer(current, currentFrame, MapRenderer::Layer::base, QRectF(QPointF(), size()),
                                layerRatio, {std::move(spareBase_), std::move(spareBasePrints_)},
                                {base_, basePrints_}, workspace_);
            if (workspace_.stopped()) {
                // Cut short: the picture shown stays, and the memory painted
                // into is spare again, its bands unknown.
                spareBase_ = std::move(repainted.image);
                spareBasePrints_.clear();
                return;
            }
            painted = std::move(repainted.image);
            prints = std::move(repainted.prints);
        }
        // A picture that looks as the one shown, band for band, leaves that
        // one on screen: a new one would be drawn again whole.
        if (!prints.empty() && prints == basePrints_ && painted.size() == base_.size() &&
            painted.devicePixelRatio() == base_.devicePixelRatio()) {
            spareBase_ = std::move(painted);
            spareBasePrints_ = std::move(prints);
        } else {
            spareBase_ = std::exchange(base_, std::move(painted));
            spareBasePrints_ = std::exchange(basePrints_, std::move(prints));
            baseChanged_ = true;
        }
        baseKey_ = baseMoves ? std::nullopt : std::optional<BaseKey>(key);
        if (key == sharp && zoomAhead_.isFor(sharp)) {
            zoomAhead_.forget(); // the worker was late: painted here
        }
        ++basePaints_;
        if (!animation_ && !baseMoves && !live_) {
            stillTimer_.start();
        }
    }

    // On whole device pixels, the overlay is shown unscaled over the base
    // layer: shown between them, it would be resampled, blurred, each frame.
    const QRect pixels = snappedPixels(current.overlayBounds(currentFrame), pixelRatio);
    const QRectF area = pointsOf(pixels, pixelRatio);
    const OverlayKey overlayKey{key, hovered_, focused_, highlighted_.lock(), live_ || baseMoves ? now : 0};
    if (overlayKey != overlayKey_ || area != overlayRect_) {
        // The overlay's size follows what it draws (the live sweep, the
        // shape under the pointer): an image of another size is made over
        // memory kept from earlier overlays.
        QImage reuse = std::move(spareOverlay_);
        if (reuse.size() != pixels.size() || !reuse.isDetached()) {
            reuse = QImage(); // its memory may serve
            reuse = overlayMemory_.image(pixels.size());
        }
        QImage painted = pixels.isEmpty() ? QImage()
                                          : paintMapLayer(current, currentFrame, MapRenderer::Layer::overlay, pixels,
                                                          pixelRatio, std::move(reuse), workspace_);
        spareOverlay_ = std::exchange(overlay_, std::move(painted));
        overlayRect_ = area;
        overlayKey_ = overlayKey;
        overlayChanged_ = true;
        ++overlayPaints_;
    }
    // A zoom that shows the rough layer its first frame painted has the sharp
    // one painted on the worker from its next frame on (the first, which
    // follows a click, paints enough): the frame that ends the zoom then
    // shows that, rather than painting the whole layer itself.
    if (zooming && key == rough && !paintsBase && !live_ && !zoomAhead_.isFor(sharp)) {
        MapFrame settled = frame();
        settled.animation = nullptr;
        zoomAhead_.start(scene_, current, settled, size(), pixelRatio, sharp, MapZoomAhead::Layers::sharp);
        paintedBehind_ = sharp;
    }
}

std::optional<double> MapView::squeezedFraction(double shown) {
    // A power of two: few sizes, whose glyphs are drawn once.
    double fraction = 1.0 / 16;
    while (fraction < shown) {
        fraction *= 2;
    }
    return fraction < 0.5 ? std::optional(fraction) : std::nullopt;
}

MapView::BaseKey MapView::morphPartsKey(double layerRatio, MapMode mode) const {
    BaseKey key;
    key.scene = scene_.get();
    key.mode = mode;
    key.pixels = (size() * layerRatio).toSize();
    return key;
}

void MapView::paintAhead(std::shared_ptr<const MapScene> scene) {
    const double pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (!scene || live_ || animation_ || size().isEmpty()) {
        return;
    }
    const BaseKey key = baseKeyOf(scene.get(), pixelRatio);
    if (baseKey_ == key || backgroundPaint_.isFor(key)) {
        return;
    }
    takeBackgroundPaint(); // the workspace is the paint's alone
    MapRenderer painter = renderer(frameTime_ > 0 ? frameTime_ : mapClockNow());
    painter.scene = scene.get();
    painter.hovered.reset();
    painter.focused.reset();
    painter.highlighted.reset();
    backgroundPaint_.start(std::move(scene), painter, frame(), size(), pixelRatio, key,
                           {std::move(spareBase_), std::move(spareBasePrints_)}, workspace_);
}

void MapView::takeBackgroundPaint() {
    std::optional<MapBackgroundPaint::Layer> layer = backgroundPaint_.finish();
    if (!layer) {
        return;
    }
    ++basePaints_;
    if (layer->scene == scene_) {
        // Shown by the next paint if the map is still drawn with the same inputs.
        back_ = KeptLayer{std::move(layer->scene), layer->key, std::move(layer->painted)};
    } else if (spareBase_.isNull()) {
        spareBase_ = std::move(layer->painted.image);
        spareBasePrints_.clear();
    }
}

void MapView::prepareLayerMemory() {
    // A map that waits hidden before its first paint (the results screen,
    // made while a scan runs) has its layer's memory made, and its pages
    // touched, on a worker: that paint, the scan's first map, then finds them
    // in hand rather than meeting about 2,000 fresh ones (1920 x 1080).
    const double pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(width() * pixelRatio)),
                       static_cast<int>(std::ceil(height() * pixelRatio)));
    // (A paint under way in the background paints into the memory there was.)
    if (!base_.isNull() || backgroundPaint_.isStarted()) {
        return;
    }
    // A map to be drawn live paints again in its next frames, into a second
    // layer: that memory is made now too, rather than during the scan,
    // where a worker making it took processor time from the scanner and,
    // late under load, left the second paint to meet fresh pages itself.
    // Both in one task: the main thread, busy as a scan starts, need not hear
    // of the first before the second is begun.
    const int layers = (spareBase_.size() != pixels ? 1 : 0) + (willBeLive_ && reserveBase_.size() != pixels ? 1 : 0);
    if (layers > 0) {
        askLayerMemory(pixels, layers);
    }
}

void MapView::askLayerMemory(QSize pixels, int layers) {
    if (pixels.isEmpty() || memoryAsked_ == pixels) {
        return;
    }
    memoryAsked_ = pixels;
    runInBackground(
        TaskPriority::utility, this,
        [pixels, layers] {
            std::vector<QImage> made;
            for (int layer = 0; layer < layers; ++layer) {
                QImage memory(pixels, QImage::Format_ARGB32_Premultiplied);
                memory.fill(Qt::transparent);
                made.push_back(std::move(memory));
            }
            return made;
        },
        [this, pixels](TaskResult<std::vector<QImage>> made) {
            // An answer to an earlier ask (the map resized since) leaves the
            // latest one waiting.
            if (memoryAsked_ != pixels) {
                return;
            }
            memoryAsked_ = QSize();
            if (!made.hasValue()) {
                return;
            }
            // Of no use to a map painted meanwhile (into memory of its own), or resized since.
            for (QImage& memory : made.value()) {
                if (base_.isNull() && willBeLive_ && spareBase_.size() == pixels) {
                    reserveBase_ = std::move(memory);
                } else if (base_.isNull() || (spareBase_.isNull() && base_.size() == pixels)) {
                    spareBase_ = std::move(memory);
                    spareBasePrints_.clear();
                }
            }
        });
}

void MapView::prepareAhead() {
    prepareMorph();
    prepareZoom();
}

void MapView::prepareMorph() {
    if (!scene_ || animation_ || live_ || reduceMotion_ || size().isEmpty() || scene_->tiles.empty() ||
        scene_->segments.empty()) {
        return;
    }
    const double layerRatio = (window() ? window()->effectiveDevicePixelRatio() : 1.0) / 2;
    const BaseKey key = morphPartsKey(layerRatio, mapMode() == MapMode::treemap ? MapMode::sunburst : MapMode::treemap);
    if (!morphAhead_.isFor(key)) {
        // The layer before last is shown in again unless there is none.
        const QSize shown = base_.size();
        morphAhead_.start(scene_, renderer(frameTime_ > 0 ? frameTime_ : mapClockNow()), frame(), size(), layerRatio,
                          key, spareBase_.size() == shown ? QSize() : shown);
        ++morphsPrepared_;
    }
}

void MapView::prepareZoom() {
    const double pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Only from a map that shows its settled layer: while it moves, or
    // before it is painted, the making would slow down what is seen.
    if (!nextScene_ || !scene_ || nextScene_ == scene_ || animation_ || live_ || reduceMotion_ || size().isEmpty() ||
        baseKey_ != baseKey(pixelRatio)) {
        return;
    }
    const BaseKey key = baseKeyOf(nextScene_.get(), pixelRatio);
    if (zoomAhead_.isFor(key)) {
        return;
    }
    MapRenderer painter = renderer(frameTime_ > 0 ? frameTime_ : mapClockNow());
    painter.scene = nextScene_.get();
    painter.hovered.reset();
    painter.focused.reset();
    painter.highlighted.reset();
    zoomAhead_.start(nextScene_, painter, frame(), size(), pixelRatio, key);
    ++zoomsPrepared_;
}

void MapView::keepLayerLeft(const std::shared_ptr<const MapScene>& next) {
    if (next == scene_) {
        return;
    }
    std::optional<KeptLayer> back = left_ && left_->scene == next ? std::move(left_) : std::nullopt;
    left_.reset();
    const double pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Only a step to another folder is stepped back from: a live map's
    // scenes, or a folder's laid out again, follow one another.
    if (scene_ && next && scene_->node != next->node && !live_ && baseKey_ && baseKey_->scene == scene_.get() &&
        baseKey_->pixels == (size() * pixelRatio).toSize()) {
        left_ = KeptLayer{scene_, *baseKey_, {base_, basePrints_}};
    }
    back_ = std::move(back);
}

void MapView::forgetMorph() {
    morphOutlines_.reset();
    morphFading_ = QImage();
    morphFadingKey_.reset();
}

bool MapView::shownPixelForPixel(const QImage& layer) const {
    const double pixelRatio = window()->effectiveDevicePixelRatio();
    if (!effect_.transform.isIdentity() || layer.devicePixelRatio() != pixelRatio) {
        return false;
    }
    // Moved by whole pixels only: not scaled or turned by an item it lies in.
    const QPointF origin = mapToScene(QPointF());
    const QPointF pixel = origin * pixelRatio;
    return mapToScene(QPointF(1, 0)) - origin == QPointF(1, 0) && mapToScene(QPointF(0, 1)) - origin == QPointF(0, 1) &&
           pixel == QPointF(std::round(pixel.x()), std::round(pixel.y()));
}

QSGNode* MapView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* nodes = static_cast<MapNodes*>(old);
    if (!nodes) {
        nodes = new MapNodes(*window());
        baseChanged_ = overlayChanged_ = true;
    }
    const bool whole = !effect_.transform.isIdentity();
    if (baseChanged_ || whole != nodes->baseWhole) {
        showBase(*window(), *nodes, base_, whole, baseChanged_);
        baseChanged_ = false;
    }
    // A layer shown pixel for pixel looks the same sampled either way; sampled
    // nearest, the software renderer blends it on this thread in one pass,
    // where smoothing sends its rows to Qt's pool in a score of tasks a frame.
    const QSGTexture::Filtering filtering =
        shownPixelForPixel(base_) ? QSGTexture::Nearest : QSGTexture::Linear;
    if (nodes->baseFiltering != filtering) {
        nodes->baseFiltering = filtering;
        for (QSGNode* part = nodes->base->firstChild(); part; part = part->nextSibling()) {
            static_cast<QSGImageNode*>(part)->setFiltering(filtering);
        }
    }
    if (overlayChanged_) {
        showImage(*window(), *nodes->overlay, overlay_, overlayRect_);
        overlayChanged_ = false;
    }
    // Set only when it moves: the software renderer repaints all a
    // transform holds whenever it is set.
    if (const QMatrix4x4 matrix(effect_.transform); nodes->matrix() != matrix) {
        nodes->setMatrix(matrix);
    }
    nodes->opacity->setOpacity(effect_.opacity);
    return nodes;
}

void MapView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        redraw();
    }
}

void MapView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange || change == ItemVisibleHasChanged) {
        redraw();
    }
}

} // namespace dustmere::app

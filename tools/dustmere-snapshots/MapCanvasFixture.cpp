/*
 * Prepares an application model, a navigator and a fixed folder tree for a disk map canvas, then
 * imitates focus, hover and drag on it. The constructor fills the models; apply() runs later,
 * after property changes and whenever the scene is rebuilt, and does nothing until the canvas, its
 * model and its scene exist. indexOf() turns the names given in the properties into shape numbers
 * for it.
 */
#include "MapCanvasFixture.h"

#include "map/DiskMapCanvasModel.h"

#include "collector/CollectorBin.h"

#include <QTimer>

using namespace dustmere;
using namespace dustmere::app;

namespace {

const std::string homePath = "/home/mira";

// The stores are passed on by address, so they have to outlive the model built from these
// services.
AppModelServices servicesOf(const Defaults& defaults, ExclusionStore& exclusions, CleanupHistoryModel& cleanup) {
    return AppModelServices{
        .scan = [](const std::string&, const ScanOptions&, ScanProgress&, std::stop_token) -> ScanResult {
            throw std::runtime_error("pictures never scan");
        },
        .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
        .mounts = [] { return std::vector<MountEntry>{}; },
        .home = homePath,
        .defaults = defaults,
        .exclusions = &exclusions,
        .cleanupHistory = &cleanup,
    };
}

} // namespace

MapCanvasFixture::MapCanvasFixture(QObject* parent) : QObject(parent), home_(fixtures::home()) {
    const Defaults defaults = Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini")));
    model_ = std::make_unique<AppModel>(&history_, servicesOf(defaults, exclusions_, cleanupHistory_));
    navigator_ = std::make_unique<MapNavigator>(MapNavigator::Services{defaults, homePath, {}});
    CollectorBin collector;
    // Collected paths that aren't in the tree are skipped; sizes come from the nodes, so they
    // match the map.
    for (const std::string& path : home_.collected) {
        if (const FileNode::Ptr node = home_.root->descendant(path)) {
            collector.add(path, node->size());
        }
    }
    model_->setCollector(std::move(collector));
    model_->setCurrent(home_.root);
    navigator_->folderChanged(home_.root, home_.root);
    // Applied once the scene has set every property, and again on changes.
    connect(this, &MapCanvasFixture::changed, this, [this] { QTimer::singleShot(0, this, &MapCanvasFixture::apply); });
}

MapCanvasFixture::~MapCanvasFixture() = default;

// Gives the first matching shape, or -1 when there is no scene, no name or no match; apply() then
// skips that step.
int MapCanvasFixture::indexOf(const QString& path) const {
    if (!canvasModel_ || !canvasModel_->scene() || path.isEmpty()) {
        return -1;
    }
    const MapShapeQueries shapes = canvasModel_->shapes();
    for (int i = 0; i < static_cast<int>(shapes.count()); ++i) {
        // The check for a null node matters: a mistyped path also yields null, and would otherwise
        // match the first shape that has no node.
        if (path == QLatin1String("*aggregate") ? shapes.aggregateAt(i).has_value()
            : path == QLatin1String("*hidden")  ? shapes.nodeAt(i) == home_.hiddenSpace
                                                : shapes.nodeAt(i) &&
                                                     shapes.nodeAt(i) == home_.root->descendant(homePath + "/" +
                                                                                               path.toStdString())) {
            return i;
        }
    }
    return -1;
}

void MapCanvasFixture::apply() {
    if (!canvas_) {
        return;
    }
    // Looked up and connected only once, so repeated calls don't add further sceneRebuilt
    // connections.
    if (!canvasModel_) {
        canvasModel_ = canvas_->findChild<DiskMapCanvasModel*>();
        if (!canvasModel_) {
            return;
        }
        // A picture never starts the desktop's drag loop.
        canvasModel_->setServices({.beep = {}, .clock = mapClockNow, .drag = {}});
        connect(canvasModel_, &DiskMapCanvasModel::sceneRebuilt, this, &MapCanvasFixture::apply);
    }
    if (!canvasModel_->scene()) {
        return;
    }
    const MapShapeQueries shapes = canvasModel_->shapes();
    if (const int focused = indexOf(focus_); focused >= 0) {
        canvasModel_->setIsFocused(true);
        canvasModel_->focusShape(focused);
    }
    navigator_->setShowsInfo(showsInfo_);
    if (const int hovered = indexOf(hover_); hovered >= 0) {
        // The pointer is placed at the shape's centre, or at the origin if it has none.
        canvasModel_->hover(shapes.shapeCenter(hovered).value_or(QPointF()));
    }
    if (const int dragged = indexOf(drag_); dragged >= 0) {
        const QPointF from = shapes.shapeCenter(dragged).value_or(QPointF());
        canvasModel_->beginDrag(from);
        // Moves 60 to the right and 50 up from the centre, leaving the drag unfinished for the
        // picture.
        canvasModel_->moveDrag(from + QPointF(60, -50));
    }
}

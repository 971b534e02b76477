/*
 * Draws the fixed home tree on a MapView in a state chosen by properties. A changed property
 * queues apply(), which builds a MapScene for the view's present size, hands it over with its
 * texts, and then sets hover, focus, drag and animation. Paths become nodes through find() and
 * shape numbers through indexOf(), which reads the scene the view holds, so the scene has to be
 * set first. The run ends with applied, once the hover and drag points are known.
 */
#include "MapFixture.h"

#include "map/MapShapeQueries.h"

#include "map/GrowthHeat.h"
#include "map/MapContent.h"
#include "map/MapScene.h"
#include "safety/SafetyRater.h"

#include <QTimer>

#include <memory>

using namespace dustmere;
using namespace dustmere::app;

namespace {

// Frozen time for pictures: every animation is read at this instant.
constexpr double pictureTime = 1000;

// An empty path stands for no node, not for the home folder.
FileNode::Ptr find(const FileNode::Ptr& root, const QString& path) {
    if (path.isEmpty()) {
        return nullptr;
    }
    return root->descendant("/home/mira/" + path.toStdString());
}

std::optional<MapRefusal> refusalNamed(const QString& name) {
    if (name == QLatin1String("aggregate")) return MapRefusal::aggregate;
    if (name == QLatin1String("virtual")) return MapRefusal::virtual_;
    if (name == QLatin1String("scanRoot")) return MapRefusal::scanRoot;
    if (name == QLatin1String("protected")) return MapRefusal::protected_;
    return std::nullopt;
}

} // namespace

MapFixture::MapFixture(QObject* parent) : QObject(parent), home_(fixtures::home()) {
    // Applied once the scene has set every property, and again on changes.
    connect(this, &MapFixture::changed, this, [this] { QTimer::singleShot(0, this, &MapFixture::apply); });
}

// The number belongs to the scene and map mode the view has now. -1 means no view, no scene, an
// empty path or no matching shape.
int MapFixture::indexOf(const QString& path) const {
    if (!view_ || !view_->scene() || path.isEmpty()) {
        return -1;
    }
    const MapShapeQueries shapes{*view_->scene(), view_->mapMode(), view_->scene()->node};
    if (path == QLatin1String("*aggregate")) {
        for (size_t i = 0; i < shapes.count(); ++i) {
            if (shapes.aggregateAt(static_cast<int>(i))) return static_cast<int>(i);
        }
        return -1;
    }
    const FileNode::Ptr node = path == QLatin1String("*hidden") ? home_.hiddenSpace : find(home_.root, path);
    for (size_t i = 0; i < shapes.count(); ++i) {
        // Nodes are compared by pointer, so the scene has to be built from this same home_ tree.
        // The null test keeps an unknown path from matching a shape without a node.
        if (node && shapes.nodeAt(static_cast<int>(i)) == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MapFixture::apply() {
    if (!view_) {
        return;
    }
    // The height connection stands for both, so repeated runs do not connect again. It is made
    // before the size test below, because a view still without a size is picked up by its next
    // resize.
    if (!resizes_) {
        resizes_ = connect(view_, &QQuickItem::heightChanged, this, &MapFixture::changed);
        connect(view_, &QQuickItem::widthChanged, this, &MapFixture::changed);
    }
    if (view_->width() <= 0 || view_->height() <= 0) {
        return;
    }
    static const SafetyRater rater("/home/mira");
    const FileNode::Ptr shown = folder_.isEmpty() ? home_.root : find(home_.root, folder_);
    const GrowthHeat::GrownPaths grown(home_.grown.begin(), home_.grown.end());
    const std::vector<std::string> collected = home_.collected;
    // Declared outside the block because inputs keeps a pointer to it until the scene is built.
    std::optional<MapContent> content;
    if (shown == home_.root && !live_) {
        content = MapContent(*shown, {home_.hiddenSpace});
    }
    MapScene::Inputs inputs;
    inputs.folder = shown;
    if (!live_) {
        inputs.rater = &rater;
        inputs.collectedPaths = collected;
        inputs.growth = &grown;
        inputs.growthRoot = home_.root;
        inputs.content = content ? &*content : nullptr;
    }
    inputs.width = view_->width();
    inputs.height = view_->height();
    view_->setScene(std::make_shared<const MapScene>(MapScene::build(inputs)));

    MapTextSources sources;
    const FileNode::Ptr root = home_.root;
    sources.displayName = [root](const FileNode::Ptr& node) {
        return node == root ? QStringLiteral("Home") : MapTextSources::nameOf(node);
    };
    sources.ownerCaption = [](const FileNode::Ptr& node) {
        return node->name() == "Slack" ? QStringLiteral("Slack · Application Support") : MapTextSources::nameOf(node);
    };
    sources.ownerTag = [](const std::string& path) -> std::optional<QString> {
        if (path.find("/Library/Application Support/Slack") != std::string::npos) return QStringLiteral("Slack");
        return std::nullopt;
    };
    sources.knownLocation = [](const std::string& path) -> std::optional<KnownLocationLine> {
        if (path.rfind("/home/mira/.cache/huggingface", 0) == 0) {
            return KnownLocationLine{QStringLiteral("Hugging Face"), QStringLiteral("Hugging Face · Downloaded models and datasets"),
                                     QStringLiteral("Delete models you no longer use; they download again when needed.")};
        }
        if (path.rfind("/home/mira/Library/Caches", 0) == 0) {
            return KnownLocationLine{QStringLiteral("Apps"), QStringLiteral("Apps · Caches"),
                                     QStringLiteral("Safe to empty; apps rebuild what they need.")};
        }
        return std::nullopt;
    };
    view_->setTextSources(std::move(sources));

    view_->setProperty("frameTime", pictureTime);
    view_->setProperty("hovered", indexOf(hover_));
    view_->setProperty("focused", indexOf(focus_));
    view_->setHighlighted(find(home_.root, highlight_));
    view_->setDragging(find(home_.root, drag_));
    view_->setDragRefusal(refusalNamed(refusal_));
    if (live_) {
        // The live scan starts at 1000 - 0.8 = 999.2, so the frozen frame falls 0.8 after its
        // start.
        view_->setProperty("liveStart", pictureTime - 0.8);
        view_->setProperty("liveBytes", 187.3e9);
        view_->setProperty("liveFiles", 1284093.0);
    }
    const auto& scene = *view_->scene();
    // A morph wins over a zoom when both are set; 0 counts as set and shows the first moment.
    if (morph_ >= 0) {
        const MapMode to = view_->mapMode();
        const MapMode from = to == MapMode::treemap ? MapMode::sunburst : MapMode::treemap;
        // The start is moved back by the progress wanted: at 0.25 it lies a quarter of the
        // duration before 1000, so the frozen frame is a quarter through.
        view_->setAnimation(MapAnimation::morph(from, to, MapMorph::pairs(scene.tiles, scene.segments),
                                                pictureTime - morph_ * MapAnimation::morphDuration));
    } else if (zoom_ >= 0) {
        const TreemapRect from(scene.size.width * 0.55, scene.size.height * 0.2, 120, 90);
        view_->setAnimation(MapAnimation::zoomIn(from, pictureTime - zoom_ * MapAnimation::zoomInDuration));
    } else {
        // Clears what an earlier run may have set.
        view_->setAnimation(std::nullopt);
    }

    const MapShapeQueries shapes{scene, view_->mapMode(), scene.node};
    hoverPoint_ = shapes.shapeCenter(indexOf(hover_)).value_or(QPointF());
    // Without a drag path the drag point falls on the hovered shape.
    const int dragged = indexOf(drag_.isEmpty() ? hover_ : drag_);
    dragPoint_ = shapes.shapeCenter(dragged).value_or(QPointF());
    emit applied();
}

/*
 * Turns the state of the map into the hub's texts, by precedence: a running scan, then a hovered
 * item, then a smaller-items title, then the folder itself. content() fills the rows from the top
 * and returns early where the rest don't apply, leaving them empty. It checks the scene before
 * shareCaption() reads it.
 */
#include "map/HubReadout.h"

#include "map/MapTexts.h"

#include "core/TextTables.h"

namespace dustmere::app {

const MapTextSources& HubReadout::texts() const {
    // Static, so the reference returned stays valid after the call when no sources are set.
    static const MapTextSources plain;
    return sources ? *sources : plain;
}

QString HubReadout::shareCaption() const {
    if (!isHovering() && smallerTitle) {
        return localizedText("in %@", {texts().displayNameOf(node).toStdString()});
    }
    // A scene total below 1 gives way to the folder's size. With a total of 200, a hovered item of
    // 50 is a share of 50 / 200; without hovering, part equals total.
    const int64_t total = scene->total >= 1 ? scene->total : (node ? node->size() : 0);
    const int64_t part = isHovering() ? hoveredNode->size() : total;
    const std::string percent = MapTexts::share(part, total).toStdString();
    return smallerTitle ? localizedText("%@ of these items", {percent}) : localizedText("%@ of this folder", {percent});
}

HubReadoutContent HubReadout::content() const {
    HubReadoutContent rows;
    if (!scene || !node) {
        return rows;
    }
    rows.large = scene->hubRadius > largeHubRadius;
    rows.live = live;
    if (live) {
        rows.title = localizedText("Scanning");
        rows.amount = MapTexts::size(bytesScanned);
        rows.files = MapTexts::files(filesScanned);
        return rows;
    }
    const bool hovering = isHovering();
    if (hovering) {
        rows.title = texts().ownerCaptionOf(shown());
    } else if (smallerTitle) {
        rows.title = *smallerTitle;
    } else {
        rows.title = texts().displayNameOf(node);
    }
    rows.amount = MapTexts::size(hovering ? shown()->size() : (scene->total > 0 ? scene->total : node->size()));
    // Free space shows only for the plain folder with its volume read.
    if (hovering || !volume || smallerTitle) {
        rows.subline = shareCaption();
    } else {
        rows.subline = localizedText("%@ free", {MapTexts::size(volume->available).toStdString()});
        rows.sublineIsFree = true;
    }
    // Smaller items have no single location, so even a hovered one among them gets neither row
    // below.
    if (smallerTitle) {
        return rows;
    }
    if (const auto known = texts().knownLocationOf(shown())) {
        rows.knownApp = known->app;
        rows.knownHelp = known->headline + QLatin1Char('\n') + known->removal;
    }
    if (!hovering && collectorTotal > 0) {
        rows.collected = localizedText("+%@ collected", {MapTexts::size(collectorTotal).toStdString()});
    }
    return rows;
}

} // namespace dustmere::app

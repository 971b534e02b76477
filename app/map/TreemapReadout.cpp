/*
 * Builds the capsule's strings from the node, the total and the optional title; without a node the
 * rows stay invalid and blank, even if a title is set.
 */
#include "map/TreemapReadout.h"

#include "map/MapTextSources.h"
#include "map/MapTexts.h"

namespace dustmere::app {

TreemapReadoutContent TreemapReadout::content() const {
    TreemapReadoutContent rows;
    if (!node) {
        return rows;
    }
    rows.valid = true;
    if (title) {
        rows.size = MapTexts::size(total);
        rows.name = *title;
        return rows;
    }
    rows.size = MapTexts::size(node->size());
    rows.name = MapTextSources::nameOf(node);
    rows.share = MapTexts::share(node->size(), total);
    return rows;
}

} // namespace dustmere::app

/*
 * Collects the result's root, the comparison date and, with heat on and no live tree, the grown
 * paths, then lends them to the scene inputs.
 */
#include "history/MapGrowth.h"

#include "core/AppModel.h"

namespace dustmere::app {

MapGrowth MapGrowth::of(const AppModel& model, bool live) {
    MapGrowth made;
    const std::optional<ScanComparison>& comparison = model.history()->comparison();
    if (comparison) {
        made.comparedWith = comparison->older.date;
        if (model.heatEnabled() && !live) {
            made.growth = GrowthHeat::grownPaths(*comparison);
        }
    }
    if (model.result()) {
        made.root = model.result()->root;
    }
    return made;
}

void MapGrowth::applyTo(MapScene::Inputs& inputs) const {
    // A borrowed pointer, null when no growth was computed.
    inputs.growth = growth ? &*growth : nullptr;
    inputs.growthRoot = root;
}

} // namespace dustmere::app

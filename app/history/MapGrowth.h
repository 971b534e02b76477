#pragma once

#include "base/IsoDate.h"
#include "map/GrowthHeat.h"
#include "map/MapScene.h"
#include "scan/FileNode.h"

#include <optional>

namespace dustmere::app {

class AppModel;

// What the disk map's growth heat is drawn from: the bytes each folder grew
// since the scan What Grew compares with, and the scan root that those
// folder paths are relative to. The map is told of growth only while the
// heat switch is on, a finished scan is shown (never a live tree) and a
// comparison exists.
struct MapGrowth {
    std::optional<GrowthHeat::GrownPaths> growth;
    FileNode::Ptr root; // the scan result's root, also without growth
    // When the compared scan was taken: choosing another baseline gives the
    // map a new scene. None without a comparison.
    std::optional<TimePoint> comparedWith;

    static MapGrowth of(const AppModel& model, bool live);

    // Points the scene builder's growth inputs into this value, which must
    // outlive the build.
    void applyTo(MapScene::Inputs& inputs) const;
};

} // namespace dustmere::app

#pragma once

#include "core/NodeRef.h"

#include "scan/FileNode.h"

#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The keyboard focus on the map: an item, or the "smaller items" aggregate of
// a folder at a ring (sunburst) or nesting (treemap) depth. Equal when of the
// same kind with the same node, and for an aggregate the same depth.
class MapFocusKey {
    Q_GADGET
    QML_VALUE_TYPE(mapFocusKey)
    QML_UNCREATABLE("Focus keys are made by the map")
    Q_PROPERTY(bool isAggregate READ isAggregate)
    Q_PROPERTY(dustmere::app::NodeRef node READ node)
    Q_PROPERTY(int depth READ depth)

public:
    MapFocusKey() = default;
    static MapFocusKey item(const FileNode::Ptr& node) { return MapFocusKey(false, node, 0); }
    // The aggregate's folder may be absent (an aggregate of the live tree).
    static MapFocusKey aggregate(const FileNode::Ptr& parent, int depth) {
        return MapFocusKey(true, parent, depth);
    }

    bool isAggregate() const { return aggregate_; }
    // Made with a node: false only for an aggregate of the live tree, whose
    // folder is not known. A key made with a node whose node is gone since
    // designates nothing on the map.
    bool hasNode() const { return hasNode_; }
    // The item, or the folder whose smaller items the aggregate holds.
    const NodeRef& node() const { return node_; }
    int depth() const { return depth_; }

    bool operator==(const MapFocusKey& other) const {
        return aggregate_ == other.aggregate_ && node_ == other.node_ &&
               (!aggregate_ || depth_ == other.depth_);
    }

private:
    MapFocusKey(bool aggregate, const FileNode::Ptr& node, int depth)
        : aggregate_(aggregate), hasNode_(static_cast<bool>(node)), node_(node), depth_(depth) {}

    bool aggregate_ = false;
    bool hasNode_ = false;
    NodeRef node_;
    int depth_ = 0;
};

} // namespace dustmere::app

#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace dustmere::app {

// The memory of a layer whose size changes from paint to paint (the live
// sweep's overlay follows the sweep round): each paint's image is made over
// a block kept from earlier paints that no image holds any more and that is
// large enough, rather than in new memory. The allocator handed such images
// pages never touched before, paint after paint, each a fault and a page
// cleared by the system (about 40 a frame for a sunburst's sweep).
class MapLayerMemory {
public:
    MapLayerMemory() = default;
    MapLayerMemory(const MapLayerMemory&) = delete;
    MapLayerMemory& operator=(const MapLayerMemory&) = delete;

    // A premultiplied ARGB32 image of `pixels`, its pixels not yet set. An
    // image made from it (the scene graph's texture) may outlive this object.
    QImage image(QSize pixels);

private:
    struct Block {
        explicit Block(size_t size) : bytes(new uchar[size]), size(size) {}
        std::unique_ptr<uchar[]> bytes;
        size_t size;
        // Set while an image is made over it; cleared, on whichever thread
        // lets go of that image last, once none is.
        std::atomic<bool> held{false};
    };

    std::vector<std::shared_ptr<Block>> blocks_;
};

} // namespace dustmere::app

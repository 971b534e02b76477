#include "map/MapLayerMemory.h"

#include <algorithm>

namespace dustmere::app {
namespace {

// The blocks kept: the image shown, the one painted next, and one the
// scene graph may still hold for a frame.
constexpr size_t keptBlocks = 3;

} // namespace

QImage MapLayerMemory::image(QSize pixels) {
    if (pixels.isEmpty()) {
        return {};
    }
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(pixels.height());
    const auto isFree = [](const std::shared_ptr<Block>& block) { return !block->held.load(std::memory_order_acquire); };
    auto found = std::find_if(blocks_.begin(), blocks_.end(),
                              [&](const std::shared_ptr<Block>& block) { return isFree(block) && block->size >= bytes; });
    if (found == blocks_.end()) {
        // Room for the sizes around this one, which the next paints ask for.
        auto block = std::make_shared<Block>(bytes + bytes / 2);
        const auto tooSmall = std::find_if(blocks_.begin(), blocks_.end(), isFree);
        if (tooSmall != blocks_.end()) {
            *tooSmall = std::move(block);
            found = tooSmall;
        } else if (blocks_.size() < keptBlocks) {
            found = blocks_.insert(blocks_.end(), std::move(block));
        } else {
            return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        }
    }
    Block& block = **found;
    block.held.store(true, std::memory_order_relaxed);
    auto* holder = new std::shared_ptr<Block>(*found);
    return QImage(
        block.bytes.get(), pixels.width(), pixels.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
        [](void* held) {
            auto* holder = static_cast<std::shared_ptr<Block>*>(held);
            (*holder)->held.store(false, std::memory_order_release);
            delete holder;
        },
        holder);
}

} // namespace dustmere::app

#include "SoftShadowPictures.h"

#include <QQuickWindow>

#include <algorithm>

namespace korvel {

namespace {

// Holds a window's pictures for as long as the window lives.
class SoftShadowPicturesHolder : public QObject {
public:
    explicit SoftShadowPicturesHolder(QObject* window) : QObject(window) {}
    const std::shared_ptr<SoftShadowPictures> pictures = std::make_shared<SoftShadowPictures>();
};

} // namespace

QImage SoftShadowPictures::picture(const Key& key, const std::function<QImage()>& paint) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(kept_.begin(), kept_.end(), [&key](const auto& kept) { return kept.first == key; });
        if (found != kept_.end()) {
            std::rotate(found, found + 1, kept_.end());
            return kept_.back().second;
        }
    }
    QImage painted = paint();
    const std::lock_guard lock(mutex_);
    ++paints_;
    kept_.emplace_back(key, painted);
    qsizetype bytes = 0;
    for (const auto& kept : kept_) {
        bytes += kept.second.sizeInBytes();
    }
    while (kept_.size() > 1 && bytes > keptBytes) {
        bytes -= kept_.front().second.sizeInBytes();
        kept_.erase(kept_.begin());
    }
    return painted;
}

int SoftShadowPictures::paints() const {
    const std::lock_guard lock(mutex_);
    return paints_;
}

std::shared_ptr<SoftShadowPictures> SoftShadowPictures::of(QQuickWindow& window) {
    for (QObject* child : window.children()) {
        if (auto* holder = dynamic_cast<SoftShadowPicturesHolder*>(child)) {
            return holder->pictures;
        }
    }
    return (new SoftShadowPicturesHolder(&window))->pictures;
}

} // namespace korvel

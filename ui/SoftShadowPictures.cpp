/*
 * Keeps a window's recently painted shadow pictures, with the parts of them that hold anything, so
 * that equal shadows share the work. A caller gets a picture from picture() and hands it to
 * coverage(), which knows it by its cache key. The lock guards the list and the counters but is
 * released while a picture is painted or examined, so other callers need not wait for that.
 */
#include "SoftShadowPictures.h"

#include "PictureCoverage.h"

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
        const auto found = std::find_if(kept_.begin(), kept_.end(), [&key](const Kept& kept) { return kept.key == key; });
        if (found != kept_.end()) {
            // Moves the entry to the end and keeps the order of the rest: A B C becomes B C A when
            // A is used.
            std::rotate(found, found + 1, kept_.end());
            return kept_.back().picture;
        }
    }
    QImage painted = paint();
    const std::lock_guard lock(mutex_);
    ++paints_;
    kept_.push_back({key, painted, std::nullopt});
    qsizetype bytes = 0;
    for (const Kept& kept : kept_) {
        bytes += kept.picture.sizeInBytes();
    }
    // Drops the least recently used first; the newest stays even if it alone exceeds the limit. At
    // 4,000,000 bytes each, six pictures fit and a seventh pushes one out.
    while (kept_.size() > 1 && bytes > keptBytes) {
        bytes -= kept_.front().picture.sizeInBytes();
        kept_.erase(kept_.begin());
    }
    return painted;
}

int SoftShadowPictures::paints() const {
    const std::lock_guard lock(mutex_);
    return paints_;
}

std::vector<QRect> SoftShadowPictures::coverage(const QImage& picture) {
    // A kept picture handed out shares its pixels, and so its cache key.
    const auto keptOne = [this, &picture] {
        return std::find_if(kept_.begin(), kept_.end(),
                            [&picture](const Kept& kept) { return kept.picture.cacheKey() == picture.cacheKey(); });
    };
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = keptOne(); found != kept_.end() && found->parts) {
            return *found->parts;
        }
    }
    std::vector<QRect> parts = pictureCoverage(picture);
    const std::lock_guard lock(mutex_);
    ++coverages_;
    // Searched again, because the entry may have moved or gone while the lock was open.
    if (const auto found = keptOne(); found != kept_.end()) {
        found->parts = parts;
    }
    return parts;
}

int SoftShadowPictures::coverages() const {
    const std::lock_guard lock(mutex_);
    return coverages_;
}

std::shared_ptr<SoftShadowPictures> SoftShadowPictures::of(QQuickWindow& window) {
    for (QObject* child : window.children()) {
        // The holder has no Q_OBJECT, so qobject_cast could not find it.
        if (auto* holder = dynamic_cast<SoftShadowPicturesHolder*>(child)) {
            return holder->pictures;
        }
    }
    return (new SoftShadowPicturesHolder(&window))->pictures;
}

} // namespace korvel

#pragma once

#include "SoftSurface.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSizeF>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QQuickWindow;

namespace korvel {

// The shadow pictures a window's shadows were painted with last, for the
// next shadow of the same shape: a screen made again (a scan's floating bar,
// made for each scan) finds its shadows painted, where painting them took
// the render thread several milliseconds while the window waited. Shadows
// are painted on the render thread, so the pictures are shared under a lock.
class SoftShadowPictures {
public:
    struct Key {
        QSizeF shape; // points
        double cornerRadius = 0;
        SoftShadow shadow;
        double margin = 0;
        double devicePixelRatio = 1;
        bool operator==(const Key&) const = default;
    };

    // The picture of `key`, painted by `paint` unless one is kept.
    QImage picture(const Key& key, const std::function<QImage()>& paint);
    int paints() const;
    // The parts of `picture` that hold anything: worked out once for a kept
    // picture, as it is shown again (the shadow's texture itself), and at
    // each call for any other.
    std::vector<QRect> coverage(const QImage& picture);
    int coverages() const;

    // The pictures of `window`'s shadows, made with the window (on its thread).
    static std::shared_ptr<SoftShadowPictures> of(QQuickWindow& window);

private:
    // Enough for a window's few shadows; pictures of shapes no longer shown go first.
    static constexpr qsizetype keptBytes = 24 * 1024 * 1024;

    struct Kept {
        Key key;
        QImage picture;
        std::optional<std::vector<QRect>> parts;
    };

    mutable std::mutex mutex_;
    std::vector<Kept> kept_; // the one used last, last
    int paints_ = 0;
    int coverages_ = 0;
};

} // namespace korvel

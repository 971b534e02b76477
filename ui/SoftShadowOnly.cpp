/*
 * Paints a rounded shape's shadow on the processor and shows it through scene graph nodes. A
 * changed property emits shapeChanged, which asks for an update; updatePaintNode then compares a
 * key with the one its node was built for, and on a difference gets a picture through
 * texturePicture, from the window's kept pictures or from render. The picture becomes one texture,
 * shared by a child node per non-empty part. updatePaintNode runs on the render thread while the
 * item's own thread is blocked, so it can read the item's fields without a lock.
 */
#include "SoftShadowOnly.h"

#include "PictureCoverage.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace korvel {

namespace {

// One pass of a box blur over an alpha image, along rows or columns: each
// pixel becomes the mean of the 2 × radius + 1 in its line around it, those
// beyond the edges counted as 0. Columns are walked row by row, all at once,
// so that memory is read in order; the sums are the same either way.
void boxBlur(QImage& image, int radius, bool horizontal) {
    if (radius <= 0) {
        return;
    }
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar* const bits = image.bits();
    const int window = 2 * radius + 1;
    if (horizontal) {
        // A copy of the row: row[i] is overwritten as the window moves on, but its old value must
        // still be subtracted when it leaves.
        std::vector<int> line(std::size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            uchar* const row = bits + y * stride;
            std::copy(row, row + width, line.begin());
            int sum = 0;
            for (int i = 0; i <= radius && i < width; ++i) sum += line[std::size_t(i)];
            for (int i = 0; i < width; ++i) {
                // The running sum makes the cost independent of the radius. With radius 1, a row 0
                // 0 90 0 0 becomes 0 30 30 30 0; the division rounds down.
                row[i] = uchar(sum / window);
                const int out = i - radius;
                const int in = i + radius + 1;
                sum += (in < width ? line[std::size_t(in)] : 0) - (out >= 0 ? line[std::size_t(out)] : 0);
            }
        }
        return;
    }
    // Rows are overwritten from the top, so the rows that leave the window have to come from an
    // untouched copy.
    const QImage source = image.copy();
    const uchar* const from = source.constBits();
    const qsizetype fromStride = source.bytesPerLine();
    std::vector<int> sums(std::size_t(width), 0);
    for (int i = 0; i <= radius && i < height; ++i) {
        for (int x = 0; x < width; ++x) sums[std::size_t(x)] += from[i * fromStride + x];
    }
    for (int y = 0; y < height; ++y) {
        uchar* const row = bits + y * stride;
        const int out = y - radius;
        const int in = y + radius + 1;
        const uchar* const leaving = out >= 0 ? from + out * fromStride : nullptr;
        const uchar* const entering = in < height ? from + in * fromStride : nullptr;
        for (int x = 0; x < width; ++x) {
            int& sum = sums[std::size_t(x)];
            row[x] = uchar(sum / window);
            sum += (entering ? entering[x] : 0) - (leaving ? leaving[x] : 0);
        }
    }
}

// A Gaussian of the shadow's radius, approximated by three box blurs.
void gaussianBlur(QImage& alpha, double sigma) {
    // Such a layer keeps its sharp, antialiased edge: a radius of 0.5 at ratio 1 gives sigma 0.25.
    if (sigma <= 0.3) {
        return;
    }
    // Sigma 9 gives a box radius of 8, so three passes spread the shadow by 24 pixels at most. The
    // minimum of 1 matters for a sigma such as 0.4, which would round to 0 and leave the image
    // unblurred.
    const int box = std::max(1, int(std::lround(sigma * 0.9)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, box, true);
        boxBlur(alpha, box, false);
    }
}

QPainterPath shapePath(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// One image node for each part of the texture that holds anything, all
// over the one texture, which is kept until the shadow changes.
class ShadowNode final : public QSGNode {
public:
    // What the texture's pixels depend on. The margin is left out because it follows from the
    // shadow.
    struct Key {
        QSizeF size;
        double devicePixelRatio = 1;
        double cornerRadius = 0;
        SoftShadow shadow;
        bool operator==(const Key&) const = default;
    };
    Key key;
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

SoftShadowOnly::SoftShadowOnly(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setEnabled(false); // takes no pointer events
    connect(this, &SoftShadowOnly::shapeChanged, this, [this] { update(); });
}

void SoftShadowOnly::setCornerRadius(double radius) {
    if (radius != cornerRadius_) {
        cornerRadius_ = radius;
        emit shapeChanged();
    }
}

void SoftShadowOnly::setShadow(const SoftShadow& shadow) {
    if (!(shadow == shadow_)) {
        // Read before shadow_ changes. The margin depends on the ambient layer's y and radius, so
        // a new opacity alone emits shapeChanged but not marginChanged.
        const double oldMargin = margin();
        shadow_ = shadow;
        emit shapeChanged();
        if (margin() != oldMargin) {
            emit marginChanged();
        }
    }
}

double SoftShadowOnly::margin() const { return margin(shadow_); }

double SoftShadowOnly::margin(const SoftShadow& shadow) {
    // Counts the ambient layer alone, so the contact layer has to stay within its reach. An
    // ambient y of 12 and radius of 18 give 12 + 54 + 4 = 70.
    return std::abs(shadow.ambient.y) + 3 * shadow.ambient.radius + 4;
}

QImage SoftShadowOnly::render(QSizeF shapeSize, double cornerRadius, const SoftShadow& shadow,
                              double margin, double dpr) {
    const QSizeF full(shapeSize.width() + 2 * margin, shapeSize.height() + 2 * margin);
    return render(shapePath(QRectF(margin, margin, shapeSize.width(), shapeSize.height()), cornerRadius), full,
                  shadow, dpr);
}

QImage SoftShadowOnly::render(const QPainterPath& shape, QSizeF full, const SoftShadow& shadow, double dpr) {
    // Rounded up so that a fractional size keeps its last partial pixel: 100.5 points at ratio 1
    // take 101.
    const QSize pixels(int(std::ceil(full.width() * dpr)), int(std::ceil(full.height() * dpr)));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (pixels.isEmpty() || !shadow.isVisible()) {
        return result;
    }
    QPainter out(&result);
    out.scale(dpr, dpr);
    for (const SoftShadowLayer& layer : {shadow.ambient, shadow.contact}) {
        if (layer.opacity <= 0) {
            continue;
        }
        QImage alpha(pixels, QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter p(&alpha);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.fillPath(shape.translated(0, layer.y), Qt::black);
        }
        // The blur counts pixels, so the radius is scaled by the ratio: 12 points at ratio 2 give
        // a sigma of 12 pixels.
        gaussianBlur(alpha, layer.radius / 2 * dpr);
        QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(Qt::black);
        {
            QPainter p(&tinted);
            // Multiplies the solid black by the mask, leaving black whose alpha is the blurred
            // shape.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, alpha);
        }
        out.setOpacity(layer.opacity);
        out.drawImage(QRectF(QPointF(0, 0), full), tinted);
    }
    // Keep only what lies outside the shape.
    out.setOpacity(1);
    // The opacity is back at 1, or the last layer's value would erase only part of the inside.
    // With antialiasing, an edge pixel half covered by the shape keeps half its shadow.
    out.setRenderHint(QPainter::Antialiasing);
    out.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    out.fillPath(shape, Qt::black);
    return result;
}

QImage SoftShadowOnly::texturePicture(QSize itemSize, QSize textureSize, double dpr) const {
    const double m = margin();
    // The item's size already includes the margin on both sides, so the shape is what remains
    // without it.
    const QSizeF shape(width() - 2 * m, height() - 2 * m);
    const auto paintPicture = [&] { return render(shape, cornerRadius_, shadow_, m, dpr); };
    const QImage picture =
        pictures_ ? pictures_->picture({shape, cornerRadius_, shadow_, m, dpr}, paintPicture) : paintPicture();
    // Handing out the kept picture itself also lets coverage() recognise it; the copy painted
    // below is a new image each time.
    if (dpr == 1 && picture.size() == textureSize && size() == QSizeF(itemSize)) {
        return picture; // painted pixel for pixel, it would be the texture itself
    }
    QImage texture(textureSize, QImage::Format_RGBA8888_Premultiplied);
    texture.fill(Qt::transparent);
    QPainter painter(&texture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Texture pixels per item point, from the rounded sizes: 33 points at ratio 1.5 make 50
    // pixels, a scale of 50 / 33 rather than 1.5.
    painter.scale(double(textureSize.width()) / itemSize.width(), double(textureSize.height()) / itemSize.height());
    painter.drawImage(QRectF(0, 0, width(), height()), picture);
    return texture;
}

QSGNode* SoftShadowOnly::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QSize itemSize(qRound(width()), qRound(height()));
    const double dpr = window()->effectiveDevicePixelRatio();
    if (itemSize.isEmpty() || !shadow_.isVisible()) {
        delete old; // an empty picture: nothing to blend
        return nullptr;
    }
    auto* node = static_cast<ShadowNode*>(old);
    if (!node) {
        node = new ShadowNode;
    }
    const ShadowNode::Key key{size(), dpr, cornerRadius_, shadow_};
    if (node->texture && node->key == key) {
        return node;
    }
    const QSize textureSize = itemSize * dpr;
    const QImage picture = texturePicture(itemSize, textureSize, dpr);
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(picture));
    const std::vector<QRect> parts = pictures_ ? pictures_->coverage(picture) : pictureCoverage(picture);
    while (node->childCount() > int(parts.size())) {
        QSGNode* last = node->lastChild();
        node->removeChildNode(last);
        delete last;
    }
    const double scaleX = double(itemSize.width()) / textureSize.width();
    const double scaleY = double(itemSize.height()) / textureSize.height();
    // Turns texture pixels into item points: at ratio 2, a part at x 40 and 20 wide is shown at x
    // 20 and 10 wide. Reused nodes get the new texture here too, since the old one is about to go.
    const auto show = [&](QSGImageNode& part, const QRect& pixels) {
        part.setTexture(texture.get());
        part.setSourceRect(pixels);
        part.setRect(QRectF(pixels.x() * scaleX, pixels.y() * scaleY, pixels.width() * scaleX,
                            pixels.height() * scaleY));
    };
    QSGNode* child = node->firstChild();
    for (const QRect& part : parts) {
        if (child) {
            show(*static_cast<QSGImageNode*>(child), part);
            child = child->nextSibling();
        } else {
            QSGImageNode* added = window()->createImageNode();
            // The texture is shared and belongs to the ShadowNode; a part that owned it would
            // delete it under the others.
            added->setOwnsTexture(false);
            added->setFiltering(QSGTexture::Linear); // as a smooth painted item's
            show(*added, part);
            node->appendChildNode(added);
        }
    }
    // The texture shown before goes only once no node draws it.
    node->texture = std::move(texture);
    node->key = key;
    return node;
}

void SoftShadowOnly::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) {
        // Fetched here rather than while rendering, since of() may create a child object of the
        // window. Leaving a window passes a null one and lets go of its pictures.
        pictures_ = value.window ? SoftShadowPictures::of(*value.window) : nullptr;
    }
    if (change == ItemDevicePixelRatioHasChanged) {
        // The ratio is part of the node's key, and its change does not emit shapeChanged.
        update();
    }
    QQuickItem::itemChange(change, value);
}

} // namespace korvel

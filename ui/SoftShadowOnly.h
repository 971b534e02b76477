#pragma once

#include "SoftShadowPictures.h"
#include "SoftSurface.h"

#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// The two-layer shadow of a rounded shape, without the shape: nothing is
// drawn inside the shape, so a translucent surface above it is not darkened.
// It fills its parent's shape and draws `margin` beyond it on every side.
// Its picture is shown as a painted item shows one (the same texture, laid
// over the item's rounded size), but only in the parts that hold anything:
// a renderer on the graphics pipeline (llvmpipe on the processor, here)
// blends every pixel it is given, and most of a shadow's rectangle, its
// inside and the far part of its margin, is empty.
class SoftShadowOnly : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(korvel::SoftShadow shadow READ shadow WRITE setShadow NOTIFY shapeChanged)
    Q_PROPERTY(double margin READ margin NOTIFY marginChanged)

public:
    explicit SoftShadowOnly(QQuickItem* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    const SoftShadow& shadow() const { return shadow_; }
    void setShadow(const SoftShadow& shadow);
    // How far the shadows may reach beyond the shape.
    double margin() const;
    static double margin(const SoftShadow& shadow);

    void itemChange(ItemChange change, const ItemChangeData& value) override;

    // The shadow picture of a shape of this size, `margin` larger on every side.
    static QImage render(QSizeF shapeSize, double cornerRadius, const SoftShadow& shadow, double margin,
                         double devicePixelRatio);
    // The shadow picture of any outline, given in the picture's own
    // coordinates (points), for a picture of `size` points.
    static QImage render(const QPainterPath& shape, QSizeF size, const SoftShadow& shadow, double devicePixelRatio);

signals:
    void shapeChanged();
    void marginChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    // The texture's pixels: the picture as painted into a texture of the
    // item's rounded size, the way a painted item paints itself.
    QImage texturePicture(QSize itemSize, QSize textureSize, double dpr) const;

    double cornerRadius_ = 0;
    SoftShadow shadow_;
    std::shared_ptr<SoftShadowPictures> pictures_; // of the window it is in

};

} // namespace korvel

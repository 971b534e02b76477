#pragma once

#include "SoftSurface.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// A popover drawn as one outline: the rounded panel and its arrow share the
// fill, the hairline and the shadow, so the arrow stands out from a surface
// of the same colour as clearly as the panel's edge does. The item reaches
// `margin` beyond the popover on every side, for the shadow.
class PopoverShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Qt.TopEdge when the popover hangs below what it opened from,
    // Qt.BottomEdge when it stands above it.
    Q_PROPERTY(int arrowEdge READ arrowEdge WRITE setArrowEdge NOTIFY appearanceChanged)
    // The arrow's tip along that edge, from the popover's left.
    Q_PROPERTY(double arrowX READ arrowX WRITE setArrowX NOTIFY appearanceChanged)
    Q_PROPERTY(double arrowHeight READ arrowHeight WRITE setArrowHeight NOTIFY appearanceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(korvel::SoftHairline hairline READ hairline WRITE setHairline NOTIFY appearanceChanged)
    Q_PROPERTY(korvel::SoftShadow shadow READ shadow WRITE setShadow NOTIFY appearanceChanged)
    Q_PROPERTY(double margin READ margin NOTIFY appearanceChanged)

public:
    explicit PopoverShape(QQuickItem* parent = nullptr);

    int arrowEdge() const { return arrowEdge_; }
    void setArrowEdge(int edge);
    double arrowX() const { return arrowX_; }
    void setArrowX(double x);
    double arrowHeight() const { return arrowHeight_; }
    void setArrowHeight(double height);
    double radius() const { return radius_; }
    void setRadius(double radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    const korvel::SoftHairline& hairline() const { return hairline_; }
    void setHairline(const korvel::SoftHairline& hairline);
    const korvel::SoftShadow& shadow() const { return shadow_; }
    void setShadow(const korvel::SoftShadow& shadow);
    double margin() const;

    // The outline of a popover of `size` whose arrow (of `arrowHeight`, its
    // sides at 45°) is part of the size: the panel takes the rest. The tip
    // keeps clear of the panel's corners.
    static QPainterPath outline(QSizeF size, Qt::Edge arrowEdge, double arrowX, double arrowHeight, double radius);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    void announce(bool changed);

    int arrowEdge_ = Qt::TopEdge;
    double arrowX_ = 0;
    double arrowHeight_ = 8;
    double radius_ = 10;
    QColor color_ = Qt::white;
    korvel::SoftHairline hairline_;
    korvel::SoftShadow shadow_;
};

} // namespace dustmere::app

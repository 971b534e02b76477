#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The broom outline stroked in its own rectangle, with round caps and joins:
// the Smart Scan button's symbol and the confirmation sheet's.
class BroomShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)

public:
    explicit BroomShape(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    QColor color_ = Qt::white;
    double lineWidth_ = 1.6;
};

} // namespace dustmere::app

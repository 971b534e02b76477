#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The running application's icon, drawn smoothly at the item's size.
class KorvelApplicationIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KorvelApplicationIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

} // namespace korvel

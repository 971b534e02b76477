#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The entries of the map's colour legend: each space category's title
// (through the Kit table) and palette colour, always in the same order.
class CategoryLegendModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    using QObject::QObject;
    static QVariantList entries();
};

} // namespace dustmere::app

#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dustmere::app {

// One round dot of an animated overlay: its centre, radius and colour (with
// its opacity in the alpha).
struct OverlayDot {
    QPointF centre;
    double radius = 0;
    QColor color;

    bool operator==(const OverlayDot&) const = default;
};

// The dots an overlay draws this frame, as rows that a view shows one small
// item each. Rows are kept from frame to frame (a row without a dot this
// frame is hidden), so a frame only moves items: nothing is made or painted
// anew, and only the places the dots cover are redrawn.
class OverlayDots : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An overlay's animation gives its dots")

public:
    enum Role { CentreXRole = Qt::UserRole + 1, CentreYRole, RadiusRole, ColorRole, ShownRole };

    using QAbstractListModel::QAbstractListModel;

    void set(const std::vector<OverlayDot>& dots);
    // No rows at all: the overlay is over.
    void clear();
    const std::vector<OverlayDot>& dots() const { return dots_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<OverlayDot> dots_; // this frame's dots, the first rows
    int rows_ = 0;
};

} // namespace dustmere::app

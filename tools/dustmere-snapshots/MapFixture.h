#pragma once

#include "MapFixtureTrees.h"

#include "map/MapView.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

// Puts the fixed home folder on a MapView for a picture: the scene laid out
// for the view's size with ratings, heat, Collector marks and the hidden-space
// item, and the shapes named by their paths (relative to the home folder)
// hovered, focused, highlighted or dragged.
class MapFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::MapView* view MEMBER view_ NOTIFY changed)
    Q_PROPERTY(bool live MEMBER live_ NOTIFY changed)        // a scan in progress: no decorations
    Q_PROPERTY(QString folder MEMBER folder_ NOTIFY changed)  // the folder shown; empty: the home folder
    Q_PROPERTY(QString hover MEMBER hover_ NOTIFY changed)
    Q_PROPERTY(QString focus MEMBER focus_ NOTIFY changed)
    Q_PROPERTY(QString drag MEMBER drag_ NOTIFY changed)
    Q_PROPERTY(QString highlight MEMBER highlight_ NOTIFY changed)
    Q_PROPERTY(QString refusal MEMBER refusal_ NOTIFY changed) // "aggregate", "virtual", "scanRoot", "protected"
    Q_PROPERTY(double morph MEMBER morph_ NOTIFY changed)      // a morph's progress; negative: none
    Q_PROPERTY(double zoom MEMBER zoom_ NOTIFY changed)        // a zoom-in's progress; negative: none
    Q_PROPERTY(QPointF hoverPoint READ hoverPoint NOTIFY applied)
    Q_PROPERTY(QPointF dragPoint READ dragPoint NOTIFY applied)

public:
    explicit MapFixture(QObject* parent = nullptr);

    QPointF hoverPoint() const { return hoverPoint_; }
    QPointF dragPoint() const { return dragPoint_; }

signals:
    void changed();
    void applied();

private:
    void apply();
    int indexOf(const QString& path) const;

    dustmere::fixtures::HomeFixture home_;
    QPointer<dustmere::app::MapView> view_;
    bool live_ = false;
    QString folder_, hover_, focus_, drag_, highlight_, refusal_;
    double morph_ = -1;
    double zoom_ = -1;
    QPointF hoverPoint_, dragPoint_;
    QMetaObject::Connection resizes_;
};

#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The Developer Junk views' drawing rules: the groups' colours and titles
// by their ids, and the size gauge's fill and track.
class DeveloperJunkStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A group's colour by its id ("xcode", "ai", …); grey for no group.
    Q_INVOKABLE static QColor groupColor(const QString& group);
    // A group's heading by its id; empty for no group.
    Q_INVOKABLE static QString groupTitle(const QString& group);
    Q_INVOKABLE static double gaugeFillWidth(double fraction, double width);
    Q_INVOKABLE static double gaugeTrackOpacity(bool increasedContrast);
};

} // namespace dustmere::app

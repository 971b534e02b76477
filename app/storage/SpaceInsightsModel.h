#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The System Data, snapshots, backups and libraries model. (The least the
// application core needs: whether thinning the snapshots is asked for; its
// screens bring the rest.)
class SpaceInsightsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool requestsThin READ requestsThin WRITE setRequestsThin NOTIFY requestsThinChanged)

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit SpaceInsightsModel(QObject* parent) : QObject(parent) {}
    static SpaceInsightsModel* create(QQmlEngine* engine, QJSEngine* js);

    bool requestsThin() const { return requestsThin_; }
    void setRequestsThin(bool value) {
        if (requestsThin_ != value) {
            requestsThin_ = value;
            emit requestsThinChanged();
        }
    }

signals:
    void requestsThinChanged();

private:
    bool requestsThin_ = false;
};

} // namespace dustmere::app

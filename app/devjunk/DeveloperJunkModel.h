#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Developer Junk screen's model. (The least the application core needs:
// whether the sections have been measured and the total found; its screen
// brings the rest.)
class DeveloperJunkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY totalSizeChanged)

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit DeveloperJunkModel(QObject* parent) : QObject(parent) {}
    static DeveloperJunkModel* create(QQmlEngine* engine, QJSEngine* js);

    bool hasLoaded() const { return hasLoaded_; }
    void setHasLoaded(bool value) {
        if (hasLoaded_ != value) {
            hasLoaded_ = value;
            emit hasLoadedChanged();
        }
    }

    qint64 totalSize() const { return totalSize_; }
    void setTotalSize(qint64 value) {
        if (totalSize_ != value) {
            totalSize_ = value;
            emit totalSizeChanged();
        }
    }

signals:
    void hasLoadedChanged();
    void totalSizeChanged();

private:
    bool hasLoaded_ = false;
    qint64 totalSize_ = 0;
};

} // namespace dustmere::app

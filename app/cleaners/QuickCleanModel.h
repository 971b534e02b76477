#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Quick Clean screen's model. (The least the application core needs:
// whether Quick Clean has measured its rules and the bytes it would move now;
// its own screen brings the rest.)
class QuickCleanModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY selectedBytesChanged)

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit QuickCleanModel(QObject* parent) : QObject(parent) {}
    static QuickCleanModel* create(QQmlEngine* engine, QJSEngine* js);

    bool hasLoaded() const { return hasLoaded_; }
    void setHasLoaded(bool value) {
        if (hasLoaded_ != value) {
            hasLoaded_ = value;
            emit hasLoadedChanged();
        }
    }

    qint64 selectedBytes() const { return selectedBytes_; }
    void setSelectedBytes(qint64 value) {
        if (selectedBytes_ != value) {
            selectedBytes_ = value;
            emit selectedBytesChanged();
        }
    }

signals:
    void hasLoadedChanged();
    void selectedBytesChanged();

private:
    bool hasLoaded_ = false;
    qint64 selectedBytes_ = 0;
};

} // namespace dustmere::app

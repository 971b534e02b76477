#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Developer Junk screen's model. (The least the application core needs:
// whether the sections have been measured; its screen brings the rest.)
class DeveloperJunkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)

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

signals:
    void hasLoadedChanged();

private:
    bool hasLoaded_ = false;
};

} // namespace dustmere::app

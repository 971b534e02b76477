#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Duplicates screen's model. (A placeholder the application creates at
// start-up; the Duplicates screen brings its content.)
class DuplicatesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit DuplicatesModel(QObject* parent) : QObject(parent) {}
    static DuplicatesModel* create(QQmlEngine* engine, QJSEngine* js);
};

} // namespace dustmere::app

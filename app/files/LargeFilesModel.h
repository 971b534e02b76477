#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Large & Old Files screen's model. (A placeholder the application
// creates at start-up; its screen brings its content.)
class LargeFilesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit LargeFilesModel(QObject* parent) : QObject(parent) {}
    static LargeFilesModel* create(QQmlEngine* engine, QJSEngine* js);
};

} // namespace dustmere::app

#pragma once

#include "core/ApplicationShared.h"

#include <QObject>

class QQmlEngine;

namespace dustmere::app {

// The models the application object owns, found by their type when QML first
// uses one of them as a singleton. The application adds each model as it
// creates it and removes it when the model goes away.
class SharedModels {
public:
    static void add(QObject* model);
    static void remove(QObject* model);
    static QObject* find(const QMetaObject& type);

    template <class Model>
    static Model* find() {
        return static_cast<Model*>(find(Model::staticMetaObject));
    }

    // For a model's QML_SINGLETON create function: the application's instance,
    // kept in C++ ownership.
    template <class Model>
    static Model* create(QQmlEngine*, QJSEngine*) {
        Model* model = find<Model>();
        return model ? keptByCpp(*model) : nullptr;
    }
};

} // namespace dustmere::app

/*
 * Keeps one table from a model's exact meta object to its instance; a model of a derived class is
 * not found under its base.
 */
#include "core/SharedModels.h"

#include <QHash>

namespace dustmere::app {
namespace {

// Main thread only, like the models themselves.
QHash<const QMetaObject*, QObject*>& registry() {
    static QHash<const QMetaObject*, QObject*> models;
    return models;
}

} // namespace

void SharedModels::add(QObject* model) { registry().insert(model->metaObject(), model); }

void SharedModels::remove(QObject* model) {
    auto found = registry().find(model->metaObject());
    // add() replaces an earlier model of the same type, so removing that older one must leave its
    // successor's entry alone.
    if (found != registry().end() && found.value() == model) {
        registry().erase(found);
    }
}

QObject* SharedModels::find(const QMetaObject& type) { return registry().value(&type, nullptr); }

} // namespace dustmere::app

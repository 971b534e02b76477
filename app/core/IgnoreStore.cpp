#include "core/IgnoreStore.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace dustmere::app {

IgnoreStore::IgnoreStore(std::optional<Defaults> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)),
      list_(IgnoreList::decode(defaults_ ? defaults_->jsonText(key) : std::nullopt)) {}

IgnoreStore& IgnoreStore::shared() {
    static QPointer<IgnoreStore> instance;
    if (!instance) {
        instance = new IgnoreStore(Defaults::standard(), QCoreApplication::instance());
    }
    return *instance;
}

IgnoreStore* IgnoreStore::create(QQmlEngine*, QJSEngine*) {
    IgnoreStore* store = &shared();
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

void IgnoreStore::setList(IgnoreList list) {
    if (list == list_) {
        return;
    }
    list_ = std::move(list);
    emit listChanged();
}

void IgnoreStore::save() {
    if (defaults_) {
        defaults_->setJsonText(key, IgnoreList::encode(list_));
    }
}

} // namespace dustmere::app

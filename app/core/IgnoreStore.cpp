/*
 * Keeps the ignore list in memory, decoded once from the settings; setList() changes only the
 * memory, and save() writes it back.
 */
#include "core/IgnoreStore.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

// `defaults_` is declared before `list_` and so is initialized first; the list reads the member
// because the parameter has been moved from.
IgnoreStore::IgnoreStore(std::optional<Defaults> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)),
      list_(IgnoreList::decode(defaults_ ? defaults_->jsonText(key) : std::nullopt)) {}

IgnoreStore& IgnoreStore::shared() {
    return applicationShared<IgnoreStore>(
        [](QObject* parent) { return new IgnoreStore(Defaults::standard(), parent); });
}

IgnoreStore* IgnoreStore::create(QQmlEngine*, QJSEngine*) { return keptByCpp(shared()); }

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

#include "collector/CleanupHistoryModel.h"

#include "core/AppModel.h"
#include "core/ApplicationShared.h"

#include <chrono>

namespace dustmere::app {

CleanupHistoryModel::CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

CleanupHistoryModel& CleanupHistoryModel::shared() {
    return applicationShared<CleanupHistoryModel>([](QObject* parent) {
        return new CleanupHistoryModel(
            CleanupHistoryStore(CleanupHistoryStore::defaultDirectory(), retentionSeconds / 86'400), parent);
    });
}

AppModel* CleanupHistoryModel::model() const { return qobject_cast<AppModel*>(model_.data()); }

void CleanupHistoryModel::attach(AppModel* model) {
    model_ = model;
    if (attached_ || !store_) {
        return;
    }
    attached_ = true;
    load_.run(
        TaskPriority::utility, this,
        [store = *store_](std::stop_token) {
            store.prune(std::chrono::system_clock::now());
            return Loaded{store.loadAll(), store.loadTotals()};
        },
        [this](TaskResult<Loaded> result) {
            if (!result.hasValue()) {
                return;
            }
            records_ = std::move(result.value().records);
            totals_ = result.value().totals;
            loaded_ = true;
            emit loadedChanged();
        });
}

} // namespace dustmere::app

#include "history/ScanHistoryModel.h"

#include <exception>

namespace dustmere::app {

ScanHistoryModel::ScanHistoryModel(std::optional<ScanHistoryStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

void ScanHistoryModel::beginScan() {
    load_.cancel();
    setLoading(false);
    if (current_) {
        current_.reset();
        emit currentChanged();
    }
    setComparison(std::nullopt);
}

void ScanHistoryModel::record(ScanSummary summary) {
    current_ = summary;
    emit currentChanged();
    if (!store_) {
        return;
    }
    setLoading(true);
    load_.run(
        TaskPriority::utility, this,
        [store = *store_, summary = std::move(summary)](std::stop_token) mutable {
            Saved saved;
            try {
                store.save(summary);
            } catch (const std::exception& error) {
                saved.error = tr("Couldn't save this scan's summary: ") + QString::fromStdString(error.what());
            }
            // The newest readable summary of the same folder that is older.
            for (const ScanHistoryEntry& entry : store.entries(summary.rootPath)) {
                if (entry.date >= summary.date) {
                    continue;
                }
                try {
                    ScanSummary older = ScanHistoryStore::load(entry.url);
                    saved.comparison.emplace(std::move(older), summary, ScanComparison::defaultMinDelta);
                    break;
                } catch (const std::exception&) {
                    continue; // an unreadable file: the one before it may serve
                }
            }
            return saved;
        },
        [this](TaskResult<Saved> result) {
            setLoading(false);
            if (!result.hasValue()) {
                return;
            }
            setErrorMessage(result.value().error);
            setComparison(std::move(result.value().comparison));
        });
}

void ScanHistoryModel::setLoading(bool loading) {
    if (loading_ != loading) {
        loading_ = loading;
        emit loadingChanged();
    }
}

void ScanHistoryModel::setComparison(std::optional<ScanComparison> comparison) {
    if (!comparison_ && !comparison) {
        return;
    }
    comparison_ = std::move(comparison);
    emit comparisonChanged();
}

void ScanHistoryModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ != message) {
        errorMessage_ = std::move(message);
        emit errorMessageChanged();
    }
}

} // namespace dustmere::app

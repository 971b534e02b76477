#pragma once

#include "core/TaskSlot.h"

#include "cleanup/CleanupHistoryStore.h"
#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace dustmere::app {

class AppModel;

// The cleanup log of the process: pruned and loaded once, when the
// application model attaches to it. (The least the application core needs;
// the cleanup-history screens bring the rest.)
class CleanupHistoryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cleanup history is shared")
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY loadedChanged)

public:
    static constexpr int retentionSeconds = 7'776'000; // 90 days

    CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent = nullptr);
    // On the default history folder.
    static CleanupHistoryModel& shared();

    // Keeps the model weakly; the first time only, prunes the store and loads
    // the records and totals in the background.
    void attach(AppModel* model);

    AppModel* model() const;
    bool loaded() const { return loaded_; }
    const std::vector<CleanupRecord>& records() const { return records_; }
    int recordCount() const { return static_cast<int>(records_.size()); }
    const CleanupTotals& totals() const { return totals_; }

signals:
    void loadedChanged();

private:
    struct Loaded {
        std::vector<CleanupRecord> records;
        CleanupTotals totals;
    };

    std::optional<CleanupHistoryStore> store_;
    QPointer<QObject> model_;
    bool attached_ = false;
    bool loaded_ = false;
    std::vector<CleanupRecord> records_;
    CleanupTotals totals_;
    TaskSlot load_;
};

} // namespace dustmere::app

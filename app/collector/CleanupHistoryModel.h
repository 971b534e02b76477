#pragma once

#include "core/TaskSlot.h"

#include "base/Uuid.h"
#include "cleanup/CleanupHistoryStore.h"
#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dustmere::app {

class AppModel;

// The cleanup log of the process: pruned and loaded once, when the
// application model attaches to it, and told of every cleanup and every put
// back. (The least the application core needs; the cleanup-history screens
// bring the rest.)
//
// Every store operation runs on one serial worker in the order it was asked
// for, so a put back marked right after its sweep was recorded finds the
// record on disk, and two updates of the totals never cross.
class CleanupHistoryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cleanup history is shared")
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY recordsChanged)

public:
    static constexpr int retentionSeconds = 7'776'000; // 90 days

    CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent = nullptr);
    ~CleanupHistoryModel() override;
    // On the default history folder.
    static CleanupHistoryModel& shared();

    // Keeps the model weakly; the first time only, prunes the store and loads
    // the records and totals in the background.
    void attach(AppModel* model);

    // Adds the record (in memory once loaded) and writes it with the totals.
    Uuid record(CleanupRecord record);
    // The items a put back restored, each as (original path, path in the
    // Trash): their moved entries in every record become restored.
    void markRestored(const std::vector<std::pair<std::string, std::string>>& restored);
    // Offers put back again for the record when it still has entries to put back.
    void refreshRestorable(const Uuid& id);

    AppModel* model() const;
    bool loaded() const { return loaded_; }
    const std::vector<CleanupRecord>& records() const { return records_; }
    int recordCount() const { return static_cast<int>(records_.size()); }
    const CleanupTotals& totals() const { return totals_; }
    const std::set<Uuid>& restorableIDs() const { return restorableIDs_; }

    // Waits until every store operation asked for so far has run. Tests only.
    void waitForStore();

signals:
    void loadedChanged();
    void recordsChanged();

private:
    struct Loaded {
        std::vector<CleanupRecord> records;
        CleanupTotals totals;
        std::set<Uuid> restorable;
    };

    std::optional<CleanupHistoryStore> store_;
    QThreadPool storeQueue_; // one thread: store operations in the order asked
    QPointer<QObject> model_;
    bool attached_ = false;
    bool loaded_ = false;
    std::vector<CleanupRecord> records_; // newest first
    CleanupTotals totals_;
    std::set<Uuid> restorableIDs_;
};

} // namespace dustmere::app

#pragma once

#include "collector/CleanupHistoryRows.h"
#include "collector/CleanupLogView.h"
#include "core/CleanupLog.h"
#include "core/DisplayTexts.h"

#include "base/Uuid.h"
#include "cleanup/CleanupHistoryStore.h"
#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dustmere::app {

class AppModel;

// The cleanup log of the last 90 days, its lifetime totals and which logged
// cleanups can still be put back; one for the application. The application
// model tells it of every cleanup and every put back; the History settings
// section loads it, the outcome banner asks it for one record.
//
// Main thread only. Every store operation (prune, append, load, the marking
// after a put back, clear) runs on one serial worker in the order it was
// asked for: an append and a marking never lose each other's totals, a clear
// is never undone by an append issued before it, and an Undo right after a
// sweep finds the sweep's record on disk. Only the newest load publishes, and
// what changed in memory after it was asked for is applied to its result, so
// a load never brings back what was cleared or drops what was just recorded.
class CleanupHistoryModel : public CleanupLog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cleanup history is shared")
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY historyChanged)
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY historyChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY historyChanged)
    Q_PROPERTY(bool canPutBackNow READ canPutBackNow NOTIFY canPutBackNowChanged)
    Q_PROPERTY(QString loadNote READ loadNote NOTIFY historyChanged)
    Q_PROPERTY(QVariant presentedLog READ presentedLogValue NOTIFY presentedLogChanged)
    Q_PROPERTY(bool hasPresentedLog READ hasPresentedLog NOTIFY presentedLogChanged)
    Q_PROPERTY(dustmere::app::CleanupHistoryRows* rows READ rows CONSTANT)

public:
    static constexpr int retentionSeconds = 7'776'000; // 90 days
    static constexpr int presentAttempts = 10;
    static constexpr int presentRetryMilliseconds = 100;

    // Without a store nothing is kept on disk.
    CleanupHistoryModel(std::optional<CleanupHistoryStore> store, QObject* parent = nullptr);
    ~CleanupHistoryModel() override;
    // On the default history folder, kept 90 days.
    static CleanupHistoryModel& shared();

    // Keeps the application model (weakly); the first time only, prunes the
    // store. Loads nothing.
    void attach(AppModel* model);
    // Reads every record, the totals and which records can be put back.
    Q_INVOKABLE void load();
    // Adds the record (in memory once loaded) and appends it to the store.
    Uuid record(CleanupRecord record) override;
    // The items a put back restored, each as (original path, path in the
    // Trash): their moved entries in every record become restored.
    void markRestored(const std::vector<std::pair<std::string, std::string>>& restored) override;
    // Offers put back again for the record when it still has entries to put back.
    void refreshRestorable(const Uuid& id) override;
    // Shows the record in the outcome banner's log sheet: from memory, else
    // from the store (tried a few times: its file may not be written yet).
    void presentLog(const Uuid& id);
    Q_INVOKABLE void presentLog(const QString& id);
    Q_INVOKABLE void clearPresentedLog();
    // Hands the record's items still in the Trash to the application model.
    void putBack(const CleanupRecord& record);
    Q_INVOKABLE void putBack(const QVariant& log);
    Q_INVOKABLE void putBackRecord(const QString& id);
    // Empties the log and the totals, in memory at once and on disk.
    Q_INVOKABLE void clear();

    // The log sheet's content for a record in the list; undefined when gone.
    Q_INVOKABLE QVariant logView(const QString& id) const;
    // Reveal and Copy Path of a logged item (a cleanupLogEntry).
    Q_INVOKABLE void revealEntry(const QVariant& entry);
    Q_INVOKABLE void copyEntryPath(const QVariant& entry) const;

    AppModel* model() const;
    bool hasLoaded() const { return hasLoaded_; }
    const std::vector<CleanupRecord>& records() const { return state_.records; }
    int recordCount() const { return static_cast<int>(state_.records.size()); }
    const CleanupTotals& totals() const { return state_.totals; }
    const std::set<Uuid>& restorableIDs() const { return state_.restorable; }
    const std::optional<CleanupRecord>& presentedLog() const { return presentedLog_; }
    QVariant presentedLogValue() const;
    bool hasPresentedLog() const { return presentedLog_.has_value(); }
    // A trash run of the application model is not under way.
    bool canPutBackNow() const;
    // "12 GB moved to the Trash · 3 GB freed · since Mar 1, 2025"
    QString totalsText() const;
    bool canClear() const { return !state_.records.empty() || !state_.totals.isEmpty(); }
    // What the last load could not read, or nothing.
    QString loadNote() const;
    CleanupHistoryRows* rows() const { return rows_; }

    // The day and the time zone the log's days and times are written in.
    void setDayClock(std::function<DayClock()> clock);
    // Waits until every store operation asked for so far has run. Tests only.
    void waitForStore();
    // Runs `step` on the store's worker after everything asked for before.
    // Tests stage what another process does to the folder with it.
    void runOnStore(std::function<void(const CleanupHistoryStore&)> step);

signals:
    void hasLoadedChanged();
    void historyChanged();
    void canPutBackNowChanged();
    void presentedLogChanged();

private:
    // What the model mirrors of the store.
    struct State {
        std::vector<CleanupRecord> records; // newest first
        CleanupTotals totals;
        std::set<Uuid> restorable;
    };
    using Step = std::function<void(State&)>;
    struct LoadResult {
        State state;
        int unreadableRecords = 0;
        bool totalsDamaged = false;
        bool folderRefused = false;
    };

    // A change of the mirrored state: applied now when `now` says so, and
    // kept to be applied to the result of a load that is under way.
    void change(const Step& step, bool now);
    void publish();
    void setHasLoaded();
    void attemptPresent(const Uuid& id, int attempt);
    void setPresentedLog(std::optional<CleanupRecord> record);
    DayClock dayClock() const;

    std::optional<CleanupHistoryStore> store_;
    QThreadPool storeQueue_; // one thread: store operations in the order asked
    QPointer<AppModel> app_;
    bool didPrune_ = false;
    bool hasLoaded_ = false;
    State state_;
    int unreadableRecords_ = 0; // by the last load
    bool totalsDamaged_ = false;
    bool folderRefused_ = false; // a link stands at the folder's place
    uint64_t loadGeneration_ = 0;
    bool loadPending_ = false;
    std::vector<Step> sinceLoad_; // changes made after the pending load was asked for
    std::optional<CleanupRecord> presentedLog_;
    std::function<DayClock()> dayClock_;
    CleanupHistoryRows* rows_; // owned as a child
};

} // namespace dustmere::app

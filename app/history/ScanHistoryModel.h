#pragma once

#include "core/ScanHistory.h"
#include "core/TaskSlot.h"

#include "history/ScanComparison.h"
#include "history/ScanHistoryStore.h"
#include "history/ScanSummary.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// The saved scans of the folder on screen, behind What Grew and the map's
// growth heat: the summary of the scan shown, the earlier saved scans of the
// same folder, the one chosen as the baseline and the comparison of the two.
// Every finished scan passes through record(), which saves its summary,
// lists the earlier ones and compares with the newest of them, off the main
// thread.
//
// Every operation (record, selectBaseline, beginScan) makes the ones before
// it stale: their work still runs to its end (a save still writes its file)
// but what it brings back is dropped. Main thread only.
class ScanHistoryModel : public ScanHistory {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application model")
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(QVariantList previous READ previousValues NOTIFY previousChanged)
    Q_PROPERTY(QUrl baseline READ baselineURL NOTIFY baselineChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool deepestOnly READ deepestOnly WRITE setDeepestOnly NOTIFY deepestOnlyChanged)

public:
    // Reads one saved summary; ScanHistoryStore::load unless a test waits in it.
    using SummaryReader = std::function<ScanSummary(const std::string& url)>;

    // What the save-and-compare step brings back to the main thread.
    struct Loaded {
        std::vector<ScanHistoryEntry> entries;
        std::optional<std::string> baselineID;
        std::optional<ScanComparison> comparison;
        std::optional<QString> error;
    };

    // Without a store nothing is saved, listed or compared.
    explicit ScanHistoryModel(std::optional<ScanHistoryStore> store, QObject* parent = nullptr);
    ScanHistoryModel(std::optional<ScanHistoryStore> store, SummaryReader reader, QObject* parent = nullptr);

    const std::optional<ScanHistoryStore>& store() const { return store_; }
    const std::optional<ScanSummary>& current() const { return current_; }
    bool hasCurrent() const { return current_.has_value(); }
    // The earlier saved scans of the folder, newest first.
    const std::vector<ScanHistoryEntry>& previous() const { return previous_; }
    QVariantList previousValues() const;
    // The baseline entry, by the path of its file.
    const std::optional<std::string>& baselineID() const { return baselineID_; }
    QUrl baselineURL() const;
    const std::optional<ScanComparison>& comparison() const override { return comparison_; }
    bool loading() const { return loading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString errorMessageText() const { return errorMessage_.value_or(QString()); }
    // What Grew's "Deepest folders only"; on at every launch.
    bool deepestOnly() const { return deepestOnly_; }
    void setDeepestOnly(bool on);

    // A scan starts or is forgotten: everything about the last one goes, and
    // what running work brings back is dropped.
    void beginScan() override;
    // Publishes the finished scan's summary, then saves it, lists the
    // earlier scans and compares with the newest earlier one of the folder.
    void record(ScanSummary summary) override;
    // Compares with another earlier scan, given by the path of its file; an
    // id that is not among `previous` changes nothing.
    void selectBaseline(const std::string& id);
    Q_INVOKABLE void selectBaseline(const QUrl& entry);

    // The background half of record(): save, list, choose the default
    // baseline and compare. A failed save still lists and compares.
    static Loaded saveAndCompare(ScanHistoryStore store, const ScanSummary& summary,
                                 const SummaryReader& read);

signals:
    void currentChanged();
    void previousChanged();
    void baselineChanged();
    void loadingChanged();
    void errorMessageChanged();
    void deepestOnlyChanged();

private:
    void setCurrent(std::optional<ScanSummary> summary);
    void setPrevious(std::vector<ScanHistoryEntry> entries);
    void setBaselineID(std::optional<std::string> id);
    void setComparison(std::optional<ScanComparison> comparison);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);

    std::optional<ScanHistoryStore> store_;
    SummaryReader read_;
    std::optional<ScanSummary> current_;
    std::vector<ScanHistoryEntry> previous_;
    std::optional<std::string> baselineID_;
    std::optional<ScanComparison> comparison_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    bool deepestOnly_ = true;
    // The newest operation; each one begins a new run here.
    TaskSlot work_;
};

} // namespace dustmere::app

#pragma once

#include "core/TaskSlot.h"

#include "history/ScanComparison.h"
#include "history/ScanHistoryStore.h"
#include "history/ScanSummary.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

// The saved scans of the folder on screen: the current scan's summary, saved
// when a scan finishes, and its comparison with the scan before it.
// (The least the application core needs; What Grew brings the rest.)
class ScanHistoryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application model")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasComparison READ hasComparison NOTIFY comparisonChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)

public:
    // Without a store nothing is saved or loaded.
    explicit ScanHistoryModel(std::optional<ScanHistoryStore> store, QObject* parent = nullptr);

    const std::optional<ScanHistoryStore>& store() const { return store_; }
    const std::optional<ScanSummary>& current() const { return current_; }
    const std::optional<ScanComparison>& comparison() const { return comparison_; }
    bool hasComparison() const { return comparison_.has_value(); }
    bool loading() const { return loading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString errorMessageText() const { return errorMessage_.value_or(QString()); }

    // A scan starts or is forgotten: earlier loads are ignored from now on,
    // and the summary and comparison are cleared.
    void beginScan();
    // Publishes the summary as current, saves it, then compares it with the
    // newest earlier scan of the same folder.
    void record(ScanSummary summary);

signals:
    void currentChanged();
    void comparisonChanged();
    void loadingChanged();
    void errorMessageChanged();

private:
    struct Saved {
        std::optional<QString> error;
        std::optional<ScanComparison> comparison;
    };

    void setLoading(bool loading);
    void setComparison(std::optional<ScanComparison> comparison);
    void setErrorMessage(std::optional<QString> message);

    std::optional<ScanHistoryStore> store_;
    std::optional<ScanSummary> current_;
    std::optional<ScanComparison> comparison_;
    std::optional<QString> errorMessage_;
    bool loading_ = false;
    TaskSlot load_;
};

} // namespace dustmere::app

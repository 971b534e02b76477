#pragma once

#include "core/Defaults.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <string>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class FreeSpaceMonitor;

// What the General settings pane shows and writes: the low-space alerts and
// their threshold, whether Smart Scan takes unused installers, and clearing
// the saved scan history. Every change is stored at once. The alert setting
// and the threshold are read when the model is made: only this pane writes
// them, so what it shows stays true. Main thread only.
class GeneralSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool alerts READ alerts NOTIFY alertsChanged)
    Q_PROPERTY(qint64 threshold READ threshold NOTIFY thresholdChanged)
    // The entry of thresholdTitles the threshold is; -1 for a stored value
    // that is none of them, which stays as it is until the user picks one.
    Q_PROPERTY(int thresholdIndex READ thresholdIndex NOTIFY thresholdChanged)
    Q_PROPERTY(QStringList thresholdTitles READ thresholdTitles CONSTANT)
    Q_PROPERTY(bool includeUnusedInstallers READ includeUnusedInstallers NOTIFY includeUnusedInstallersChanged)
    Q_PROPERTY(QString installersHelp READ installersHelp CONSTANT)
    Q_PROPERTY(QString historyHelp READ historyHelp CONSTANT)
    Q_PROPERTY(bool clearingHistory READ clearingHistory NOTIFY clearingHistoryChanged)
    // Empty unless the last clearing left saved scans behind.
    Q_PROPERTY(QString clearHistoryFault READ clearHistoryFault NOTIFY clearingHistoryChanged)

public:
    struct Services {
        Defaults defaults;
        FreeSpaceMonitor* monitor = nullptr; // the shared one when absent
        // Asks again whether notifications can be shown; the notification
        // probe's when absent.
        std::function<void()> readNotifications;
        // The scan history's folder; the default one when empty.
        std::string historyDirectory;
    };

    explicit GeneralSettingsModel(Services services, QObject* parent = nullptr);
    static GeneralSettingsModel* create(QQmlEngine* engine, QJSEngine* js);

    bool alerts() const { return alerts_; }
    qint64 threshold() const { return threshold_; }
    int thresholdIndex() const;
    QStringList thresholdTitles() const;
    bool includeUnusedInstallers() const { return installers_; }
    QString installersHelp() const;
    QString historyHelp() const;
    bool clearingHistory() const { return clearing_; }
    QString clearHistoryFault() const { return clearFault_; }

    // Stores the alert setting, asks again for the notification service when
    // it is on, and keeps the free-space monitor running while the tray's
    // ring or the alerts need it.
    Q_INVOKABLE void setAlerts(bool on);
    // Stores the threshold of entry `index`; another index does nothing.
    Q_INVOKABLE void chooseThreshold(int index);
    Q_INVOKABLE void setIncludeUnusedInstallers(bool on);
    // Removes the saved summaries of every scanned folder in the background.
    Q_INVOKABLE void clearScanHistory();

signals:
    void alertsChanged();
    void thresholdChanged();
    void includeUnusedInstallersChanged();
    void clearingHistoryChanged();

private:
    FreeSpaceMonitor& monitor() const;

    Services services_;
    bool alerts_ = true;
    int64_t threshold_ = 0;
    bool installers_ = false;
    bool clearing_ = false;
    QString clearFault_;
};

} // namespace dustmere::app

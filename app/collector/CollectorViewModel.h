#pragma once

#include "collector/AppModelClient.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace dustmere::app {

class SmartScanModel;

// What the Collector's tray and its review panel share: the application and
// Smart Scan models they show and act on, the actions on entries and the
// sweep. Entries are named by their ids (file URLs as text).
class CollectorViewModel : public AppModelClient {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::SmartScanModel* smart READ smart WRITE setSmart NOTIFY smartChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY collectorChanged)
    Q_PROPERTY(int count READ count NOTIFY collectorChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY collectorChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY collectorChanged)
    Q_PROPERTY(bool canSweep READ canSweep NOTIFY canSweepChanged)
    Q_MOC_INCLUDE("cleaners/SmartScanModel.h")

public:
    explicit CollectorViewModel(QObject* parent = nullptr) : AppModelClient(parent) {}

    SmartScanModel* smart() const { return smart_.data(); }
    void setSmart(SmartScanModel* smart);

    bool isEmpty() const;
    int count() const;
    qint64 totalSize() const;
    QString totalText() const;
    // There is something to sweep and no Trash run is under way.
    bool canSweep() const;

    // Takes the entries out of the Collector with their fingerprints.
    Q_INVOKABLE void remove(const QStringList& ids);
    Q_INVOKABLE void reveal(const QStringList& ids);
    // Previews the first of the entries in the Collector's order.
    Q_INVOKABLE void quickLook(const QStringList& ids);
    // Smart Scan's own confirmation for a Collector of only its items, else
    // the general one.
    Q_INVOKABLE void sweep();

    // The Collector's entries among the ids, in the Collector's order.
    std::vector<std::string> collectedPaths(const QStringList& ids) const;

signals:
    void smartChanged();
    void collectorChanged();
    void canSweepChanged();

protected:
    void watch(AppModel& app) override;
    void appDidChange() override;

private:
    QPointer<SmartScanModel> smart_;
};

} // namespace dustmere::app

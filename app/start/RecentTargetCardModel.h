#pragma once

#include "map/ScanTargetValues.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dustmere::app {

class AppModel;
class ScanTargetsModel;

// One card of the start screen's "Recent" grid: what it says of a recently
// scanned folder (its size, growth since the scan before, when it was
// scanned or that it is gone) and what its gestures do. A folder that is
// gone is never scanned or revealed: those gestures sound the alert.
class RecentTargetCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY changed)
    Q_PROPERTY(dustmere::app::ScanTargetsModel* targets READ targets WRITE setTargets NOTIFY changed)
    Q_PROPERTY(dustmere::app::RecentTarget target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(bool showsGrowth READ showsGrowth NOTIFY changed)
    Q_PROPERTY(QString growthText READ growthText NOTIFY changed)
    Q_PROPERTY(bool grew READ grew NOTIFY changed)
    Q_PROPERTY(QString growthHelp READ growthHelp NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(bool isMissing READ isMissing NOTIFY changed)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY changed)
    Q_PROPERTY(bool canStar READ canStar NOTIFY changed)
    Q_PROPERTY(QString starHelp READ starHelp NOTIFY changed)
    Q_PROPERTY(QString starAccessibleLabel READ starAccessibleLabel NOTIFY changed)
    Q_PROPERTY(QString scanMenuTitle READ scanMenuTitle NOTIFY changed)
    Q_PROPERTY(QString starMenuTitle READ starMenuTitle NOTIFY changed)
    Q_MOC_INCLUDE("core/AppModel.h")
    Q_MOC_INCLUDE("map/ScanTargetsModel.h")

public:
    // A change smaller than this either way is not shown.
    static constexpr int64_t growthThreshold = 1'000'000;

    explicit RecentTargetCardModel(QObject* parent = nullptr);

    AppModel* appModel() const { return appModel_; }
    void setAppModel(AppModel* model);
    ScanTargetsModel* targets() const { return targets_; }
    void setTargets(ScanTargetsModel* targets);
    const RecentTarget& target() const { return target_; }
    void setTarget(const RecentTarget& target);
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    QString name() const { return target_.name; }
    // "internaldrive" for "/" and the root of a mounted disk, else "folder".
    QString symbol() const;
    QString sizeText() const;
    bool showsGrowth() const;
    // "+1.2 GB", "−300 MB"
    QString growthText() const;
    bool grew() const { return target_.changeValue() > 0; }
    // "Since the scan before, 3/1/25"
    QString growthHelp() const;
    // "Not found", else the day of the newest scan: "today", "yesterday", …
    QString dateText() const;
    QString help() const;
    QString accessibleLabel() const;
    bool isMissing() const { return target_.isMissing; }
    bool isStarred() const { return target_.isStarred; }
    // A missing folder can still be unstarred, not starred.
    bool canStar() const { return isStarred() || !isMissing(); }
    QString starHelp() const;
    QString starAccessibleLabel() const;
    QString scanMenuTitle() const;
    QString starMenuTitle() const;

    Q_INVOKABLE void scan();
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void removeFromRecent();

signals:
    void changed();

private:
    QPointer<AppModel> appModel_;
    QPointer<ScanTargetsModel> targets_;
    RecentTarget target_;
    std::function<void()> beep_;
};

} // namespace dustmere::app

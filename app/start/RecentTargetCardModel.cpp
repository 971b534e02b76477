/*
 * Turns one recent scan target into the texts, symbol and actions of its card. The texts are
 * worked out from the current target at each call, and the setters share one changed signal that
 * tells of any new input. A missing target changes the wording and makes scan and reveal sound the
 * alert instead of acting. The app model and the targets model may both be absent.
 */
#include "start/RecentTargetCardModel.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/SystemBeep.h"
#include "core/TextTables.h"
#include "map/ScanTargetsModel.h"
#include "platform/FileManager.h"

#include "base/ByteSize.h"

#include <QLocale>

#include <chrono>
#include <cstdlib>

namespace dustmere::app {

RecentTargetCardModel::RecentTargetCardModel(QObject* parent) : QObject(parent), beep_(systemBeep) {}

void RecentTargetCardModel::setAppModel(AppModel* model) {
    if (appModel_ != model) {
        appModel_ = model;
        emit changed();
    }
}

void RecentTargetCardModel::setTargets(ScanTargetsModel* targets) {
    if (targets_ != targets) {
        targets_ = targets;
        emit changed();
    }
}

void RecentTargetCardModel::setTarget(const RecentTarget& target) {
    // A target equal to the present one is dropped, so an unchanged card is not told to refresh.
    if (!(target_ == target)) {
        target_ = target;
        emit changed();
    }
}

QString RecentTargetCardModel::symbol() const {
    // The root folder is tested on its own, so it shows as a drive even before an app model is
    // set.
    const bool isVolume = target_.rootPath == "/" || (appModel_ && appModel_->isVolumeRoot(target_.rootPath));
    return isVolume ? QStringLiteral("internaldrive") : QStringLiteral("folder");
}

QString RecentTargetCardModel::sizeText() const { return byteSizeText(target_.totalSize); }

bool RecentTargetCardModel::showsGrowth() const {
    // Written without std::abs so that the most negative change does not overflow.
    const int64_t change = target_.changeValue();
    // The threshold itself counts in both directions: a change of exactly growthThreshold shows,
    // and so does its negative. Without a previous scan there is nothing to compare with, whatever
    // the change says.
    return target_.hasPrevious() && (change >= growthThreshold || change <= -growthThreshold);
}

QString RecentTargetCardModel::growthText() const {
    return showsGrowth() ? QString::fromStdString(ByteSize::signedString(target_.changeValue())) : QString();
}

QString RecentTargetCardModel::growthHelp() const {
    if (!target_.previousDate.isValid()) {
        return localizedText("Since the scan before, ");
    }
    return localizedText("Since the scan before, %@",
                         {QLocale().toString(target_.previousDate.date(), QLocale::ShortFormat).toStdString()});
}

QString RecentTargetCardModel::dateText() const {
    // Comes before the date, so a missing target says so even when its last scan has a valid date.
    if (target_.isMissing) {
        return localizedText("Not found");
    }
    if (!target_.date.isValid()) {
        return {};
    }
    // Milliseconds since the epoch name the same instant whatever time zone the stored date
    // carries.
    const TimePoint date{std::chrono::milliseconds(target_.date.toMSecsSinceEpoch())};
    return relativeDateText(date);
}

QString RecentTargetCardModel::help() const {
    if (target_.isMissing) {
        return target_.pathText() + localizedText(" (not found)");
    }
    return target_.pathText() + QLatin1Char('\n') + localizedText("Double-click to scan");
}

QString RecentTargetCardModel::accessibleLabel() const {
    // Read out as name and size, with the missing state added last, so the size of the last scan
    // is still told for a target that is gone.
    QString label = target_.name + QStringLiteral(", ") + sizeText();
    if (target_.isMissing) {
        label += localizedText(", not found");
    }
    return label;
}

QString RecentTargetCardModel::starHelp() const {
    return isStarred() ? localizedText("Remove from Starred") : localizedText("Star: keep it in the sidebar");
}

QString RecentTargetCardModel::starAccessibleLabel() const {
    return isStarred() ? localizedText("Unstar %@", {target_.name.toStdString()})
                       : localizedText("Star %@", {target_.name.toStdString()});
}

QString RecentTargetCardModel::scanMenuTitle() const {
    return localizedText("Scan “%@”", {target_.name.toStdString()});
}

QString RecentTargetCardModel::starMenuTitle() const {
    return isStarred() ? localizedText("Unstar") : localizedText("Star");
}

void RecentTargetCardModel::scan() {
    // Tested before the app model, so the alert sounds even when no model is set.
    if (target_.isMissing) {
        beep_();
        return;
    }
    if (appModel_) {
        appModel_->startScan(target_.rootPath, target_.name, true);
    }
}

void RecentTargetCardModel::toggleStar() {
    // canStar is asked here as well, so a call from any control leaves a target that cannot be
    // starred alone.
    if (!targets_ || !canStar()) {
        return;
    }
    if (isStarred()) {
        targets_->unstar(target_.rootPath);
    } else {
        targets_->star(target_.rootPath);
    }
}

void RecentTargetCardModel::reveal() {
    if (target_.isMissing) {
        beep_();
        return;
    }
    // Without an app model the desktop's own opener is passed instead, so revealing works where
    // scan would do nothing.
    FileManager::reveal(target_.rootPath, this,
                        appModel_ ? appModel_->openUrl() : std::function<void(const QUrl&)>(AppModelServices::openWithDesktop));
}

void RecentTargetCardModel::removeFromRecent() {
    // The missing state is not tested, so an entry whose folder is gone can still be taken off the
    // list.
    if (targets_) {
        targets_->dismissRecent(target_.url());
    }
}

} // namespace dustmere::app

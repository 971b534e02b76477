/*
 * Turns the counters of a scan's progress model into the strings of the floating bar. Nothing is
 * cached: the figures are read from the progress model when asked for, and its snapshotChanged is
 * passed on as figuresChanged so that bindings read again. With no progress model the counts read
 * as zero and the path is empty.
 */
#include "start/ScanStatsModel.h"

#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/ScanProgressModel.h"

#include "base/LocalizedFormat.h"

namespace dustmere::app {

QString wholeNumberText(int64_t value) {
    return QString::fromStdString(formatMessage("{0, number, integer}", {value}));
}

void ScanStatsModel::setProgress(ScanProgressModel* progress) {
    if (!follow(progress_, progress, this, [this] {
            connect(progress_, &ScanProgressModel::snapshotChanged, this, &ScanStatsModel::figuresChanged);
        })) {
        return;
    }
    emit progressChanged();
    // The texts notify through figuresChanged alone, so a new progress model shows its figures
    // before its first snapshot arrives.
    emit figuresChanged();
}

QString ScanStatsModel::foundText() const {
    return byteSizeText(progress_ ? progress_->bytesScanned() : 0);
}

QString ScanStatsModel::filesText() const { return wholeNumberText(progress_ ? progress_->filesScanned() : 0); }

QString ScanStatsModel::foldersText() const {
    return wholeNumberText(progress_ ? progress_->directoriesScanned() : 0);
}

QString ScanStatsModel::unreadableText() const { return wholeNumberText(progress_ ? progress_->errorCount() : 0); }

bool ScanStatsModel::showsUnreadable() const { return progress_ && progress_->errorCount() > 0; }

QString ScanStatsModel::currentPath() const { return progress_ ? progress_->currentPath() : QString(); }

bool ScanStatsModel::fullFiguresFit(double barWidth, double fullFiguresWidth, double cancelWidth) {
    // name, spacer, figures, Cancel: three gaps between four elements.
    const double others = 2 * horizontalPadding + 3 * rowSpacing + nameMinimumWidth + spacerMinimumWidth + cancelWidth;
    // With a Cancel button 60 wide the others take 28 + 42 + 80 + 8 + 60 = 218, so a bar 600 wide
    // holds figures up to 382; an exact fit counts.
    return barWidth - others >= fullFiguresWidth;
}

} // namespace dustmere::app

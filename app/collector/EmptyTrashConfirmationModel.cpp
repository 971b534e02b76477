/*
 * Words the question asked before the Trash is emptied and passes the answer to the application
 * model. The measured summary stays in that model; this class reads it whenever the dialog asks
 * for its texts. The free functions need only a summary, so the wording does not depend on a
 * running application.
 */
#include "collector/EmptyTrashConfirmationModel.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"

#include <QStringList>

namespace dustmere::app {

QString emptyTrashTitle(const TrashSummary& summary) {
    return localizedText("Permanently delete %lld items (%@)?",
                         {int64_t(summary.itemCount()), ByteSize::string(summary.totalSize())});
}

QString emptyTrashMessage(const TrashSummary& summary) {
    QStringList lines;
    const std::vector<TrashBinContents> bins = summary.nonEmptyBins();
    // With a single bin the share would only repeat the total in the title. Two bins give one line
    // such as "A: 1 GB · B: 2 GB".
    if (bins.size() >= 2) {
        QStringList shares;
        for (const TrashBinContents& bin : bins) {
            shares << displayString(bin.bin.volumeName) + QStringLiteral(": ") +
                          byteSizeText(bin.size);
        }
        lines << shares.join(QStringLiteral(" \u00B7 "));
    }
    lines << localizedText("This can't be undone.");
    if (summary.homeBinUnreadable()) {
        // There is no disk-access permission to grant here: the home Trash
        // that cannot be read has a folder Dustmere may not use.
        lines << localizedText("Your home Trash isn't included: its folder can't be read.");
    }
    return lines.join(QLatin1Char('\n'));
}

void EmptyTrashConfirmationModel::watch(AppModel& app) {
    connect(&app, &AppModel::pendingEmptyTrashChanged, this, &EmptyTrashConfirmationModel::pendingChanged);
}

// title() and message() dereference the pending summary only after this is true, so it must stay
// false while there is none.
bool EmptyTrashConfirmationModel::shown() const { return app() && app()->hasPendingEmptyTrash(); }

QString EmptyTrashConfirmationModel::title() const {
    return shown() ? emptyTrashTitle(*app()->pendingEmptyTrash()) : QString();
}

QString EmptyTrashConfirmationModel::message() const {
    return shown() ? emptyTrashMessage(*app()->pendingEmptyTrash()) : QString();
}

void EmptyTrashConfirmationModel::confirm() {
    if (app()) {
        app()->confirmEmptyTrash(); // deletes the summary the dialog showed, and drops it
    }
}

// Drops the pending summary without deleting anything.
void EmptyTrashConfirmationModel::close() {
    if (app()) {
        app()->clearPendingEmptyTrash();
    }
}

} // namespace dustmere::app

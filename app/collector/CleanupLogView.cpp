/*
 * Turns a logged cleanup and its entries into the texts, symbols and tones the views show. The
 * free functions decide by status or source, and the two view classes wrap them as read-only
 * properties for QML. A `CleanupLogView` holds its record through a shared const pointer, so
 * copying it into a `QVariant` doesn't copy the entries; `entries()` makes an entry view for each
 * on request.
 */
#include "collector/CleanupLogView.h"

#include "collector/CleanupDates.h"
#include "core/ByteSizeText.h"
#include "core/DisplayTexts.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/Paths.h"

namespace dustmere::app {

using Status = CleanupRecord::Status;

QString statusText(Status status) {
    switch (status) {
    case Status::moved:
        return localizedText("Moved to the Trash");
    case Status::deleted:
        return localizedText("Deleted");
    case Status::skipped:
        return localizedText("Skipped");
    case Status::failed:
        return localizedText("Failed");
    case Status::restored:
        return localizedText("Put Back");
    }
    // Reached only by a value outside the enum; with no `default`, a compiler can warn when a new
    // status lacks a case.
    return {};
}

QString statusSymbol(Status status) {
    switch (status) {
    case Status::moved:
        return QStringLiteral("trash");
    case Status::deleted:
        return QStringLiteral("checkmark.circle");
    case Status::skipped:
        return QStringLiteral("minus.circle");
    case Status::failed:
        return QStringLiteral("exclamationmark.circle.fill");
    case Status::restored:
        return QStringLiteral("arrow.uturn.backward.circle");
    }
    return {};
}

QString detailText(const CleanupRecord::Entry& entry) {
    // A skipped or failed entry without a reason falls through to the last line and shows its
    // status and folder.
    if (entry.reason && (entry.status == Status::skipped || entry.status == Status::failed)) {
        return statusText(entry.status) + QStringLiteral(": ") + localizedKitText(*entry.reason);
    }
    // This entry's path is a fixed label and not a place on disk, so it has no folder to show. The
    // reason is the whole text here and isn't looked up for translation.
    if (entry.status == Status::deleted && entry.path == "Local snapshots" && entry.reason) {
        return QString::fromStdString(*entry.reason);
    }
    // For "/data/logs/a.log" that was moved, this gives "Moved to the Trash" and the folder
    // "/data/logs".
    return statusText(entry.status) + QStringLiteral(" \u00B7 ") + displayString(parentPath(normalizePath(entry.path)));
}

int64_t freedFigure(const CleanupRecord& record) {
    if (deletesPermanently(record.source)) {
        return record.freedBytes();
    }
    // Putting items back doesn't lower the figure: 500 bytes moved, of which 200 were put back,
    // count as 300 + 200 = 500.
    return record.bytes(Status::moved) + record.bytes(Status::restored);
}

QString measuredLine(const CleanupRecord& record) {
    // A measurement of 0 still gives a line; only a missing one doesn't.
    if (record.source != CleanupSource::emptyTrash || !record.measuredFreed) {
        return {};
    }
    return localizedText("Measured on disk: %@ freed", {ByteSize::string(*record.measuredFreed)});
}

QString CleanupLogEntryView::name() const {
    const std::string_view name = entry_.name();
    return displayString(name.empty() ? std::string_view(entry_.path) : name);
}

QString CleanupLogEntryView::path() const { return displayString(entry_.path); }

QString CleanupLogEntryView::tone() const {
    switch (entry_.status) {
    case Status::skipped:
        return QStringLiteral("orange");
    case Status::failed:
        return QStringLiteral("red");
    // Covers moved, deleted and put back entries. `secondaryTone()` compares with this very word,
    // so the two must change together.
    default:
        return QStringLiteral("secondary");
    }
}

QString CleanupLogEntryView::sizeText() const {
    return entry_.size > 0 ? byteSizeText(entry_.size) : QString();
}

QString CleanupLogEntryView::accessibleLabel() const {
    return localizedText("%@, %@", {displayString(entry_.name()).toStdString(), status().toStdString()});
}

QString CleanupLogEntryView::revealLabel() const {
    return localizedText("Reveal %@ in Files", {displayString(entry_.name()).toStdString()});
}

CleanupLogView::CleanupLogView(CleanupRecord record, std::string timeZone)
    : record_(std::make_shared<const CleanupRecord>(std::move(record))), timeZone_(std::move(timeZone)) {}

QString CleanupLogView::idText() const { return record_ ? QString::fromStdString(record_->id.string()) : QString(); }

// Qualified because the member `title()` hides the free function of that name inside the class.
QString CleanupLogView::title() const { return record_ ? app::title(record_->source) : QString(); }

QString CleanupLogView::symbol() const {
    if (!record_) {
        return {};
    }
    const std::string_view name = symbolName(record_->source);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString CleanupLogView::dateText() const {
    // Uses the time zone given when the view was made, so a later change of the clock doesn't
    // alter it.
    return record_ ? abbreviatedDateTimeText(record_->date, timeZone_) : QString();
}

QString CleanupLogView::summary() const { return record_ ? summaryText(*record_) : QString(); }

QString CleanupLogView::measured() const { return record_ ? measuredLine(*record_) : QString(); }

// Goes by the entries alone, without looking in the Trash, so it can be true where the history row
// offers no put back.
bool CleanupLogView::hasRestorableEntries() const { return record_ && !record_->restorableEntries().empty(); }

// Builds a new list with copies of the entries at each call, in the record's order; a view without
// a record gives an empty one.
QVariantList CleanupLogView::entries() const {
    QVariantList list;
    if (record_) {
        for (const CleanupRecord::Entry& entry : record_->entries) {
            list << QVariant::fromValue(CleanupLogEntryView(entry));
        }
    }
    return list;
}

} // namespace dustmere::app

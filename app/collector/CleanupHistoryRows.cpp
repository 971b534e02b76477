/*
 * Flattens the log into rows and serves them to QML by role. `rowsOf()` groups the records by day
 * and writes out each text in advance, `setRows()` swaps the finished list in, and `data()` just
 * hands out the stored fields. A text such as "Today" therefore stays as it was built until new
 * rows are set.
 */
#include "collector/CleanupHistoryRows.h"

#include "core/ByteSizeText.h"

#include "collector/CleanupDates.h"
#include "collector/CleanupLogView.h"

#include "cleanup/CleanupHistory.h"

namespace dustmere::app {

std::vector<CleanupHistoryRows::Row> CleanupHistoryRows::rowsOf(std::span<const CleanupRecord> records,
                                                                const std::set<Uuid>& restorable,
                                                                const DayClock& clock) {
    std::vector<Row> rows;
    for (const CleanupDay& day : CleanupHistory::days(records, calendarIn(clock.timeZone))) {
        // Made once per day and shared by its rows, so the view can form sections from equal
        // neighbouring titles.
        const QString dayTitle = cleanupDayTitle(day.day, clock);
        for (const CleanupRecord& record : day.records) {
            const int64_t freed = freedFigure(record);
            const std::string_view symbol = symbolName(record.source);
            // `canPutBack` follows the set and not the record's entries, so a record whose trashed
            // copies are gone isn't offered. The symbol is passed with its length because a
            // `string_view` needn't end in NUL.
            rows.push_back(Row{
                .recordId = QString::fromStdString(record.id.string()),
                .dayTitle = dayTitle,
                .sourceTitle = title(record.source),
                .symbol = QString::fromUtf8(symbol.data(), qsizetype(symbol.size())),
                .partlyDone = record.isPartial(),
                .summary = summaryText(record),
                .freedText = freed > 0 ? byteSizeText(freed) : QString(),
                .timeText = shortTimeText(record.date, clock.timeZone),
                .canPutBack = restorable.contains(record.id),
            });
        }
    }
    return rows;
}

void CleanupHistoryRows::setRows(std::vector<Row> rows) {
    // A reset makes views rebuild their items and can lose the scroll position, so an equal list
    // is left in place.
    if (rows == rows_) {
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CleanupHistoryRows::rowCount(const QModelIndex& parent) const {
    // A flat list: a row has no children, so a valid parent gives 0, as Qt expects of list models.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CleanupHistoryRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<size_t>(index.row())];
    // Roles outside the enum, such as `Qt::DisplayRole`, match no case and get the empty value
    // below.
    switch (static_cast<Role>(role)) {
    case Role::recordId:
        return row.recordId;
    case Role::dayTitle:
        return row.dayTitle;
    case Role::sourceTitle:
        return row.sourceTitle;
    case Role::symbol:
        return row.symbol;
    case Role::partlyDone:
        return row.partlyDone;
    case Role::summary:
        return row.summary;
    case Role::freedText:
        return row.freedText;
    case Role::timeText:
        return row.timeText;
    case Role::canPutBack:
        return row.canPutBack;
    }
    return {};
}

// QML delegates bind to these names. A new role needs an entry here, a case in `data()` and a
// field in `Row`.
QHash<int, QByteArray> CleanupHistoryRows::roleNames() const {
    return {
        {int(Role::recordId), "recordId"},
        {int(Role::dayTitle), "dayTitle"},       {int(Role::sourceTitle), "sourceTitle"},
        {int(Role::symbol), "symbol"},           {int(Role::partlyDone), "partlyDone"},
        {int(Role::summary), "summary"},         {int(Role::freedText), "freedText"},
        {int(Role::timeText), "timeText"},       {int(Role::canPutBack), "canPutBack"},
    };
}

} // namespace dustmere::app

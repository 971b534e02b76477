#pragma once

#include "core/DisplayTexts.h"

#include "base/Uuid.h"
#include "cleanup/CleanupRecord.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <span>
#include <vector>

namespace dustmere::app {

// The cleanup log as the History settings section lists it: one row per
// record, newest day first, each row carrying the title of its day (the
// list's section) and what its line shows.
class CleanupHistoryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows of the cleanup history")

public:
    enum class Role {
        recordId = Qt::UserRole + 1,
        dayTitle,    // "Today", "Yesterday", "Saturday, March 1, 2025": the list's sections
        sourceTitle, // "Collector"
        symbol,      // the source's symbol
        partlyDone,  // something was skipped or failed, or the run was stopped
        summary,     // "Moved 3 items to the Trash · 1 failed"
        freedText,   // empty when nothing was freed or moved
        timeText,    // "3:05 PM"
        canPutBack,  // the record is offered for put back
    };

    struct Row {
        QString recordId;
        QString dayTitle;
        QString sourceTitle;
        QString symbol;
        bool partlyDone = false;
        QString summary;
        QString freedText;
        QString timeText;
        bool canPutBack = false;

        bool operator==(const Row&) const = default;
    };

    explicit CleanupHistoryRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Rows of the records (newest first), grouped by day in the clock's zone.
    static std::vector<Row> rowsOf(std::span<const CleanupRecord> records, const std::set<Uuid>& restorable,
                                   const DayClock& clock);
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& allRows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> rows_;
};

} // namespace dustmere::app

#pragma once

#include "files/DownloadGrouping.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dustmere::app {

// The Downloads list as rows: a header for each group, then its items, in
// display order. Rebuilt when the groups change; a change of selection only
// refreshes the `selected` role. Main thread only.
class DownloadRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Downloads model owns its rows.")

public:
    enum class Role {
        isHeader = Qt::UserRole + 1,
        title,     // a header's group title
        count,     // a header's item count
        sizeText,  // a group's total, or an item's size
        symbol,    // a header's symbol
        tooltip,   // a header's, or an item's full path
        name,      // an item's file name, for display
        source,    // the item's other source: its app when grouped by site, its site when grouped by app
        added,     // the added date relative to now
        addedTooltip,
        iconName,  // the desktop icon of the item's type
        selected,
    };
    Q_ENUM(Role)

    struct Row {
        int group = 0;
        int item = -1; // -1 for the header
    };

    using Clock = std::function<TimePoint()>;

    explicit DownloadRows(Clock clock, QObject* parent = nullptr);

    void setGroups(const std::vector<DownloadGrouping::Group>* groups, DownloadGrouping::Key key,
                   const std::set<std::string>* selection);
    void selectionChanged();

    const std::vector<Row>& list() const { return rows_; }
    // The entry of an item row; null for a header or a row out of range.
    const DownloadEntry* entryAt(int row) const;
    // The row of an item, or -1.
    int rowOf(const std::string& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The header of a group: "questionmark.folder" without a source, else
    // "globe" by site and "app.badge" by app.
    static QString headerSymbol(const DownloadGrouping::Group& group, DownloadGrouping::Key key);
    static QString headerTooltip(const DownloadGrouping::Group& group);
    // The other source a row shows, or nothing.
    static std::optional<std::string> otherSource(const DownloadEntry& entry, DownloadGrouping::Key key);

private:
    Clock clock_;
    const std::vector<DownloadGrouping::Group>* groups_ = nullptr;
    const std::set<std::string>* selection_ = nullptr;
    DownloadGrouping::Key key_ = DownloadGrouping::Key::site;
    std::vector<Row> rows_;
    // Icon names by lower-cased extension: the type database is asked once per type.
    mutable QHash<QString, QString> iconNames_;
};

} // namespace dustmere::app

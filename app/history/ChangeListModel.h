#pragma once

#include "history/ScanComparison.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace dustmere::app {

// One column of What Grew ("Grew Most" or "Shrank Most"): its folders as
// rows, and the sum of their changes for the column's header.
class ChangeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the What Grew model")
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QString sumText READ sumText NOTIFY rowsChanged)

public:
    // A changed folder as its row shows it.
    struct Row {
        FolderChange change;
        std::string path;      // the folder's location now, exact bytes
        QString name;          // on one line, shortened in the middle
        QString location;      // "in Library", or "in " and the scanned folder's name
        QString symbol;        // new, gone or changed folder
        QString deltaText;     // "+20 MB"
        QString sizesText;     // "12 MB → 32 MB · +167%"
        double fraction = 0;   // of the largest change on screen
        bool showsInDiskMap = false; // the scan holds a folder at `path`
        bool canCollect = false;     // still there, and not in the Collector yet

        bool operator==(const Row&) const = default;
    };

    enum class Role {
        name = Qt::UserRole + 1,
        location,
        symbol,
        deltaText,
        sizesText,
        fraction,
        url,
        pathText,
        canReveal,
        showsInDiskMap,
        canCollect,
    };

    using QAbstractListModel::QAbstractListModel;

    const std::vector<Row>& rows() const { return rows_; }
    // The same folders in the same order keep their rows (and the list its
    // scroll position): only what changed in them is announced.
    void setRows(std::vector<Row> rows);
    const Row* rowAt(const std::string& path) const;

    int count() const { return static_cast<int>(rows_.size()); }
    // The sum of the listed changes; empty while nothing is listed.
    QString sumText() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void rowsChanged();

private:
    std::vector<Row> rows_;
};

} // namespace dustmere::app

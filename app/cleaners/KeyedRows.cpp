/*
 * Serves a stored list of maps to a QML view and tells the view as little as possible when the
 * list is replaced. setRows compares the new rows with the old ones and either resets the model or
 * announces single roles. Role numbers are positions in roles_, a mapping that setRows, data and
 * roleNames have to share.
 */
#include "cleaners/KeyedRows.h"

#include <algorithm>

namespace dustmere::app {

KeyedRows::KeyedRows(QByteArray keyRole, QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), keyRole_(std::move(keyRole)), roles_(std::move(roles)) {}

void KeyedRows::setRows(std::vector<QVariantMap> rows) {
    const QString key = QString::fromLatin1(keyRole_);
    // The four-iterator form also compares lengths, so an added or removed row counts as different
    // keys, and the loop below can index both vectors with the same i.
    const bool sameKeys = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                     [&](const QVariantMap& a, const QVariantMap& b) { return a[key] == b[key]; });
    if (!sameKeys) {
        const bool countChanges = rows.size() != rows_.size();
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        if (countChanges) {
            emit countChanged();
        }
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        QList<int> changed;
        for (qsizetype r = 0; r < roles_.size(); ++r) {
            const QString name = QString::fromLatin1(roles_[r]);
            if (rows[i].value(name) != rows_[i].value(name)) {
                // The role at position 0 gets Qt::UserRole + 1, the one at position 2 Qt::UserRole
                // + 3; data subtracts the same offset.
                changed << Qt::UserRole + 1 + static_cast<int>(r);
            }
        }
        if (!changed.isEmpty()) {
            // Stored before the signal, because a view may call data while dataChanged is being
            // delivered.
            rows_[i] = std::move(rows[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at, changed);
        }
    }
}

QVariantMap KeyedRows::row(const QString& key) const {
    const QString keyName = QString::fromLatin1(keyRole_);
    for (const QVariantMap& row : rows_) {
        if (row.value(keyName).toString() == key) {
            return row;
        }
    }
    return {};
}

int KeyedRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedRows::data(const QModelIndex& index, int role) const {
    const int r = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) || r < 0 || r >= roles_.size()) {
        return {};
    }
    return rows_[static_cast<size_t>(index.row())].value(QString::fromLatin1(roles_[r]));
}

QHash<int, QByteArray> KeyedRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype r = 0; r < roles_.size(); ++r) {
        names.insert(Qt::UserRole + 1 + static_cast<int>(r), roles_[r]);
    }
    return names;
}

} // namespace dustmere::app

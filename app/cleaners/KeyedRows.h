#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dustmere::app {

// Rows that a cleaner's model has already worked out, each a map from role
// name to value, for a QML list. A new set of rows with the same keys in the
// same order keeps its delegates: only the roles whose values changed are
// announced, so a row's nested item list is rebuilt only when it changed.
class KeyedRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows of a cleaner's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `keyRole` names the role that tells rows apart; `roles` every role.
    KeyedRows(QByteArray keyRole, QList<QByteArray> roles, QObject* parent = nullptr);

    void setRows(std::vector<QVariantMap> rows);
    const std::vector<QVariantMap>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    // The row whose key is `key`, or an empty map.
    Q_INVOKABLE QVariantMap row(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QByteArray keyRole_;
    QList<QByteArray> roles_;
    std::vector<QVariantMap> rows_;
};

} // namespace dustmere::app

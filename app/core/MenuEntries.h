#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace dustmere::app {

// The entries of a menu that a model works out (a context menu, a menu whose
// entries follow stored data), for QML to show through an Instantiator of
// AppMenuItem. Each command entry carries a tag that tells its owner what to
// do when it is chosen; the menu itself does nothing. Main thread only.
class MenuEntries : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen models")
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    enum class Kind { command, separator, heading };

    struct Entry {
        Kind kind = Kind::command;
        QString title;
        // What the owner does for it (a command and an index, say).
        int tag = 0;
        bool enabled = true;

        bool operator==(const Entry&) const = default;

        static Entry command(QString title, int tag) { return {Kind::command, std::move(title), tag, true}; }
        static Entry separator() { return {Kind::separator, {}, 0, false}; }
        // A section's title, which cannot be chosen.
        static Entry heading(QString title) { return {Kind::heading, std::move(title), 0, false}; }
    };

    // QML reads an entry as its title, whether it may be chosen, and whether
    // it is a divider or a section's title rather than a command.
    enum class Role { title = Qt::UserRole + 1, isEnabled, isSeparator, isHeading };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }
    void setEntries(std::vector<Entry> entries);
    // The tag of the command at `row`, or nothing for a row that is no
    // enabled command.
    std::optional<int> commandTag(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void entriesChanged();

private:
    std::vector<Entry> entries_;
};

} // namespace dustmere::app

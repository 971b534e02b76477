/*
 * Serves a flat list of menu entries to QML and looks up the tag of a chosen row. The list is
 * replaced as a whole, so rows are announced through a model reset, not one by one.
 */
#include "core/MenuEntries.h"

namespace dustmere::app {

void MenuEntries::setEntries(std::vector<Entry> entries) {
    // An equal list causes no reset, which would make the menu build its items anew.
    if (entries_ == entries) {
        return;
    }
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

std::optional<int> MenuEntries::commandTag(int row) const {
    // Rows come from the caller, so both ends are checked before indexing.
    if (row < 0 || row >= count()) {
        return std::nullopt;
    }
    const Entry& entry = entries_[size_t(row)];
    return entry.kind == Kind::command && entry.enabled ? std::optional<int>(entry.tag) : std::nullopt;
}

// Entries have no children: a valid parent is itself an entry and holds no rows.
int MenuEntries::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant MenuEntries::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Entry& entry = entries_[size_t(index.row())];
    switch (static_cast<Role>(role)) {
    case Role::title: return entry.title;
    case Role::isEnabled: return entry.enabled;
    case Role::isSeparator: return entry.kind == Kind::separator;
    case Role::isHeading: return entry.kind == Kind::heading;
    }
    return {};
}

QHash<int, QByteArray> MenuEntries::roleNames() const {
    return {
        {int(Role::title), "title"},
        {int(Role::isEnabled), "isEnabled"},
        {int(Role::isSeparator), "isSeparator"},
        {int(Role::isHeading), "isHeading"},
    };
}

} // namespace dustmere::app

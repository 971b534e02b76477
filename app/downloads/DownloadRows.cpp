/*
 * Presents groups of downloads as one flat list in which each group's header row is followed by
 * its items. setGroups() lays out the rows as pairs of indexes, and data() follows a pair back to
 * the group or entry it reads. The groups and the selection are reached through the caller's
 * pointers, so both must outlive their use here. After changing the groups the caller has to call
 * setGroups() again, and after changing the selection, selectionChanged().
 */
#include "downloads/DownloadRows.h"

#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "platform/FileTypeIcon.h"

#include "base/ByteSize.h"
#include "base/LocalizedFormat.h"
#include "base/Paths.h"
#include "base/Text.h"

namespace dustmere::app {

DownloadRows::DownloadRows(Clock clock, QObject* parent) : QAbstractListModel(parent), clock_(std::move(clock)) {}

// Groups of two items and one item become the rows (0,-1), (0,0), (0,1), (1,-1), (1,0), where -1
// marks a header. Null groups give an empty list.
void DownloadRows::setGroups(const std::vector<DownloadGrouping::Group>* groups, DownloadGrouping::Key key,
                             const std::set<std::string>* selection) {
    // The reset has to enclose both the new pointers and the new rows, since rows laid out for the
    // old groups could index past the end of the new ones.
    beginResetModel();
    groups_ = groups;
    key_ = key;
    selection_ = selection;
    rows_.clear();
    if (groups_) {
        for (size_t g = 0; g < groups_->size(); ++g) {
            rows_.push_back({static_cast<int>(g), -1});
            for (size_t i = 0; i < (*groups_)[g].items.size(); ++i) {
                rows_.push_back({static_cast<int>(g), static_cast<int>(i)});
            }
        }
    }
    endResetModel();
}

void DownloadRows::selectionChanged() {
    // An empty list has no first or last index to announce. Naming just the one role spares the
    // views from reading the others again.
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {static_cast<int>(Role::selected)});
    }
}

// Null for a header and for a row out of range. The pointer leads into the caller's groups, so it
// is good only as long as they stay unchanged.
const DownloadEntry* DownloadRows::entryAt(int row) const {
    if (!groups_ || row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].item < 0) {
        return nullptr;
    }
    return &(*groups_)[rows_[row].group].items[rows_[row].item];
}

// Compares the whole path in a scan over the rows, passing over headers because entryAt() gives
// null for them. -1 means that no entry has the path.
int DownloadRows::rowOf(const std::string& path) const {
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        if (const DownloadEntry* entry = entryAt(row); entry && entry->url == path) {
            return row;
        }
    }
    return -1;
}

int DownloadRows::rowCount(const QModelIndex& parent) const {
    // Only the root has rows; answering 0 for a valid parent keeps the list flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QString DownloadRows::headerSymbol(const DownloadGrouping::Group& group, DownloadGrouping::Key key) {
    // Tested before the key, so the group without a source looks the same whether the grouping is
    // by site or by app.
    if (group.isOther()) {
        return QStringLiteral("questionmark.folder");
    }
    return key == DownloadGrouping::Key::site ? QStringLiteral("globe") : QStringLiteral("app.badge");
}

QString DownloadRows::headerTooltip(const DownloadGrouping::Group& group) {
    return group.isOther() ? localizedText("No source recorded: copied in, made on this computer, or saved by an app "
                                           "that doesn't tag downloads.")
                           : QString();
}

// The header already names what the rows are grouped by, so an item shows the other one: its site
// under an app, its app under a site.
std::optional<std::string> DownloadRows::otherSource(const DownloadEntry& entry, DownloadGrouping::Key key) {
    return key == DownloadGrouping::Key::app ? entry.site : entry.app;
}

QVariant DownloadRows::data(const QModelIndex& index, int role) const {
    if (!groups_ || !index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const Row& row = rows_[index.row()];
    const DownloadGrouping::Group& group = (*groups_)[row.group];
    // Headers and items answer different roles. A role that does not apply to the row gives an
    // empty string, so a delegate can bind to it on either kind of row.
    if (row.item < 0) {
        switch (static_cast<Role>(role)) {
        case Role::isHeader: return true;
        case Role::title: return localizedKitText(displayString(group.title));
        case Role::count: return static_cast<int>(group.items.size());
        case Role::sizeText: return QString::fromStdString(ByteSize::string(group.totalSize()));
        case Role::symbol: return headerSymbol(group, key_);
        case Role::tooltip: return headerTooltip(group);
        case Role::selected: return false;
        default: return QString();
        }
    }
    const DownloadEntry& entry = group.items[row.item];
    switch (static_cast<Role>(role)) {
    case Role::isHeader: return false;
    case Role::sizeText: return QString::fromStdString(ByteSize::string(entry.size));
    case Role::tooltip: return displayString(entry.url);
    case Role::name: return displayString(entry.name());
    case Role::source: {
        const std::optional<std::string> source = otherSource(entry, key_);
        return source ? displayString(*source) : QString();
    }
    case Role::added:
        // The clock is asked at each read, so the text is relative to the moment the view fetched
        // it and does not advance until it is read again.
        return entry.added ? QString::fromStdString(relativeDateText(*entry.added, clock_())) : QString();
    case Role::addedTooltip:
        return entry.added ? localizedText("Added %@", {mediumDateTimeText(*entry.added)}) : QString();
    case Role::iconName: {
        // Folders and other entries that are not plain files are looked up by their own name each
        // time and stay out of the cache.
        if (entry.kind != DownloadEntry::Kind::file) {
            return FileTypeIcon::iconNameFor(entry.name(), entry.kind == DownloadEntry::Kind::folder, true);
        }
        // Plain files share one icon lookup per extension, made with the name of the first file
        // met. Lower case lets "A.PDF" and "b.pdf" use the same cache entry.
        const QString extension = displayString(lowercased(pathExtension(entry.name())));
        auto found = iconNames_.find(extension);
        if (found == iconNames_.end()) {
            found = iconNames_.insert(extension, FileTypeIcon::iconNameFor(entry.name(), false, false));
        }
        return *found;
    }
    // Without a selection set no item counts as selected.
    case Role::selected: return selection_ && selection_->contains(entry.url);
    default: return QString();
    }
}

// These are the names delegates bind to, so renaming one here means changing the views that use
// it.
QHash<int, QByteArray> DownloadRows::roleNames() const {
    return {
        {static_cast<int>(Role::isHeader), "isHeader"},
        {static_cast<int>(Role::title), "title"},
        {static_cast<int>(Role::count), "count"},
        {static_cast<int>(Role::sizeText), "sizeText"},
        {static_cast<int>(Role::symbol), "symbol"},
        {static_cast<int>(Role::tooltip), "tooltip"},
        {static_cast<int>(Role::name), "name"},
        {static_cast<int>(Role::source), "source"},
        {static_cast<int>(Role::added), "added"},
        {static_cast<int>(Role::addedTooltip), "addedTooltip"},
        {static_cast<int>(Role::iconName), "iconName"},
        {static_cast<int>(Role::selected), "selected"},
    };
}

} // namespace dustmere::app

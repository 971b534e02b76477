#pragma once

#include "core/TaskSlot.h"
#include "core/TrashRequest.h"

#include "files/DownloadGrouping.h"
#include "files/DownloadsFolder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere {
class MeasurementPool;
}

namespace dustmere::app {

class AppModel;
class DownloadRows;

// What the Downloads screen shows: the last read of the user's Downloads
// folder, the grouping, order and age filter the user chose, and the
// selection, all kept for the whole run of the application (nothing is
// saved). The read runs on a worker; a newer read stops the one it replaces,
// whose result is never applied. The visible entries and the groups are
// worked out once per change of the listing, the filter, the grouping or the
// order, never on each redraw. Main thread only.
class DownloadsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool unreadable READ unreadable NOTIFY stateChanged)
    // "locked", "loading", "empty", "nothingThatOld" or "list".
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString lockedText READ lockedText NOTIFY stateChanged)
    // "app" or "site".
    Q_PROPERTY(QString groupBy READ groupByValue WRITE setGroupByValue NOTIFY groupByChanged)
    // "size", "date" or "name".
    Q_PROPERTY(QString sort READ sortValue WRITE setSortValue NOTIFY sortChanged)
    // Whole days, or undefined for every age.
    Q_PROPERTY(QVariant minAge READ minAgeValue WRITE setMinAgeValue NOTIFY minAgeChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY visibleChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY visibleChanged)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectedEntries READ hasSelectedEntries NOTIFY selectionChanged)
    Q_PROPERTY(bool canMoveToTrash READ canMoveToTrash NOTIFY selectionChanged)
    Q_PROPERTY(dustmere::app::DownloadRows* rows READ rows CONSTANT)
    // The screen is on show: the disk-space signal reads the folder again.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    using Recheck = std::function<std::optional<std::string>(const DownloadEntry& listed)>;

    // What the model asks of the system; tests put their own in place.
    struct Services {
        // The user's folders, read again for each read of Downloads.
        std::function<UserFolders()> userFolders;
        // The size of a folder of Downloads, on the read's worker; it stops
        // early when `isCancelled` says so. The shared walker when empty.
        std::function<int64_t(const std::string& path, const DownloadsScanner::IsCancelled& isCancelled)> folderSize;
        // The current time; read on the main thread.
        std::function<TimePoint()> clock;
        // Why a listed item must stay where it is just before it is moved,
        // or nothing; called on the batch move's worker.
        Recheck recheck;
        // Shows one item in the file manager.
        std::function<void(const std::string& path)> showInFiles;

        static Services system();
    };

    static constexpr std::string_view changedReason = "changed since it was listed";

    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit DownloadsModel(QObject* parent);
    explicit DownloadsModel(Services services, QObject* parent = nullptr);
    ~DownloadsModel() override;
    // The one model, made the first time the Downloads screen asks for it.
    static DownloadsModel* create(QQmlEngine* engine, QJSEngine* js);

    void setAppModel(AppModel* model);
    AppModel* appModel() const;

    // --- Reading the folder ---
    Q_INVOKABLE void load();
    // The screen appeared: the folder is read the first time, and again
    // when items came back from the Trash meanwhile.
    Q_INVOKABLE void appeared();
    bool loading() const { return loading_; }
    bool hasLoaded() const { return hasLoaded_; }
    bool unreadable() const { return unreadable_; }
    const std::vector<DownloadEntry>& entries() const { return entries_; }
    DownloadsFolder::State folderState() const { return folderState_; }
    QString content() const;
    QString lockedText() const;
    bool shown() const { return shown_; }
    void setShown(bool shown);

    // --- Grouping, order and filter ---
    DownloadGrouping::Key groupBy() const { return groupBy_; }
    void setGroupBy(DownloadGrouping::Key key);
    DownloadGrouping::Sort sort() const { return sort_; }
    void setSort(DownloadGrouping::Sort sort);
    std::optional<int64_t> minAge() const { return minAge_; }
    void setMinAge(std::optional<int64_t> days);

    // The entries old enough for the filter, in listing order.
    const std::vector<DownloadEntry>& visibleEntries() const { return visible_; }
    const std::vector<DownloadGrouping::Group>& groups() const { return groups_; }
    QString totalText() const;
    QString countText() const;

    // --- Selection ---
    const std::set<std::string>& selection() const { return selection_; }
    void setSelection(std::set<std::string> paths);
    // The visible entries that are selected, in visible order.
    std::vector<DownloadEntry> selectedEntries() const;
    // Every entry (hidden ones too) whose path is in `paths`, in listing order.
    std::vector<DownloadEntry> entriesWithIDs(const std::set<std::string>& paths) const;
    QString selectionText() const;
    bool hasSelectedEntries() const;
    bool canMoveToTrash() const;

    // A click on a row of the list, with the keyboard modifiers held: alone
    // it selects that item only, with Ctrl it adds or removes it, with Shift
    // it selects the run from the last item clicked. A header selects its group.
    Q_INVOKABLE void clickRow(int row, int modifiers);
    // Up or down by `step` item rows from the last item clicked; with Shift
    // the run grows.
    Q_INVOKABLE void moveSelection(int step, bool extend);
    Q_INVOKABLE void selectAll();
    // The row to keep in view after a keyboard move, or -1.
    int currentRow() const;

    // --- Actions ---
    // Double-click: a preview of the first entry of the row (and of the selection, when the row is in it).
    Q_INVOKABLE void openRow(int row);
    // Space: a preview of the first selected visible entry; false leaves the key to others.
    Q_INVOKABLE bool quickLookSelection();
    // The entries a context menu opened on `row` acts on: the selection when
    // the row is in it, else that row alone (which becomes the selection).
    Q_INVOKABLE int prepareMenu(int row);
    Q_INVOKABLE void quickLookMenuItem();
    Q_INVOKABLE void showMenuItemInFiles();
    Q_INVOKABLE void collectMenuItems();
    Q_INVOKABLE void trashMenuItems();
    Q_INVOKABLE void addSelectionToCollector();
    Q_INVOKABLE void moveSelectionToTrash();

    // The confirmed move of `entries` with its texts, its last-moment check
    // and its completion; nothing for no entries.
    std::optional<TrashRequest> makeTrashRequest(const std::vector<DownloadEntry>& entries);
    // After a move: what moved leaves the selection, and the folder is read again.
    void afterTrash(const TrashReport& report);

    // The check a move makes of a listed item just before it (the shared
    // last look at a listed item, from the Downloads folder opened without
    // a link): the same kind of thing, the same item, its modification date
    // less than a second from the listed one; a missing item has changed too.
    static std::optional<std::string> recheckOnDisk(const DownloadEntry& listed);

    DownloadRows* rows() const { return rows_; }
    TimePoint now() const;

signals:
    void stateChanged();
    void contentChanged();
    void groupByChanged();
    void sortChanged();
    void minAgeChanged();
    void visibleChanged();
    void selectionChanged();
    void shownChanged();
    // The row the keyboard moved to, for the list to bring into view.
    void currentRowChanged(int row);

private:
    QString groupByValue() const;
    void setGroupByValue(const QString& raw);
    QString sortValue() const;
    void setSortValue(const QString& raw);
    QVariant minAgeValue() const;
    void setMinAgeValue(const QVariant& days);

    void apply(DownloadsFolder read);
    void rebuildVisible();
    void rebuildGroups();
    void collect(const std::vector<DownloadEntry>& entries);
    void trash(const std::vector<DownloadEntry>& entries);
    void previewFirst(const std::vector<DownloadEntry>& entries);
    std::vector<DownloadEntry> menuEntries() const;
    void setLoading(bool loading);

    Services services_;
    QPointer<AppModel> app_;
    DownloadRows* rows_ = nullptr;
    std::shared_ptr<MeasurementPool> pool_;

    std::vector<DownloadEntry> entries_;
    bool loading_ = false;
    bool hasLoaded_ = false;
    bool outdated_ = false;
    bool unreadable_ = false;
    DownloadsFolder::State folderState_ = DownloadsFolder::State::listed;
    std::string folder_;
    DownloadGrouping::Key groupBy_ = DownloadGrouping::Key::site;
    DownloadGrouping::Sort sort_ = DownloadGrouping::Sort::size;
    std::optional<int64_t> minAge_;
    std::set<std::string> selection_;
    std::optional<std::string> anchor_; // the item last clicked
    std::set<std::string> menuPaths_;
    std::vector<DownloadEntry> visible_;
    std::vector<DownloadGrouping::Group> groups_;
    bool shown_ = false;
    TaskSlot read_;
};

} // namespace dustmere::app

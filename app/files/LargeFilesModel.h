#pragma once

#include "core/Defaults.h"
#include "core/StoredSettingsValue.h"
#include "core/TaskSlot.h"

#include "files/LargeFileFinder.h"
#include "files/LargeFileItem.h"
#include "files/LargeFileKindGroup.h"
#include "files/LargeFileOrder.h"
#include "files/LargeFileWalk.h"
#include "files/SavedLargeFileFilter.h"
#include "scan/FileNode.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;
class ExclusionStore;

// What the Large & Old Files screen shows: the filter the user sets, the
// result of the last search over the tree of the most recent scan, the
// table's selection and sort order, and the user's named filters. It never
// walks the disk: the search reads the scan tree on the main thread, which
// owns it, in steps of a few milliseconds (one per turn of the event loop),
// then only each candidate's two dates on a worker.
//
// While the screen is shown, the model searches again whenever the search's
// key changes: the query (any filter field but the kinds, or the enabled
// exclusions), the application model's tree version, or its scan result.
// A search that a newer one replaced, or that was running when the screen
// went away, stores nothing; `loading` stays true until a search stores its
// result. Main thread only.
class LargeFilesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qint64 minSize READ minSize WRITE setMinSize NOTIFY filterChanged)
    // A whole number of days, or undefined for any age.
    Q_PROPERTY(QVariant minAgeDays READ minAgeDaysValue WRITE setMinAgeDaysValue NOTIFY filterChanged)
    // "modified", "accessed" or "lastUsed".
    Q_PROPERTY(QString basis READ basisValue WRITE setBasisValue NOTIFY filterChanged)
    Q_PROPERTY(bool packagesAsItems READ packagesAsItems WRITE setPackagesAsItems NOTIFY filterChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleItemsChanged)
    Q_PROPERTY(qint64 visibleBytes READ visibleBytes NOTIFY visibleItemsChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(QStringList savedFilterNames READ savedFilterNames NOTIFY savedFiltersChanged)

public:
    // What the model asks of the system; tests put their own in place.
    struct Services {
        Defaults defaults;
        // The user's exclusions; the shared store when null.
        ExclusionStore* exclusions = nullptr;
        // Reads an item's dates on a worker.
        LargeFileFinder::DateReader readDates = LargeFileFinder::defaultDateReader;
        // The current time; read on the main thread and on workers.
        std::function<TimePoint()> clock = [] { return std::chrono::system_clock::now(); };
        // The longest step of the walk over the scan tree in one turn of the
        // main thread's event loop.
        std::chrono::steady_clock::duration walkStep = std::chrono::milliseconds(4);

        // The application's settings, the shared exclusions, the disk and the clock.
        static Services system();
    };

    // The key whose change starts a new search while the screen is shown.
    struct RecomputeKey {
        LargeFileQuery query;
        int tree = 0;
        // Counts the replacements of the scan result (its root's identity).
        uint64_t result = 0;

        bool operator==(const RecomputeKey&) const = default;
    };

    static inline const QString filtersKey = QStringLiteral("dustmere.largeFileFilters");
    static constexpr int64_t initialMinSize = 100'000'000;
    // A search keeps at most this many items.
    static constexpr int64_t itemLimit = 5'000;

    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit LargeFilesModel(QObject* parent);
    explicit LargeFilesModel(Services services, QObject* parent = nullptr);
    ~LargeFilesModel() override;
    static LargeFilesModel* create(QQmlEngine* engine, QJSEngine* js);

    // The application model whose scan result is searched.
    void setAppModel(AppModel* model);
    // The screen is shown: searches follow the key from now on. Hidden, the
    // running search is cancelled and the next showing searches again.
    bool shown() const { return shown_; }
    void setShown(bool shown);

    // --- The filter ---
    int64_t minSize() const { return minSize_; }
    void setMinSize(int64_t bytes);
    std::optional<int64_t> minAgeDays() const { return minAgeDays_; }
    void setMinAgeDays(std::optional<int64_t> days);
    LargeFileAgeBasis basis() const { return basis_; }
    void setBasis(LargeFileAgeBasis basis);
    bool packagesAsItems() const { return packagesAsItems_; }
    void setPackagesAsItems(bool on);
    // The kind groups shown; none shows every kind. Starts no search.
    const std::set<LargeFileKindGroup>& kinds() const { return kinds_; }
    void setKinds(std::set<LargeFileKindGroup> kinds);
    // The search of the current filter, with the limit and the enabled exclusions.
    LargeFileQuery query() const;

    // --- The result ---
    const std::vector<LargeFileItem>& items() const { return items_; }
    bool loading() const { return loading_; }
    // The items of the shown kinds, in list order.
    std::vector<LargeFileItem> visibleItems() const;
    int visibleCount() const { return static_cast<int>(visibleItems().size()); }
    // Their summed size, held at the 64-bit limit.
    qint64 visibleBytes() const;

    // --- Selection and order ---
    // Paths of items, as bytes; hidden items may stay selected.
    const std::set<std::string>& selection() const { return selection_; }
    void setSelection(std::set<std::string> paths);
    int selectionCount() const { return static_cast<int>(selection_.size()); }
    // The visible items whose path is selected, in visible order.
    std::vector<LargeFileItem> selectedVisibleItems() const;
    const std::vector<LargeFileComparator>& sortOrder() const { return sortOrder_; }
    // Re-sorts the items at once, with "now" read once for the whole sort.
    void setSortOrder(std::vector<LargeFileComparator> order);

    // Searches the tree under `root` with the current query and stores the
    // result sorted in the current order, keeping only the selected paths
    // still listed. Without a root the items empty at once.
    void recompute(const FileNode::Ptr& root);

    // --- Named filters ---
    const std::vector<SavedLargeFileFilter>& savedFilters() const { return savedFilters_; }
    QStringList savedFilterNames() const;
    // Sets size, age, basis and kinds; the bundle setting, selection and order stay.
    void applyFilter(const SavedLargeFileFilter& filter);
    Q_INVOKABLE void applyPreset(int index);
    Q_INVOKABLE void applySavedFilter(int index);
    // Stores the current filter under the name, trimmed, replacing a filter
    // of that name; a blank name changes and writes nothing.
    Q_INVOKABLE void saveCurrentFilter(const QString& name);
    Q_INVOKABLE void deleteSavedFilter(const QString& id);

signals:
    void filterChanged();
    void kindsChanged();
    void itemsChanged();
    void loadingChanged();
    void visibleItemsChanged();
    void selectionChanged();
    void sortOrderChanged();
    void savedFiltersChanged();
    void shownChanged();

private:
    QVariant minAgeDaysValue() const;
    void setMinAgeDaysValue(const QVariant& days);
    QString basisValue() const;
    void setBasisValue(const QString& raw);

    void filterWasChanged();
    void scheduleSearch();
    void searchIfKeyChanged();
    void search(const FileNode::Ptr& root, const LargeFileQuery& query);
    void continueWalk(uint64_t walk);
    void stopWalk();
    void storeResult(std::vector<LargeFileItem> found);
    void setItems(std::vector<LargeFileItem> items);
    void setLoading(bool loading);
    void readSavedFilters();
    void writeSavedFilters();

    Services services_;
    QPointer<AppModel> app_;
    QPointer<ExclusionStore> exclusions_;

    int64_t minSize_ = initialMinSize;
    std::optional<int64_t> minAgeDays_;
    LargeFileAgeBasis basis_ = LargeFileAgeBasis::lastUsed;
    bool packagesAsItems_ = true;
    std::set<LargeFileKindGroup> kinds_;

    std::vector<LargeFileItem> items_;
    bool loading_ = false;
    std::set<std::string> selection_;
    std::vector<LargeFileComparator> sortOrder_{{LargeFileSortField::size, false}};

    std::vector<SavedLargeFileFilter> savedFilters_;
    // Stored elements that did not decode, written back after the filters.
    std::vector<nlohmann::json> unreadableFilters_;
    StoredSettingsValue filtersSetting_;

    bool shown_ = false;
    bool searchQueued_ = false;
    uint64_t resultSerial_ = 0;
    std::optional<RecomputeKey> lastKey_;
    // The walk of the current search while it runs, over the tree its
    // root keeps; steps of a replaced walk find another number and stop.
    std::unique_ptr<LargeFileWalk> walk_;
    FileNode::Ptr walkRoot_;
    std::optional<LargeFileQuery> walkQuery_;
    uint64_t walkNumber_ = 0;
    TaskSlot search_;
};

} // namespace dustmere::app

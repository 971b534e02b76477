#pragma once

#include "core/TaskSlot.h"
#include "core/TrashRequest.h"
#include "devjunk/DeveloperJunkLoad.h"
#include "devjunk/DeveloperJunkSweep.h"
#include "devjunk/WorktreeGit.h"

#include "apps/AppOwners.h"
#include "devjunk/DeveloperJunkSection.h"
#include "locations/PlatformLocations.h"
#include "scan/FileNode.h"
#include "scan/IgnoreList.h"
#include "trash/ItemIdentity.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
class IgnoreStore;

// The Developer Junk screen's model: the measured sections of developer
// locations, project build folders, worktrees, AI model stores and
// simulators, the user's selection and expanded sections, and the sweep of
// the selection, which it hands to the application model as one Trash
// request with a last-moment check per item. It moves nothing itself.
//
// One instance for the application; main thread only. A load runs on a
// worker and is published in one step when it is still the current one;
// nothing is kept between launches.
class DeveloperJunkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // One map per section, in published order (see sectionRow for the keys).
    Q_PROPERTY(QVariantList sections READ sectionRows NOTIFY sectionsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    // The selected items' paths as file URLs.
    Q_PROPERTY(QVariantList selected READ selectedUrls NOTIFY selectedChanged)
    Q_PROPERTY(QStringList expanded READ expandedIDs NOTIFY expandedChanged)
    Q_PROPERTY(QString simulatorNote READ simulatorNoteText NOTIFY simulatorNoteChanged)
    Q_PROPERTY(QStringList runningIDs READ runningIDList NOTIFY runningIDsChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY sectionsChanged)
    Q_PROPERTY(qint64 sweepableSize READ sweepableSize NOTIFY sectionsChanged)
    // The sum of the selected items that may go, and how many there are.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectedChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedChanged)
    // The screen's groups and order (see DeveloperJunkViewOrder).
    Q_PROPERTY(QStringList orderedGroups READ orderedGroupNames NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantList emptySections READ emptySectionRows NOTIFY sectionsChanged)
    Q_PROPERTY(QString emptySectionTitles READ emptySectionTitles NOTIFY sectionsChanged)
    Q_PROPERTY(qint64 largestSectionSize READ largestSectionSize NOTIFY sectionsChanged)
    // A sweep request is being prepared.
    Q_PROPERTY(bool preparingSweep READ preparingSweep NOTIFY preparingSweepChanged)

public:
    // What the model asks of the system; tests put their own in place.
    struct Services {
        PlatformLocations locations;
        // Lower-cased ids of the running applications; may be called on a worker.
        std::function<std::set<std::string>()> runningBundleIDs;
        WorktreeGit git;
        std::filesystem::path xcrun = "/usr/bin/xcrun";
        // The platform's developer-tools gate of the simulator listing.
        std::function<bool()> hasDeveloperDirectory;
        // The "Don't Suggest Again" list; the shared store when null.
        IgnoreStore* ignores = nullptr;
        // The folder walks' threads; the shared measurement threads when null.
        MeasurementPool* pool = nullptr;
        // The installed applications that own folders (read on a worker);
        // none when empty.
        std::function<AppOwners()> owners;

        static Services system();
    };

    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit DeveloperJunkModel(QObject* parent);
    explicit DeveloperJunkModel(Services services, QObject* parent = nullptr);
    ~DeveloperJunkModel() override;
    static DeveloperJunkModel* create(QQmlEngine* engine, QJSEngine* js);

    // Sweeps go through its Trash road; the current scan tree comes from it.
    void setAppModel(AppModel* model);

    // --- State ---
    const std::vector<DeveloperJunkSection>& sections() const { return sections_; }
    bool loading() const { return loading_; }
    bool hasLoaded() const { return hasLoaded_; }
    // Never loaded, or loaded before items came back from the Trash.
    bool needsLoad() const { return !hasLoaded_ || outdated_; }
    const std::set<std::string>& selected() const { return selected_; }
    const std::set<std::string>& expanded() const { return expanded_; }
    const std::optional<std::string>& simulatorNote() const { return simulatorNote_; }
    const std::set<std::string>& runningIDs() const { return runningIDs_; }
    const std::string& home() const { return services_.locations.home(); }
    const std::set<std::string>& unavailableSimulators() const { return unavailableSimulators_; }
    bool preparingSweep() const { return sweepTask_.isActive(); }
    // Who owns an item's folder, as last read (at each load).
    const AppOwners& owners() const { return *owners_; }
    // Whether the load found a file rather than a folder at the item's path.
    bool isFile(const std::string& path) const;

    // --- Derived values ---
    int64_t totalSize() const;
    int64_t sweepableSize() const;
    // Selected, not report-only, owner not running; section by section.
    std::vector<DeveloperJunkItem> selectedItems() const;
    bool isOllamaModel(const DeveloperJunkItem& item) const;
    // The selected items the Collector may take: no Ollama models, whose
    // blobs only a sweep can work out.
    std::vector<DeveloperJunkItem> collectableItems() const;
    bool ownerIsRunning(const DeveloperJunkItem& item) const;
    int64_t selectedSize() const;
    int selectedCount() const;

    // --- The screen's order ---
    QStringList orderedGroupNames() const;
    // The group's section rows, larger totals first.
    Q_INVOKABLE QVariantList sectionsIn(const QString& group) const;
    Q_INVOKABLE QString groupTitle(const QString& group) const;
    QVariantList emptySectionRows() const;
    QString emptySectionTitles() const;
    int64_t largestSectionSize() const;

    // --- Choices ---
    void setSelected(bool on, const DeveloperJunkSection& section);
    Q_INVOKABLE void setSectionSelected(const QString& sectionID, bool on);
    // Every item of the section that may be chosen is selected (false when none may).
    Q_INVOKABLE bool isSectionSelected(const QString& sectionID) const;
    void setItemSelected(const std::string& path, bool on);
    Q_INVOKABLE void setItemSelected(const QUrl& item, bool on);
    Q_INVOKABLE bool isSelected(const QUrl& item) const;
    Q_INVOKABLE void setExpanded(const QString& sectionID, bool expanded);
    void dontSuggestAgain(const std::string& path);
    Q_INVOKABLE void dontSuggestAgain(const QUrl& item);
    // Hands the collectable selection to the Collector.
    Q_INVOKABLE void collectSelection();

    // The rank comparison the sections are ordered by: a string's rank is
    // its first index in `order`, 99 when it is not there.
    static bool precedes(const std::string& a, const std::string& b, const std::vector<std::string>& order);
    // The sections without what the ignore list holds for Developer Junk;
    // same length and order.
    static std::vector<DeveloperJunkSection> filteringIgnored(const std::vector<DeveloperJunkSection>& sections,
                                                              const IgnoreList& ignores);
    // Stable, by the rank of each section's id in `order`.
    static void sortSections(std::vector<DeveloperJunkSection>& sections, const std::vector<std::string>& order);
    // The published order of the section ids.
    static const std::vector<std::string>& sectionOrder();

    // --- Worktrees ---
    // What the screen says under a worktree that is not locked.
    static DeveloperJunkEvaluator::WorktreeNote worktreeNote(const GitWorktree& worktree,
                                                             const std::optional<GitWorktreeStatus>& status,
                                                             bool gitAvailable);
    // The confirmation's message for what a sweep takes.
    static QString sweepMessage(const DeveloperJunkSweepPlan& plan);

    // --- Measuring ---
    // Starts a measurement; a running one is cancelled and publishes nothing.
    void load(FileNode::Ptr tree);
    // With the application model's current scan tree, if any.
    Q_INVOKABLE void reload();
    // Loads whose work has not ended yet, the cancelled ones included.
    int runningLoads() const { return runningLoads_->load(); }

    // --- Sweeping ---
    // The request for the selection, built on a worker (the disk is read:
    // sweep checks, companion files, the Ollama store, blob sizes) and
    // handed to `done` on the main thread; nothing when nothing selected
    // may go. A newer call replaces an older one that has not answered.
    void sweepRequest(std::function<void(std::optional<TrashRequest>)> done);
    // The same, handed to the application model to confirm and move.
    Q_INVOKABLE void sweep();

signals:
    void sectionsChanged();
    void loadingChanged();
    void hasLoadedChanged();
    void selectedChanged();
    void expandedChanged();
    void simulatorNoteChanged();
    void runningIDsChanged();
    void preparingSweepChanged();
    void ownersChanged();

private:
    void publish(DeveloperJunkLoad::Result result);
    void setLoading(bool loading);
    void setSections(std::vector<DeveloperJunkSection> sections);
    void setSelectedPaths(std::set<std::string> selected);
    IgnoreStore& ignores() const;
    QVariantList sectionRows() const { return sectionRows_; }
    QVariantMap sectionRow(const DeveloperJunkSection& section) const;
    // Made once per change of the sections or the running applications, not per read.
    void refreshRows();
    QVariantList selectedUrls() const;
    QStringList expandedIDs() const;
    QString simulatorNoteText() const;
    QStringList runningIDList() const;
    TrashRequest makeRequest(const DeveloperJunkSweepPlan& plan, std::set<std::string> running);

    Services services_;
    QPointer<AppModel> app_;
    std::vector<DeveloperJunkSection> sections_;
    QVariantList sectionRows_; // one per section, in the same order
    bool loading_ = false;
    bool hasLoaded_ = false;
    bool outdated_ = false;
    std::set<std::string> selected_;
    std::set<std::string> expanded_;
    std::optional<std::string> simulatorNote_;
    std::set<std::string> runningIDs_;
    std::set<std::string> unavailableSimulators_;
    // Of the last published load, by item path: what the sweep checks again.
    std::map<std::string, ItemIdentity> identities_;
    std::map<std::string, DeveloperJunkLoad::WorktreeFinding> worktrees_;
    TaskSlot task_;
    TaskSlot sweepTask_;
    std::shared_ptr<const AppOwners> owners_ = std::make_shared<const AppOwners>();
    std::shared_ptr<std::atomic<int>> runningLoads_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace dustmere::app

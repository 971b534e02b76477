#pragma once

#include "core/AppModelServices.h"
#include "core/Celebration.h"
#include "core/CleanupLog.h"
#include "core/FlyIn.h"
#include "core/MapMode.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "core/PutBackQuestion.h"
#include "core/ScanHistory.h"
#include "core/ScanProgressModel.h"
#include "core/SmartScanQueue.h"
#include "core/TaskSlot.h"
#include "core/TrashOutcome.h"
#include "core/TrashRequest.h"

#include "base/SmartScanPlan.h"
#include "base/TrashFailure.h"
#include "base/VolumeUsage.h"
#include "collector/CollectorBin.h"
#include "history/ScanSummary.h"
#include "safety/SafetyRater.h"
#include "safety/TrashPolicy.h"
#include "scan/FileNode.h"
#include "scan/FullDiskAccessAdvisor.h"
#include "scan/ScanResult.h"
#include "trash/ItemFingerprint.h"
#include "trash/RestoreReport.h"
#include "trash/SweepRecord.h"
#include "trash/TrashEmptier.h"
#include "trash/TrashProgress.h"
#include "trash/TrashSummary.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class ScanProgressPump;
struct NodeItem;

// The hub of the main window: the section shown, the disk-map scan and its
// phase, the Collector, everything that belongs to moving items to the Trash,
// and the map's view switches. Every screen reads it and asks it to act.
//
// Main thread only. Long work runs on the worker pools; its results come back
// through continuations owned by this object, and each checks that the run it
// belongs to is still the current one before it writes anything.
class AppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Section section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QUrl scanRoot READ scanRootURL NOTIFY scanRootChanged)
    Q_PROPERTY(QString scanRootName READ scanRootName NOTIFY scanRootNameChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    // The folder the results screen shows, and the growing tree of a running scan.
    Q_PROPERTY(dustmere::app::NodeRef currentNode READ currentNode NOTIFY currentChanged)
    Q_PROPERTY(dustmere::app::NodeRef liveRoot READ liveRoot NOTIFY liveTreeChanged)
    Q_PROPERTY(QUrl homeFolder READ homeFolderURL CONSTANT)
    Q_PROPERTY(int treeVersion READ treeVersion NOTIFY treeVersionChanged)
    Q_PROPERTY(int collectorCount READ collectorCount NOTIFY collectorChanged)
    Q_PROPERTY(qint64 collectorSize READ collectorSize NOTIFY collectorChanged)
    Q_PROPERTY(qint64 smartScanBytes READ smartScanBytes NOTIFY collectorChanged)
    Q_PROPERTY(bool hasPendingTrash READ hasPendingTrash NOTIFY pendingTrashChanged)
    Q_PROPERTY(QString pendingTrashTitle READ pendingTrashTitle NOTIFY pendingTrashChanged)
    Q_PROPERTY(QString pendingTrashMessage READ pendingTrashMessage NOTIFY pendingTrashChanged)
    Q_PROPERTY(QString pendingTrashConfirmLabel READ pendingTrashConfirmLabel NOTIFY pendingTrashChanged)
    Q_PROPERTY(QVariant lastOutcome READ lastOutcomeValue NOTIFY lastOutcomeChanged)
    Q_PROPERTY(QString alertMessage READ alertMessageText NOTIFY alertMessageChanged)
    Q_PROPERTY(bool hasAlertMessage READ hasAlertMessage NOTIFY alertMessageChanged)
    Q_PROPERTY(bool fullDiskAccessDismissed READ fullDiskAccessDismissed WRITE setFullDiskAccessDismissed NOTIFY
                   fullDiskAccessDismissedChanged)
    Q_PROPERTY(QUrl quickLookURL READ quickLookURLValue WRITE setQuickLookURLValue NOTIFY quickLookURLChanged)
    Q_PROPERTY(bool isTrashRunning READ isTrashRunning NOTIFY trashProgressChanged)
    Q_PROPERTY(int trashDone READ trashDone NOTIFY trashProgressChanged)
    Q_PROPERTY(int trashTotal READ trashTotal NOTIFY trashProgressChanged)
    Q_PROPERTY(QString trashCurrentName READ trashCurrentName NOTIFY trashProgressChanged)
    Q_PROPERTY(bool trashStoppable READ trashStoppable NOTIFY trashProgressChanged)
    Q_PROPERTY(QString trashProgressTitle READ trashProgressTitle NOTIFY trashProgressTitleChanged)
    Q_PROPERTY(int sweepCount READ sweepCount NOTIFY sweepsChanged)
    Q_PROPERTY(bool canUndoSweep READ canUndoSweep NOTIFY sweepsChanged)
    Q_PROPERTY(QVariant putBackQuestion READ putBackQuestionValue NOTIFY putBackQuestionChanged)
    Q_PROPERTY(bool hasPutBackQuestion READ hasPutBackQuestion NOTIFY putBackQuestionChanged)
    Q_PROPERTY(bool measuringTrash READ measuringTrash NOTIFY measuringTrashChanged)
    Q_PROPERTY(int trashItemCount READ trashItemCount NOTIFY trashSummaryChanged)
    Q_PROPERTY(qint64 trashSize READ trashSize NOTIFY trashSummaryChanged)
    Q_PROPERTY(bool hasPendingEmptyTrash READ hasPendingEmptyTrash NOTIFY pendingEmptyTrashChanged)
    Q_PROPERTY(int pendingEmptyTrashCount READ pendingEmptyTrashCount NOTIFY pendingEmptyTrashChanged)
    Q_PROPERTY(qint64 pendingEmptyTrashSize READ pendingEmptyTrashSize NOTIFY pendingEmptyTrashChanged)
    Q_PROPERTY(QString adminFoldersNote READ adminFoldersNoteText NOTIFY accessAdviceChanged)
    Q_PROPERTY(bool mapIsStale READ mapIsStale WRITE setMapIsStale NOTIFY mapIsStaleChanged)
    Q_PROPERTY(MapMode mapMode READ mapMode WRITE setMapMode NOTIFY mapModeChanged)
    Q_PROPERTY(bool heatEnabled READ heatEnabled WRITE setHeatEnabled NOTIFY heatEnabledChanged)
    Q_PROPERTY(bool showsList READ showsList WRITE setShowsList NOTIFY showsListChanged)
    Q_PROPERTY(bool hasLiveTree READ hasLiveTree NOTIFY liveTreeChanged)
    Q_PROPERTY(int liveVersion READ liveVersion NOTIFY liveVersionChanged)
    Q_PROPERTY(bool hasRootVolume READ hasRootVolume NOTIFY rootVolumeChanged)
    Q_PROPERTY(qint64 rootVolumeTotal READ rootVolumeTotal NOTIFY rootVolumeChanged)
    Q_PROPERTY(qint64 rootVolumeAvailable READ rootVolumeAvailable NOTIFY rootVolumeChanged)
    Q_PROPERTY(QVariant celebration READ celebrationValue NOTIFY celebrationChanged)
    Q_PROPERTY(QVariantList flyIns READ flyInValues NOTIFY flyInsChanged)
    Q_PROPERTY(QList<QUrl> droppedApps READ droppedAppURLs NOTIFY droppedAppsChanged)
    Q_PROPERTY(ScanProgressModel* scanProgress READ scanProgress CONSTANT)
    Q_PROPERTY(dustmere::app::ScanHistory* history READ history CONSTANT)
    Q_PROPERTY(QRectF collectorFrame MEMBER collectorFrame_)
    Q_PROPERTY(dustmere::app::CleanupLog* cleanupLog READ cleanupLog CONSTANT)

public:
    // The sections of the main window, in the order the Go menu lists them.
    enum class Section {
        diskMap,
        quickClean,
        duplicates,
        largeFiles,
        uninstaller,
        changes,
        developerJunk,
        systemData,
        libraries,
        downloads
    };
    Q_ENUM(Section)

    // What the Disk Map section shows.
    enum class Phase { start, scanning, results };
    Q_ENUM(Phase)

    using MapMode = dustmere::app::MapMode;

    static constexpr Section allSections[] = {Section::diskMap,     Section::quickClean,    Section::duplicates,
                                              Section::largeFiles,  Section::uninstaller,   Section::changes,
                                              Section::developerJunk, Section::systemData, Section::libraries,
                                              Section::downloads};
    static QString rawValue(Section section);
    static std::optional<Section> sectionFromRawValue(const QString& raw);
    static QString title(Section section);
    static QString symbolName(Section section);
    static QString rawValue(MapMode mode);
    static QString title(MapMode mode);

    static inline const QString mapModeKey = QStringLiteral("dustmere.mapMode");
    // Small files folded into one item when enough of them share a folder:
    // more generously at the root of a volume, which holds the whole disk.
    static constexpr int64_t volumeFoldingSize = 65'536;
    static constexpr int volumeFoldingCount = 32;
    static constexpr int64_t folderFoldingSize = 16'384;
    static constexpr int folderFoldingCount = 256;

    // `history` is told of every scan and must outlive this model. (No
    // default arguments: QML would make an instance of its own of a class it
    // can construct, instead of asking create() for the application's.)
    AppModel(ScanHistory* history, AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    static AppModel* create(QQmlEngine*, QJSEngine*);

    // --- Scan lifecycle ---

    // Asks for a folder with the desktop's folder chooser and scans it.
    Q_INVOKABLE void chooseFolder();
    // Starts a new scan, cancelling any running one. Without a name the
    // root's own name is shown.
    void startScan(const std::string& path, std::optional<QString> name, bool showMap);
    // The same for a file URL from QML; an empty name counts as none.
    Q_INVOKABLE void startScan(const QUrl& url, const QString& name, bool showMap);
    Q_INVOKABLE void cancelScan();
    // Scans the same root again and returns to the folder that was shown.
    Q_INVOKABLE void rescan();
    // Back to the start screen; the last result stays to go back to.
    Q_INVOKABLE void newScan();
    Q_INVOKABLE void showResults();
    // Forgets the scan altogether.
    Q_INVOKABLE void resetScan();
    // Refreshes rootVolume for `root` in the background.
    void startRootVolumeRead(const std::string& root);
    // The name to show for a node of the result tree.
    QString displayName(const FileNode::Ptr& node) const;
    // "N system folders need administrator access", or nothing.
    std::optional<QString> adminFoldersNote() const;

    // --- Moves to the Trash (AppModelTrash.cpp) ---

    // The one busy test of every Trash operation: a move, a put back, an
    // emptying or a removal of cloud copies is under way.
    bool isTrashBusy() const;
    // Tells the user that the Trash is busy.
    void refuseBusy();
    // What a screen's request is told while the Trash is busy.
    static QString busyMessage();

    // The confirming road: checks the request and parks it in pendingTrash
    // for the main window to ask the user.
    void requestTrash(TrashRequest request);
    // The same checks, then the move at once (Smart Scan, Quick Clean).
    // False when the request was refused (nothing to move, the Trash busy,
    // the policy): its completion will then never run.
    bool trashWithoutConfirmation(TrashRequest request);
    // The refusal of the first item the trash policy refuses, or nothing.
    std::optional<QString> validateTrash(const TrashRequest& request) const;
    // Starts the batch move of a confirmed request.
    void performTrash(TrashRequest request);
    // The confirmation's button: moves the pending request.
    Q_INVOKABLE void confirmPendingTrash();
    // A request for scan-tree nodes (the map and its context menus).
    void requestTrashForNode(const std::vector<FileNode::Ptr>& nodes);
    // A veto for the batch run: the reason an item changed since it was
    // recorded (by standardised path), or nothing; items not recorded pass.
    static TrashRequest::Precondition fingerprintVeto(std::map<std::string, ItemFingerprint> recorded);
    // The progress overlay's Stop: a move or an emptying stops before its
    // next item and reports the rest. A put back cannot be stopped.
    Q_INVOKABLE void stopTrashWork();

    // --- Outcome, sweeps and put back (AppModelSweeps.cpp) ---

    // The end of a batch move: the tree, the Collector, the sweep, the log,
    // the celebration and the outcome.
    void finishTrash(const TrashReport& report, const TrashRequest& request);
    // The feature the cleanup history records a move under.
    CleanupSource historySource(const TrashRequest& request) const;
    // Takes moved items out of the tree, the Collector and its fingerprints.
    void pruneSweptNodes(const std::vector<std::string>& paths);
    void removeSweptNode(const FileNode::Ptr& node);
    void removeSweptNodes(const std::vector<FileNode::Ptr>& nodes);
    // Keeps a non-empty sweep for undo, the newest 20 only.
    void recordSweep(SweepRecord sweep);
    static constexpr size_t sweepLimit = 20;
    Q_INVOKABLE void undoLastSweep();
    void putBack(const Uuid& sweepID);
    Q_INVOKABLE void putBack(const QString& sweepID);
    // A sweep handed back by the cleanup history.
    void putBackFromHistory(SweepRecord sweep);
    // The answer to putBackQuestion: true puts the unchecked items back too.
    Q_INVOKABLE void answerUnverifiedPutBack(bool putBackAnyway);
    // Measures the Trash folders in the background into trashSummary.
    void refreshTrashSummary();
    // One item moved outside the batch mover (the Uninstaller's own moves).
    struct LoggedMove {
        std::string original;
        std::optional<std::string> trashed;
        int64_t size = 0;
    };
    // Writes a cleanup record for such moves; gives its identifier.
    Uuid logTrashRun(CleanupSource source, const std::vector<LoggedMove>& moved,
                     const std::vector<TrashFailure>& failures);
    // Shows the Trash in the file manager.
    Q_INVOKABLE void openTrashInFinder();

    // --- Emptying the Trash (AppModelEmptyTrash.cpp) ---

    // Measures every Trash folder and asks for confirmation, or says there
    // is nothing to empty.
    Q_INVOKABLE void requestEmptyTrash();
    // Deletes the confirmed items for good.
    void emptyTrash(const TrashSummary& summary);
    // The confirmation's button: empties what pendingEmptyTrash lists.
    Q_INVOKABLE void confirmEmptyTrash();
    // Removes the local copies of items kept in the cloud.
    void removeDownloads(const std::vector<std::string>& paths);
    // Where the free space of a summary's bins is measured: the home folder
    // for the home Trash, else the volume's top folder; each once.
    static std::vector<std::string> freeSpacePlaces(const TrashSummary& summary, const std::string& home);

    // --- The Collector (AppModelCollector.cpp) ---

    // Why a node of the scan may not be collected, or nothing.
    std::optional<QString> collectRefusal(const FileNode::Ptr& node) const;
    void collectNode(const FileNode::Ptr& node);
    // An item given by path, with a size already known.
    void collectURL(const std::string& path, int64_t size);
    // Dropped or requested items: from the scan tree where they lie in it,
    // else sized in the background, a few at a time.
    void collectURLs(const std::vector<std::string>& paths);
    Q_INVOKABLE void collectURLs(const QList<QUrl>& urls);
    // Queues Smart Scan's candidates; gives how many entries were added.
    int collectSmartScanPlan(const SmartScanPlan& plan, std::optional<QPointF> start);
    // The same for a plan already checked on a worker (the check below).
    int collectSmartScanQueue(SmartScanQueue queue, std::optional<QPointF> start);
    // The queue check of this model's home and Smart Scan rule, for a
    // worker: it reads only its own copies.
    std::function<SmartScanQueue(const SmartScanPlan&)> smartScanQueueCheck() const;
    // Smart Scan's Collector entries as items to move, in Collector order,
    // each with the identity recorded as it was queued.
    std::vector<TrashItem> smartScanTrashItems() const;
    // The bytes of the entries Smart Scan queued.
    qint64 smartScanBytes() const;
    // Asks to move the whole Collector to the Trash.
    Q_INVOKABLE void sweepCollector();
    Q_INVOKABLE void removeFromCollector(const QUrl& url);
    Q_INVOKABLE void removeSmartScanItems();
    Q_INVOKABLE void clearCollector();
    static constexpr int sizingConcurrency = 2;

    // The options a scan of `root` runs with: the exclusions valid now, live
    // sizes recorded, and the folding thresholds of a volume root or a folder.
    ScanOptions scanOptions(const std::string& root) const;
    // "/" or the root folder of a mounted disk.
    bool isVolumeRoot(const std::string& path) const;

    // --- State ---

    Section section() const { return section_; }
    void setSection(Section section);
    Phase phase() const { return phase_; }
    const std::optional<std::string>& scanRoot() const { return scanRoot_; }
    QUrl scanRootURL() const;
    const QString& scanRootName() const { return scanRootName_; }
    const std::optional<ScanResult>& result() const { return result_; }
    bool hasResult() const { return result_.has_value(); }
    const FileNode::Ptr& current() const { return current_; }
    void setCurrent(FileNode::Ptr node);
    QString currentName() const;
    NodeRef currentNode() const { return NodeRef(current_); }
    int treeVersion() const { return treeVersion_; }
    void bumpTreeVersion();

    const CollectorBin& collector() const { return *collector_; }
    // The Collector as it is now, kept as it is for as long as it is held:
    // a copy costs nothing, whatever the number of entries.
    std::shared_ptr<const CollectorBin> collectorSnapshot() const { return collector_; }
    void setCollector(CollectorBin collector);
    int collectorCount() const { return static_cast<int>(collector_->count()); }
    qint64 collectorSize() const { return collector_->totalSize(); }
    // Changes with every change of the Collector, also one that keeps its
    // count and total size (an item swapped for another of the same size).
    uint64_t collectorRevision() const { return collectorRevision_; }

    const std::optional<TrashRequest>& pendingTrash() const { return pendingTrash_; }
    void setPendingTrash(std::optional<TrashRequest> request);
    bool hasPendingTrash() const { return pendingTrash_.has_value(); }
    QString pendingTrashTitle() const { return pendingTrash_ ? pendingTrash_->title() : QString(); }
    QString pendingTrashMessage() const { return pendingTrash_ ? pendingTrash_->message() : QString(); }
    QString pendingTrashConfirmLabel() const { return pendingTrash_ ? pendingTrash_->confirmButtonLabel() : QString(); }
    Q_INVOKABLE void clearPendingTrash() { setPendingTrash(std::nullopt); }

    const std::optional<TrashOutcome>& lastOutcome() const { return lastOutcome_; }
    void setLastOutcome(std::optional<TrashOutcome> outcome);
    QVariant lastOutcomeValue() const;
    Q_INVOKABLE void clearLastOutcome() { setLastOutcome(std::nullopt); }

    const std::optional<QString>& alertMessage() const { return alertMessage_; }
    void setAlertMessage(std::optional<QString> message);
    QString alertMessageText() const { return alertMessage_.value_or(QString()); }
    bool hasAlertMessage() const { return alertMessage_.has_value(); }
    Q_INVOKABLE void clearAlertMessage() { setAlertMessage(std::nullopt); }

    bool fullDiskAccessDismissed() const { return fullDiskAccessDismissed_; }
    void setFullDiskAccessDismissed(bool dismissed);

    const std::optional<std::string>& quickLookURL() const { return quickLookURL_; }
    void setQuickLookURL(std::optional<std::string> path);
    QUrl quickLookURLValue() const;
    void setQuickLookURLValue(const QUrl& url);

    const std::optional<TrashProgress::Snapshot>& trashProgress() const { return trashProgress_; }
    void setTrashProgress(std::optional<TrashProgress::Snapshot> progress);
    bool isTrashRunning() const { return trashProgress_.has_value(); }
    int trashDone() const { return trashProgress_ ? trashProgress_->done : 0; }
    int trashTotal() const { return trashProgress_ ? trashProgress_->total : 0; }
    QString trashCurrentName() const;
    bool trashStoppable() const { return trashProgress_.has_value() && trashStoppable_; }
    const QString& trashProgressTitle() const { return trashProgressTitle_; }
    void setTrashProgressTitle(const QString& title);

    const std::vector<SweepRecord>& sweeps() const { return sweeps_; }
    void setSweeps(std::vector<SweepRecord> sweeps);
    int sweepCount() const { return static_cast<int>(sweeps_.size()); }
    bool canUndoSweep() const { return !sweeps_.empty(); }
    const std::optional<PutBackQuestion>& putBackQuestion() const { return putBackQuestion_; }
    QVariant putBackQuestionValue() const;
    bool hasPutBackQuestion() const { return putBackQuestion_.has_value(); }

    const std::optional<TrashSummary>& trashSummary() const { return trashSummary_; }
    void setTrashSummary(std::optional<TrashSummary> summary);
    int trashItemCount() const { return trashSummary_ ? static_cast<int>(trashSummary_->itemCount()) : 0; }
    qint64 trashSize() const { return trashSummary_ ? trashSummary_->totalSize() : 0; }
    bool measuringTrash() const { return measuringTrash_; }
    void setMeasuringTrash(bool measuring);
    const std::optional<TrashSummary>& pendingEmptyTrash() const { return pendingEmptyTrash_; }
    void setPendingEmptyTrash(std::optional<TrashSummary> summary);
    bool hasPendingEmptyTrash() const { return pendingEmptyTrash_.has_value(); }
    int pendingEmptyTrashCount() const {
        return pendingEmptyTrash_ ? static_cast<int>(pendingEmptyTrash_->itemCount()) : 0;
    }
    qint64 pendingEmptyTrashSize() const { return pendingEmptyTrash_ ? pendingEmptyTrash_->totalSize() : 0; }
    Q_INVOKABLE void clearPendingEmptyTrash() { setPendingEmptyTrash(std::nullopt); }

    const FullDiskAccessAdvisor::Advice& accessAdvice() const { return accessAdvice_; }
    // Set when a scan finishes; this platform never advises granting disk access,
    // so only tests set that advice.
    void setAccessAdvice(FullDiskAccessAdvisor::Advice advice);
    QString adminFoldersNoteText() const { return adminFoldersNote().value_or(QString()); }

    bool mapIsStale() const { return mapIsStale_; }
    void setMapIsStale(bool stale);
    MapMode mapMode() const { return mapMode_; }
    // Written to the settings on every assignment, also of the same mode.
    void setMapMode(MapMode mode);
    bool heatEnabled() const { return heatEnabled_; }
    void setHeatEnabled(bool enabled);
    bool showsList() const { return showsList_; }
    void setShowsList(bool shows);

    const FileNode::Ptr& liveTree() const { return liveTree_; }
    bool hasLiveTree() const { return static_cast<bool>(liveTree_); }
    NodeRef liveRoot() const { return NodeRef(liveTree_); }
    int liveVersion() const { return liveVersion_; }
    // Whether the running scan's scanner has finished: its results are on
    // their way, and the live map's painting may stop short. Read on any thread.
    std::function<bool()> scannerFinished() const {
        return [finished = scannerFinished_] { return finished->load(); };
    }

    const std::optional<VolumeUsage>& rootVolume() const { return rootVolume_; }
    bool hasRootVolume() const { return rootVolume_.has_value(); }
    qint64 rootVolumeTotal() const { return rootVolume_ ? rootVolume_->total : 0; }
    qint64 rootVolumeAvailable() const { return rootVolume_ ? rootVolume_->available : 0; }

    const std::optional<Celebration>& celebration() const { return celebration_; }
    void setCelebration(std::optional<Celebration> celebration);
    QVariant celebrationValue() const;
    // Clears the celebration only while it is still the one with this id.
    Q_INVOKABLE void endCelebration(const QString& id);

    const std::vector<FlyIn>& flyIns() const { return flyIns_; }
    void appendFlyIn(FlyIn flyIn);
    Q_INVOKABLE void clearFlyIns();
    QVariantList flyInValues() const;

    const std::vector<std::string>& droppedApps() const { return droppedApps_; }
    void setDroppedApps(std::vector<std::string> paths);
    QList<QUrl> droppedAppURLs() const;

    ScanProgressModel* scanProgress() const { return scanProgress_; }
    ScanHistory* history() const { return history_; }
    // The user's home folder.
    const std::string& home() const { return services_.home; }
    QUrl homeFolderURL() const { return fileUrl(services_.home); }
    QRectF collectorFrame() const { return collectorFrame_; }
    const TrashPolicy& trashPolicy() const { return trashPolicy_; }
    // Rates the paths the screens show (the Collector's review among them).
    const SafetyRater& safetyRater() const { return safetyRater_; }
    // The cleanup log every Trash run of this model is written to, if any.
    CleanupLog* cleanupLog() const { return services_.cleanupHistory; }
    Defaults defaults() const { return services_.defaults; }
    // Hands a URL to the desktop (a folder opens in the file manager).
    const std::function<void(const QUrl&)>& openUrl() const { return services_.openUrl; }
    std::map<std::string, ItemFingerprint>& collectorFingerprints() { return collectorFingerprints_; }
    // The running batch move, and other running Trash work.
    TaskSlot& trashWork() { return trashWork_; }
    TaskSlot& busyWork() { return busyWork_; }
    const TaskSlot& scanTask() const { return scanTask_; }

signals:
    void sectionChanged();
    void phaseChanged();
    void scanRootChanged();
    void scanRootNameChanged();
    void resultChanged();
    void currentChanged();
    void treeVersionChanged();
    void collectorChanged();
    void pendingTrashChanged();
    void lastOutcomeChanged();
    void alertMessageChanged();
    void fullDiskAccessDismissedChanged();
    void quickLookURLChanged();
    void trashProgressChanged();
    void trashProgressTitleChanged();
    void sweepsChanged();
    void trashSummaryChanged();
    void measuringTrashChanged();
    void pendingEmptyTrashChanged();
    void accessAdviceChanged();
    void mapIsStaleChanged();
    void mapModeChanged();
    void heatEnabledChanged();
    void showsListChanged();
    void liveTreeChanged();
    void liveVersionChanged();
    void rootVolumeChanged();
    void celebrationChanged();
    void flyInsChanged();
    void droppedAppsChanged();
    void putBackQuestionChanged();
    // A finished scan's result, the folder shown and the tree's version are
    // in place, and the results are shown next: a map about to show them
    // can make its picture meanwhile.
    void resultsAboutToShow();

private:
    // A rescan's wish to show again the folder that was shown.
    struct Refocus {
        uint64_t generation = 0;
        std::string root;
        std::string folder;
    };

    void setPhase(Phase phase);
    void setScanRoot(std::optional<std::string> root);
    void setScanRootName(const QString& name);
    void setResult(std::optional<ScanResult> result);
    void setLiveTree(FileNode::Ptr tree);
    void setRootVolume(std::optional<VolumeUsage> usage);

    // Starts the scanner on a worker; its end comes back to scanEnded.
    void runScan(const TaskSlot::Ticket& ticket, const std::string& root, std::shared_ptr<ScanProgress> progress);
    void startProgressPump(const TaskSlot::Ticket& ticket, std::shared_ptr<ScanProgress> progress,
                           const std::string& root);
    void stopProgressPump();
    // A scan's tree with what is worked out from it on the scan's worker.
    struct FinishedScan {
        ScanResult result;
        ScanSummary summary;
        FullDiskAccessAdvisor::Advice advice;
    };
    void scanEnded(const TaskSlot::Ticket& ticket, const std::string& root,
                   std::shared_ptr<const ScanProgress> progress, TaskResult<FinishedScan> outcome);
    void scanFailed(const TaskSlot::Ticket& ticket, const std::string& root, std::exception_ptr error);
    void publishScan(const TaskSlot::Ticket& ticket, std::shared_ptr<const ScanProgress> progress,
                     ScanResult result, FullDiskAccessAdvisor::Advice advice, ScanSummary summary);
    // The folder a finished scan shows first: its root, or the folder a
    // rescan was asked to show again.
    FileNode::Ptr refocusedFolder(const TaskSlot::Ticket& ticket, const ScanResult& result);

    // The put back waiting for the user's answer about unchecked items.
    struct PendingPutBack {
        TaskSlot::Ticket ticket;
        SweepRecord sweep;
        size_t index = 0;
        bool fromHistoryOnly = false;
    };

    // The checks every request passes before it is asked about or run: not
    // empty, the Trash not busy, no item refused by the policy.
    bool admitTrashRequest(const TrashRequest& request);
    // Items that come without an identity are listed now, as the user is
    // asked about them: their identity is recorded here.
    static void recordMissingIdentities(std::vector<TrashItem>& items);
    void beginTrashRun(const QString& title, int total, std::shared_ptr<TrashProgress> progress, bool stoppable);
    void endTrashRun();
    void copyTrashProgress();
    void setPutBackQuestion(std::optional<PutBackQuestion> question);
    void runPutBack(SweepRecord sweep, size_t index, bool fromHistoryOnly);
    void restoreSweep(const TaskSlot::Ticket& ticket, SweepRecord sweep, size_t index, bool fromHistoryOnly,
                      bool allowUnverified);
    void finishPutBack(const RestoreReport& report, const SweepRecord& sweep, size_t index, bool fromHistoryOnly);
    struct EmptyResult {
        int64_t before = 0;
        EmptyTrashReport report;
        int64_t after = 0;
    };
    void finishEmptyTrash(const TrashSummary& summary, const EmptyResult& result);
    void forgetCollected(const std::string& path);
    // Reads what the collected item is now, for the sweep to check against.
    void recordCollectedIdentity(const std::string& path);
    std::optional<QString> collectRefusal(const NodeItem& item) const;
    // "name: reason" lines of an outcome, the reason through the Kit table.
    static QString itemLine(std::string_view path, std::string_view reason);
    static QStringList failureLines(const std::vector<TrashFailure>& failures);
    // The Trash folders of the home folder and the mounted volumes, measured.
    static TrashSummary measureTrashBins(const TrashEmptier& emptier, const std::vector<MountEntry>& mounts);

    AppModelServices services_;

    Section section_ = Section::diskMap;
    Phase phase_ = Phase::start;
    std::optional<std::string> scanRoot_;
    QString scanRootName_;
    std::optional<ScanResult> result_;
    FileNode::Ptr current_;
    int treeVersion_ = 0;
    std::shared_ptr<const CollectorBin> collector_ = std::make_shared<const CollectorBin>();
    uint64_t collectorRevision_ = 0;
    std::optional<TrashRequest> pendingTrash_;
    std::optional<TrashOutcome> lastOutcome_;
    std::optional<QString> alertMessage_;
    bool fullDiskAccessDismissed_ = false;
    std::optional<std::string> quickLookURL_;
    std::optional<TrashProgress::Snapshot> trashProgress_;
    QString trashProgressTitle_;
    std::vector<SweepRecord> sweeps_;
    std::optional<TrashSummary> trashSummary_;
    bool measuringTrash_ = false;
    std::optional<TrashSummary> pendingEmptyTrash_;
    FullDiskAccessAdvisor::Advice accessAdvice_ = FullDiskAccessAdvisor::Advice::none();
    bool mapIsStale_ = false;
    MapMode mapMode_ = MapMode::sunburst;
    bool heatEnabled_ = false;
    bool showsList_ = false;
    FileNode::Ptr liveTree_;
    int liveVersion_ = 0;
    std::optional<VolumeUsage> rootVolume_;
    std::optional<Celebration> celebration_;
    std::vector<FlyIn> flyIns_;
    std::vector<std::string> droppedApps_;

    ScanProgressModel* scanProgress_; // owned as a child
    QRectF collectorFrame_;
    TrashPolicy trashPolicy_;
    SafetyRater safetyRater_;
    std::map<std::string, ItemFingerprint> collectorFingerprints_;
    // What each collected item was when it was collected; the sweep moves
    // that very item or refuses it.
    std::map<std::string, ItemIdentity> collectorIdentities_;
    // Collector paths whose folder hides items the scan's exclusions left out.
    std::set<std::string> collectorHidingExcluded_;
    TaskSlot trashWork_;
    TaskSlot busyWork_;
    std::shared_ptr<TrashProgress> trashProgressSource_; // of the running move or emptying
    QTimer trashProgressTimer_;
    bool trashStoppable_ = false;
    std::optional<PendingPutBack> pendingPutBack_;
    std::optional<PutBackQuestion> putBackQuestion_;
    TaskSlot trashMeasure_;      // refreshTrashSummary
    TaskSlot emptyTrashMeasure_; // the measurement before the confirmation
    std::stop_source sizingStop_; // sizing of dropped items; stopped with the model
    ScanHistory* history_;
    TaskSlot scanTask_;
    TaskSlot rootVolumeRead_;
    std::unique_ptr<ScanProgressPump> pump_; // of the current scan only
    // Set by the current scan's worker as its scanner returns.
    std::shared_ptr<std::atomic<bool>> scannerFinished_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<Refocus> refocus_;
};

} // namespace dustmere::app

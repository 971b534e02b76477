/*
 * Holds the main window's state behind setters that store a value and then signal, many of them
 * only when it differs, so QML and other listeners read the new value as they are told of it. A
 * fixed table gives each section its raw name, title and symbol. Construction restores the saved
 * map mode and prepares the timer that copies Trash progress. Old scan trees are handed to
 * releaseInBackground, both when they are replaced and when the model is destroyed, so that
 * freeing them does not hold up the window.
 */
#include "core/AppModel.h"

#include "core/PathUrl.h"
#include "core/ScanProgressModel.h"
#include "core/ScanProgressPump.h"
#include "core/SharedModels.h"

#include "base/Paths.h"

namespace dustmere::app {
namespace {

// The pointers are to string literals, so they stay valid for the whole run and the table needs no
// construction at start.
struct SectionInfo {
    AppModel::Section section;
    const char* raw;
    const char* title;
    const char* symbol;
};

// Titles are translated through QT_TRANSLATE_NOOP's context when shown.
constexpr SectionInfo sectionTable[] = {
    {AppModel::Section::diskMap, "diskMap", QT_TRANSLATE_NOOP("AppModel", "Disk Map"), "circle.circle"},
    {AppModel::Section::quickClean, "quickClean", QT_TRANSLATE_NOOP("AppModel", "Quick Clean"), "sparkles"},
    {AppModel::Section::duplicates, "duplicates", QT_TRANSLATE_NOOP("AppModel", "Duplicates"), "doc.on.doc"},
    {AppModel::Section::largeFiles, "largeFiles", QT_TRANSLATE_NOOP("AppModel", "Large & Old Files"),
     "externaldrive.badge.timemachine"},
    {AppModel::Section::uninstaller, "uninstaller", QT_TRANSLATE_NOOP("AppModel", "Uninstaller"),
     "app.badge.checkmark"},
    {AppModel::Section::changes, "changes", QT_TRANSLATE_NOOP("AppModel", "What Grew"), "chart.line.uptrend.xyaxis"},
    {AppModel::Section::developerJunk, "developerJunk", QT_TRANSLATE_NOOP("AppModel", "Developer Junk"), "hammer"},
    {AppModel::Section::systemData, "systemData", QT_TRANSLATE_NOOP("AppModel", "System Data"), "internaldrive"},
    {AppModel::Section::libraries, "libraries", QT_TRANSLATE_NOOP("AppModel", "Backups & Libraries"),
     "photo.stack"},
    {AppModel::Section::downloads, "downloads", QT_TRANSLATE_NOOP("AppModel", "Downloads"), "arrow.down.circle"},
};

// Indexes the table by the enum's value, so the rows must stand in the order Section declares
// them: downloads has the value 9 and reads the tenth row. A section added to the enum alone would
// shift the others or read past the end.
const SectionInfo& info(AppModel::Section section) { return sectionTable[static_cast<size_t>(section)]; }

} // namespace

QString AppModel::rawValue(Section section) { return QString::fromLatin1(info(section).raw); }

// Compares the full text, case included: diskMap is found, DiskMap or an empty string gives
// nothing.
std::optional<AppModel::Section> AppModel::sectionFromRawValue(const QString& raw) {
    for (const SectionInfo& entry : sectionTable) {
        if (raw == QLatin1String(entry.raw)) {
            return entry.section;
        }
    }
    return std::nullopt;
}

QString AppModel::title(Section section) { return tr(info(section).title); }

QString AppModel::symbolName(Section section) { return QString::fromLatin1(info(section).symbol); }

// The constructor compares the saved setting with the treemap text, so another spelling here would
// lose the user's choice at the next start.
QString AppModel::rawValue(MapMode mode) {
    return mode == MapMode::treemap ? QStringLiteral("treemap") : QStringLiteral("sunburst");
}

QString AppModel::title(MapMode mode) { return mode == MapMode::treemap ? tr("Treemap") : tr("Sunburst"); }

// Members are initialised in the order the class declares them, not the order listed here.
// services_ comes first there, so the Trash policy and the safety rater find home already moved
// into it; they must read services_, because the parameter has been moved from.
AppModel::AppModel(ScanHistory* history, AppModelServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), trashProgressTitle_(tr("Moving to the Trash…")),
      scanProgress_(new ScanProgressModel(this)), trashPolicy_(normalizePath(services_.home)), safetyRater_(normalizePath(services_.home)), history_(history) {
    // Only the exact text "treemap" chooses the treemap.
    if (services_.defaults.string(mapModeKey) == QStringLiteral("treemap")) {
        // Set directly, as setMapMode would write the value just read back to the settings and
        // emit a signal from a model still being built.
        mapMode_ = MapMode::treemap;
    }
    Q_ASSERT(history_);
    // Ten copies a second once the timer is started; the constructor leaves it stopped.
    trashProgressTimer_.setInterval(100);
    connect(&trashProgressTimer_, &QTimer::timeout, this, &AppModel::copyTrashProgress);
}

// The sizing of dropped items is asked to stop and the progress pump is stopped before the trees
// are given up. All three members are moved out because they can share nodes: one left behind
// could be the last holder and free a whole tree on this thread.
AppModel::~AppModel() {
    sizingStop_.request_stop();
    stopProgressPump();
    releaseInBackground(std::move(result_));
    releaseInBackground(std::move(current_));
    releaseInBackground(std::move(liveTree_));
}

AppModel* AppModel::create(QQmlEngine* engine, QJSEngine* js) { return SharedModels::create<AppModel>(engine, js); }

// Writing the value already set emits nothing, so a control that writes back what it has just read
// does not start a loop. The other setters with such a comparison keep the same rule.
void AppModel::setSection(Section section) {
    if (section_ != section) {
        section_ = section;
        emit sectionChanged();
    }
}

void AppModel::setPhase(Phase phase) {
    if (phase_ != phase) {
        phase_ = phase;
        emit phaseChanged();
    }
}

void AppModel::setScanRoot(std::optional<std::string> root) {
    if (scanRoot_ != root) {
        scanRoot_ = std::move(root);
        emit scanRootChanged();
    }
}

QUrl AppModel::scanRootURL() const { return scanRoot_ ? fileUrl(*scanRoot_) : QUrl(); }

void AppModel::setScanRootName(const QString& name) {
    if (scanRootName_ != name) {
        scanRootName_ = name;
        emit scanRootNameChanged();
    }
}

void AppModel::setResult(std::optional<ScanResult> result) {
    // Only nothing after nothing is silent. Two results are not compared, so setting an equal one
    // signals again.
    if (!result_ && !result) {
        return;
    }
    // A whole scan tree is freed on a worker, not here.
    releaseInBackground(std::exchange(result_, std::move(result)));
    emit resultChanged();
}

// Compares which node it is, not what it holds: a folder whose contents changed in place emits
// nothing here, and bumpTreeVersion has to announce that.
void AppModel::setCurrent(FileNode::Ptr node) {
    if (current_ == node) {
        return;
    }
    current_ = std::move(node);
    emit currentChanged();
}

QString AppModel::currentName() const { return current_ ? displayName(current_) : QString(); }

// Gives views a number that differs after a change inside the tree, when the result and the
// current folder are still the same objects.
void AppModel::bumpTreeVersion() {
    ++treeVersion_;
    emit treeVersionChanged();
}

// The bin is replaced, not altered in place, so whoever holds a collectorSnapshot keeps the
// entries it was given. The revision rises before the signal, so a listener that compares
// revisions already sees the new one.
void AppModel::setCollector(CollectorBin collector) {
    if (collector == *collector_) {
        return;
    }
    collector_ = std::make_shared<const CollectorBin>(std::move(collector));
    ++collectorRevision_;
    emit collectorChanged();
}

void AppModel::setPendingTrash(std::optional<TrashRequest> request) {
    // Requests are told apart by id alone. One with the same id still replaces the stored request,
    // but silently, so a change the confirmation has to show needs a new id.
    const bool same = (!pendingTrash_ && !request) || (pendingTrash_ && request && pendingTrash_->id == request->id);
    pendingTrash_ = std::move(request);
    if (!same) {
        emit pendingTrashChanged();
    }
}

void AppModel::setLastOutcome(std::optional<TrashOutcome> outcome) {
    // The id decides here too: two outcomes alike in content but with different ids are both
    // announced.
    const bool same = (!lastOutcome_ && !outcome) || (lastOutcome_ && outcome && lastOutcome_->id == outcome->id);
    lastOutcome_ = std::move(outcome);
    if (!same) {
        emit lastOutcomeChanged();
    }
}

// An empty QVariant reaches QML as undefined, so a binding can test the property itself. The
// put-back question and the celebration are passed the same way.
QVariant AppModel::lastOutcomeValue() const { return lastOutcome_ ? QVariant::fromValue(*lastOutcome_) : QVariant(); }

void AppModel::setAlertMessage(std::optional<QString> message) {
    if (alertMessage_ != message) {
        alertMessage_ = std::move(message);
        emit alertMessageChanged();
    }
}

void AppModel::setFullDiskAccessDismissed(bool dismissed) {
    if (fullDiskAccessDismissed_ != dismissed) {
        fullDiskAccessDismissed_ = dismissed;
        emit fullDiskAccessDismissedChanged();
    }
}

void AppModel::setQuickLookURL(std::optional<std::string> path) {
    if (quickLookURL_ != path) {
        quickLookURL_ = std::move(path);
        emit quickLookURLChanged();
    }
}

QUrl AppModel::quickLookURLValue() const { return quickLookURL_ ? fileUrl(*quickLookURL_) : QUrl(); }

// A URL for which localPath finds no path arrives as nothing and so clears the preview.
void AppModel::setQuickLookURLValue(const QUrl& url) { setQuickLookURL(localPath(url)); }

// Having a value is itself the running flag: setting nothing turns isTrashRunning off and brings
// done and total back to 0, all under one signal.
void AppModel::setTrashProgress(std::optional<TrashProgress::Snapshot> progress) {
    if (trashProgress_ != progress) {
        trashProgress_ = std::move(progress);
        emit trashProgressChanged();
    }
}

QString AppModel::trashCurrentName() const {
    return trashProgress_ ? displayString(trashProgress_->currentName) : QString();
}

void AppModel::setTrashProgressTitle(const QString& title) {
    if (trashProgressTitle_ != title) {
        trashProgressTitle_ = title;
        emit trashProgressTitleChanged();
    }
}

void AppModel::setSweeps(std::vector<SweepRecord> sweeps) {
    if (sweeps_ != sweeps) {
        sweeps_ = std::move(sweeps);
        emit sweepsChanged();
    }
}

// Every call signals, so a new measurement that finds the same figures is announced as well.
void AppModel::setTrashSummary(std::optional<TrashSummary> summary) {
    trashSummary_ = std::move(summary);
    emit trashSummaryChanged();
}

void AppModel::setMeasuringTrash(bool measuring) {
    if (measuringTrash_ != measuring) {
        measuringTrash_ = measuring;
        emit measuringTrashChanged();
    }
}

void AppModel::setPendingEmptyTrash(std::optional<TrashSummary> summary) {
    // As with the result, two summaries are not compared: asking again about the same Trash
    // signals again.
    if (!pendingEmptyTrash_ && !summary) {
        return;
    }
    pendingEmptyTrash_ = std::move(summary);
    emit pendingEmptyTrashChanged();
}

void AppModel::setAccessAdvice(FullDiskAccessAdvisor::Advice advice) {
    if (accessAdvice_ != advice) {
        accessAdvice_ = advice;
        emit accessAdviceChanged();
    }
}

void AppModel::setMapIsStale(bool stale) {
    if (mapIsStale_ != stale) {
        mapIsStale_ = stale;
        emit mapIsStaleChanged();
    }
}

void AppModel::setMapMode(MapMode mode) {
    // Every assignment is written, also of the mode already set.
    services_.defaults.setString(mapModeKey, rawValue(mode));
    if (mapMode_ != mode) {
        mapMode_ = mode;
        emit mapModeChanged();
    }
}

void AppModel::setHeatEnabled(bool enabled) {
    if (heatEnabled_ != enabled) {
        heatEnabled_ = enabled;
        emit heatEnabledChanged();
    }
}

void AppModel::setShowsList(bool shows) {
    if (showsList_ != shows) {
        showsList_ = shows;
        emit showsListChanged();
    }
}

void AppModel::setLiveTree(FileNode::Ptr tree) {
    if (liveTree_ == tree) {
        return;
    }
    // The new tree is in place before the signal goes out, and the old one takes the same road as
    // a replaced result.
    releaseInBackground(std::exchange(liveTree_, std::move(tree)));
    emit liveTreeChanged();
}

void AppModel::setRootVolume(std::optional<VolumeUsage> usage) {
    if (rootVolume_ != usage) {
        rootVolume_ = usage;
        emit rootVolumeChanged();
    }
}

void AppModel::setCelebration(std::optional<Celebration> celebration) {
    if (celebration_ != celebration) {
        celebration_ = std::move(celebration);
        emit celebrationChanged();
    }
}

void AppModel::setPutBackQuestion(std::optional<PutBackQuestion> question) {
    if (putBackQuestion_ != question) {
        putBackQuestion_ = std::move(question);
        emit putBackQuestionChanged();
    }
}

QVariant AppModel::putBackQuestionValue() const {
    return putBackQuestion_ ? QVariant::fromValue(*putBackQuestion_) : QVariant();
}

QVariant AppModel::celebrationValue() const { return celebration_ ? QVariant::fromValue(*celebration_) : QVariant(); }

// The caller names the celebration it is done with. If a second one has replaced the first
// meanwhile, the first one's late call finds another id and leaves the second showing; with none
// showing, nothing happens.
void AppModel::endCelebration(const QString& id) {
    if (celebration_ && celebration_->idText() == id) {
        setCelebration(std::nullopt);
    }
}

// Signals for each fly-in added; QML then reads the whole list anew through flyInValues, not just
// the new entry.
void AppModel::appendFlyIn(FlyIn flyIn) {
    flyIns_.push_back(std::move(flyIn));
    emit flyInsChanged();
}

void AppModel::clearFlyIns() {
    if (!flyIns_.empty()) {
        flyIns_.clear();
        emit flyInsChanged();
    }
}

// Gives QML copies in the order of flyIns_, so a list already read stays as it was when
// clearFlyIns runs.
QVariantList AppModel::flyInValues() const {
    QVariantList values;
    for (const FlyIn& flyIn : flyIns_) {
        values.append(QVariant::fromValue(flyIn));
    }
    return values;
}

void AppModel::setDroppedApps(std::vector<std::string> paths) {
    // Order counts: the same apps in another order are a change, while the very same list again
    // emits nothing unless the property was cleared in between.
    if (droppedApps_ != paths) {
        droppedApps_ = std::move(paths);
        emit droppedAppsChanged();
    }
}

// Keeps the order of droppedApps_; with no paths the list is empty.
QList<QUrl> AppModel::droppedAppURLs() const {
    QList<QUrl> urls;
    for (const std::string& path : droppedApps_) {
        urls.append(fileUrl(path));
    }
    return urls;
}

} // namespace dustmere::app

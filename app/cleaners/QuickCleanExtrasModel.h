#pragma once

#include "cleaners/KeyedRows.h"
#include "core/Defaults.h"
#include "core/TaskSlot.h"
#include "core/TrashRequest.h"

#include "apps/InstalledApp.h"
#include "base/IsoDate.h"
#include "base/SmartScanPlan.h"
#include "cleaners/BrokenPreferences.h"
#include "cleaners/CrashReports.h"
#include "cleaners/DeletedUsers.h"
#include "cleaners/ExtraJunkItem.h"
#include "installers/InstallerFile.h"
#include "installers/MountedDiskImages.h"
#include "locations/PlatformLocations.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;
class IgnoreStore;
class QuickCleanModel;

// The extra rows below the Quick Clean rules: unused installers, old crash
// reports, broken preference files and the images of deleted users. It runs
// their finders in one background task, keeps the user's choice of single
// items, and adds the chosen ones, each with its own last-moment check, to
// the Quick Clean request. Main thread only.
class QuickCleanExtrasModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY loadingChanged)
    Q_PROPERTY(int ignoreVersion READ ignoreVersion NOTIFY ignoreVersionChanged)
    // The rows drawn now, in order (see rowOf for the roles).
    Q_PROPERTY(dustmere::app::KeyedRows* rows READ rows CONSTANT)

public:
    enum class Row { installers, crashReports, brokenPreferences, deletedUsers };
    static constexpr Row allRows[] = {Row::installers, Row::crashReports, Row::brokenPreferences, Row::deletedUsers};
    static QString rawValue(Row row);
    static std::optional<Row> rowFromRawValue(const QString& raw);
    static QString title(Row row);
    static QString subtitle(Row row);

    // What the four finders found at once.
    struct Findings {
        std::vector<InstallerFile> installers;
        std::vector<ExtraJunkItem> crashReports;
        std::vector<ExtraJunkItem> brokenPreferences;
        std::vector<ExtraJunkItem> deletedUsers;
    };

    // What the model asks of the system; tests put their own in place.
    struct Services {
        PlatformLocations locations;
        std::function<std::set<std::string>()> runningIDs;
        // The disk images mounted now. On a worker.
        std::function<MountedDiskImages()> mountedImages = [] { return MountedDiskImages::current(); };
        CrashReports crashReports;
        BrokenPreferences preferences;
        std::string deletedUsersFolder{DeletedUsers::folder};
        // Runs the four finders over these services' folders. On a worker.
        std::function<Findings(const Services& services, const MountedDiskImages& mounted,
                               const std::set<std::string>& running, TimePoint now)>
            find = findAll;
        // The "Don't Suggest Again" list; the shared store when null.
        IgnoreStore* ignores = nullptr;
        std::function<TimePoint()> clock = [] { return std::chrono::system_clock::now(); };

        // The real finders over the folders of `locations`.
        static Services over(PlatformLocations locations, std::function<std::set<std::string>()> runningIDs);
        static Services system();
        static Findings findAll(const Services& services, const MountedDiskImages& mounted,
                                const std::set<std::string>& running, TimePoint now);
    };

    // An opened row lists at most this many items.
    static constexpr int itemRowLimit = 50;

    explicit QuickCleanExtrasModel(QObject* parent);
    explicit QuickCleanExtrasModel(Services services, QObject* parent = nullptr);
    static QuickCleanExtrasModel* create(QQmlEngine* engine, QJSEngine* js);

    void setAppModel(AppModel* model);
    // Crash reports the logs rule already moves are left to it.
    void setQuickClean(QuickCleanModel* model);

    const std::string& home() const { return services_.locations.home(); }
    bool loading() const { return loading_; }
    bool hasLoaded() const { return hasLoaded_; }
    int ignoreVersion() const { return ignoreVersion_; }
    KeyedRows* rows() const { return rows_; }
    const std::vector<InstallerFile>& installers() const { return findings_.installers; }
    const std::set<std::string>& selected() const { return selected_; }
    const std::set<std::string>& expanded() const { return expanded_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadIfNeeded();

    // The row's findings without what the user asked not to see again;
    // installers as items with their level and no blocked reason.
    std::vector<ExtraJunkItem> items(Row row) const;
    const InstallerFile* installer(const std::string& path) const;
    std::vector<ExtraJunkItem> selectedItems(Row row) const;
    // Every eligible item chosen, none (or none eligible), or some: nothing.
    std::optional<bool> checkState(Row row) const;
    void setAll(bool selected, Row row);
    void setSelected(const std::string& path, bool selected);
    void dontSuggestAgain(const std::string& path);

    Q_INVOKABLE void setAll(bool selected, const QString& row);
    Q_INVOKABLE void setSelected(const QUrl& item, bool selected);
    Q_INVOKABLE void setExpanded(const QString& row, bool expanded);
    Q_INVOKABLE void dontSuggestAgain(const QUrl& item);
    Q_INVOKABLE void reveal(const QUrl& item);
    Q_INVOKABLE void quickLook(const QUrl& item);
    Q_INVOKABLE void collect(const QUrl& item, qint64 size);

    bool crashReportsCoveredByQuickClean(const QuickCleanModel& quick) const;
    // The chosen items as Trash items: installers, broken preferences, then
    // crash reports unless the logs rule moves their folder.
    std::vector<TrashItem> trashItems(const QuickCleanModel& quick) const;
    // The Quick Clean request (or none) with the chosen extra items added,
    // each of them checked again just before its move.
    std::optional<TrashRequest> mergedRequest(std::optional<TrashRequest> request, const QuickCleanModel& quick);
    // Looks at the mounted images again and drops the installers they
    // come from; `done` runs on the main thread once that is done.
    void refreshMountedImages(std::function<void()> done);

    // Smart Scan's setting "include unused installers", off unless set.
    static inline const QString smartScanInstallersKey = QStringLiteral("dustmere.smartScan.installers");
    // The safe unused installers for Smart Scan, when its setting is on;
    // none, and no look at the mounted images, when it is off. Blocks: call
    // it on a worker.
    static std::vector<SmartScanCandidate> installersForSmartScan(
        const Defaults& defaults, const PlatformLocations& locations,
        const std::function<MountedDiskImages()>& mountedImages = [] { return MountedDiskImages::current(); });
    // The safe ones of `installers` as Smart Scan's candidates, in order.
    static std::vector<SmartScanCandidate> smartScanCandidates(const std::vector<InstallerFile>& installers);

signals:
    void loadingChanged();
    void ignoreVersionChanged();
    // The choice changed (the amount to clean follows it).
    void selectionChanged();

private:
    void apply(MountedDiskImages mounted, Findings findings);
    void refreshRows();
    QVariantMap rowOf(Row row) const;
    const std::vector<ExtraJunkItem>& list(Row row) const;
    IgnoreStore& ignores() const;

    Services services_;
    QPointer<AppModel> app_;
    QPointer<QuickCleanModel> quick_;
    Findings findings_;
    std::vector<ExtraJunkItem> installerItems_; // the installers as items, kept with them
    bool loading_ = false;
    bool hasLoaded_ = false;
    bool outdated_ = false;
    std::set<std::string> selected_;
    std::set<std::string> expanded_;
    int ignoreVersion_ = 0;
    std::set<std::string> didAutoSelect_;
    MountedDiskImages mounted_;
    TaskSlot load_;
    KeyedRows* rows_; // owned as a child
};

} // namespace dustmere::app

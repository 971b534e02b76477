#pragma once

#include "history/ChangeListModel.h"

#include "base/IsoDate.h"
#include "history/ScanComparison.h"
#include "scan/FileNode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

class AppModel;
class ScanHistoryModel;

// What the What Grew screen shows and does, worked out from the application
// model and its scan history: which of the screen's states applies, the
// texts of the header and the summary bar, the two columns of changed
// folders, and the actions on the screen and on a listed folder. The screen
// itself only binds to it; it keeps no state of its own beyond what it
// derives, and starts no work when it is shown. Main thread only.
class ChangesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showsPicker READ showsPicker NOTIFY changed)
    Q_PROPERTY(QStringList baselineTitles READ baselineTitles NOTIFY changed)
    Q_PROPERTY(int baselineIndex READ baselineIndex NOTIFY changed) // -1: none
    Q_PROPERTY(bool showsHeatMap READ showsHeatMap NOTIFY changed)
    Q_PROPERTY(bool showsRescan READ showsRescan NOTIFY changed)
    Q_PROPERTY(QString firstScanTitle READ firstScanTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString thenText READ thenText NOTIFY changed)
    Q_PROPERTY(QString nowText READ nowText NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(Trend trend READ trend NOTIFY changed)
    Q_PROPERTY(bool deepestOnly READ deepestOnly NOTIFY changed)
    Q_PROPERTY(bool exclusionsChanged READ exclusionsChanged NOTIFY changed)
    Q_PROPERTY(QString depthNote READ depthNote NOTIFY changed)
    Q_PROPERTY(dustmere::app::ChangeListModel* grown READ grown CONSTANT)
    Q_PROPERTY(dustmere::app::ChangeListModel* shrunk READ shrunk CONSTANT)

public:
    // The screen's content, the first that applies: a scan runs; nothing is
    // scanned; the earlier scans are being read; nothing to compare with;
    // a comparison.
    enum class Content { Scanning, NoScan, Loading, FirstScan, Comparison };
    Q_ENUM(Content)

    // The direction of the whole folder's change: orange, green or plain.
    enum class Trend { Grew, Shrank, Unchanged };
    Q_ENUM(Trend)

    // What the screen asks of the desktop; tests put recorders in place.
    struct Services {
        // Shows a folder in the file manager.
        std::function<void(const std::string& path, QObject* context)> reveal;
        // Puts a path on the clipboard.
        std::function<void(const std::string& path)> copyPath;

        // The file manager over D-Bus (else the enclosing folder opened) and
        // the application's clipboard.
        static Services system();
    };

    // Each column lists at most this many folders.
    static constexpr int listLimit = 40;

    explicit ChangesModel(QObject* parent = nullptr);
    ~ChangesModel() override;

    AppModel* appModel() const { return app_; }
    void setAppModel(AppModel* model);
    void setServices(Services services) { services_ = std::move(services); }

    Content content() const { return state_.content; }
    const QString& subtitle() const { return state_.subtitle; }
    bool showsPicker() const { return !state_.baselineTitles.isEmpty(); }
    const QStringList& baselineTitles() const { return state_.baselineTitles; }
    int baselineIndex() const { return state_.baselineIndex; }
    bool showsHeatMap() const { return state_.showsHeatMap; }
    bool showsRescan() const { return state_.showsRescan; }
    const QString& firstScanTitle() const { return state_.firstScanTitle; }
    // The history's failure, shown in the first-scan state only.
    const QString& errorMessage() const { return state_.errorMessage; }
    const QString& thenText() const { return state_.thenText; }
    const QString& nowText() const { return state_.nowText; }
    const QString& changeText() const { return state_.changeText; }
    Trend trend() const { return state_.trend; }
    bool deepestOnly() const { return state_.deepestOnly; }
    bool exclusionsChanged() const { return state_.exclusionsChanged; }
    const QString& depthNote() const { return state_.depthNote; }
    ChangeListModel* grown() const { return grown_; }
    ChangeListModel* shrunk() const { return shrunk_; }

    // --- Actions of the screen ---

    // "Scan Home Folder": the user's home folder, staying on What Grew.
    Q_INVOKABLE void scanHomeFolder();
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void rescan();
    // "Heat Map": the disk map of the whole scan with the growth heat on.
    Q_INVOKABLE void showHeatMap();
    // "Compare with": an entry of the earlier scans, newest first.
    Q_INVOKABLE void selectBaseline(int index);
    Q_INVOKABLE void setDeepestOnly(bool on);

    // --- Actions on a listed folder, by its location (rows' `url`) ---

    Q_INVOKABLE void reveal(const QUrl& folder);
    Q_INVOKABLE void showInDiskMap(const QUrl& folder);
    Q_INVOKABLE void addToCollector(const QUrl& folder);
    Q_INVOKABLE void copyPath(const QUrl& folder);

    // --- Texts ---

    // "Dec 11, 2025, 5:48 AM" in the formatting locale, in a time zone (an
    // IANA name; empty for the system's).
    static QString dateTimeText(TimePoint date, const std::string& timeZone = {});
    // "Folders down to 4 levels deep; …", naming the folder cap when it cut
    // folders from either scan.
    static QString depthNoteText(const ScanComparison& comparison);
    // "12 MB → 32 MB · +167%", with "—" for a size that is absent.
    static QString sizesText(const FolderChange& change);

signals:
    void appModelChanged();
    void changed();

private:
    struct State {
        Content content = Content::NoScan;
        QString subtitle;
        QStringList baselineTitles;
        int baselineIndex = -1;
        bool showsHeatMap = false;
        bool showsRescan = false;
        QString firstScanTitle;
        QString errorMessage;
        QString thenText;
        QString nowText;
        QString changeText;
        Trend trend = Trend::Unchanged;
        bool deepestOnly = true;
        bool exclusionsChanged = false;
        QString depthNote;

        bool operator==(const State&) const = default;
    };

    ScanHistoryModel* history() const;
    void connectModels();
    // The ordered lists follow the comparison and the switch only.
    void reorder();
    void refresh();
    State stateNow() const;
    std::vector<ChangeListModel::Row> rowsOf(const std::vector<FolderChange>& changes, double scale) const;
    // The row on screen at that location, in either column.
    const ChangeListModel::Row* rowAt(const QUrl& folder) const;
    // The scan's folder at that location, or none.
    FileNode::Ptr folderAt(const std::string& path) const;
    // Shows the disk map of the finished scan at `folder`.
    void showMapAt(FileNode::Ptr folder);

    QPointer<AppModel> app_;
    Services services_;
    std::vector<QMetaObject::Connection> connections_;
    State state_;
    std::vector<FolderChange> grownChanges_;
    std::vector<FolderChange> shrunkChanges_;
    ChangeListModel* grown_;  // owned as a child
    ChangeListModel* shrunk_; // owned as a child
};

} // namespace dustmere::app

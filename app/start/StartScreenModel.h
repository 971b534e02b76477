#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace dustmere::app {

class AppModel;
class SidebarVolumes;

// What the start screen decides: whether the card back to the last map is
// shown and what it says, whether there are volumes to show, what a drop on
// the drop zone starts, and the scans its gauges and buttons start.
class StartScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::SidebarVolumes* volumes READ volumes WRITE setVolumes NOTIFY volumesChanged)
    Q_PROPERTY(bool showsCurrentScan READ showsCurrentScan NOTIFY currentScanChanged)
    Q_PROPERTY(QString currentScanName READ currentScanName NOTIFY currentScanChanged)
    Q_PROPERTY(QString currentScanSizeText READ currentScanSizeText NOTIFY currentScanChanged)
    Q_PROPERTY(QString currentScanAccessibleLabel READ currentScanAccessibleLabel NOTIFY currentScanChanged)
    Q_PROPERTY(bool showsNoVolumes READ showsNoVolumes NOTIFY volumeCountChanged)
    Q_PROPERTY(int volumeCount READ volumeCount NOTIFY volumeCountChanged)
    Q_MOC_INCLUDE("core/AppModel.h")
    Q_MOC_INCLUDE("core/SidebarVolumes.h")

public:
    // Whether a path names something that exists and is a folder (a link to
    // a folder counts: the scanner resolves it).
    using FolderCheck = std::function<bool(const std::string& path)>;

    explicit StartScreenModel(QObject* parent = nullptr);

    AppModel* model() const { return model_; }
    void setModel(AppModel* model);
    SidebarVolumes* volumes() const { return volumes_; }
    void setVolumes(SidebarVolumes* volumes);
    void setFolderCheck(FolderCheck check) { isFolder_ = std::move(check); }

    // A finished scan exists and the map has a folder to show.
    bool showsCurrentScan() const;
    QString currentScanName() const;
    // "12.3 GB · 4,210 files"
    QString currentScanSizeText() const;
    // "Back to the map of Home, 12.3 GB · 4,210 files"
    QString currentScanAccessibleLabel() const;
    int volumeCount() const;
    bool showsNoVolumes() const { return volumeCount() == 0; }

    // The screen is shown: the volume list starts (once) and follows mounts.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void refreshVolumes();
    Q_INVOKABLE void returnToMap();
    Q_INVOKABLE void scanVolume(int row);
    Q_INVOKABLE void chooseFolder();
    // Starts a scan of the first file URL dropped when it is a folder and
    // says whether the drop was taken. Later URLs are not looked at: a file
    // followed by a folder is refused.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

signals:
    void modelChanged();
    void volumesChanged();
    void currentScanChanged();
    void volumeCountChanged();

private:
    QPointer<AppModel> model_;
    QPointer<SidebarVolumes> volumes_;
    FolderCheck isFolder_;
};

} // namespace dustmere::app

#pragma once

#include "core/AppModel.h"

#include "cleaners/KeyedRows.h"
#include "cleaners/QuickCleanModel.h"
#include "devjunk/DeveloperJunkModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What the sidebar shows beside the volumes and starred folders: the ten
// sections in their three groups with the size each one shows, which row
// stands for the folder being scanned, and when a volume's free space reads
// as low. Selecting a section goes through here. Main thread only.
class SidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY sourcesChanged)
    Q_PROPERTY(dustmere::app::QuickCleanModel* quickClean READ quickClean WRITE setQuickClean NOTIFY sourcesChanged)
    Q_PROPERTY(dustmere::app::DeveloperJunkModel* developerJunk READ developerJunk WRITE setDeveloperJunk NOTIFY
                   sourcesChanged)
    // One row per section, in the sidebar's order, with the roles `section`
    // (the AppModel.Section), `title`, `symbol`, `group` ("Explore", "Clean"
    // or "Understand"), `startsGroup` (the first row of its group),
    // `hasSize`, `size` and `sizeText`. The sections never change: a change
    // of what a row shows (a scan's size) is told for that row and role only,
    // so a view updates that row rather than all of them.
    Q_PROPERTY(dustmere::app::KeyedRows* rows READ rows CONSTANT)
    Q_PROPERTY(QString scanRootPath READ scanRootPath NOTIFY rowsChanged)

public:
    explicit SidebarModel(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QuickCleanModel* quickClean() const { return quickClean_; }
    void setQuickClean(QuickCleanModel* model);
    DeveloperJunkModel* developerJunk() const { return developerJunk_; }
    void setDeveloperJunk(DeveloperJunkModel* model);

    QVariantList sectionRows() const;
    KeyedRows* rows() { return &rows_; }
    // The size a section's row shows: nothing below 1 byte or before the
    // section has something to tell.
    std::optional<int64_t> sizeShown(AppModel::Section section) const;
    QString scanRootPath() const;

    // Selects a section; anything that is not one (an empty selection) is
    // ignored, so one section always stays selected.
    Q_INVOKABLE void select(const QVariant& section);
    // The volume is the folder of the current scan (an exact path match).
    Q_INVOKABLE bool isScannedVolume(const QUrl& volume) const;
    // The starred folder is the current scan's root (compared without case).
    Q_INVOKABLE bool isScannedStarred(const QString& path) const;
    // The volume's free space is low or critical (a total of 0 counts as normal).
    Q_INVOKABLE static bool isLowOnSpace(qint64 total, qint64 available);
    // A starred folder: scanned with the map shown when it exists, else the
    // alert sound and nothing more.
    Q_INVOKABLE void scanStarred(const QUrl& folder, const QString& name, bool exists);
    // Selects the folder in the file manager.
    Q_INVOKABLE void reveal(const QUrl& folder) const;
    // Opens a volume's folder in the file manager.
    Q_INVOKABLE void open(const QUrl& folder) const;

    // "Data, 15 GB free of 500 GB".
    Q_INVOKABLE static QString volumeLabel(const QString& name, qint64 available, qint64 total);

signals:
    void sourcesChanged();
    void rowsChanged();

private slots:
    void refreshRows();

private:
    void watch(QObject* source, std::initializer_list<const char*> signalNames);

    QPointer<AppModel> model_;
    QPointer<QuickCleanModel> quickClean_;
    QPointer<DeveloperJunkModel> developerJunk_;
    // What rowsChanged last told.
    QVariantList toldRows_;
    QString toldRoot_;
    KeyedRows rows_{"section", {"section", "title", "symbol", "group", "startsGroup", "hasSize", "size", "sizeText"},
                    this};
};

} // namespace dustmere::app

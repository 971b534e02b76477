#pragma once

#include "core/AppModel.h"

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
    // One map per section row, in the sidebar's order: `section` (the
    // AppModel.Section), `title`, `symbol`, `group` ("Explore", "Clean" or
    // "Understand"), `startsGroup` (the first row of its group), `hasSize`,
    // `size` and `sizeText`.
    Q_PROPERTY(QVariantList sectionRows READ shownRows NOTIFY rowsChanged)
    // How many rows there are, which never changes: a view repeats this many
    // rows and reads each one's map from sectionRows, so a change of the rows
    // (a scan's result, a section chosen) updates the rows it has rather than
    // making them all again.
    Q_PROPERTY(int sectionCount READ sectionCount CONSTANT)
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
    // The rows as last told: every row of a view reads them, which must not
    // make them all again each time.
    const QVariantList& shownRows() const { return toldRows_; }
    static int sectionCount();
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
};

} // namespace dustmere::app

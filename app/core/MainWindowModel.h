#pragma once

#include "core/AppModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The main window's own decisions over the application model: which screen
// the Disk Map section shows, how far the running Trash operation has come,
// and what a drop of applications onto the window does. Main thread only.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    // "start", "scanning" or "results".
    Q_PROPERTY(QString diskMapScreen READ diskMapScreen NOTIFY diskMapScreenChanged)
    // The screen the detail column shows for the section: "diskMap",
    // "changes", "downloads", "largeFiles", "quickClean", or "placeholder"
    // for a section whose screen is still to come.
    Q_PROPERTY(QString detailScreen READ detailScreen NOTIFY sectionChanged)
    Q_PROPERTY(int section READ section NOTIFY sectionChanged)
    // done / total of the running Trash operation, 0 while the total is 0.
    Q_PROPERTY(double trashFraction READ trashFraction NOTIFY trashProgressChanged)
    Q_PROPERTY(QString trashCount READ trashCount NOTIFY trashProgressChanged)

public:
    explicit MainWindowModel(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);

    // Results without a folder to show go back to the start screen.
    QString diskMapScreen() const;
    QString detailScreen() const;
    int section() const;
    double trashFraction() const;
    QString trashCount() const;

    // Keeps the dropped items that are application bundles (".app" in any
    // case), in order; when there are any, shows the Uninstaller with them
    // and accepts the drop. Otherwise changes nothing and refuses it.
    Q_INVOKABLE bool dropApplications(const QList<QUrl>& urls);

    // What a section is for, in one sentence, while its screen is still to come.
    Q_INVOKABLE static QString sectionSummary(int section);
    Q_INVOKABLE static QString sectionTitle(int section);
    Q_INVOKABLE static QString sectionSymbol(int section);

signals:
    void appModelChanged();
    void diskMapScreenChanged();
    void sectionChanged();
    void trashProgressChanged();

private:
    QPointer<AppModel> model_;
};

} // namespace dustmere::app

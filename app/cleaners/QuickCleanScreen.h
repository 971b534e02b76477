#pragma once

#include "cleaners/QuickCleanExtrasModel.h"
#include "cleaners/QuickCleanModel.h"
#include "core/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace dustmere::app {

// What the Quick Clean screen shows around its rows, and its two ways to
// clean: Clean, which the main window confirms, and Quit & Clean, which asks
// the applications that own chosen caches to quit, moves their caches with
// the rest without asking again, and starts them once more. Both join the
// two models' choices into one request for the application model, which
// alone moves files. Main thread only.
class QuickCleanScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::QuickCleanModel* quick READ quick WRITE setQuick NOTIFY sourcesChanged)
    Q_PROPERTY(dustmere::app::QuickCleanExtrasModel* extras READ extras WRITE setExtras NOTIFY sourcesChanged)
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY sourcesChanged)
    // The screen is on show: it follows changes of free space meanwhile.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(qint64 amount READ amount NOTIFY stateChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY stateChanged)
    Q_PROPERTY(bool busyMeasuring READ busyMeasuring NOTIFY stateChanged)
    Q_PROPERTY(bool moveRunning READ moveRunning NOTIFY stateChanged)
    Q_PROPERTY(bool quitting READ quitting NOTIFY stateChanged)
    Q_PROPERTY(bool canClean READ canClean NOTIFY stateChanged)
    Q_PROPERTY(bool canQuitAndClean READ canQuitAndClean NOTIFY stateChanged)
    Q_PROPERTY(bool showsRunningNote READ showsRunningNote NOTIFY stateChanged)
    Q_PROPERTY(QString runningNote READ runningNote NOTIFY stateChanged)
    Q_PROPERTY(QString quitTitle READ quitTitle NOTIFY stateChanged)

public:
    // How long Quit & Clean waits for the applications to quit.
    static constexpr std::chrono::seconds quitTimeout{10};

    explicit QuickCleanScreen(QObject* parent = nullptr);

    QuickCleanModel* quick() const { return quick_; }
    void setQuick(QuickCleanModel* model);
    QuickCleanExtrasModel* extras() const { return extras_; }
    void setExtras(QuickCleanExtrasModel* model);
    AppModel* appModel() const { return app_; }
    void setAppModel(AppModel* model);
    bool shown() const { return shown_; }
    void setShown(bool shown);

    // The Quick Clean selection plus the extra items chosen.
    qint64 amount() const;
    QString amountText() const;
    bool busyMeasuring() const;
    bool moveRunning() const;
    bool quitting() const { return quitting_; }
    bool canClean() const;
    bool canQuitAndClean() const;
    bool showsRunningNote() const;
    // "Firefox and Slack open · skipped"
    QString runningNote() const;
    // "Quit Firefox and Slack and clean?"
    QString quitTitle() const;

    // The screen appeared: the first measurement of the rules (or one after
    // an Undo put items back), and of the Trash when it was never measured.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void clean();
    Q_INVOKABLE void quitAndClean();

signals:
    void sourcesChanged();
    void shownChanged();
    void stateChanged();

private:
    void setQuitting(bool quitting);
    QString ownerNames() const;

    QPointer<QuickCleanModel> quick_;
    QPointer<QuickCleanExtrasModel> extras_;
    QPointer<AppModel> app_;
    bool shown_ = false;
    bool quitting_ = false;
    bool preparing_ = false; // Clean looks at the mounted images before it asks
};

} // namespace dustmere::app

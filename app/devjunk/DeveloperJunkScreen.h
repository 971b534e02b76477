#pragma once

#include "core/AppModel.h"
#include "devjunk/DeveloperJunkModel.h"
#include "devjunk/JunkSectionRows.h"
#include "devjunk/JunkSpectrumModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What the Developer Junk screen shows around its rows: the total and the
// part that can be swept, the spectrum, the line about places with nothing
// to clean, and the action bar's count and buttons. Its first appearance
// measures, and so does an Undo or an appearance after one; the buttons
// measure again, collect or sweep through the model.
class DeveloperJunkScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::DeveloperJunkModel* junk READ junk WRITE setJunk NOTIFY changed)
    Q_PROPERTY(dustmere::app::AppModel* app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(dustmere::app::JunkSpectrumModel* spectrum READ spectrum CONSTANT)
    Q_PROPERTY(dustmere::app::JunkSectionRows* rows READ rows CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString sweepableText READ sweepableText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString emptyTitles READ emptyTitles NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(QString sweepLabel READ sweepLabel NOTIFY changed)
    Q_PROPERTY(bool canCollect READ canCollect NOTIFY changed)
    Q_PROPERTY(bool canSweep READ canSweep NOTIFY changed)

public:
    explicit DeveloperJunkScreen(QObject* parent = nullptr);

    DeveloperJunkModel* junk() const { return junk_; }
    void setJunk(DeveloperJunkModel* junk);
    AppModel* app() const { return app_; }
    void setApp(AppModel* app);
    JunkSpectrumModel* spectrum() { return &spectrum_; }
    JunkSectionRows* rows() { return &rows_; }

    QString totalText() const;
    // "1.2 GB can be swept · the rest is report-only"
    QString sweepableText() const;
    // Empty while loading or when no place is empty.
    QString emptyText() const;
    QString emptyTitles() const;
    // "3 selected"
    QString selectedText() const;
    // "Sweep 1.2 GB"
    QString sweepLabel() const;
    bool canCollect() const;
    // Something selected may go and no Trash run is under way.
    bool canSweep() const;

    // Measures once, the first time the screen is shown.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void collect();
    Q_INVOKABLE void sweep();

signals:
    void changed();

private:
    void sectionsChanged();

    QPointer<DeveloperJunkModel> junk_;
    QPointer<AppModel> app_;
    JunkSpectrumModel spectrum_;
    JunkSectionRows rows_;
};

} // namespace dustmere::app

#pragma once

#include "core/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// What the File, Edit and Help menus offer and when: New Scan, Choose
// Folder, Rescan and Empty Trash, Undo Sweep in place of the plain Undo while
// a sweep can be put back, and the welcome window. The menus bind their
// titles and enabled states here and call these commands, which check the
// same rules again, so a key pressed while an item is disabled does nothing.
// Main thread only.
class AppMenuCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY changed)
    Q_PROPERTY(bool canStartNewScan READ canStartNewScan NOTIFY changed)
    Q_PROPERTY(bool canRescan READ canRescan NOTIFY changed)
    Q_PROPERTY(bool canEmptyTrash READ canEmptyTrash NOTIFY changed)
    Q_PROPERTY(bool undoesSweep READ undoesSweep NOTIFY changed)
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY changed)

public:
    explicit AppMenuCommands(QObject* parent = nullptr);

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);

    // No Trash run is under way.
    bool canStartNewScan() const;
    // A folder or volume has been chosen for scanning.
    bool canRescan() const;
    bool canEmptyTrash() const;
    // A sweep is recorded and the Trash is idle: the key puts it back.
    bool undoesSweep() const;
    QString undoTitle() const;

    // --- File ---
    Q_INVOKABLE void newScan();
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void emptyTrash();

    // --- Edit ---
    // A text being edited keeps its own undo; otherwise the newest sweep is
    // put back when there is one.
    Q_INVOKABLE void undo();
    // Only a text being edited has something to redo.
    Q_INVOKABLE void redo();

    // --- Help ---
    // Shows the first-run window again, from its first page (an open one
    // comes to the front).
    Q_INVOKABLE void showWelcome();

signals:
    void changed();

private:
    QPointer<AppModel> model_;
};

} // namespace dustmere::app

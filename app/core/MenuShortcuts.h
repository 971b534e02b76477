#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The keys of the application's menu commands, written once, in Qt's portable
// form. Ctrl stands where other desktops use Command. Only the menu commands
// bind these keys; controls name them in their help texts.
//
// Where the usual key cannot serve here it is replaced: Ctrl+Alt+Backspace
// ends the X server, so moving to the Trash is Ctrl+Delete (plain Delete
// stays with the control that has the focus). Back, Forward and the enclosing
// folder also answer the keys Linux file managers use for them.
class MenuShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString newScan READ newScan CONSTANT)
    Q_PROPERTY(QString chooseFolder READ chooseFolder CONSTANT)
    Q_PROPERTY(QString rescan READ rescan CONSTANT)
    Q_PROPERTY(QString emptyTrash READ emptyTrash CONSTANT)
    Q_PROPERTY(QString quit READ quit CONSTANT)
    Q_PROPERTY(QString undo READ undo CONSTANT)
    Q_PROPERTY(QString redo READ redo CONSTANT)
    Q_PROPERTY(QString preferences READ preferences CONSTANT)
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString backAlternative READ backAlternative CONSTANT)
    Q_PROPERTY(QString forward READ forward CONSTANT)
    Q_PROPERTY(QString forwardAlternative READ forwardAlternative CONSTANT)
    Q_PROPERTY(QString addToCollector READ addToCollector CONSTANT)
    Q_PROPERTY(QString moveToTrash READ moveToTrash CONSTANT)
    Q_PROPERTY(QString toggleInfo READ toggleInfo CONSTANT)
    Q_PROPERTY(QString switchMapMode READ switchMapMode CONSTANT)
    Q_PROPERTY(QString toggleHeat READ toggleHeat CONSTANT)
    Q_PROPERTY(QString toggleItemList READ toggleItemList CONSTANT)
    Q_PROPERTY(QString enclosingFolder READ enclosingFolder CONSTANT)
    Q_PROPERTY(QString enclosingFolderAlternative READ enclosingFolderAlternative CONSTANT)

public:
    static QString newScan() { return QStringLiteral("Ctrl+N"); }
    static QString chooseFolder() { return QStringLiteral("Ctrl+O"); }
    static QString rescan() { return QStringLiteral("Ctrl+R"); }
    static QString emptyTrash() { return QStringLiteral("Ctrl+Shift+Backspace"); }
    static QString quit() { return QStringLiteral("Ctrl+Q"); }
    static QString undo() { return QStringLiteral("Ctrl+Z"); }
    static QString redo() { return QStringLiteral("Ctrl+Shift+Z"); }
    static QString preferences() { return QStringLiteral("Ctrl+,"); }
    static QString back() { return QStringLiteral("Ctrl+["); }
    static QString backAlternative() { return QStringLiteral("Alt+Left"); }
    static QString forward() { return QStringLiteral("Ctrl+]"); }
    static QString forwardAlternative() { return QStringLiteral("Alt+Right"); }
    static QString addToCollector() { return QStringLiteral("Ctrl+Backspace"); }
    static QString moveToTrash() { return QStringLiteral("Ctrl+Del"); }
    static QString toggleInfo() { return QStringLiteral("Ctrl+I"); }
    static QString switchMapMode() { return QStringLiteral("Ctrl+T"); }
    static QString toggleHeat() { return QStringLiteral("Ctrl+Shift+H"); }
    static QString toggleItemList() { return QStringLiteral("Ctrl+Alt+L"); }
    static QString enclosingFolder() { return QStringLiteral("Ctrl+Up"); }
    static QString enclosingFolderAlternative() { return QStringLiteral("Alt+Up"); }
    // The first nine sections are Ctrl+1 … Ctrl+9.
    static constexpr int numberedSections = 9;

    using QObject::QObject;
    static MenuShortcuts* create(QQmlEngine*, QJSEngine*);

    // "Ctrl+1" for the first section; nothing from the tenth on.
    Q_INVOKABLE static QString section(int index);
    // A shortcut as the desktop writes it in menus ("Ctrl+Backspace",
    // "Del"). Takes a portable text, a standard key or a key sequence, as a
    // QML Action's `shortcut` holds; nothing for an empty or unknown one.
    Q_INVOKABLE static QString nativeText(const QVariant& shortcut);
    // A control's help text naming its key: "Back (Ctrl+[)".
    Q_INVOKABLE static QString helpText(const QString& text, const QVariant& shortcut);
};

} // namespace dustmere::app

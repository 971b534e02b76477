#pragma once

#include "SoftMotion.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace korvel {

// The rules of the first-run window for its QML views: the pager's key
// table, the motion of a page change, the dressing of Continue and the
// page-dots label. Keys and actions go by their names ("leftArrow",
// "rightArrow", "returnKey", "escape"; "back", "next", "finish", "dismiss",
// "none").
class KorvelOnboarding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QSize preferredSize READ preferredSize CONSTANT)

public:
    using QObject::QObject;

    // The window and the standard view: 640 × 480.
    static QSize preferredSize() { return {640, 480}; }

    Q_INVOKABLE static int clampedPage(int page, int pageCount);
    Q_INVOKABLE static QString keyAction(const QString& key, int page, int pageCount);
    // The action of a hidden shortcut: none for Return, none while the
    // focused item keeps the key.
    Q_INVOKABLE static QString shortcutAction(const QString& key, int page, int pageCount, QQuickItem* focusItem);
    Q_INVOKABLE static qreal insertionOffset(bool forward, bool reduceMotion);
    Q_INVOKABLE static korvel::SoftAnimation pageAnimation(bool reduceMotion);
    // Continue is the primary button unless the permissions page still
    // offers a permission's button.
    Q_INVOKABLE static bool continueIsPrimary(bool onPermissionsPage, int pendingActions);
    // "Page 2 of 3", counted from 1.
    Q_INVOKABLE static QString pageLabel(int page, int pageCount);
};

} // namespace korvel

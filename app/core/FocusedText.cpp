/*
 * Finds out whether the focused object is editable text by asking it through an input method
 * query, and sends keys straight to that object.
 */
#include "core/FocusedText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace dustmere::app {

bool focusIsInEditableText() {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QCoreApplication::sendEvent(focus, &query);
    // An object that leaves the query unanswered yields an invalid value, which reads as false, so
    // it counts as not editable.
    return query.value(Qt::ImEnabled).toBool() && !query.value(Qt::ImReadOnly).toBool();
}

bool sendKeyToFocusedText(const QString& key) {
    if (!focusIsInEditableText()) {
        return false;
    }
    QObject* focus = QGuiApplication::focusObject();
    // Only the first combination of the key text is sent.
    const QKeyCombination combination = QKeySequence(key)[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(focus, &press);
    QCoreApplication::sendEvent(focus, &release);
    return true;
}

} // namespace dustmere::app

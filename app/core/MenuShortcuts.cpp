/*
 * Turns portable shortcuts into the text the desktop shows, for menus and for help texts; an
 * unknown shortcut becomes empty text, and helpText() then leaves out the brackets.
 */
#include "core/MenuShortcuts.h"

#include "core/ApplicationShared.h"

#include <QKeySequence>

namespace dustmere::app {

MenuShortcuts* MenuShortcuts::create(QQmlEngine*, QJSEngine*) { return keptByCpp(applicationShared<MenuShortcuts>()); }

QString MenuShortcuts::section(int index) {
    if (index < 0 || index >= numberedSections) {
        return {};
    }
    // Index 0 gives "Ctrl+1" and index 8 "Ctrl+9"; index 9 was refused above.
    return QStringLiteral("Ctrl+%1").arg(index + 1);
}

QString MenuShortcuts::nativeText(const QVariant& shortcut) {
    QKeySequence sequence;
    if (shortcut.typeId() == QMetaType::QKeySequence) {
        sequence = shortcut.value<QKeySequence>();
    } else if (shortcut.typeId() == QMetaType::QString) {
        sequence = QKeySequence(shortcut.toString(), QKeySequence::PortableText);
    } else if (shortcut.canConvert<int>()) {
        // A standard key: the first of the keys this desktop binds to it.
        const QList<QKeySequence> bound =
            QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(shortcut.toInt()));
        if (!bound.isEmpty()) {
            sequence = bound.first();
        }
    }
    return sequence.toString(QKeySequence::NativeText);
}

QString MenuShortcuts::helpText(const QString& text, const QVariant& shortcut) {
    const QString key = nativeText(shortcut);
    return key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key);
}

} // namespace dustmere::app

#pragma once

#include <QQuickItem>
#include <QString>

namespace dustmere::test {

// The item of that object name: `root` itself or one under it, among its QObject children
// (what QML declared) and its visual children (what a Loader, a Repeater or
// a popup's overlay put there).
inline QQuickItem* findItem(QObject* root, const QString& name) {
    if (!root) {
        return nullptr;
    }
    if (auto* item = qobject_cast<QQuickItem*>(root); item && item->objectName() == name) {
        return item;
    }
    if (auto* found = root->findChild<QQuickItem*>(name)) {
        return found;
    }
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* shown : item->childItems()) {
            if (shown->objectName() == name) {
                return shown;
            }
            if (QQuickItem* found = findItem(shown, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Every item of that object name under `root` (its visual children, at any
// depth), in the order drawn.
inline void collectItemsNamed(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            found << child;
        }
        collectItemsNamed(child, name, found);
    }
}
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root) {
        collectItemsNamed(root, name, found);
    }
    return found;
}

// The cell a TableView draws at (row, column), or nothing while it is not drawn.
inline QQuickItem* tableCell(QQuickItem* table, int row, int column) {
    QQuickItem* cell = nullptr;
    QMetaObject::invokeMethod(table, "itemAtCell", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(QPoint, QPoint(column, row)));
    return cell;
}

} // namespace dustmere::test

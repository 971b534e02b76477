#include "map/MapAccessible.h"

#include "core/MenuShortcuts.h"
#include "core/TextTables.h"
#include "map/DiskMapCanvasItem.h"
#include "map/DiskMapCanvasModel.h"
#include "map/MapNavigator.h"

#include <QQuickWindow>

namespace dustmere::app {

MapAccessible::MapAccessible(DiskMapCanvasItem* item) : QAccessibleObject(item), item_(item) {}

QAccessibleInterface* MapAccessible::create(const QString&, QObject* object) {
    auto* item = qobject_cast<DiskMapCanvasItem*>(object);
    return item ? new MapAccessible(item) : nullptr;
}

DiskMapCanvasItem* MapAccessible::item() const { return item_; }

bool MapAccessible::isLive() const {
    const DiskMapCanvasModel* canvas = item_ ? item_->canvas() : nullptr;
    return !canvas || canvas->live();
}

// --- The item in the window's tree ---

QWindow* MapAccessible::window() const { return item_ ? item_->window() : nullptr; }

// The nearest enclosing item that assistive technology sees, else the window.
QAccessibleInterface* MapAccessible::parent() const {
    if (!item_) {
        return nullptr;
    }
    QQuickWindow* window = item_->window();
    for (QQuickItem* up = item_->parentItem(); up; up = up->parentItem()) {
        if (window && up == window->contentItem()) {
            break;
        }
        if (QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(up)) {
            return seen;
        }
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

// The map's drawing, readouts and cards are told through its value, not as
// children of their own.
QAccessibleInterface* MapAccessible::child(int) const { return nullptr; }
int MapAccessible::childCount() const { return 0; }
int MapAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QString MapAccessible::text(QAccessible::Text kind) const {
    const DiskMapCanvasModel* canvas = item_ ? item_->canvas() : nullptr;
    if (!canvas) {
        return {};
    }
    switch (kind) {
    case QAccessible::Name: return canvas->accessibleLabel();
    case QAccessible::Value: return canvas->accessibleValue();
    case QAccessible::Description: {
        QStringList parts;
        for (const QString& part : {canvas->accessibleValue(), canvas->accessibleHint()}) {
            if (!part.isEmpty()) {
                parts << part;
            }
        }
        return parts.join(QStringLiteral(". "));
    }
    default: return {};
    }
}

QAccessible::Role MapAccessible::role() const { return QAccessible::Graphic; }

QAccessible::State MapAccessible::state() const {
    QAccessible::State state;
    if (!item_) {
        state.invalid = true;
        return state;
    }
    state.focusable = !isLive();
    state.focused = item_->hasActiveFocus();
    state.invisible = !item_->isVisible();
    return state;
}

QRect MapAccessible::rect() const {
    if (!item_ || !item_->window()) {
        return {};
    }
    const QRectF inScene = item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height()));
    return QRect(item_->window()->mapToGlobal(inScene.topLeft().toPoint()), inScene.size().toSize());
}

void* MapAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return QAccessibleObject::interface_cast(type);
}

// --- Actions ---

QStringList MapAccessible::actionNames() const {
    if (isLive()) {
        return {};
    }
    return {pressAction(), increaseAction(), decreaseAction(), addToCollectorAction, enclosingFolderAction,
            backAction};
}

QString MapAccessible::localizedActionName(const QString& name) const {
    if (name == addToCollectorAction || name == enclosingFolderAction || name == backAction) {
        return localizedText(name.toStdString());
    }
    return QAccessibleActionInterface::localizedActionName(name);
}

QString MapAccessible::localizedActionDescription(const QString& name) const {
    if (name == addToCollectorAction) {
        return localizedText("Adds the focused item, or the one under the pointer, to the Collector");
    }
    if (name == enclosingFolderAction) {
        return localizedText("Shows the folder that holds this one");
    }
    if (name == backAction) {
        return localizedText("Shows the folder shown before");
    }
    return QAccessibleActionInterface::localizedActionDescription(name);
}

void MapAccessible::doAction(const QString& name) {
    DiskMapCanvasModel* canvas = item_ ? item_->canvas() : nullptr;
    if (!canvas || isLive()) {
        return;
    }
    if (name == pressAction()) {
        canvas->open();
    } else if (name == increaseAction()) {
        canvas->step(1);
    } else if (name == decreaseAction()) {
        canvas->step(-1);
    } else if (name == enclosingFolderAction) {
        canvas->enclosingFolder();
    } else if (MapNavigator* navigator = canvas->navigator(); navigator && canvas->model()) {
        if (name == addToCollectorAction) {
            navigator->collectPointedItem(canvas->model());
        } else if (name == backAction) {
            navigator->goBack(canvas->model());
        }
    }
}

QStringList MapAccessible::keyBindingsForAction(const QString& name) const {
    if (name == addToCollectorAction) {
        return {MenuShortcuts::nativeText(MenuShortcuts::addToCollector())};
    }
    if (name == enclosingFolderAction) {
        return {MenuShortcuts::nativeText(MenuShortcuts::enclosingFolder())};
    }
    if (name == backAction) {
        return {MenuShortcuts::nativeText(MenuShortcuts::back())};
    }
    return {};
}

} // namespace dustmere::app

/*
 * Watches the key presses of the window this item is in and turns some of them into pager actions.
 * Entering a scene installs the event filter, and leaving it or being destroyed removes it. A key
 * press goes from eventFilter() to handle(), which checks window, modifiers and focus before it
 * asks the pager. Only a press that leads to an emitted action is consumed; the others go on to
 * the window.
 */
#include "KorvelOnboardingKeyMonitor.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickWindow>

#include <initializer_list>

namespace korvel {

namespace {

// Matches by meta-object class name, which covers subclasses and needs no header of the control's
// class.
bool inheritsAny(const QObject* object, std::initializer_list<const char*> classNames) {
    for (const char* name : classNames) {
        if (object->inherits(name)) {
            return true;
        }
    }
    return false;
}

bool isArrowControl(const QQuickItem* item) {
    return inheritsAny(item, {"QQuickSlider", "QQuickRangeSlider", "QQuickDial", "QQuickSpinBox", "QQuickComboBox",
                              "QQuickTabBar", "QQuickTumbler", "QQuickItemView", "QQuickTableView", "QQuickPathView"});
}

} // namespace

bool focusKeepsOnboardingKey(const QQuickItem* focusItem, KorvelOnboardingPager::Key key) {
    if (!focusItem) {
        return false;
    }
    // The flag alone is not enough: the item must also report input as enabled at this moment.
    if (focusItem->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) &&
        focusItem->inputMethodQuery(Qt::ImEnabled).toBool()) {
        return true;
    }
    const bool arrow = key == KorvelOnboardingPager::Key::leftArrow || key == KorvelOnboardingPager::Key::rightArrow;
    // Starts at the focused item and climbs to the root, so focus on a child inside a list or
    // slider counts as focus on that control. Popup content sits under the overlay, where every
    // key is kept and not just the arrows.
    for (const QQuickItem* item = focusItem; item; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay") || (arrow && isArrowControl(item))) {
            return true;
        }
    }
    return false;
}

KorvelOnboardingKeyMonitor::KorvelOnboardingKeyMonitor(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

KorvelOnboardingKeyMonitor::~KorvelOnboardingKeyMonitor() { uninstall(); }

void KorvelOnboardingKeyMonitor::setPage(int page) {
    // Kept unclamped because page and count can be set in either order. Page 2 set while the count
    // is 1 shows as 0, and setPageCount(3) then brings it back to 2.
    requestedPage_ = page;
    const KorvelOnboardingPager next(pager_.pageCount, page);
    if (next != pager_) {
        pager_ = next;
        emit pagerChanged();
    }
}

void KorvelOnboardingKeyMonitor::setPageCount(int count) {
    const KorvelOnboardingPager next(count, requestedPage_);
    if (next != pager_) {
        pager_ = next;
        emit pagerChanged();
    }
}

void KorvelOnboardingKeyMonitor::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) {
        // The old filter has to go first, since install() does nothing while a window is still
        // watched. On leaving a scene the new window is null and nothing is installed.
        uninstall();
        install(value.window);
    }
    QQuickItem::itemChange(change, value);
}

void KorvelOnboardingKeyMonitor::install(QQuickWindow* window) {
    if (window && !watched_) {
        watched_ = window;
        window->installEventFilter(this);
    }
}

void KorvelOnboardingKeyMonitor::uninstall() {
    // The QPointer becomes null when the window is destroyed first, leaving no filter to remove.
    if (watched_) {
        watched_->removeEventFilter(this);
        watched_.clear();
    }
}

bool KorvelOnboardingKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == watched_) {
        return handle(*static_cast<QKeyEvent*>(event));
    }
    return false;
}

bool KorvelOnboardingKeyMonitor::handle(QKeyEvent& event) {
    using Key = KorvelOnboardingPager::Key;
    using Action = KorvelOnboardingPager::Action;
    QQuickWindow* window = this->window();
    if (!isEnabled() || !window || window != watched_ || !window->isActive()) {
        return false;
    }
    // The keypad flag comes with arrow keys on some keyboards and is no modifier here.
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & held) {
        return false;
    }
    Key key;
    switch (event.key()) {
    case Qt::Key_Escape:
        // With dismissal off, Escape is left to the window and not swallowed.
        if (!escapeDismisses_) {
            return false;
        }
        key = Key::escape;
        break;
    case Qt::Key_Left: key = Key::leftArrow; break;
    case Qt::Key_Right: key = Key::rightArrow; break;
    default: return false;
    }
    if (focusKeepsOnboardingKey(window->activeFocusItem(), key)) {
        return false;
    }
    // Passes false because the focus check above has already returned for a suppressed key.
    const Action action = pager_.shortcutAction(key, false);
    // Decides whether the key is consumed: a left arrow on the first page has no action and passes
    // on, as does a key when nothing is connected to the signal.
    if (action == Action::none ||
        !isSignalConnected(QMetaMethod::fromSignal(&KorvelOnboardingKeyMonitor::actionTriggered))) {
        return false;
    }
    emit actionTriggered(toString(action));
    return true;
}

} // namespace korvel

#pragma once

#include "KorvelOnboardingPager.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
#include <QQuickWindow>

namespace korvel {

// Whether the item with the keyboard focus keeps a key that would turn a
// page: a text being edited keeps every key, and so does anything in an open
// popup (menus, dialogs); controls that move with the arrows (sliders, spin
// boxes, combo boxes, tab bars, lists, tables) keep the arrows.
bool focusKeepsOnboardingKey(const QQuickItem* focusItem, KorvelOnboardingPager::Key key);

// The second keyboard path for paged views: placed in a view, it watches its
// window's key presses and turns the left and right arrows and Escape into
// page actions, unless the focus keeps them, a modifier is held, or the
// window is not the active one. Return is left to the default button.
// `enabled: false` turns it off; without a handler of `actionTriggered` no
// key is taken.
class KorvelOnboardingKeyMonitor : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KorvelOnboardingKeys)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pagerChanged)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY pagerChanged)
    Q_PROPERTY(bool escapeDismisses MEMBER escapeDismisses_ NOTIFY escapeDismissesChanged)

public:
    explicit KorvelOnboardingKeyMonitor(QQuickItem* parent = nullptr);
    ~KorvelOnboardingKeyMonitor() override;

    int page() const { return int(pager_.page); }
    void setPage(int page);
    int pageCount() const { return int(pager_.pageCount); }
    void setPageCount(int count);

    // Whether the key press reached the pager (and so is consumed).
    bool handle(QKeyEvent& event);

signals:
    void pagerChanged();
    void escapeDismissesChanged();
    // "back", "next" or "dismiss".
    void actionTriggered(const QString& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void install(QQuickWindow* window);
    void uninstall();

    KorvelOnboardingPager pager_;
    int requestedPage_ = 0;
    bool escapeDismisses_ = true;
    QPointer<QQuickWindow> watched_;
};

} // namespace korvel

#pragma once

#include "core/NodeRef.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QWheelEvent;

namespace dustmere::app {

class AppModel;
class MapNavigator;

// What the results screen decides: the folder it shows (the model's
// `current`), the notice about folders the scan could not read, the
// footer's figures, the drop of Collector items onto the map, and the swipe
// navigation while the screen is shown.
//
// Swipes: Qt has no touchpad swipe gesture on Linux, so a two-finger
// scroll over the map that is mostly sideways stands in for one once it has
// travelled `swipeDistance` (fingers to the right go back, to the left
// forward), after which further sideways scrolling there is swallowed for
// `swipeCoolDown` seconds so one stroke is one step. A mouse wheel, and any
// scroll outside the map (the breadcrumb, the list), goes on to the item
// under the pointer. The mouse's Back and Forward buttons step too. Both act
// only while the Disk Map section shows results, and only in the window the
// screen is in, from `shown()` until `hidden()`.
//
// Keys: the screen tells the navigator which of the map and the item list
// had the keyboard focus last, and the list's selection, so that Move to
// Trash… acts on what the user sees selected.
class ResultsScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(dustmere::app::MapNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // The map: swipes are taken only over it.
    Q_PROPERTY(QQuickItem* mapItem READ mapItem WRITE setMapItem NOTIFY viewsChanged)
    // The item list: while it has the keys, Move to Trash… acts on its row.
    Q_PROPERTY(QQuickItem* listItem READ listItem WRITE setListItem NOTIFY viewsChanged)
    Q_PROPERTY(dustmere::app::NodeRef current READ current NOTIFY currentChanged)
    // The item selected in the list; cleared whenever another folder is shown.
    Q_PROPERTY(dustmere::app::NodeRef selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool showsAccessNotice READ showsAccessNotice NOTIFY footerChanged)
    Q_PROPERTY(QString accessNoticeMessage READ accessNoticeMessage NOTIFY footerChanged)
    Q_PROPERTY(QString filesText READ filesText NOTIFY footerChanged)
    Q_PROPERTY(QString scanTimeText READ scanTimeText NOTIFY footerChanged)
    Q_PROPERTY(QString unreadableText READ unreadableText NOTIFY footerChanged)
    Q_PROPERTY(QString unreadableHelp READ unreadableHelp NOTIFY footerChanged)
    Q_PROPERTY(QString excludedText READ excludedText NOTIFY footerChanged)
    Q_PROPERTY(QString clonesText READ clonesText NOTIFY footerChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY monitoringChanged)

public:
    static constexpr double swipeDistance = 80;  // pixels of sideways travel
    static constexpr double swipeCoolDown = 0.6; // seconds
    static constexpr int helpPathLimit = 8;

    struct Services {
        // Seconds on a steady clock.
        std::function<double()> clock;
        static Services system();
    };

    explicit ResultsScreen(QObject* parent = nullptr);
    ResultsScreen(Services services, QObject* parent = nullptr);
    ~ResultsScreen() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    MapNavigator* navigator() const { return navigator_; }
    void setNavigator(MapNavigator* navigator);
    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    QQuickItem* mapItem() const { return mapItem_; }
    void setMapItem(QQuickItem* item);
    QQuickItem* listItem() const { return listItem_; }
    void setListItem(QQuickItem* item);
    // The list was focused after the map, and is shown.
    bool listHasKeys() const;
    NodeRef current() const;
    NodeRef selection() const { return selection_; }
    void setSelection(const NodeRef& node);

    // The scan could not read folders of the user's own (in the home folder
    // or another protected place) and the notice was not dismissed since
    // the scan started. Folders elsewhere are the footer's note.
    bool showsAccessNotice() const;
    QString accessNoticeMessage() const;
    Q_INVOKABLE void dismissAccessNotice();

    QString filesText() const;
    QString scanTimeText() const;
    QString unreadableText() const;
    QString unreadableHelp() const;
    QString excludedText() const;
    QString clonesText() const;
    // The richest footer that fits: 0 with every entry, 1 files and scan
    // time, 2 files only, given the widths each needs.
    Q_INVOKABLE static int footerVariant(double available, double widthOfFull, double widthOfFilesAndTime);

    // The screen came on screen, or left it.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void hidden();
    bool isMonitoring() const { return monitoring_; }

    // A scroll that a touchpad's fingers made: it has a pixel delta or a
    // scroll phase, or comes from a touchpad. A mouse wheel has neither.
    static bool isTouchpadScroll(const QWheelEvent& wheel);
    // One sideways step of a touchpad scroll at a point of the window;
    // true when it was taken as, or swallowed after, a swipe.
    bool scroll(QPointF delta, QPointF windowPoint, bool gestureBegins);
    // A mouse button: Back and Forward step; true when taken.
    bool mouseButton(Qt::MouseButton button);

    // Collector items dropped on the map leave the Collector; true when at
    // least one did.
    Q_INVOKABLE bool dropURLs(const QList<QUrl>& urls);

signals:
    void appModelChanged();
    void navigatorChanged();
    void windowChanged();
    void viewsChanged();
    void currentChanged();
    void selectionChanged();
    void footerChanged();
    void monitoringChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool navigationActive() const;
    bool isOverMap(QPointF windowPoint) const;
    void focusMoved();
    void tellNavigator();
    void folderChanged();
    void setMonitoring(bool on);

    Services services_;
    QPointer<AppModel> model_;
    QPointer<MapNavigator> navigator_;
    QPointer<QWindow> window_;
    QPointer<QQuickItem> mapItem_;
    QPointer<QQuickItem> listItem_;
    QMetaObject::Connection focusWatch_;
    QMetaObject::Connection listShownWatch_;
    bool listFocusedLast_ = false;
    NodeRef selection_;
    bool monitoring_ = false;
    double travelled_ = 0;
    double lastScroll_ = -1;
    std::optional<double> coolDownUntil_;
};

} // namespace dustmere::app

/*
 * Derives the notice and the footer texts from the model's current folder and scan result, and
 * turns sideways touchpad scrolls and the mouse's side buttons into back and forward steps.
 * `shown()` and `hidden()` switch monitoring, which installs or removes this object as the
 * window's event filter; the filter feeds `scroll()` and `mouseButton()`, and these drive the
 * navigator. Changes of focus, list visibility, selection and monitoring all end in
 * `tellNavigator()`. The model, navigator, window and items are not owned and can become null at
 * any time.
 */
#include "results/ResultsScreen.h"

#include "core/AppModel.h"
#include "core/ByteSizeText.h"
#include "core/Follow.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "map/MapNavigator.h"

#include "base/Paths.h"
#include "scan/FullDiskAccessAdvisor.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

namespace dustmere::app {

ResultsScreen::Services ResultsScreen::Services::system() {
    return {[] {
        // The timer is a function static: it starts at the first reading and is shared by every
        // screen that uses this clock. Only differences between readings matter to the swipe
        // logic.
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return double(timer.nsecsElapsed()) / 1e9;
    }};
}

ResultsScreen::ResultsScreen(QObject* parent) : ResultsScreen(Services::system(), parent) {}

ResultsScreen::ResultsScreen(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

// Going through `hidden()` also takes this screen's selection back from the navigator, which may
// live on.
ResultsScreen::~ResultsScreen() { hidden(); }

void ResultsScreen::setAppModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            connect(model_, &AppModel::currentChanged, this, &ResultsScreen::folderChanged);
            // The signals fit in one braced list because their member pointers have the same type;
            // a signal with other parameters needs its own connect.
            for (auto signal : {&AppModel::resultChanged, &AppModel::accessAdviceChanged,
                                &AppModel::fullDiskAccessDismissedChanged, &AppModel::treeVersionChanged}) {
                connect(model_, signal, this, &ResultsScreen::footerChanged);
            }
        })) {
        return;
    }
    emit appModelChanged();
    emit currentChanged();
    emit footerChanged();
}

void ResultsScreen::setNavigator(MapNavigator* navigator) {
    if (navigator_ != navigator) {
        navigator_ = navigator;
        emit navigatorChanged();
    }
}

void ResultsScreen::setWindow(QWindow* window) {
    if (window_ == window) {
        return;
    }
    // `hidden()` has to run while `window_` is still the old window, or the event filter would
    // stay installed there. It also clears `monitoring_`, so the earlier value is kept to start
    // again on the new window.
    const bool wasMonitoring = monitoring_;
    hidden();
    disconnect(focusWatch_);
    window_ = window;
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window_)) {
        focusWatch_ = connect(quickWindow, &QQuickWindow::activeFocusItemChanged, this, &ResultsScreen::focusMoved);
    }
    emit windowChanged();
    if (wasMonitoring) {
        shown();
    }
}

void ResultsScreen::setMapItem(QQuickItem* item) {
    if (mapItem_ != item) {
        mapItem_ = item;
        emit viewsChanged();
    }
}

void ResultsScreen::setListItem(QQuickItem* item) {
    if (listItem_ == item) {
        return;
    }
    disconnect(listShownWatch_);
    listItem_ = item;
    if (listItem_) {
        // `listHasKeys()` depends on the list being visible, so showing or hiding the list must
        // reach the navigator even when the focus doesn't move.
        listShownWatch_ = connect(listItem_, &QQuickItem::visibleChanged, this, &ResultsScreen::tellNavigator);
    }
    emit viewsChanged();
    tellNavigator();
}

bool ResultsScreen::listHasKeys() const { return listFocusedLast_ && listItem_ && listItem_->isVisible(); }

// Focus that moves elsewhere (a menu, the toolbar) leaves the last of the two
// views in charge; only focusing the other one changes it.
void ResultsScreen::focusMoved() {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window_);
    QQuickItem* focused = quickWindow ? quickWindow->activeFocusItem() : nullptr;
    if (!focused) {
        return;
    }
    const auto within = [focused](QQuickItem* view) {
        // `isAncestorOf()` is false for the item itself, hence the separate comparison.
        return view && (view == focused || view->isAncestorOf(focused));
    };
    if (within(listItem_)) {
        listFocusedLast_ = true;
    } else if (within(mapItem_)) {
        listFocusedLast_ = false;
    } else {
        return;
    }
    tellNavigator();
}

void ResultsScreen::tellNavigator() {
    if (navigator_) {
        // While not monitoring, this reports no selection and no keys, so a hidden screen
        // withdraws what it told the navigator before.
        navigator_->setListSelection(monitoring_ ? selection_.node() : nullptr, monitoring_ && listHasKeys());
    }
}

NodeRef ResultsScreen::current() const { return model_ ? NodeRef(model_->current()) : NodeRef(); }

void ResultsScreen::setSelection(const NodeRef& node) {
    if (!(selection_ == node)) {
        selection_ = node;
        emit selectionChanged();
        tellNavigator();
    }
}

void ResultsScreen::folderChanged() {
    // The selection belongs to the folder just left, so it is cleared before listeners and the
    // navigator hear of the new one.
    setSelection({});
    emit currentChanged();
    emit footerChanged();
    if (monitoring_ && navigator_ && model_) {
        navigator_->folderShown(model_);
    }
}

// --- The notice and the footer ---

bool ResultsScreen::showsAccessNotice() const {
    // Folders the scan could not read otherwise are the footer's note.
    return model_ && !model_->fullDiskAccessDismissed() && model_->result() &&
           model_->accessAdvice().kind == FullDiskAccessAdvisor::Advice::Kind::grantFullDiskAccess;
}

QString ResultsScreen::accessNoticeMessage() const {
    const qint64 count = model_ && model_->result() ? model_->result()->errorCount : 0;
    return localizedText("%lld folders were skipped because your account isn't allowed to read them, so the sizes "
                         "shown leave them out. Change their permissions, then rescan for complete results.",
                         {int64_t{count}});
}

void ResultsScreen::dismissAccessNotice() {
    if (model_) {
        model_->setFullDiskAccessDismissed(true);
    }
}

QString ResultsScreen::filesText() const {
    const FileNode::Ptr folder = model_ ? model_->current() : nullptr;
    return folder ? localizedText("%lld files", {int64_t{folder->fileCount()}}) : QString();
}

QString ResultsScreen::scanTimeText() const {
    if (!model_ || !model_->result()) {
        return {};
    }
    return tr("Scanned in %1 s").arg(QLocale().toString(model_->result()->duration, 'f', 1));
}

QString ResultsScreen::unreadableText() const {
    if (!model_ || !model_->result() || model_->result()->errorCount < 1) {
        return {};
    }
    // The model's own note, when there is one, replaces the plain count.
    return model_->adminFoldersNote().value_or(
        localizedText("%lld unreadable folders", {int64_t{model_->result()->errorCount}}));
}

QString ResultsScreen::unreadableHelp() const {
    // A text that isn't empty also proves that the model and its result exist, which the loop
    // below relies on.
    if (unreadableText().isEmpty()) {
        return {};
    }
    QStringList lines;
    for (const std::string& path : model_->result()->errorPaths) {
        if (lines.size() == helpPathLimit) {
            break;
        }
        lines << displayString(path);
    }
    return lines.join(QLatin1Char('\n'));
}

QString ResultsScreen::excludedText() const {
    if (!model_ || !model_->result() || model_->result()->excludedCount < 1) {
        return {};
    }
    return localizedText("%lld excluded", {int64_t{model_->result()->excludedCount}});
}

QString ResultsScreen::clonesText() const {
    // Clones and files are counted for the folder shown, while the unreadable and excluded counts
    // belong to the whole scan.
    const FileNode::Ptr folder = model_ ? model_->current() : nullptr;
    if (!folder || folder->clonedBytes() < 1) {
        return {};
    }
    return tr("%1 shared with clones").arg(byteSizeText(folder->clonedBytes()));
}

int ResultsScreen::footerVariant(double available, double widthOfFull, double widthOfFilesAndTime) {
    // An exact fit counts as fitting. With 420 needed for everything and 260 for files and time,
    // 300 available gives 1 and 200 gives 2.
    if (widthOfFull <= available) {
        return 0;
    }
    return widthOfFilesAndTime <= available ? 1 : 2;
}

// --- Shown or not ---

void ResultsScreen::shown() {
    // `folderChanged()` doesn't call the navigator while the screen is hidden, so the folder
    // reached in the meantime is passed on here.
    if (navigator_ && model_) {
        navigator_->folderShown(model_);
    }
    setMonitoring(true);
    tellNavigator();
}

void ResultsScreen::hidden() {
    setMonitoring(false);
    tellNavigator();
}

void ResultsScreen::setMonitoring(bool on) {
    if (monitoring_ == on) {
        return;
    }
    monitoring_ = on;
    if (window_) {
        if (on) {
            window_->installEventFilter(this);
        } else {
            window_->removeEventFilter(this);
        }
    }
    // A half-made stroke and a running cool-down end with the switch, so the next showing starts
    // from nothing.
    travelled_ = 0;
    coolDownUntil_.reset();
    emit monitoringChanged();
}

// --- Swipes, mouse buttons and drops ---

bool ResultsScreen::navigationActive() const {
    return monitoring_ && model_ && navigator_ && model_->section() == AppModel::Section::diskMap &&
           model_->phase() == AppModel::Phase::results;
}

bool ResultsScreen::isTouchpadScroll(const QWheelEvent& wheel) {
    const QPointingDevice* device = wheel.pointingDevice();
    return !wheel.pixelDelta().isNull() || wheel.phase() != Qt::NoScrollPhase ||
           (device && device->type() == QInputDevice::DeviceType::TouchPad);
}

bool ResultsScreen::isOverMap(QPointF windowPoint) const {
    // `contains()` expects the item's own coordinates, so the window point is mapped first.
    return mapItem_ && mapItem_->isVisible() && mapItem_->contains(mapItem_->mapFromScene(windowPoint));
}

bool ResultsScreen::scroll(QPointF delta, QPointF windowPoint, bool gestureBegins) {
    // Returning false lets the scroll go on to the item below. A scroll that is exactly diagonal
    // counts as vertical.
    if (!navigationActive() || !isOverMap(windowPoint) || std::abs(delta.x()) <= std::abs(delta.y())) {
        return false;
    }
    const double now = services_.clock();
    // Scrolls swallowed here add no travel, so a stroke that outlasts the cool-down has to cover
    // the full distance again.
    if (coolDownUntil_ && now < *coolDownUntil_) {
        return true;
    }
    coolDownUntil_.reset();
    // A pause ends one stroke: the next starts from nothing.
    if (gestureBegins || lastScroll_ < 0 || now - lastScroll_ > 0.3 || (travelled_ > 0) != (delta.x() > 0)) {
        // A change of direction starts over as well: after 50 to the right, a step of -10 gives
        // -10, not 40. Zero travel counts as leftward in that test, which at worst resets zero to
        // zero.
        travelled_ = 0;
    }
    lastScroll_ = now;
    travelled_ += delta.x();
    // Three steps of 30 give 30, 60 and 90, and only the third reaches 80 and navigates. The
    // earlier ones are taken too, so the map never sees part of a swipe.
    if (std::abs(travelled_) < swipeDistance) {
        return true;
    }
    const bool back = travelled_ > 0;
    travelled_ = 0;
    // A step taken at 10.0 s swallows sideways scrolls over the map until 10.6 s.
    coolDownUntil_ = now + swipeCoolDown;
    if (back) {
        navigator_->goBack(model_);
    } else {
        navigator_->goForward(model_);
    }
    return true;
}

bool ResultsScreen::mouseButton(Qt::MouseButton button) {
    if (!navigationActive() || (button != Qt::BackButton && button != Qt::ForwardButton)) {
        return false;
    }
    if (button == Qt::BackButton) {
        navigator_->goBack(model_);
    } else {
        navigator_->goForward(model_);
    }
    return true;
}

bool ResultsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            if (!isTouchpadScroll(*wheel)) {
                return false;
            }
            // A touchpad without pixel deltas: a wheel notch (120) travels as
            // far as a short stroke.
            const QPointF delta = wheel->pixelDelta().isNull() ? QPointF(wheel->angleDelta()) * (2.0 / 3.0)
                                                               : QPointF(wheel->pixelDelta());
            // An angle delta of 120 has become 80 here, which equals `swipeDistance`, so a single
            // sideways notch is enough for a step. Pixel deltas arrive unscaled. A true result
            // stops the event before the window handles it.
            return scroll(delta, wheel->position(), wheel->phase() == Qt::ScrollBegin);
        }
        // Only the press is acted on; the release passes through to the window.
        if (event->type() == QEvent::MouseButtonPress) {
            return mouseButton(static_cast<QMouseEvent*>(event)->button());
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ResultsScreen::dropURLs(const QList<QUrl>& urls) {
    if (!model_) {
        return false;
    }
    bool removed = false;
    for (const QUrl& url : urls) {
        const std::optional<std::string> path = localPath(url);
        // URLs that give no local path or aren't in the Collector are skipped without stopping the
        // rest. The test is made afresh for each URL, after the removals before it.
        if (path && model_->collector().contains(*path)) {
            model_->removeFromCollector(url);
            removed = true;
        }
    }
    return removed;
}

} // namespace dustmere::app

/*
 * Shows one fixed-size window at most once automatically and again on request. showIfNeeded()
 * leads through a timer to show(), which writes the flag, builds a window if window_ is null and
 * fronts it. An event filter sees the window close, forgets it at once and deletes it on a later
 * turn of the event loop.
 */
#include "KorvelOnboardingPresenter.h"

#include "KorvelEnvironment.h"

#include <QCloseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace korvel {

KorvelOnboardingPresenter::KorvelOnboardingPresenter(QString defaultsKey, QString title, QSize size, Flag flag,
                                                     MakeView makeView, QObject* parent)
    : QObject(parent), defaultsKey_(std::move(defaultsKey)), title_(std::move(title)), size_(size),
      flag_(std::move(flag)), makeView_(std::move(makeView)) {}

KorvelOnboardingPresenter::~KorvelOnboardingPresenter() { delete window_.data(); }

// A missing or non-Boolean setting counts as not shown.
bool KorvelOnboardingPresenter::hasBeenShown() const { return flag_.read(defaultsKey_).value_or(false); }

void KorvelOnboardingPresenter::showIfNeeded(double delaySeconds) {
    if (hasBeenShown()) {
        return;
    }
    // Negative delays become 0; 0.25 seconds becomes 250 ms.
    const auto delay = std::chrono::milliseconds(std::lround(std::max(0.0, delaySeconds) * 1000));
    // `this` as context drops the timer if the presenter goes first. The flag is read again
    // because show() may have run during the wait.
    QTimer::singleShot(delay, this, [this] {
        if (!hasBeenShown()) {
            show();
        }
    });
}

void KorvelOnboardingPresenter::show() {
    flag_.write(defaultsKey_, true);
    if (!window_) {
        build();
    }
    front();
}

void KorvelOnboardingPresenter::build() {
    auto* window = new QQuickWindow;
    window->setTitle(title_);
    window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                     Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    window->setMinimumSize(size_);
    window->setMaximumSize(size_);
    window->resize(size_);
    window->installEventFilter(this);
    window_ = window;

    // The view may keep its close action longer than the window lives; the weak pointer then makes
    // the call do nothing.
    QPointer<QQuickWindow> weak(window);
    QQuickItem* view = makeView_([weak] {
        if (weak) {
            weak->close();
        }
    });
    if (!view) {
        return;
    }
    // The brand theme over the whole view, as in every other window.
    QQuickItem* host = nullptr;
    if (QQmlEngine* engine = qmlEngine(view)) {
        QQmlComponent themed(engine);
        themed.setData("import KorvelUI\nKorvelThemed {}", QUrl());
        host = qobject_cast<QQuickItem*>(themed.create());
    }
    // With no engine, or if the themed component fails to load, a plain item takes its place.
    if (!host) {
        host = new QQuickItem;
    }
    // The QObject parent decides ownership and the parent item decides drawing, so both are set.
    // Deleting the window thus deletes host and view.
    host->setParent(window);
    host->setParentItem(window->contentItem());
    host->setSize(size_);
    view->setParent(host);
    view->setParentItem(host);
    view->setSize(size_);
    window->setColor(KorvelEnvironment::of(view)->colors().background);
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window: a 600 by 400 size moves the corner 300 left and 200 up from the
        // centre.
        window->setPosition(area.center() - QPoint(size_.width() / 2, size_.height() / 2));
    }
}

void KorvelOnboardingPresenter::front() {
    // Clears only the minimised bit, so other window states survive.
    window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->requestActivate();
    emit shown();
}

void KorvelOnboardingPresenter::closeOnSignal(QObject* sender, const char* signal, CloseAction close) {
    // The string-based connect needs `signal` in the form the SIGNAL macro gives.
    auto* closer = new KorvelOnboardingCloser(std::move(close), sender);
    QObject::connect(sender, signal, closer, SLOT(close()));
}

bool KorvelOnboardingPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_ && event->isAccepted()) {
        // After the close has run its course: the window, its view and the
        // model go, and the next show builds them anew.
        QPointer<QQuickWindow> closing = window_;
        // Cleared now, so a show() before the deferred deletion builds a new window instead of
        // fronting the closing one.
        window_.clear();
        // The window is still handling its own close event here, so its deletion waits for the
        // event loop.
        QTimer::singleShot(0, this, [this, closing] {
            delete closing.data();
            emit closed();
        });
    }
    // False lets the event go on to the window.
    return false;
}

} // namespace korvel

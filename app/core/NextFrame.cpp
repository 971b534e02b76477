#include "core/NextFrame.h"

namespace dustmere::app {

NextFrame::NextFrame(QObject* parent) : QObject(parent) {}

NextFrame::~NextFrame() = default;

void NextFrame::setWindow(QQuickWindow* window) {
    if (window_ == window) {
        return;
    }
    window_ = window;
    connectWindow();
    emit windowChanged();
}

void NextFrame::connectWindow() {
    for (const QMetaObject::Connection& connection : {synced_, shown_, swapped_}) {
        disconnect(connection);
    }
    if (!window_) {
        return;
    }
    // The first two run where the scene graph takes the step and hold only
    // the shared flags; the main thread waits while a frame is synchronised,
    // so a start() before that frame is seen there. The third, made after
    // the second, reaches this object's thread once the flag is set.
    synced_ = connect(
        window_, &QQuickWindow::afterSynchronizing, this,
        [frames = frames_] {
            if (frames->armed.exchange(false)) {
                frames->synced = true;
            }
        },
        Qt::DirectConnection);
    shown_ = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [frames = frames_] {
            if (frames->synced.exchange(false)) {
                frames->shown = true;
            }
        },
        Qt::DirectConnection);
    swapped_ = connect(window_, &QQuickWindow::frameSwapped, this, &NextFrame::swapped);
}

void NextFrame::start() {
    frames_->synced = false;
    frames_->shown = false;
    frames_->armed = true;
    setWaiting(true);
    if (window_) {
        window_->update();
    }
}

void NextFrame::stop() {
    frames_->armed = false;
    frames_->synced = false;
    frames_->shown = false;
    setWaiting(false);
}

void NextFrame::swapped() {
    if (waiting_ && frames_->shown.exchange(false)) {
        setWaiting(false);
        emit drawn();
    }
}

void NextFrame::setWaiting(bool waiting) {
    if (waiting_ != waiting) {
        waiting_ = waiting;
        emit waitingChanged();
    }
}

} // namespace dustmere::app

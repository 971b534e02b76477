#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace dustmere::app {

// Says when a window has shown a frame made after a moment: start() marks
// the moment, and `drawn` comes once the first frame synchronised after it
// has been swapped onto the screen (frames only the render thread draws, for
// an animator, do not count). The window may render on a thread of its own;
// `drawn` always reaches the object's thread.
class NextFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)

public:
    explicit NextFrame(QObject* parent = nullptr);
    ~NextFrame() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool waiting() const { return waiting_; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void windowChanged();
    void waitingChanged();
    void drawn();

private:
    // Written on whichever thread takes the window's frames.
    struct Frames {
        std::atomic<bool> armed = false;  // start() came before the next sync
        std::atomic<bool> synced = false; // a frame was synchronised since
        std::atomic<bool> shown = false;  // and swapped
    };

    void connectWindow();
    void setWaiting(bool waiting);
    void swapped();

    QPointer<QQuickWindow> window_;
    std::shared_ptr<Frames> frames_ = std::make_shared<Frames>();
    QMetaObject::Connection synced_;
    QMetaObject::Connection shown_;
    QMetaObject::Connection swapped_;
    bool waiting_ = false;
};

} // namespace dustmere::app

#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;
#include <QQuickWindow>

namespace korvel {

// Puts the first-run view into a window of its own the first time the
// application runs, remembers in the settings that it did, and brings the
// window back on demand. The flag is written before the window is built, so
// a start that fails while building it never shows it again at every start.
// Each new window gets a new root view (and so a new model); closing the
// window releases both. Main thread only.
class KorvelOnboardingPresenter : public QObject {
    Q_OBJECT

public:
    // Where the flag lives: the application's settings. `read` gives nothing
    // when the key is missing or holds no Boolean.
    struct Flag {
        std::function<std::optional<bool>(const QString& key)> read;
        std::function<void(const QString& key, bool value)> write;
    };
    // Ends the window as its close button does.
    using CloseAction = std::function<void()>;
    // Builds the window's root view (a QML item); the presenter takes it.
    using MakeView = std::function<QQuickItem*(CloseAction close)>;

    KorvelOnboardingPresenter(QString defaultsKey, QString title, QSize size, Flag flag, MakeView makeView,
                              QObject* parent = nullptr);
    ~KorvelOnboardingPresenter() override;

    const QString& defaultsKey() const { return defaultsKey_; }
    bool hasBeenShown() const;
    // After `delaySeconds`, shows the window unless it has been shown by then.
    void showIfNeeded(double delaySeconds);
    // Records the flag, then fronts the open window or builds a new one.
    void show();

    // Runs `close` when the QML signal `signal` of `sender` fires (the view's
    // finish); the connection goes with the sender.
    static void closeOnSignal(QObject* sender, const char* signal, CloseAction close);

    // The window while it exists (also while minimised).
    QQuickWindow* window() const { return window_; }

signals:
    // A window was built or fronted.
    void shown();
    // The window closed and its view was released.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void front();

    QString defaultsKey_;
    QString title_;
    QSize size_;
    Flag flag_;
    MakeView makeView_;
    QPointer<QQuickWindow> window_; // owned: deleted when it closes or the presenter goes
};

// Runs a close action from a signal of QML, which takes no lambda.
class KorvelOnboardingCloser : public QObject {
    Q_OBJECT

public:
    KorvelOnboardingCloser(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action)) {}

public slots:
    void close() {
        if (action_) {
            action_();
        }
    }

private:
    std::function<void()> action_;
};

} // namespace korvel

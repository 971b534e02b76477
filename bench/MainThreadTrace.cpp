/*
 * Gathers timeline entries from several threads and prints them in order of time. Spans come from
 * TracedApplication::notify through eventHandled, moments from mark, markAt and the window signals
 * that follow connects. They all check recording_ first and then go through add, which takes the
 * lock. Times are milliseconds since origin_, so start has to run before anything is recorded.
 */
#include "MainThreadTrace.h"

#include <QEvent>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QThread>

#include <algorithm>

namespace dustmere::bench {
namespace {

std::string describeEvent(const MainThreadTrace::Receiver& receiver, int eventType) {
    static const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char* type = types.valueToKey(eventType);
    // A type without a name in the enum, such as one registered by a program, is shown as its
    // number.
    std::string text = type ? type : std::to_string(eventType);
    text += " → ";
    text += receiver.className;
    if (!receiver.name.isEmpty()) {
        text += " '" + receiver.name.toStdString() + "'";
    } else if (receiver.parentClassName) {
        text += std::string(" in ") + receiver.parentClassName;
    }
    return text;
}

} // namespace

void MainThreadTrace::start() {
    std::scoped_lock guard(lock_);
    entries_.clear();
    origin_ = Clock::now();
    // Set last, because sinceStart reads origin_ without the lock: a thread that sees the flag on
    // must find the origin in place.
    recording_ = true;
}

double MainThreadTrace::sinceStart(Clock::time_point moment) const {
    return std::chrono::duration<double, std::milli>(moment - origin_).count();
}

void MainThreadTrace::add(Entry entry) {
    std::scoped_lock guard(lock_);
    entries_.push_back(std::move(entry));
}

void MainThreadTrace::mark(std::string what) {
    if (recording_) {
        add({sinceStart(Clock::now()), -1, 0, "● " + what});
    }
}

void MainThreadTrace::markAt(Clock::time_point moment, std::string what) {
    if (recording_) {
        // The -1 marks a moment without a duration. One from before start() gets a negative time
        // and is printed ahead of the rest.
        add({sinceStart(moment), -1, 0, "● " + what});
    }
}

void MainThreadTrace::follow(QQuickWindow& window) {
    const auto step = [this](const char* name) {
        return [this, name] {
            if (recording_) {
                const bool main = QThread::currentThread() == qApp->thread();
                add({sinceStart(Clock::now()), -1, 0, std::string(main ? "  frame: " : "  [render] ") + name});
            }
        };
    };
    // Direct connections run the step in the thread that emits the signal. A queued one would
    // stamp the render thread's steps late and label them as the main thread's. The steps hold
    // `this`, so the trace must outlive the window's signals.
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window, step("animated"), Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, step("sync"), Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::beforeRendering, &window, step("render"), Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::afterRendering, &window, step("rendered"), Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, step("swapped"), Qt::DirectConnection);
}

void MainThreadTrace::eventHandled(Clock::time_point start, Clock::time_point end, int depth,
                                   const Receiver& receiver, int eventType) {
    const double took = std::chrono::duration<double, std::milli>(end - start).count();
    // An outer event lasts at least as long as those nested in it, so a nested span that reaches
    // the threshold has its outer one listed too, as long as recording goes on.
    if (recording_ && took >= thresholdMs_) {
        add({sinceStart(start), took, depth, describeEvent(receiver, eventType)});
    }
}

void MainThreadTrace::print(std::FILE* out) const {
    std::scoped_lock guard(lock_);
    // Nested events end first and are added before the event around them, hence the sort, on a
    // copy as print is const.
    std::vector<Entry> sorted = entries_;
    // Spans by their start; a span before the spans nested in it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.atMs != b.atMs ? a.atMs < b.atMs : a.depth < b.depth;
    });
    for (const Entry& entry : sorted) {
        if (entry.tookMs < 0) {
            std::fprintf(out, "%8.1f          %s\n", entry.atMs, entry.what.c_str());
        } else {
            // The width argument pads an empty string: depth 3 indents by 6 spaces.
            std::fprintf(out, "%8.1f %6.1f ms %*s%s\n", entry.atMs, entry.tookMs, entry.depth * 2, "",
                         entry.what.c_str());
        }
    }
}

bool TracedApplication::notify(QObject* receiver, QEvent* event) {
    // The window's render thread hands out events of its own.
    if (!trace_.recording() || QThread::currentThread() != thread()) {
        return QGuiApplication::notify(receiver, event);
    }
    // The event may delete its receiver: what it was is read before.
    const QObject* parent = receiver->parent();
    const MainThreadTrace::Receiver was{receiver->metaObject()->className(), receiver->objectName(),
                                        parent ? parent->metaObject()->className() : nullptr};
    const int type = event->type();
    const auto start = MainThreadTrace::Clock::now();
    // An event sent while another is handled comes back into notify, so the outer one gets 0 and
    // the inner one 1. Only the application's own thread gets this far, so a plain int will do.
    const int depth = depth_++;
    const bool handled = QGuiApplication::notify(receiver, event);
    --depth_;
    trace_.eventHandled(start, MainThreadTrace::Clock::now(), depth, was, type);
    return handled;
}

} // namespace dustmere::bench

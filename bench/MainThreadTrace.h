#pragma once

#include <QGuiApplication>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class QQuickWindow;

namespace dustmere::bench {

// A timeline of one stretch of a program's life: each event the main thread
// handled for longer than a threshold (what it was, for whom, how long,
// nested events indented), the window's frames as the scene graph passes
// through them, and the marks the benchmark sets. Recorded only between
// start() and stop(); the window's own threads may add to it.
class MainThreadTrace {
public:
    using Clock = std::chrono::steady_clock;

    explicit MainThreadTrace(double thresholdMs) : thresholdMs_(thresholdMs) {}

    void start();
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    void mark(std::string what);
    // A moment that passed, known only afterwards (the scanner's own end).
    void markAt(Clock::time_point moment, std::string what);
    // The scene graph's steps of each frame of `window`, from whichever thread takes them.
    void follow(QQuickWindow& window);
    void print(std::FILE* out) const;

    struct Receiver {
        const char* className;
        QString name;
        // The parent's class, for a receiver without a name of its own (a timer).
        const char* parentClassName = nullptr;
    };
    // Called by TracedApplication after each event.
    void eventHandled(Clock::time_point start, Clock::time_point end, int depth, const Receiver& receiver,
                      int eventType);

private:
    struct Entry {
        double atMs = 0;
        double tookMs = -1; // -1: a moment, not a span
        int depth = 0;
        std::string what;
    };
    double sinceStart(Clock::time_point moment) const;
    void add(Entry entry);

    double thresholdMs_;
    std::atomic<bool> recording_ = false;
    Clock::time_point origin_;
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};

// The application object of a traced benchmark: times every event it hands out.
class TracedApplication : public QGuiApplication {
public:
    TracedApplication(int& argc, char** argv, MainThreadTrace& trace) : QGuiApplication(argc, argv), trace_(trace) {}
    bool notify(QObject* receiver, QEvent* event) override;

private:
    MainThreadTrace& trace_;
    int depth_ = 0;
};

} // namespace dustmere::bench

#pragma once

#include <QObject>

namespace dustmere::app {

// The free-space monitor behind the menu-bar item and the low-space alerts.
// (The least start-up needs: it can be started once. The refreshing loop
// comes with the system integration.)
class FreeSpaceMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    using QObject::QObject;
    static FreeSpaceMonitor& shared();

    // Does nothing when it already runs.
    void start();
    void stop();
    bool isRunning() const { return running_; }

signals:
    void runningChanged();

private:
    bool running_ = false;
};

} // namespace dustmere::app

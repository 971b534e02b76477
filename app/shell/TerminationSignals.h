#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace dustmere::app {

// The polite requests to end (SIGTERM from the session at logout, SIGINT from
// a terminal, SIGHUP when that terminal goes) reach the event loop as
// `received`, so that the program can end as after Quit: its settings and
// stores flushed, its running work cancelled and waited for. The default
// actions come back when this object goes. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

signals:
    void received(int signal);

private:
    void readSignals();

    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace dustmere::app

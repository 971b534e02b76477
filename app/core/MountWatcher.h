#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace dustmere::app {

// Tells when something is mounted or unmounted. The kernel marks the open
// mount table (/proc/self/mountinfo) with an exceptional condition on every
// change, so the event loop wakes only then; nothing is polled on a timer.
class MountWatcher : public QObject {
    Q_OBJECT

public:
    static inline const QString mountTablePath = QStringLiteral("/proc/self/mountinfo");

    explicit MountWatcher(const QString& path = mountTablePath, QObject* parent = nullptr);
    ~MountWatcher() override;

    // False when the table could not be opened: then nothing is reported.
    bool isWatching() const { return fd_ >= 0; }

signals:
    void mountsChanged();

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace dustmere::app

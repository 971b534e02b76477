#pragma once

#include <QPointer>
#include <QString>

namespace korvel {

class KorvelUpdater;

// Gives the update machinery the feed to read, fixed when it is made.
class FeedURLDelegate {
public:
    explicit FeedURLDelegate(QString feedURLString) : feedURLString_(std::move(feedURLString)) {}

    QString feedURLString() const { return feedURLString_; }

private:
    QString feedURLString_;
};

// Decides, for the update machinery, what happens to an update that a
// scheduled check found: the update window shows it at once while the
// program has its main window or the focus; otherwise it waits, announced by
// the updater's pending version, until the user checks. Main thread only;
// changes nothing once its updater is gone.
class GentleReminderDelegate {
public:
    explicit GentleReminderDelegate(KorvelUpdater* owner);

    bool supportsGentleScheduledUpdateReminders() const { return true; }
    bool shouldHandleShowingScheduledUpdate(bool immediateFocus) const;
    // `handleShowing`: whether the update window shows it itself.
    void willHandleShowingUpdate(bool handleShowing, const QString& displayVersion);
    void didReceiveUserAttention();
    void willFinishUpdateSession();

private:
    QPointer<KorvelUpdater> owner_;
};

} // namespace korvel

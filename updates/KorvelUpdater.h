#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

namespace korvel {

// The software-update wrapper. (The least start-up needs: it is started once
// with the feed; checking, downloading and verifying come with its own issue.)
class KorvelUpdater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The shared updater, set up with the feed (or none, then it stays idle).
    static KorvelUpdater& start(const std::optional<QUrl>& feed);

    bool isStarted() const { return started_; }
    const std::optional<QUrl>& feed() const { return feed_; }

private:
    bool started_ = false;
    std::optional<QUrl> feed_;
};

} // namespace korvel

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

class AppModel;
class SmartScanModel;

// Requests from outside the window: dustmere:// links handed over by a
// second start or the desktop. They wait in a queue until the main window's
// models are attached, then run together: each scan would cancel the one
// before it, so of the scans drained together only the last one starts. One
// hand-over carries at most `linksPerCall` links; the user is told how many
// more were refused. (The least the start-up needs; the system integration
// brings the rest.)
class DustmereAutomation : public QObject {
    Q_OBJECT

public:
    struct Request {
        enum class Kind { scan, smartScan, showMain };
        Kind kind = Kind::scan;
        std::string path; // for a scan: normalised and absolute
        bool operator==(const Request&) const = default;
    };

    static inline const QString scheme = QStringLiteral("dustmere");
    static constexpr qsizetype linksPerCall = 8;

    using QObject::QObject;
    static DustmereAutomation& shared();

    // "dustmere://scan?path=<percent-encoded path>" (a relative path lies in
    // `home`) and "dustmere://smartscan"; anything else gives nothing.
    static std::optional<Request> parse(const QUrl& url, const std::string& home);

    // Queues the requests the first `linksPerCall` URLs make, then runs the queue.
    void open(const QList<QUrl>& urls);
    // Queues one request, then runs the queue.
    void submit(Request request);
    // The main window's models and how to bring the window up.
    void attach(AppModel* model, SmartScanModel* smartScan, std::function<void()> openWindow);
    void drain();

    const std::vector<Request>& pending() const { return queue_; }

private:
    QPointer<AppModel> model_;
    QPointer<SmartScanModel> smartScan_;
    std::function<void()> openWindow_;
    std::vector<Request> queue_;
    qsizetype refusedLinks_ = 0; // not yet told
};

} // namespace dustmere::app

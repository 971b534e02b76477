#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace dustmere::app {

class AppModel;
class SmartScanModel;

// Requests from outside the window: dustmere:// links handed over by a
// second start or the desktop, a file manager's actions, the D-Bus interface
// for scripts and the answers to notifications. Each is carried out once, in
// order, or refused with a word; none sweeps anything (a sweep waits for the
// user). Main thread only.
//
// Requests wait until the main window has handed over its models, looking
// again every `waitInterval` for `waitAttempts` times; should the window not
// come, a notification names what was not done. Of the scans carried out
// together only the last starts (each would cancel the one before it). One
// hand-over carries at most `linksPerCall` links; the user is told how many
// more were refused.
class DustmereAutomation : public QObject {
    Q_OBJECT

public:
    struct Request {
        enum class Kind { scan, uninstall, collect, smartScan, showMain };
        // Where it came from: a Smart Scan asked by a link or over the bus
        // opens its question with no default button.
        enum class Origin { link, commandLine, bus, notification };

        Kind kind = Kind::showMain;
        // The folder of a scan; the items of an uninstall or a collect.
        std::vector<std::string> paths;
        Origin origin = Origin::link;

        static Request scan(std::string folder, Origin origin) { return {Kind::scan, {std::move(folder)}, origin}; }
        static Request collect(std::vector<std::string> items, Origin origin) {
            return {Kind::collect, std::move(items), origin};
        }
        static Request uninstall(std::vector<std::string> apps, Origin origin) {
            return {Kind::uninstall, std::move(apps), origin};
        }
        static Request smartScan(Origin origin) { return {Kind::smartScan, {}, origin}; }
        static Request showMain(Origin origin) { return {Kind::showMain, {}, origin}; }
        bool operator==(const Request&) const = default;
    };

    static constexpr qsizetype linksPerCall = 8;
    static constexpr std::chrono::milliseconds waitInterval{250};
    static constexpr int waitAttempts = 40;

    explicit DustmereAutomation(QObject* parent = nullptr);
    static DustmereAutomation& shared();

    // Queues the requests the first `linksPerCall` links make (anything that
    // is not a link of the program's scheme is passed over), then drains.
    void open(const QList<QUrl>& urls);
    // Queues one request, then drains.
    void submit(Request request);
    // The main window's models and how to bring the window up; null models
    // detach.
    void attach(AppModel* model, SmartScanModel* smartScan, std::function<void()> openWindow);
    // Carries out what is pending when the models are there, else waits.
    void drain();

    const std::vector<Request>& pending() const { return queue_; }
    bool isWaiting() const { return wait_.isActive(); }
    // Tests shorten the wait.
    void setWaitLimit(std::chrono::milliseconds interval, int attempts);
    // Tests start from an empty queue: drops what is pending, unsaid.
    void reset();

    // "The main window did not open …": what a notification says of the
    // requests the wait gave up on.
    static QString notDoneTitle();
    static QString notDoneBody(const std::vector<Request>& requests);
    // "“name” isn't a folder Dustmere can scan."
    static QString notAFolderMessage(const std::string& path);

signals:
    // The wait gave up on these; the notification is on its way.
    void gaveUp(const std::vector<dustmere::app::DustmereAutomation::Request>& requests);

private:
    void lookForWindow();
    void carryOut(const std::vector<Request>& requests);

    QPointer<AppModel> model_;
    QPointer<SmartScanModel> smartScan_;
    std::function<void()> openWindow_;
    std::vector<Request> queue_;
    qsizetype refusedLinks_ = 0; // not yet told
    QTimer wait_;
    int attemptsLeft_ = 0;
    int waitAttemptLimit_ = waitAttempts;
};

} // namespace dustmere::app

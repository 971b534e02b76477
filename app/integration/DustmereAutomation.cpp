/*
 * Collects requests from outside the window and carries them out on the main window's models.
 * open() and submit() add to queue_ and end in drain(), which either hands the whole queue to
 * carryOut() or, while a model is absent, starts wait_. Each tick calls lookForWindow(), which
 * drains once both models are there or, after the last attempt, drops the queue and reports it.
 * The models are held by QPointer and checked again between steps, since they may be destroyed
 * meanwhile.
 */
#include "integration/DustmereAutomation.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/ApplicationShared.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "integration/DustmereNotifications.h"

#include "alerts/DustmereLink.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "scan/ScannableFolder.h"

#include <algorithm>
#include <optional>

namespace dustmere::app {
namespace {

using Request = DustmereAutomation::Request;

std::string quotedName(const std::string& path) {
    return "“" + displayString(lastPathComponent(path)).toStdString() + "”";
}

// "“first”", or "“first” and 3 more".
std::string itemsText(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return {};
    }
    if (paths.size() == 1) {
        return quotedName(paths.front());
    }
    return localizedText("%@ and %lld more", {quotedName(paths.front()), int64_t(paths.size() - 1)}).toStdString();
}

QString describe(const Request& request) {
    // There is no default case, so a compiler can warn when a new Kind has no text here.
    switch (request.kind) {
    case Request::Kind::scan:
        return localizedText("Scan %@", {itemsText(request.paths)});
    case Request::Kind::uninstall:
        return localizedText("Uninstall %@", {itemsText(request.paths)});
    case Request::Kind::collect:
        return localizedText("Add %@ to the Collector", {itemsText(request.paths)});
    case Request::Kind::smartScan:
        return localizedText("Run Smart Scan");
    case Request::Kind::showMain:
        return localizedText("Show the main window");
    }
    return {};
}

// A link or a script may start Smart Scan, never sweep: its question then
// waits for a click.
bool asksWithoutDefault(Request::Origin origin) {
    return origin == Request::Origin::link || origin == Request::Origin::bus;
}

} // namespace

DustmereAutomation::DustmereAutomation(QObject* parent) : QObject(parent) {
    // The timer repeats until it is stopped, so every way out of the wait has to stop it.
    wait_.setInterval(waitInterval);
    connect(&wait_, &QTimer::timeout, this, &DustmereAutomation::lookForWindow);
}

DustmereAutomation& DustmereAutomation::shared() { return applicationShared<DustmereAutomation>(); }

void DustmereAutomation::open(const QList<QUrl>& urls) {
    const std::string home = homeDirectory();
    // first() may not be asked for more than the list holds, hence the min. The limit counts urls
    // before they are read, so one that is no link of ours uses up a place too.
    for (const QUrl& url : urls.first(std::min(urls.size(), linksPerCall))) {
        // Kept in a variable because the view handed to read() points into its bytes.
        const QByteArray text = url.toString(QUrl::FullyEncoded).toUtf8();
        if (std::optional<DustmereLink> link = DustmereLink::read(std::string_view(text.constData(), text.size()), home)) {
            queue_.push_back(link->kind == DustmereLink::Kind::scan ? Request::scan(link->folder, Request::Origin::link)
                                                                     : Request::smartScan(Request::Origin::link));
        }
    }
    // With 10 urls this adds 2; with 5 the difference is -3 and nothing is added. It comes before
    // drain(), so the same pass can tell the user.
    refusedLinks_ += std::max<qsizetype>(urls.size() - linksPerCall, 0);
    drain();
}

void DustmereAutomation::submit(Request request) {
    queue_.push_back(std::move(request));
    drain();
}

// Only stores the models. Requests already waiting go out at the next tick of wait_ or the next
// call of drain().
void DustmereAutomation::attach(AppModel* model, SmartScanModel* smartScan, std::function<void()> openWindow) {
    model_ = model;
    smartScan_ = smartScan;
    openWindow_ = std::move(openWindow);
}

void DustmereAutomation::setWaitLimit(std::chrono::milliseconds interval, int attempts) {
    wait_.setInterval(interval);
    // At least one attempt is made. A wait already running keeps its count, as attemptsLeft_ is
    // set when a wait begins.
    waitAttemptLimit_ = std::max(attempts, 1);
}

void DustmereAutomation::reset() {
    wait_.stop();
    queue_.clear();
    refusedLinks_ = 0;
}

void DustmereAutomation::drain() {
    // Refused links alone are reason enough to go on, as the user has still to be told of them.
    if (queue_.empty() && refusedLinks_ == 0) {
        return;
    }
    if (!model_ || !smartScan_) {
        // A request that comes during the wait doesn't prolong it: with the defaults, 40 ticks of
        // 250 ms give the window about 10 seconds from the first one.
        if (!wait_.isActive()) {
            attemptsLeft_ = waitAttemptLimit_;
            wait_.start();
        }
        return;
    }
    wait_.stop();
    // Taken out whole: a request that drains again meanwhile finds only what
    // arrived after it.
    const std::vector<Request> requests = std::exchange(queue_, {});
    if (openWindow_) {
        openWindow_();
    }
    carryOut(requests);
    // model_ is checked again because carrying out the requests may have destroyed it. The
    // exchange sets the count back to 0, so the refusal is told once.
    if (refusedLinks_ > 0 && model_) {
        model_->setAlertMessage(localizedText("%lld more links were not opened: Dustmere opens at most %lld at a time.",
                                              {int64_t{std::exchange(refusedLinks_, 0)}, int64_t{linksPerCall}}));
    }
}

void DustmereAutomation::carryOut(const std::vector<Request>& requests) {
    // Each scan would cancel the one before it: only the last folder that
    // may be scanned starts.
    std::vector<bool> scannable(requests.size(), false);
    std::optional<size_t> lastScan;
    // A pass of its own, since which scan is the last is known only when all have been looked at.
    // For scans of /a, /b and a missing /c, lastScan is 1: /a is passed over in silence, /b starts
    // and /c gets the message.
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].kind == Request::Kind::scan && !requests[i].paths.empty()) {
            scannable[i] = isScannableFolder(requests[i].paths.front());
            if (scannable[i]) {
                lastScan = i;
            }
        }
    }
    // Stops as soon as the model is gone; what is left of the requests is not queued again.
    for (size_t i = 0; i < requests.size() && model_; ++i) {
        const Request& request = requests[i];
        switch (request.kind) {
        case Request::Kind::scan:
            if (request.paths.empty()) {
                break;
            }
            if (!scannable[i]) {
                model_->setAlertMessage(notAFolderMessage(request.paths.front()));
            } else if (i == lastScan) {
                model_->setSection(AppModel::Section::diskMap);
                model_->startScan(request.paths.front(), std::nullopt, true);
            }
            break;
        case Request::Kind::uninstall:
            model_->setSection(AppModel::Section::uninstaller);
            model_->setDroppedApps(request.paths);
            break;
        case Request::Kind::collect:
            model_->collectURLs(request.paths);
            break;
        case Request::Kind::smartScan:
            // Checked apart from model_, as either may be destroyed without the other.
            if (smartScan_) {
                smartScan_->start(std::nullopt, asksWithoutDefault(request.origin)
                                                    ? SmartScanModel::Confirmation::withoutDefault
                                                    : SmartScanModel::Confirmation::withDefault);
            }
            break;
        // Nothing is left to do: drain() has called openWindow_ before any request is carried out.
        case Request::Kind::showMain:
            break;
        }
    }
}

void DustmereAutomation::lookForWindow() {
    --attemptsLeft_;
    // Looked at before the count, so a window that turns up at the very last tick is still served.
    if (model_ && smartScan_) {
        wait_.stop();
        drain();
        return;
    }
    if (attemptsLeft_ > 0) {
        return;
    }
    wait_.stop();
    // Cleared with the queue, or the refusal would turn up beside some later request.
    refusedLinks_ = 0;
    // Emptied before anyone is told, so a slot of gaveUp() that submits again starts a new wait
    // with its full number of attempts.
    const std::vector<Request> dropped = std::exchange(queue_, {});
    if (dropped.empty()) {
        return;
    }
    DustmereNotifications::shared().postNotice(notDoneTitle(), notDoneBody(dropped));
    emit gaveUp(dropped);
}

QString DustmereAutomation::notDoneTitle() { return localizedText("Dustmere couldn't carry out a request"); }

QString DustmereAutomation::notDoneBody(const std::vector<Request>& requests) {
    QStringList done;
    for (const Request& request : requests) {
        done << describe(request);
    }
    return localizedText("Its main window did not open in time, so this was not done: %@.",
                         {done.join(QStringLiteral("; ")).toStdString()});
}

QString DustmereAutomation::notAFolderMessage(const std::string& path) {
    return localizedText("“%@” isn't a folder Dustmere can scan.",
                         {displayString(lastPathComponent(path)).toStdString()});
}

} // namespace dustmere::app

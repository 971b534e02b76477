/*
 * Asks running applications to quit over D-Bus, waits until they are gone or the time is up, and
 * starts applications again from their desktop entries. The service is a set of function members,
 * which `over` fills from a source of running applications, a bus and a launcher. A quit creates a
 * wait object that sends the requests, polls, and hands its result to a callback. That result
 * lists the desktop entries of those that quit, which is what reopening takes.
 */
#include "platform/RunningAppsService.h"

#include "apps/DesktopEntry.h"
#include "base/Text.h"
#include "cleaners/CacheOwnership.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace dustmere::app {
namespace {

QString fromBytes(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One Quit & Clean's wait: the applications asked, polled until all are gone
// or the time is up. Lives as a child of the caller's context.
class QuitWait : public QObject {
public:
    // The context is the parent: if it is destroyed first, the wait goes with it and `done` is not
    // called.
    QuitWait(RunningApps apps, std::vector<std::string> wanted, std::chrono::milliseconds timeout, QObject* context,
             RunningAppsService::QuitDone done)
        : QObject(context), apps_(std::move(apps)), wanted_(std::move(wanted)), timeout_(timeout),
          done_(std::move(done)) {
        poll_.setInterval(RunningAppsService::pollInterval);
        connect(&poll_, &QTimer::timeout, this, &QuitWait::check);
    }

    void start(QDBusConnection bus) {
        // Started before the requests go out, so the time spent sending them counts towards the
        // timeout.
        elapsed_.start();
        for (const std::string& id : wanted_) {
            for (const RunningApp& app : apps_.runningApps(id)) {
                // Two wanted ids may lead to the same application, which is asked only once.
                if (std::any_of(asked_.begin(), asked_.end(), [&](const RunningApp& a) { return a.id == app.id; })) {
                    continue;
                }
                // An application without a usable bus name is not asked or waited for, but its id
                // can still be reported as running at the end.
                if (const auto object = RunningAppsService::applicationObject(app.desktopEntry); object && bus.isConnected()) {
                    asked_.push_back(app);
                    ask(bus, *object, app.id);
                }
            }
        }
        // With nobody to wait for, the answer still comes through the event loop, after start has
        // returned.
        if (asked_.empty()) {
            QTimer::singleShot(0, this, &QuitWait::finish);
            return;
        }
        poll_.start();
    }

private:
    // ActivateAction("quit", [], {}): what a desktop's own "Quit" menu
    // entry does. The application may ask its user to save first. It is
    // never started for this, and never sent a signal.
    void ask(QDBusConnection& bus, const RunningAppsService::ApplicationObject& object, const std::string& id) {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path,
                                                              QStringLiteral("org.freedesktop.Application"),
                                                              QStringLiteral("ActivateAction"));
        message.setAutoStartService(false);
        message << QStringLiteral("quit") << QVariantList() << QVariantMap();
        ++pending_;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            --pending_;
            if (call->isError()) {
                // Not an application that can be asked: it stays running.
                std::erase_if(asked_, [&](const RunningApp& app) { return app.id == id; });
            }
            // This reply may be the last thing waited for, so look now rather than at the next
            // tick. If errors have emptied the list and no reply is pending, the wait ends here.
            check();
        });
    }

    void check() {
        // Finishing only schedules the deletion, so a reply can still arrive before the object is
        // gone.
        if (finished_) {
            return;
        }
        const std::set<std::string> running = apps_.runningAppBundleIDs();
        const bool allGone = std::none_of(asked_.begin(), asked_.end(),
                                          [&](const RunningApp& app) { return running.contains(app.id); });
        // The timeout ends the wait even with replies outstanding. With two applications asked,
        // one gone and one still saving, polling goes on until the second leaves or the time is
        // up.
        if ((pending_ == 0 && allGone) || std::chrono::milliseconds(elapsed_.elapsed()) >= timeout_) {
            finish();
        }
    }

    void finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        poll_.stop();
        // Read afresh, since the path with nobody asked gets here without a check.
        const std::set<std::string> running = apps_.runningAppBundleIDs();
        RunningAppsService::QuitResult result;
        for (const RunningApp& app : asked_) {
            if (!running.contains(app.id)) {
                result.quit.push_back(app.desktopEntry);
            }
        }
        // Covers every wanted id, including those never asked. Lowercasing in a set merges
        // spellings: "Org.App" and "org.app" give one entry.
        std::set<std::string> still;
        for (const std::string& id : wanted_) {
            if (CacheOwnership::matches(id, running)) {
                still.insert(lowercased(id));
            }
        }
        result.stillRunning.assign(still.begin(), still.end());
        // The callback may destroy the context and this object with it, so it is moved out first
        // and no member is touched after the call.
        RunningAppsService::QuitDone done = std::move(done_);
        deleteLater();
        done(std::move(result));
    }

    RunningApps apps_;
    std::vector<std::string> wanted_;
    std::chrono::milliseconds timeout_;
    RunningAppsService::QuitDone done_;
    // Applications sent a request that has not come back as an error; only these are waited for.
    std::vector<RunningApp> asked_;
    int pending_ = 0;
    bool finished_ = false;
    QTimer poll_;
    QElapsedTimer elapsed_;
};

} // namespace

std::optional<RunningAppsService::ApplicationObject>
RunningAppsService::applicationObject(const std::filesystem::path& desktopEntry) {
    if (desktopEntry.extension() != ".desktop") {
        return std::nullopt;
    }
    const QString name = QString::fromStdString(desktopEntry.stem().string());
    // A well-known bus name: two or more elements of letters, digits, "_"
    // and "-", none starting with a digit, at most 255 characters.
    static const QRegularExpression busName(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    // A name of one element, as from "firefox.desktop", has no dot and stops here.
    if (name.size() > 255 || !busName.match(name).hasMatch()) {
        return std::nullopt;
    }
    // The object path follows from the name: "org.gnome.Text-Editor" gives
    // "/org/gnome/Text_Editor", as an object path may not hold "-".
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return ApplicationObject{name, path};
}

// Reads the entry at the time of launch, so one that has since been removed or hidden is not
// started.
bool RunningAppsService::reopenEntry(const std::filesystem::path& desktopEntry, const Launch& launch) {
    const std::optional<DesktopEntry> entry = DesktopEntry::read(desktopEntry);
    if (!entry || !entry->isApplication || entry->hidden) {
        return false;
    }
    const std::optional<std::vector<std::string>> arguments = DesktopEntry::execArguments(entry->exec);
    return arguments && launch(*arguments);
}

// The first argument is the program. No shell takes part, so spaces in an argument need no
// quoting.
bool RunningAppsService::launchDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return false;
    }
    QStringList rest;
    for (size_t i = 1; i < arguments.size(); ++i) {
        rest << fromBytes(arguments[i]);
    }
    QProcess process;
    process.setProgram(fromBytes(arguments.front()));
    process.setArguments(rest);
    // The detached program would otherwise share this one's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

// Each function holds its own copy of what it needs, so the service does not depend on the
// arguments staying alive.
RunningAppsService RunningAppsService::over(RunningApps apps, QDBusConnection bus, Launch launch) {
    RunningAppsService service;
    service.bundleIDs = [apps] { return apps.runningAppBundleIDs(); };
    service.cacheUsers = [apps](const std::vector<std::string>& folders) { return apps.cacheUsers(folders); };
    service.openAppsText = [apps](const std::vector<std::string>& ids) { return fromBytes(apps.openAppsText(ids)); };
    service.appName = [apps](const std::string& id) -> std::optional<QString> {
        const std::optional<std::string> name = apps.runningAppName(id);
        return name ? std::optional(fromBytes(*name)) : std::nullopt;
    };
    service.quit = [apps, bus](const std::vector<std::string>& ids, std::chrono::milliseconds timeout,
                               QObject* context, QuitDone done) {
        // Not kept here: the context owns it, and it deletes itself when finished.
        auto* wait = new QuitWait(apps, ids, timeout, context, std::move(done));
        wait->start(bus);
    };
    service.reopen = [launch = std::move(launch)](const std::vector<std::filesystem::path>& entries) {
        for (const std::filesystem::path& entry : entries) {
            // The result is dropped, so an entry that cannot be launched does not hold up the
            // rest.
            reopenEntry(entry, launch);
        }
    };
    return service;
}

// A service given only `bundleIDs` still answers, from the running ids alone and without regard to
// the folders; with neither function the answer is a default one.
CacheUsers RunningAppsService::readCacheUsers(const std::vector<std::string>& cacheFolders) const {
    if (cacheUsers) {
        return cacheUsers(cacheFolders);
    }
    return bundleIDs ? CacheUsers(bundleIDs()) : CacheUsers();
}

RunningAppsService RunningAppsService::system() { return over(RunningApps(), QDBusConnection::sessionBus()); }

} // namespace dustmere::app

// Low-space alerts end to end on a bus of the test's own: the monitor reads
// volume figures the test gives, the notifications go to a test notification
// server, and the server's answers come back as requests of the automation
// queue. Nothing reaches the user's desktop.
#include "AppTestSupport.h"
#include "PrivateSessionBus.h"
#include "TestHome.h"
#include "TestNotificationServer.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "history/ScanHistoryModel.h"
#include "integration/DustmereAutomation.h"
#include "integration/DustmereNotifications.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/GeneralSettings.h"
#include "settings/DustmereOnboarding.h"

#include "KorvelOnboardingPresenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <deque>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
using namespace std::chrono_literals;

namespace {

constexpr int64_t GB = 1'000'000'000;
const TimePoint start = TimePoint{} + std::chrono::hours(24 * 365 * 56);

VolumeInfo volume(std::string url, std::string name, int64_t available, int64_t total = 500 * GB) {
    return VolumeInfo{std::move(url), std::move(name), VolumeUsage(total, available), true, false};
}

// The volumes the monitor lists, one answer per listing in the order asked;
// the last answer repeats. An answer can be held until the test lets it go.
class ScriptedVolumes {
public:
    struct Answer {
        std::vector<VolumeInfo> volumes;
        bool held = false;
    };

    void push(std::vector<VolumeInfo> volumes, bool held = false) {
        std::lock_guard lock(state_->mutex);
        state_->answers.push_back({std::move(volumes), held});
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    std::function<std::vector<VolumeInfo>()> listing() const {
        return [state = state_] {
            std::unique_lock lock(state->mutex);
            if (state->answers.empty()) {
                return std::vector<VolumeInfo>{};
            }
            Answer answer = state->answers.front();
            if (state->answers.size() > 1) {
                state->answers.pop_front();
            }
            if (answer.held) {
                state->changed.wait(lock, [&] { return state->released; });
            }
            return answer.volumes;
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Answer> answers;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace

class FreeSpaceAlertsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    int files_ = 0;
    std::shared_ptr<TimePoint> now_ = std::make_shared<TimePoint>(start);
    int posts_ = 0;

    Defaults freshDefaults(bool onboardingShown = true) {
        Defaults defaults = Defaults::atFile(folder_.filePath(QStringLiteral("settings-%1.ini").arg(++files_)));
        if (onboardingShown) {
            defaults.setBoolean(onboardingShownKey, true);
        }
        return defaults;
    }

    std::unique_ptr<FreeSpaceMonitor> monitor(const ScriptedVolumes& volumes, const Defaults& defaults,
                                              std::string home = "/root") {
        FreeSpaceMonitor::Services services;
        services.listing = volumes.listing();
        services.home = [home] { return home; };
        services.clock = [now = now_] { return *now; };
        services.post = [this](const QString& title, const QString& body) {
            ++posts_;
            DustmereNotifications::shared().post(title, body);
        };
        services.defaults = defaults;
        services.mountTablePath = folder_.filePath(QStringLiteral("no-mount-table"));
        return std::make_unique<FreeSpaceMonitor>(std::move(services), nullptr);
    }

    static bool refreshed(FreeSpaceMonitor& monitor) {
        QSignalSpy applied(&monitor, &FreeSpaceMonitor::refreshed);
        monitor.refresh();
        return applied.wait(5000);
    }

    ExclusionStore exclusions_{std::nullopt};
    ScanHistoryModel history_{std::nullopt};

    // A monitor's alert for a volume with 1 GB free, shown by `server`: its id (0 when none came).
    uint postOneAlert(const test::TestNotificationServer& server) {
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Disk", GB)});
        auto watcher = monitor(volumes, freshDefaults());
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        if (!refreshed(*watcher) || !posted.wait(5000) || server.received().empty()) {
            return 0;
        }
        return server.received().back().id;
    }

    // The main window's models arrive: the queue is carried out. Gives how
    // often the window was brought up, and whether a scan started.
    std::pair<int, bool> drainWithWindow() {
        AppModel model(&history_, test::servicesWithoutScans(freshDefaults(), exclusions_, "/nonexistent"));
        SmartScanModel smartScan(nullptr);
        int windowsOpened = 0;
        DustmereAutomation::shared().attach(&model, &smartScan, [&] { ++windowsOpened; });
        DustmereAutomation::shared().drain();
        DustmereAutomation::shared().attach(nullptr, nullptr, {});
        return {windowsOpened, model.scanRoot().has_value()};
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the private session bus did not start");
        DustmereNotifications::shared().registerCategories();
    }

    void init() {
        *now_ = start;
        posts_ = 0;
        drainWithWindow(); // what an earlier case left
    }

    // Falling below the threshold posts once with the words, the actions and
    // the desktop entry; staying below posts nothing more until six hours
    // passed; the next alert replaces the one shown.
    void belowThresholdPostsOnceThenReplaces() {
        test::TestNotificationServer server;
        QVERIFY(server.isRegistered());
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Disk", 21 * GB)});
        volumes.push({volume("/", "Disk", 17 * GB)});
        auto watcher = monitor(volumes, freshDefaults());

        QVERIFY(refreshed(*watcher));
        QCOMPARE(posts_, 0);
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        *now_ += 60s;
        QVERIFY(refreshed(*watcher));
        QVERIFY(posted.wait(5000));
        QCOMPARE(server.received().size(), size_t{1});
        const test::TestNotificationServer::Notification first = server.received().front();
        QCOMPARE(first.summary, QStringLiteral("Disk is almost full"));
        QCOMPARE(first.body, QStringLiteral("Only 17 GB free. Open Dustmere to see what's taking up space."));
        QCOMPARE(first.appName, QStringLiteral("Dustmere"));
        QVERIFY(first.actions.contains(QStringLiteral("dustmere.runSmartScan")));
        QCOMPARE(first.actions.at(first.actions.indexOf(QStringLiteral("dustmere.runSmartScan")) + 1),
                 QStringLiteral("Run Smart Scan"));
        QVERIFY(first.actions.contains(QStringLiteral("default")));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("app.korvel.Dustmere"));

        // Dismissed at once, still below: nothing for six hours.
        server.close(first.id);
        for (auto later : {60s, 3600s, 21'599s}) {
            *now_ = start + 60s + later;
            QVERIFY(refreshed(*watcher));
        }
        QCOMPARE(posts_, 1);
        QVERIFY(!watcher->watch("/")->trend.samples.empty());

        *now_ = start + 60s + 21'600s;
        QVERIFY(refreshed(*watcher));
        QCOMPARE(posts_, 2);
        QVERIFY(posted.wait(5000));
        QCOMPARE(server.received().size(), size_t{2});
        QCOMPARE(server.received().back().replacesId, first.id);
    }

    // A second alert while the first is still shown replaces it: one on screen.
    void aShownAlertIsReplaced() {
        test::TestNotificationServer server;
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Disk", 60 * GB)});
        volumes.push({volume("/", "Disk", 15 * GB)}); // below, and 45 GB gone within a minute
        auto watcher = monitor(volumes, freshDefaults());
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        QVERIFY(refreshed(*watcher));
        *now_ += 60s;
        QVERIFY(refreshed(*watcher)); // below threshold
        QVERIFY(posted.wait(5000));
        *now_ += 60s;
        QVERIFY(refreshed(*watcher)); // still cooling down, but filling up fast
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), size_t{2}, 5000);
        QCOMPARE(server.received().back().summary, QStringLiteral("Disk is filling up fast"));
        QCOMPARE(server.received().back().body, QStringLiteral("45 GB disappeared in the last 10 minutes."));
        QCOMPARE(server.shown().size(), size_t{1});
    }

    // The answers: "Run Smart Scan" waits in the queue until the main window's
    // models are there, then brings the window; a click only brings the
    // window; a dismissal does nothing.
    void answersBecomeRequestsOfTheQueue() {
        test::TestNotificationServer server;
        const uint id = postOneAlert(server);
        QVERIFY(id != 0);
        using Kind = DustmereAutomation::Request::Kind;
        auto pendingKinds = [] {
            std::vector<Kind> kinds;
            for (const auto& request : DustmereAutomation::shared().pending()) {
                kinds.push_back(request.kind);
            }
            return kinds;
        };

        server.invokeAction(id, QStringLiteral("dustmere.runSmartScan"));
        QTRY_COMPARE_WITH_TIMEOUT(pendingKinds(), std::vector<Kind>{Kind::smartScan}, 5000);

        // The window's models arrive: the request is carried out and the window comes up.
        QCOMPARE(drainWithWindow(), std::make_pair(1, false));
        QVERIFY(pendingKinds().empty());

        server.invokeAction(id, QStringLiteral("default"));
        QTRY_COMPARE_WITH_TIMEOUT(pendingKinds(), std::vector<Kind>{Kind::showMain}, 5000);
        QCOMPARE(drainWithWindow(), std::make_pair(1, false)); // the window, nothing else

        server.close(id);
        QTest::qWait(100);
        QVERIFY(pendingKinds().empty());
    }

    // Signals that do not come from the notification server, or name a
    // notification we never posted, do nothing.
    void forgedAnswersAreIgnored() {
        test::TestNotificationServer server;
        const uint id = postOneAlert(server);
        QVERIFY(id != 0);

        QDBusConnection forger = QDBusConnection::connectToBus(
            QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("forger"));
        QVERIFY(forger.isConnected());
        QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        forged << id << QStringLiteral("dustmere.runSmartScan");
        QVERIFY(forger.send(forged));
        // Aimed at us directly, too.
        QDBusMessage aimed = QDBusMessage::createTargetedSignal(
            QDBusConnection::sessionBus().baseService(), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        aimed << id << QStringLiteral("default");
        QVERIFY(forger.send(aimed));
        // The real server, about a notification that is not ours.
        server.invokeAction(id + 100, QStringLiteral("dustmere.runSmartScan"));
        QTest::qWait(300);
        QVERIFY(DustmereAutomation::shared().pending().empty());
        // A real answer after them still counts.
        server.invokeAction(id, QStringLiteral("default"));
        QTRY_COMPARE_WITH_TIMEOUT(DustmereAutomation::shared().pending().size(), size_t{1}, 5000);
        QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
    }

    // No alert before the welcome window was ever shown or with alerts off;
    // the samples are kept all the same.
    void quietUntilOnboardingAndWhileOff() {
        struct Case {
            const char* name;
            bool onboardingShown;
            std::optional<bool> alerts;
            int posts;
        } cases[] = {
            {"before onboarding", false, std::nullopt, 0},
            {"alerts off", true, false, 0},
            {"alerts on", true, true, 1},
        };
        for (const Case& c : cases) {
            posts_ = 0;
            Defaults defaults = freshDefaults(c.onboardingShown);
            if (c.alerts) {
                defaults.setBoolean(freeSpaceAlertsKey, *c.alerts);
            }
            ScriptedVolumes volumes;
            volumes.push({volume("/", "Disk", GB)});
            auto watcher = monitor(volumes, defaults);
            QVERIFY2(refreshed(*watcher), c.name);
            QVERIFY2(refreshed(*watcher), c.name);
            QVERIFY2(posts_ == c.posts, c.name);
            QVERIFY2(watcher->watch("/")->trend.samples.size() == 2, c.name);
            QVERIFY2(watcher->watch("/")->lastBelowAlert.has_value() == (c.posts > 0), c.name);
            QVERIFY2(watcher->volumes().size() == 1, c.name);
        }
    }

    // The first-run window lets alerts through the moment it is asked for,
    // however the flag was stored before.
    void alertsWaitForTheOnboardingWindow() {
        for (const QVariant& stored : {QVariant(), QVariant(QStringLiteral("yes")), QVariant(false)}) {
            posts_ = 0;
            Defaults defaults = freshDefaults(false);
            if (stored.isValid()) {
                defaults.setValue(onboardingShownKey, stored);
            }
            ScriptedVolumes volumes;
            volumes.push({volume("/", "Disk", GB)});
            auto watcher = monitor(volumes, defaults);
            QVERIFY(refreshed(*watcher));
            QCOMPARE(posts_, 0);

            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/"));
            auto presenter = makeOnboardingPresenter(defaults, [&engine] { return &engine; });
            presenter->show();
            QVERIFY(presenter->window());
            QVERIFY(refreshed(*watcher));
            QCOMPARE(posts_, 1);
        }
    }

    // The threshold as stored: a higher one alerts sooner, 0 or less never.
    void thresholdComesFromTheSettings() {
        struct Case {
            const char* stored;
            int posts;
        } cases[] = {{"30000000000", 1}, {"0", 0}, {"-5", 0}, {"nonsense", 0}, {"25000000000.9", 1}};
        for (const Case& c : cases) {
            posts_ = 0;
            Defaults defaults = freshDefaults();
            defaults.setValue(freeSpaceAlertThresholdKey, QString::fromLatin1(c.stored));
            ScriptedVolumes volumes;
            volumes.push({volume("/", "Disk", 24 * GB)});
            auto watcher = monitor(volumes, defaults);
            QVERIFY2(refreshed(*watcher), c.stored);
            QVERIFY2(posts_ == c.posts, c.stored);
        }
    }

    // A refresh that read the volume before the Trash was emptied but
    // finishes after a later one must not make space seem to vanish.
    void aLateOlderRefreshRaisesNothing() {
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Disk", 60 * GB)});
        volumes.push({volume("/", "Disk", 54 * GB)}, true); // read first, answers last
        volumes.push({volume("/", "Disk", 60 * GB)});
        auto watcher = monitor(volumes, freshDefaults());
        QVERIFY(refreshed(*watcher));

        QSignalSpy applied(watcher.get(), &FreeSpaceMonitor::refreshed);
        *now_ += 30s;
        watcher->refresh(); // held
        QTest::qWait(50);
        *now_ += 30s;
        watcher->refresh();
        QVERIFY(applied.wait(5000));
        volumes.release();
        QTest::qWait(300);
        QCOMPARE(applied.size(), 1);
        const FreeSpaceTrend& trend = watcher->watch("/")->trend;
        QCOMPARE(trend.samples.size(), size_t{2});
        QCOMPARE(trend.samples.back().available, 60 * GB);
        QCOMPARE(posts_, 0);
        QCOMPARE(watcher->volumes().front().usage->available, 60 * GB);
    }

    // The startup volume is "/" or the first listed; the home folder's
    // volume is watched beside it and alerts under its own name.
    void watchedVolumes() {
        struct Case {
            const char* name;
            std::vector<VolumeInfo> volumes;
            std::string home;
            std::vector<std::string> watched;
        } cases[] = {
            {"home on /", {volume("/", "Root", 100 * GB), volume("/data", "Data", 100 * GB)}, "/home/al", {"/"}},
            {"separate /home", {volume("/", "Root", 100 * GB), volume("/home", "Home", GB)}, "/home/al", {"/", "/home"}},
            {"no /", {volume("/media/a", "A", 100 * GB), volume("/media/b", "B", 100 * GB)}, "/x", {"/media/a"}},
            {"prefix is not a folder", {volume("/", "Root", 100 * GB), volume("/home", "Home", GB)}, "/homework",
             {"/"}},
            {"nothing mounted", {}, "/home/al", {}},
        };
        for (const Case& c : cases) {
            posts_ = 0;
            ScriptedVolumes volumes;
            volumes.push(c.volumes);
            auto watcher = monitor(volumes, freshDefaults(), c.home);
            QVERIFY2(refreshed(*watcher), c.name);
            std::vector<std::string> watched;
            for (const VolumeInfo& volume : watcher->watchedVolumes()) {
                watched.push_back(volume.url);
                QVERIFY2(watcher->watch(volume.url) != nullptr, c.name);
            }
            QVERIFY2(watched == c.watched, c.name);
        }
        // The home volume's alert names it.
        test::TestNotificationServer server;
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Root", 100 * GB), volume("/home", "Home & <Co>", GB)});
        auto watcher = monitor(volumes, freshDefaults(), "/home/al");
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        QVERIFY(refreshed(*watcher));
        QVERIFY(posted.wait(5000));
        QCOMPARE(server.received().back().summary, QStringLiteral("Home & <Co> is almost full"));
    }

    // Starting twice keeps one watch; stopping keeps what was learnt, and a
    // new start refreshes at once; the app's freeing space refreshes.
    void startAndStop() {
        ScriptedVolumes volumes;
        volumes.push({volume("/", "Disk", 100 * GB)});
        auto watcher = monitor(volumes, freshDefaults());
        QSignalSpy applied(watcher.get(), &FreeSpaceMonitor::refreshed);
        watcher->start();
        watcher->start();
        QVERIFY(applied.wait(5000));
        QTest::qWait(100);
        QCOMPARE(applied.size(), 1);
        emit AppEvents::shared().diskSpaceChanged();
        QVERIFY(applied.wait(5000));
        QCOMPARE(applied.size(), 2);
        watcher->stop();
        QVERIFY(!watcher->isRunning());
        emit AppEvents::shared().diskSpaceChanged();
        QTest::qWait(200);
        QCOMPARE(applied.size(), 2);
        QCOMPARE(watcher->watch("/")->trend.samples.size(), size_t{2});
        watcher->start();
        QVERIFY(applied.wait(5000));
        QCOMPARE(watcher->watch("/")->trend.samples.size(), size_t{3});
        watcher->stop();
    }

    // Servers that read no markup or offer no actions get neither.
    void whatTheServerOffersDecides() {
        test::TestNotificationServer server({QStringLiteral("body")});
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        DustmereNotifications::shared().post(QStringLiteral("A & B"), QStringLiteral("x < y & z"));
        QVERIFY(posted.wait(5000));
        QCOMPARE(server.received().back().body, QStringLiteral("x < y & z"));
        QCOMPARE(server.received().back().summary, QStringLiteral("A & B"));
        QVERIFY(server.received().back().actions.isEmpty());
        QCOMPARE(DustmereNotifications::escapedMarkup(QStringLiteral("<b>&amp;</b> \"x\"")),
                 QStringLiteral("&lt;b&gt;&amp;amp;&lt;/b&gt; \"x\""));
    }

    // Without a server an alert goes nowhere, and nothing waits for it.
    void noServerNoNotification() {
        QSignalSpy posted(&DustmereNotifications::shared(), &DustmereNotifications::posted);
        DustmereNotifications::shared().post(QStringLiteral("t"), QStringLiteral("b"));
        QVERIFY(!posted.wait(300));
        test::TestNotificationServer server;
        DustmereNotifications::shared().post(QStringLiteral("t"), QStringLiteral("b"));
        QVERIFY(posted.wait(5000));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    dustmere::test::PrivateSessionBus bus;
    QGuiApplication application(argc, argv);
    FreeSpaceAlertsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FreeSpaceAlerts.moc"

// First-run onboarding as a new user meets it, on a private session bus in a
// temporary home: the window 0.6 s after a first start, never again after
// it, back on page 0 from the Help menu, and the Low-Space Alerts row
// following the desktop's notification service.
#include "LaunchedApp.h"
#include "PrivateSessionBus.h"
#include "TestHome.h"
#include "TestNotificationServer.h"

#include "core/ExclusionStore.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/DustmereOnboarding.h"
#include "settings/GeneralSettings.h"
#include "settings/NotificationAuthorization.h"
#include "shell/AppMenuCommands.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"

#include "KorvelOnboardingContent.h"
#include "KorvelOnboardingModel.h"
#include "KorvelOnboardingPresenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace dustmere;
using namespace dustmere::app;
using korvel::KorvelOnboardingModel;

namespace {

std::string homeFolder;

KorvelOnboardingModel* modelOf(QQuickWindow* window) {
    return window ? window->findChild<KorvelOnboardingModel*>() : nullptr;
}

// Where the private bus looks for services it can start.
std::string activatableFolder;

bool reloadBusConfiguration() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Asks the bus again and waits until its answer is in.
bool readAuthorization(bool expected) {
    NotificationAuthorization::shared().read();
    return QTest::qWaitFor([&] { return NotificationAuthorization::shared().authorized() == expected; }, 5000);
}

} // namespace

class OnboardingTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    ExclusionStore exclusions_{std::nullopt};
    int settingsFiles_ = 0;

    using Launched = test::LaunchedApp;

    Defaults freshDefaults() {
        return Defaults::atFile(folder_.filePath(QStringLiteral("settings-%1.ini").arg(++settingsFiles_)));
    }

    std::unique_ptr<Launched> start(Defaults defaults) {
        return test::launchApp(std::move(defaults), exclusions_, homeFolder);
    }

    static bool activate(QQuickWindow* window) {
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }

private slots:
    void firstStartShowsTheWindowOnceThroughTheKeyboard() {
        Defaults fresh = freshDefaults();
        std::unique_ptr<Launched> launched = start(fresh);
        QVERIFY(launched);
        korvel::KorvelOnboardingPresenter& presenter = launched->app->onboarding();
        QTest::qWait(300);
        QVERIFY(!presenter.window()); // not before the delay
        QTRY_VERIFY(presenter.window());
        QCOMPARE(fresh.boolean(onboardingShownKey), std::optional<bool>(true));
        QQuickWindow* window = presenter.window();
        QCOMPARE(window->title(), QStringLiteral("Welcome to Dustmere"));
        QCOMPARE(window->size(), QSize(640, 480));
        QVERIFY(activate(window));

        // Through the pages by keyboard only, and out with Return.
        KorvelOnboardingModel* model = modelOf(window);
        QVERIFY(model);
        QCOMPARE(model->page(), 0);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(model->page(), 1);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(model->page(), 2);
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Right);
        QPointer<KorvelOnboardingModel> gone(model);
        QTest::keyClick(window, Qt::Key_Return); // "Start Using Dustmere"
        QTRY_VERIFY(!presenter.window());
        QTRY_VERIFY(!gone); // the model went with the window

        // The next start shows none.
        std::unique_ptr<Launched> again = start(fresh);
        QVERIFY(again);
        QTest::qWait(900);
        QVERIFY(!again->app->onboarding().window());
    }

    void aFlagThatIsNoBooleanReadsAsNotShown() {
        Defaults damaged = freshDefaults();
        damaged.setValue(onboardingShownKey, QStringLiteral("yes"));
        std::unique_ptr<Launched> launched = start(damaged);
        QVERIFY(launched);
        QTRY_VERIFY(launched->app->onboarding().window());
        QCOMPARE(damaged.boolean(onboardingShownKey), std::optional<bool>(true)); // rewritten
    }

    void helpShowsItAgainOnPageZeroWithAFreshModel() {
        Defaults seen = freshDefaults();
        seen.setBoolean(onboardingShownKey, true);
        std::unique_ptr<Launched> launched = start(seen);
        QVERIFY(launched);
        AppMenuCommands commands;
        commands.showWelcome();
        QQuickWindow* window = launched->app->onboarding().window();
        QVERIFY(window);
        QPointer<KorvelOnboardingModel> first = modelOf(window);
        QVERIFY(first);
        first->setPage(2);
        commands.showWelcome(); // while open: the same window, as it is
        QCOMPARE(launched->app->onboarding().window(), window);
        QCOMPARE(first->page(), 2);
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_Escape); // ends it like the finish button
        QTRY_VERIFY(!launched->app->onboarding().window());
        QTRY_VERIFY(!first);

        commands.showWelcome();
        KorvelOnboardingModel* second = modelOf(launched->app->onboarding().window());
        QVERIFY(second);
        QCOMPARE(second->page(), 0);
    }

    void theAlertsRowFollowsTheNotificationService() {
        Defaults seen = freshDefaults();
        seen.setBoolean(onboardingShownKey, true);
        std::unique_ptr<Launched> launched = start(seen);
        QVERIFY(launched);
        korvel::KorvelOnboardingPresenter& presenter = launched->app->onboarding();

        // No service: "Not yet", no button, and the detail says why.
        QVERIFY(readAuthorization(false));
        presenter.show();
        QQuickWindow* window = presenter.window();
        QVERIFY(activate(window));
        QTest::qWait(200); // the activation's own re-read has come back
        KorvelOnboardingModel* model = modelOf(window);
        QVERIFY(model);
        QCOMPARE(model->permissions().size(), size_t(1));
        const auto& row = model->permissions().front();
        QCOMPARE(row.id, QStringLiteral("notifications"));
        QCOMPARE(row.title, QStringLiteral("Low-Space Alerts"));
        QCOMPARE(korvel::toString(row.state), QStringLiteral("notYet"));
        QVERIFY(!row.showsAction());
        QCOMPARE(model->pendingActionCount(), 0);
        QCOMPARE(row.detail, QStringLiteral("A notification when less than 20 GB is free. Turn it off in "
                                            "Settings\u00A0▸\u00A0General. No notification service is running on "
                                            "this desktop."));

        // A service that starts while the window is open turns the row
        // Granted at the next activation of the application.
        test::TestNotificationServer server;
        QVERIFY(server.isRegistered());
        QTest::qWait(200);
        QCOMPARE(korvel::toString(model->permissions().front().state), QStringLiteral("notYet")); // nobody polls
        // The desktop reports the application active again (offscreen windows
        // never lose the activation on their own).
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(korvel::toString(model->permissions().front().state), QStringLiteral("granted"));
        QCOMPARE(model->permissions().front().detail,
                 QStringLiteral("A notification when less than 20 GB is free. Turn it off in Settings\u00A0▸\u00A0General."));
        QVERIFY(!model->permissions().front().showsAction());
    }

    void aServiceTheBusCanStartCountsAsThere() {
        // Not running, but the bus would start it on the first notification.
        QFile service(QString::fromStdString(activatableFolder) + QStringLiteral("/org.freedesktop.Notifications.service"));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
        service.close();
        QVERIFY(reloadBusConfiguration());
        QVERIFY(readAuthorization(true));
        Defaults defaults = freshDefaults();
        QCOMPARE(korvel::toString(onboardingPermissions(defaults).front().state), QStringLiteral("granted"));

        QVERIFY(service.remove());
        QVERIFY(reloadBusConfiguration());
        QVERIFY(readAuthorization(false));
        QCOMPARE(korvel::toString(onboardingPermissions(defaults).front().state), QStringLiteral("notYet"));
    }

    void theThresholdShowsAsStored() {
        Defaults defaults = freshDefaults();
        defaults.setValue(freeSpaceAlertThresholdKey, QStringLiteral("5000000000"));
        const auto rows = onboardingPermissions(defaults);
        QVERIFY(rows.front().detail.startsWith(QStringLiteral("A notification when less than 5 GB is free.")));
    }

    void theContentIsBuiltOnce() {
        korvel::KorvelOnboardingContent& content = onboardingContent();
        QCOMPARE(&onboardingContent(), &content);
        QCOMPARE(content.appName(), QStringLiteral("Dustmere"));
        QCOMPARE(content.highlights().size(), size_t(3));
        QCOMPARE(content.property("tip").toString(), QString()); // none
        QCOMPARE(content.property("permissionsIntro").toString(),
                 QStringLiteral("Dustmere reads what your account can read. Folders it can't open are skipped and "
                                "counted, never forced."));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    // The bus reads the services it can start from the data folder; the
    // folder must be there when it starts.
    activatableFolder = (home.home() / ".local/share/dbus-1/services").string();
    if (const char* data = std::getenv("XDG_DATA_HOME")) {
        activatableFolder = std::string(data) + "/dbus-1/services";
    }
    std::filesystem::create_directories(activatableFolder);
    dustmere::test::PrivateSessionBus bus;
    homeFolder = home.home().string();
    QGuiApplication application(argc, argv);
    configureApplication(application);
    OnboardingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Onboarding.moc"

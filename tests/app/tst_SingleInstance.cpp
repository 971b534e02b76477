// One Dustmere per session: a second start of the real program hands its
// arguments to the first over a private session bus and ends. The first takes
// what it is handed in measure, and ends cleanly when the session asks.
#include "PrivateSessionBus.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"
#include "core/ExclusionStore.h"
#include "integration/DustmereAutomation.h"
#include "shell/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;

namespace {

std::string homeFolder;
bool busRunning = false;

QString scanLink(const std::string& path) {
    return QStringLiteral("dustmere://scan?path=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(path)));
}

// The real program, started the way the desktop starts it.
std::unique_ptr<QProcess> startDustmere(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(dustmere::test::besideExecutable(DUSTMERE_EXECUTABLE)));
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits while serving this process's own bus requests.
bool finishes(QProcess& process) {
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20'000);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    ExclusionStore exclusions_{std::nullopt};

    // This process as the first start: its application and main window.
    struct First {
        std::unique_ptr<SingleInstance> instance;
        std::unique_ptr<DustmereApp> app;
        std::unique_ptr<QQmlApplicationEngine> engine;
    };

    std::unique_ptr<First> startFirst() {
        auto first = std::make_unique<First>();
        first->instance = std::make_unique<SingleInstance>(QDBusConnection::sessionBus());
        if (first->instance->claim() != SingleInstance::Claim::primary) {
            return nullptr;
        }
        AppModelServices services = AppModelServices::system();
        services.defaults = Defaults::atFile(folder_.filePath(QStringLiteral("settings.ini")));
        services.exclusions = &exclusions_;
        first->app = std::make_unique<DustmereApp>(DustmereApp::Options{
            .arguments = {QStringLiteral("dustmere")},
            .defaults = services.defaults,
            .services = services,
            .volumeListing = [] { return std::vector<VolumeInfo>{}; },
            .onStep = {},
        });
        first->app->serve(*first->instance);
        first->engine = std::make_unique<QQmlApplicationEngine>();
        if (!first->app->launch(*first->engine)) {
            return nullptr;
        }
        first->app->mainWindow()->close();
        return first;
    }

private slots:
    void init() {
        if (!busRunning) {
            QSKIP("dbus-daemon could not be started");
        }
    }

    void aSecondStartHandsItsLinkToTheFirstAndEnds() {
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        QVERIFY(!first->app->mainWindow()->isVisible());
        const std::string folder = (std::filesystem::path(homeFolder) / "Handed Over").string();
        std::filesystem::create_directories(folder);

        std::unique_ptr<QProcess> second = startDustmere({scanLink(folder)});
        QVERIFY(finishes(*second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // The first shows its window and runs what it was handed.
        QTRY_VERIFY(first->app->mainWindow()->isVisible());
        QTRY_COMPARE(first->app->model().scanRoot(), std::optional<std::string>(folder));
        QTRY_COMPARE(first->app->model().phase(), AppModel::Phase::results);
    }

    void aSecondStartWithoutLinksShowsTheFirstsWindow() {
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        std::unique_ptr<QProcess> second = startDustmere({});
        QVERIFY(finishes(*second));
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY(first->app->mainWindow()->isVisible());
        QVERIFY(!first->app->model().scanRoot());
    }

    void aStartAtLoginWhileRunningChangesNothing() {
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        std::unique_ptr<QProcess> second = startDustmere({QStringLiteral("--login-item")});
        QVERIFY(finishes(*second));
        QCOMPARE(second->exitCode(), 0);
        QTest::qWait(100);
        QVERIFY(!first->app->mainWindow()->isVisible());
    }

    // One Open call with hundreds of links: the first few are taken and the
    // rest refused with a message; of the scans they ask for only the last
    // starts, so the scanning screen is built once and the call is answered.
    void anOpenCallWithHundredsOfLinksStartsOneScan() {
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        AppModel& model = first->app->model();
        QSignalSpy scansStarted(&model, &AppModel::scanRootChanged);
        constexpr int linkCount = 400;
        QStringList links;
        std::vector<std::string> folders;
        for (int i = 0; i < linkCount; ++i) {
            folders.push_back((std::filesystem::path(homeFolder) / "Many" / ("folder " + std::to_string(i))).string());
            std::filesystem::create_directories(folders.back());
            links << scanLink(folders.back());
        }

        QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sender"));
        QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::serviceName, SingleInstance::objectPath,
                                                           SingleInstance::interfaceName, QStringLiteral("Open"));
        call << links << QVariantMap();
        const QDBusPendingCall pending = sender.asyncCall(call, 20'000);
        QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 25'000));
        QVERIFY2(!pending.isError(), qPrintable(pending.error().message()));

        QTRY_COMPARE(model.phase(), AppModel::Phase::results);
        QCOMPARE(model.scanRoot(), std::optional<std::string>(folders[DustmereAutomation::linksPerCall - 1]));
        QCOMPARE(scansStarted.count(), 1);
        QVERIFY(first->app->mainWindow()->isVisible());
        QVERIFY(model.alertMessage());
        QVERIFY2(model.alertMessage()->startsWith(
                     QString::number(linkCount - DustmereAutomation::linksPerCall) + QStringLiteral(" more links")),
                 qPrintable(*model.alertMessage()));
        QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    }

    // The session ends the program with SIGTERM at logout: it quits as after
    // Quit, and what it wrote to its settings is in the file.
    void theRealProgramEndsCleanlyOnTerminationKeepingItsSettings() {
        const QString settings = QSettings().fileName(); // the program's own file in this test's home
        QFile::remove(settings);
        std::unique_ptr<QProcess> program = startDustmere({});
        // A first start shows the welcome window, which records that it did.
        const QString shown = QStringLiteral("dustmere.onboardingShown=true");
        QVERIFY2(QTest::qWaitFor([&] { return fileText(settings).contains(shown); }, 20'000), qPrintable(settings));
        QCOMPARE(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
        QVERIFY(finishes(*program));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(fileText(settings).contains(shown));
    }

    // Two real processes: the first keeps running, the second ends.
    void twoRealStartsLeaveOneRunning() {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        QVERIFY(!bus->isServiceRegistered(SingleInstance::serviceName).value());
        std::unique_ptr<QProcess> first = startDustmere({});
        QVERIFY(QTest::qWaitFor([&] { return bus->isServiceRegistered(SingleInstance::serviceName).value(); }, 20'000));
        std::unique_ptr<QProcess> second = startDustmere({QStringLiteral("dustmere://smartscan")});
        QVERIFY(finishes(*second));
        QCOMPARE(second->exitCode(), 0);
        QTest::qWait(200);
        QCOMPARE(first->state(), QProcess::Running);
        first->terminate();
        QVERIFY(finishes(*first));
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    homeFolder = home.home().string();
    dustmere::test::PrivateSessionBus bus; // before anything connects to a bus
    busRunning = bus.isRunning();
    QGuiApplication application(argc, argv);
    configureApplication(application);
    SingleInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SingleInstance.moc"

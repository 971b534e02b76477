// One Dustmere per session: a second start of the real program hands its
// arguments to the first over a private session bus and ends.
#include "PrivateSessionBus.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"
#include "core/ExclusionStore.h"
#include "shell/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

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
    process->setProgram(QStringLiteral(DUSTMERE_EXECUTABLE));
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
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
        connect(first->instance.get(), &SingleInstance::activated, first->app.get(), &DustmereApp::reopen);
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

// Requests from outside the window, through the real window over a temporary
// home and a private session bus with a notification server of the test's
// own: links that arrive early wait and run in order, a wait that gives up
// says so, folders that may not be scanned are refused in words, a link
// never puts a sweep one key away, the file manager's actions arrive through
// a second process, the interface for scripts answers `gdbus`, and the
// desktop entry brings links to the program, cold and running.
#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "TestHome.h"
#include "TestNotificationServer.h"
#include "WindowShots.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"
#include "integration/DustmereAutomation.h"
#include "integration/DustmereIntents.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"
#include "shell/SingleInstance.h"

#include "alerts/DustmereLink.h"
#include "collector/CollectorBin.h"
#include "history/ScanHistoryStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/statvfs.h>

#include <csignal>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;
using Request = DustmereAutomation::Request;

namespace {

const test::TestHome* testHome = nullptr;
bool busRunning = false;

QString executable() { return QString::fromStdString(test::besideExecutable(DUSTMERE_EXECUTABLE).string()); }
QString sourceRoot() { return QString::fromStdString(test::besideExecutable(DUSTMERE_SOURCE_ROOT).string()); }

QUrl linkTo(const fs::path& folder) {
    return QUrl(QString::fromStdString(DustmereLink::scan(folder.string()).url()), QUrl::StrictMode);
}

struct Run {
    int exitCode = -1;
    QString out;
    QString error;
};

// A program run to its end while this process keeps serving the bus. What
// it starts and leaves running writes nowhere (a pipe closed behind it
// would end it), so its output is kept only when `output` says so.
enum class Output { kept, discarded };
Run run(const QString& program, const QStringList& arguments, const QString& folder = {}, Output output = Output::kept) {
    QProcess process;
    if (output == Output::discarded) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(program, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    Run done{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, {}, {}};
    if (output == Output::kept) {
        done.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        done.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    return done;
}

Run gdbus(const QString& destination, const QString& method, const QStringList& arguments) {
    return run(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                                    QStringLiteral("--dest"), destination, QStringLiteral("--object-path"),
                                                    SingleInstance::objectPath, QStringLiteral("--method"),
                                                    DustmereIntents::interfaceName + u'.' + method} +
                                            arguments);
}

// gdbus prints "(int64 123,)".
std::optional<int64_t> int64Reply(const Run& reply) {
    static const QRegularExpression number(QStringLiteral("^\\(int64 (-?\\d+),\\)$"));
    const QRegularExpressionMatch match = number.match(reply.out);
    return reply.exitCode == 0 && match.hasMatch() ? std::optional<int64_t>(match.captured(1).toLongLong()) : std::nullopt;
}

std::set<std::string> collected(const AppModel& model) {
    std::set<std::string> paths;
    for (const CollectorBin::Entry& entry : model.collector().entries()) {
        paths.insert(entry.url);
    }
    return paths;
}

} // namespace

class AutomationTest : public QObject {
    Q_OBJECT

    // The program's first start in this process: the real window, the bus
    // name and its interfaces.
    struct First {
        std::unique_ptr<MainWindowFixture> window;
        std::unique_ptr<SingleInstance> instance;
    };

    std::unique_ptr<First> startFirst(const std::function<void(DustmereApp::Options&)>& adjust = {}) {
        auto first = std::make_unique<First>();
        first->window = std::make_unique<MainWindowFixture>(*testHome, [](AppModelServices& services) {
            services.openUrl = [](const QUrl&) {};
        }, adjust);
        first->instance = std::make_unique<SingleInstance>(QDBusConnection::sessionBus());
        if (first->instance->claim() != SingleInstance::Claim::primary || !first->window->launch()) {
            return nullptr;
        }
        first->window->app().serve(*first->instance);
        return first;
    }

    ScanHistoryModel history_{std::nullopt};
    ExclusionStore exclusions_{std::nullopt};
    QTemporaryDir settings_;

    Defaults freshDefaults() {
        QFile::remove(settings_.filePath(QStringLiteral("settings.ini")));
        return Defaults::atFile(settings_.filePath(QStringLiteral("settings.ini")));
    }

private slots:
    void init() {
        if (!busRunning) {
            QSKIP("dbus-daemon could not be started");
        }
        DustmereAutomation::shared().attach(nullptr, nullptr, {});
        DustmereAutomation::shared().reset();
        DustmereAutomation::shared().setWaitLimit(DustmereAutomation::waitInterval, DustmereAutomation::waitAttempts);
    }

    // Two links before the window: they wait together under one wait; when
    // the window's models arrive the wait carries both out in their order
    // and brings the window up once.
    void earlyLinksWaitTogetherAndRunInOrder() {
        const fs::path folder = testHome->home() / "Early";
        fs::create_directories(folder);
        DustmereAutomation& queue = DustmereAutomation::shared();
        queue.open({linkTo(folder)});
        queue.open({QUrl(QStringLiteral("dustmere://smartscan"))});
        QVERIFY(queue.isWaiting());
        QCOMPARE(queue.pending(), (std::vector<Request>{Request::scan(folder.string(), Request::Origin::link),
                                                        Request::smartScan(Request::Origin::link)}));
        QTest::qWait(300);
        QCOMPARE(queue.pending().size(), size_t{2});

        AppModel model(&history_, test::servicesWithoutScans(freshDefaults(), exclusions_, testHome->home().string()));
        SmartScanModel smartScan(nullptr);
        QSignalSpy scans(&model, &AppModel::scanRootChanged);
        // Measuring an empty home can end before the queue is seen empty: note that it began.
        bool measured = false;
        QObject::connect(&smartScan, &SmartScanModel::phaseChanged, &smartScan,
                         [&] { measured = measured || smartScan.isMeasuring(); });
        int windowsShown = 0;
        queue.attach(&model, &smartScan, [&] { ++windowsShown; });
        QTRY_VERIFY(queue.pending().empty());
        QVERIFY(!queue.isWaiting());
        QCOMPARE(windowsShown, 1);
        QCOMPARE(scans.count(), 1);
        QCOMPARE(model.scanRoot(), std::optional<std::string>(folder.string()));
        QCOMPARE(model.section(), AppModel::Section::diskMap);
        QVERIFY(measured);
        QVERIFY(!smartScan.confirmHasDefault()); // a link asked for it
        QTRY_VERIFY_WITH_TIMEOUT(!smartScan.isMeasuring(), 20'000);
        queue.attach(nullptr, nullptr, {});

        // Nothing pending: a drain shows no window and starts no wait.
        queue.drain();
        QVERIFY(!queue.isWaiting());
    }

    // Without a window the wait gives up: a notification names, as plain
    // text, what was not done, and a window that comes later finds nothing.
    void aWaitThatGivesUpSaysWhatWasNotDone() {
        test::TestNotificationServer server;
        QVERIFY(server.isRegistered());
        const fs::path folder = testHome->home() / "Photos & <b>Stuff<i>";
        fs::create_directories(folder);
        DustmereAutomation& queue = DustmereAutomation::shared();
        queue.setWaitLimit(std::chrono::milliseconds(20), 5);
        QSignalSpy gaveUp(&queue, &DustmereAutomation::gaveUp);
        queue.open({linkTo(folder), QUrl(QStringLiteral("dustmere://smartscan"))});
        QVERIFY(gaveUp.wait(5000));
        QVERIFY(queue.pending().empty());
        QTRY_COMPARE(server.received().size(), size_t{1});
        const test::TestNotificationServer::Notification& notice = server.received().back();
        QCOMPARE(notice.summary, QStringLiteral("Dustmere couldn't carry out a request"));
        QCOMPARE(notice.body, QStringLiteral("Its main window did not open in time, so this was not done: "
                                             "Scan “Photos &amp; &lt;b&gt;Stuff&lt;i&gt;”; Run Smart Scan."));
        QVERIFY(notice.actions.isEmpty());

        AppModel model(&history_, test::servicesWithoutScans(freshDefaults(), exclusions_, testHome->home().string()));
        SmartScanModel smartScan(nullptr);
        int windowsShown = 0;
        queue.attach(&model, &smartScan, [&] { ++windowsShown; });
        queue.drain();
        QCOMPARE(windowsShown, 0);
        QVERIFY(!model.scanRoot());
        QVERIFY(!smartScan.isMeasuring());
        queue.attach(nullptr, nullptr, {});
    }

    // A file, a folder that is gone and the kernel's runtime trees, however
    // named, are refused with the message in the window; nothing scans.
    void foldersThatMayNotBeScannedAreRefusedInWords() {
        const fs::path home = testHome->home();
        test::writeFile(home / "notes.txt", "x");
        fs::remove(home / "proc link");
        fs::create_directory_symlink("/proc/self", home / "proc link");
        MainWindowFixture dustmere(*testHome);
        QVERIFY(dustmere.launch());
        AppModel& model = dustmere.model();
        struct Row {
            QString link;
            QString name;
        };
        const Row rows[] = {
            {linkTo(home / "notes.txt").toString(), QStringLiteral("notes.txt")},
            {linkTo(home / "gone").toString(), QStringLiteral("gone")},
            {QStringLiteral("dustmere://scan?path=/proc/self"), QStringLiteral("self")},
            {QStringLiteral("dustmere://scan?path=/sys/kernel"), QStringLiteral("kernel")},
            {QStringLiteral("dustmere://scan?path=~/proc%20link"), QStringLiteral("proc link")},
            {QStringLiteral("dustmere://scan?path=/run/../dev"), QStringLiteral("dev")},
        };
        for (const Row& row : rows) {
            model.clearAlertMessage();
            DustmereAutomation::shared().open({QUrl(row.link, QUrl::StrictMode)});
            QCOMPARE(model.alertMessage(), std::optional<QString>(u'“' + row.name + QStringLiteral("” isn't a folder Dustmere can scan.")));
            QVERIFY2(!model.scanRoot(), qPrintable(row.link));
        }
        model.clearAlertMessage();
        DustmereAutomation::shared().open({linkTo(home / "notes.txt")});
        QVERIFY(dustmere.drawn());
        test::shootWindow(dustmere.window(), QStringLiteral("link-refusal"));
    }

    // A link's Smart Scan fills the Collector and asks, with no default
    // button: Return and Enter sweep nothing. The user's own run keeps
    // Return as Move to Trash.
    void returnInALinkStartedSmartScanSheetSweepsNothing() {
        const fs::path caches = testHome->cacheHome();
        fs::remove_all(caches);
        test::writeSized(caches / "thumbnails-x/large/a.png", 300'000);
        test::writeSized(caches / "pip/http/a/1", 200'000);
        MainWindowFixture dustmere(*testHome, {}, [](DustmereApp::Options& options) {
            SmartScanModel::Services services = SmartScanModel::Services::system(options.defaults);
            services.locations = PlatformLocations::forHome(testHome->home().string());
            options.smartScanServices = services;
        });
        QVERIFY(dustmere.launch());
        SmartScanModel& smart = dustmere.app().smartScan();

        DustmereAutomation::shared().open({QUrl(QStringLiteral("dustmere://smartscan"))});
        QTRY_VERIFY_WITH_TIMEOUT(smart.showsConfirm(), 20'000);
        QVERIFY(!smart.confirmHasDefault());
        QCOMPARE(smart.queuedCount(), 2);
        QVERIFY(dustmere.drawn());
        QCOMPARE(dustmere.item(QStringLiteral("smartScanMove"))->property("prominence").toString(),
                 QStringLiteral("secondary"));
        QTest::keyClick(dustmere.window(), Qt::Key_Return);
        QTest::keyClick(dustmere.window(), Qt::Key_Enter);
        QTest::qWait(300);
        QVERIFY(!dustmere.model().isTrashBusy());
        QVERIFY(fs::exists(caches / "thumbnails-x/large/a.png"));
        QVERIFY(fs::exists(caches / "pip/http/a/1"));
        QCOMPARE(smart.queuedCount(), 2);
        QVERIFY(smart.showsConfirm());
        test::shootWindow(dustmere.window(), QStringLiteral("link-smart-scan-sheet"));

        // The user's own run: Return moves.
        smart.undo();
        QTRY_VERIFY(!smart.showsConfirm());
        smart.startScan();
        QTRY_VERIFY_WITH_TIMEOUT(smart.showsConfirm(), 20'000);
        QVERIFY(smart.confirmHasDefault());
        QVERIFY(dustmere.drawn());
        QCOMPARE(dustmere.item(QStringLiteral("smartScanMove"))->property("prominence").toString(),
                 QStringLiteral("accent"));
        QTest::keyClick(dustmere.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(caches / "thumbnails-x"), 20'000);
    }

    // The file manager's two actions, run as the desktop runs them while the
    // program is open: what fits is handed over, what does not is refused on
    // stderr and as a notification, with status 2.
    void theFileManagerActionsThroughASecondProcess() {
        test::TestNotificationServer server;
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        AppModel& model = first->window->model();
        const fs::path home = testHome->home();
        const fs::path a = home / "Actions/A", b = home / "Actions/B", c = home / "Actions/C";
        for (const fs::path& folder : {a, b, c}) {
            fs::create_directories(folder);
        }
        test::writeFile(home / "Actions/file.txt", "x");
        const QString file = QString::fromStdString((home / "Actions/file.txt").string());
        auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };

        struct Row {
            QStringList arguments;
            int exitCode;
            std::optional<std::string> scanned; // the scan that follows
            QString refusal;
        };
        const Row rows[] = {
            {{"--scan", path(a), path(b)}, 0, a.string(), {}},
            {{"--scan", file, path(b)}, 0, b.string(), {}},
            {{"--scan", "C"}, 0, c.string(), {}}, // relative to where it was started
            {{"--scan", file}, 2, std::nullopt, "Choose a folder to scan."},
            {{"--scan", "/proc/self"}, 2, std::nullopt, "Choose a folder to scan."},
            {{"--scan"}, 2, std::nullopt, "Choose a folder to scan."},
            {{"--collect"}, 2, std::nullopt, "Choose files or folders to collect."},
            {{"--collect", path(home / "Actions/missing")}, 2, std::nullopt, "Choose files or folders to collect."},
        };
        for (const Row& row : rows) {
            const size_t notices = server.received().size();
            QSignalSpy scans(&model, &AppModel::scanRootChanged);
            const Run second = run(executable(), row.arguments, path(home / "Actions"));
            QVERIFY2(second.exitCode == row.exitCode, qPrintable(row.arguments.join(u' ') + u' ' + second.error));
            if (row.scanned) {
                QTRY_COMPARE(model.scanRoot(), row.scanned);
            } else {
                QVERIFY2(second.error.contains(row.refusal), qPrintable(second.error));
                QCOMPARE(server.received().size(), notices + 1);
                QCOMPARE(server.received().back().body, row.refusal);
                QTest::qWait(100);
                QCOMPARE(scans.count(), 0);
            }
        }

        // A name that is not UTF-8 arrives as the same bytes.
        const fs::path bytes = home / "Actions/caf\xe9";
        fs::create_directories(bytes);
        const Run second = run(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --scan \"$(printf 'caf\\351')\""),
                                executable()},
                               path(home / "Actions"));
        QCOMPARE(second.exitCode, 0);
        QTRY_COMPARE(model.scanRoot(), std::optional<std::string>(bytes.string()));

        // Collecting fills the Collector, files and folders alike, and nothing else.
        QCOMPARE(run(executable(), {"--collect", file, path(c)}).exitCode, 0);
        QTRY_COMPARE(collected(model), (std::set<std::string>{file.toStdString(), c.string()}));
        QVERIFY(fs::exists(c));
        QVERIFY(fs::exists(file.toStdString()));
        QVERIFY(!model.isTrashBusy());
    }

    // The interface for scripts, asked with gdbus: free space as statvfs
    // gives it, a full disk as 0, an unreadable one as an error; a folder
    // opens on the disk map and a file is refused; Smart Scan measures what
    // its screen shows, and so does the command line, without a window.
    void theInterfaceForScriptsAnswersGdbus() {
        const fs::path caches = testHome->cacheHome();
        fs::remove_all(caches);
        test::writeSized(caches / "thumbnails-x/large/a.png", 300'000);
        test::writeSized(caches / "pip/http/a/1", 200'000);
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        AppModel& model = first->window->model();
        const QString service = SingleInstance::serviceName;

        // Free space as statvfs gives it, read between two equal readings:
        // on the device folder, where nothing is written meanwhile.
        const fs::path disk = "/dev";
        auto available = [&] {
            struct statvfs info {};
            return ::statvfs(disk.c_str(), &info) == 0 ? int64_t(info.f_bavail) * int64_t(info.f_frsize) : -1;
        };
        auto stableReading = [&](const QString& location) -> std::optional<std::pair<int64_t, int64_t>> {
            for (int attempt = 0; attempt < 20; ++attempt) {
                const int64_t before = available();
                const std::optional<int64_t> reply = int64Reply(gdbus(service, "GetFreeSpace", {location}));
                if (reply && before == available()) {
                    return std::make_pair(before, *reply);
                }
            }
            return std::nullopt;
        };
        for (const QString& location : {QString::fromStdString(disk.string()), fileUrl(disk.string()).toString()}) {
            const std::optional<std::pair<int64_t, int64_t>> reading = stableReading(location);
            QVERIFY2(reading, qPrintable(location));
            QCOMPARE(reading->second, reading->first);
        }
        QVERIFY(int64Reply(gdbus(service, "GetFreeSpace", {""})).value_or(0) > 0); // "/"
        const Run unreadable = gdbus(service, "GetFreeSpace", {"relative/path"});
        QVERIFY(unreadable.exitCode != 0);
        QVERIFY2(unreadable.error.contains("app.korvel.Dustmere.Error.NoVolume: Couldn't read the free space of that disk."),
                 qPrintable(unreadable.error));
        // The command line says the same.
        Run printed;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int64_t before = available();
            printed = run(executable(), {"--free-space", QString::fromStdString(disk.string())});
            if (before == available()) {
                QCOMPARE(printed.exitCode, 0);
                QCOMPARE(printed.out.toLongLong(), before);
                break;
            }
        }
        QCOMPARE(printed.exitCode, 0);
        const Run failed = run(executable(), {"--free-space", "/nonexistent/disk"});
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.error, QStringLiteral("Couldn't read the free space of that disk."));

        // A full disk is 0, not an error; one that cannot be read is.
        QObject holder;
        QDBusConnection injected = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("injected"));
        std::optional<int64_t> reading = 0;
        new DustmereIntents(&holder, injected,
                            DustmereIntents::Services{.freeBytes = [&](const std::string&) { return reading; }, .smartScanMeasurement = {}});
        QVERIFY(injected.registerObject(SingleInstance::objectPath, &holder));
        QCOMPARE(int64Reply(gdbus(injected.baseService(), "GetFreeSpace", {"/"})), std::optional<int64_t>(0));
        reading = std::nullopt;
        QVERIFY(gdbus(injected.baseService(), "GetFreeSpace", {"/"}).error.contains("Error.NoVolume"));
        injected.unregisterObject(SingleInstance::objectPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("injected"));

        // Folders.
        const Run refused = gdbus(service, "OpenFolderInDiskMap", {QString::fromStdString((caches / "pip/http/a/1").string())});
        QVERIFY2(refused.error.contains("app.korvel.Dustmere.Error.NotAFolder: Choose a folder or disk to scan."),
                 qPrintable(refused.error));
        QVERIFY(gdbus(service, "OpenFolderInDiskMap", {"/proc/self"}).error.contains("Error.NotAFolder"));
        QVERIFY(!model.scanRoot());
        const fs::path folder = testHome->home() / "Scripted";
        fs::create_directories(folder);
        QCOMPARE(gdbus(service, "OpenFolderInDiskMap", {fileUrl(folder.string()).toString()}).exitCode, 0);
        QTRY_COMPARE(model.scanRoot(), std::optional<std::string>(folder.string()));

        // Smart Scan: the screen, the bus and the command line agree, and
        // measuring leaves the screen as it was.
        SmartScanModel& smart = first->window->app().smartScan();
        smart.startScan();
        QTRY_VERIFY_WITH_TIMEOUT(smart.phase() == SmartScanModel::Phase::Ready, 20'000);
        const qint64 shown = smart.planBytes();
        QVERIFY(shown >= 500'000);
        QCOMPARE(smart.queuedBytes(), shown);
        QCOMPARE(int64Reply(gdbus(service, "MeasureSmartScan", {})), std::optional<int64_t>(shown));
        QCOMPARE(smart.phase(), SmartScanModel::Phase::Ready);
        QCOMPARE(smart.planBytes(), shown);
        QCOMPARE(smart.queuedCount(), 2);
        const Run measured = run(executable(), {"--measure-smart-scan"});
        QCOMPARE(measured.exitCode, 0);
        QCOMPARE(measured.out.toLongLong(), shown);
        QVERIFY(fs::exists(caches / "thumbnails-x/large/a.png"));
        smart.undo();
    }

    // The desktop entry, installed into the temporary home: valid, the
    // default handler of dustmere:// links, and a link opened by the desktop
    // reaches the program when it runs and when it does not; removing it
    // leaves nothing behind.
    void theDesktopEntryBringsLinksToTheProgram() {
        const QString script = sourceRoot() + QStringLiteral("/scripts/desktop-entry");
        const Run installed = run(script, {QStringLiteral("install"), executable()});
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.error));
        const fs::path entry = testHome->dataHome() / "applications/app.korvel.Dustmere.desktop";
        QVERIFY(fs::exists(entry));
        const Run valid = run(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry.string())});
        QVERIFY2(valid.exitCode == 0 && valid.out.isEmpty(), qPrintable(valid.out + valid.error));
        const std::string text = test::readFile(entry);
        QVERIFY(text.find("Exec=" + fs::canonical(executable().toStdString()).string() + " %U\n") != std::string::npos);
        QVERIFY(text.find("--scan %f") != std::string::npos);
        QVERIFY(text.find("--collect %F") != std::string::npos);
        QVERIFY(fs::exists(testHome->dataHome() / "kio/servicemenus/app.korvel.Dustmere.scan.desktop"));
        QCOMPARE(run(QStringLiteral("xdg-mime"), {"query", "default", "x-scheme-handler/dustmere"}).out,
                 QStringLiteral("app.korvel.Dustmere.desktop"));

        // Cold: the desktop starts the program with the link; it scans.
        const fs::path folder = testHome->home() / "x";
        fs::create_directories(folder);
        const fs::path history = fs::path(ScanHistoryStore::defaultDirectory()) / ScanHistoryStore::folderName(folder.string());
        fs::remove_all(history);
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        QVERIFY(!bus->isServiceRegistered(SingleInstance::serviceName).value());
        const Run opened = run(QStringLiteral("gio"), {"open", "dustmere://scan?path=~/x"}, {}, Output::discarded);
        QCOMPARE(opened.exitCode, 0);
        QVERIFY2(QTest::qWaitFor([&] { return bus->isServiceRegistered(SingleInstance::serviceName).value(); }, 20'000),
                 qPrintable(opened.error));
        QVERIFY2(QTest::qWaitFor([&] { return fs::exists(history); }, 20'000), history.c_str());
        const uint pid = bus->servicePid(SingleInstance::serviceName).value();
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return !bus->isServiceRegistered(SingleInstance::serviceName).value(); }, 20'000));

        // Running: a second start hands the link over.
        std::unique_ptr<First> first = startFirst();
        QVERIFY(first);
        QCOMPARE(run(QStringLiteral("gio"), {"open", "dustmere://scan?path=~/x"}, {}, Output::discarded).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(first->window->model().scanRoot(), std::optional<std::string>(folder.string()), 20'000);
        first.reset();

        QCOMPARE(run(script, {QStringLiteral("remove")}).exitCode, 0);
        QVERIFY(!fs::exists(entry));
        QVERIFY(!fs::exists(testHome->dataHome() / "kio/servicemenus/app.korvel.Dustmere.scan.desktop"));
        QVERIFY(run(QStringLiteral("xdg-mime"), {"query", "default", "x-scheme-handler/dustmere"}).out.isEmpty());
    }

    // A program whose path holds what an Exec key reserves is written
    // quoted, and the desktop runs exactly it with its arguments (the
    // actions' lines quote it the same way).
    void anAwkwardProgramPathIsQuotedForTheDesktop() {
        const fs::path folder = testHome->scratch() / "My \"odd\" $apps `x` \\ here";
        const fs::path program = folder / "dustmere";
        const fs::path record = testHome->scratch() / "arguments.txt";
        test::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
        const QString script = sourceRoot() + QStringLiteral("/scripts/desktop-entry");
        const Run installed = run(script, {QStringLiteral("install"), QString::fromStdString(program.string())});
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.error));
        const fs::path entry = testHome->dataHome() / "applications/app.korvel.Dustmere.desktop";
        const Run valid = run(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry.string())});
        QVERIFY2(valid.exitCode == 0 && valid.out.isEmpty(), qPrintable(valid.out + valid.error));

        const fs::path selected = testHome->scratch() / "a b";
        fs::create_directories(selected);
        struct Row {
            QStringList launch;
            std::string arguments;
        };
        const Row rows[] = {
            {{QString::fromStdString(entry.string()), "dustmere://smartscan"}, "dustmere://smartscan"},
            {{QString::fromStdString(entry.string()), QString::fromStdString(selected.string())},
             selected.string() + "\n"}, // GIO gives a local item as its path
        };
        for (const Row& row : rows) {
            fs::remove(record);
            QCOMPARE(run(QStringLiteral("gio"), QStringList{QStringLiteral("launch")} + row.launch, {}, Output::discarded).exitCode, 0);
            QVERIFY(QTest::qWaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 10'000));
            const std::string arguments = test::readFile(record);
            // The program exactly; its argument as the desktop writes it (GIO adds a "/" to the link).
            QVERIFY2(arguments.starts_with(program.string() + "\n" + row.arguments), arguments.c_str());
        }
        QCOMPARE(run(script, {QStringLiteral("remove")}).exitCode, 0);

        // One the desktop could not find again is refused.
        const fs::path percent = testHome->scratch() / "100%" / "dustmere";
        test::writeFile(percent, "#!/bin/sh\n");
        fs::permissions(percent, fs::perms::owner_all);
        QCOMPARE(run(script, {QStringLiteral("install"), QString::fromStdString(percent.string())}).exitCode, 1);
        QVERIFY(!fs::exists(entry));
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    test::PrivateSessionBus bus; // before anything connects to a bus
    busRunning = bus.isRunning();
    QGuiApplication application(argc, argv);
    configureApplication(application);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AutomationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Automation.moc"

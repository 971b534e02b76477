// Quit & Clean's side of the running applications, on a session bus of the
// test's own: an application is asked to quit through its
// org.freedesktop.Application interface and watched until its process is
// gone; one that cannot be asked, or does not quit, is reported as still
// running; nothing is ever signalled; and a quit application starts again
// from its desktop entry's Exec, split into arguments without a shell.
#include "PrivateSessionBus.h"
#include "TestHome.h"

#include "platform/RunningAppsService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QtTest>

#include <unistd.h>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

bool busRunning = false;
const test::TestHome* testHome = nullptr;

// A process of this user in the application scope of `id`, in a /proc of the test's own.
void runProcess(const fs::path& proc, int pid, const std::string& id) {
    const fs::path process = proc / std::to_string(pid);
    test::writeFile(process / "status", "Name:\tapp\nUid:\t" + std::to_string(::getuid()) + "\t0\t0\t0\n");
    test::writeFile(process / "cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-" +
                                            id + "-" + std::to_string(pid) + ".scope\n");
}

// An application's org.freedesktop.Application interface: it notes every
// action asked of it, and its "quit" ends its process when it is willing.
class FakeApplication : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    FakeApplication(QObject* parent, fs::path process, bool quits)
        : QDBusAbstractAdaptor(parent), process_(std::move(process)), quits_(quits) {}
    QStringList actions;

public slots:
    void ActivateAction(const QString& name, const QVariantList&, const QVariantMap&) {
        actions << name;
        if (name == QStringLiteral("quit") && quits_) {
            fs::remove_all(process_);
        }
    }

private:
    fs::path process_;
    bool quits_;
};

} // namespace

class RunningAppsServiceTest : public QObject {
    Q_OBJECT

private slots:
    void theApplicationObjectComesFromTheDesktopFileName() {
        using Object = RunningAppsService::ApplicationObject;
        struct Case {
            const char* entry;
            std::optional<Object> expected;
        } cases[] = {
            {"/usr/share/applications/org.gnome.TextEditor.desktop",
             Object{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("/org/gnome/TextEditor")}},
            {"/apps/com.example.my-app.desktop",
             Object{QStringLiteral("com.example.my-app"), QStringLiteral("/com/example/my_app")}},
            {"/apps/firefox-esr.desktop", std::nullopt}, // one element: no bus name
            {"/apps/org.7zip.Tool.desktop", std::nullopt}, // an element may not start with a digit
            {"/apps/org.example.App", std::nullopt},
            {"/apps/org.exa mple.App.desktop", std::nullopt},
        };
        for (const Case& c : cases) {
            QVERIFY2(RunningAppsService::applicationObject(c.entry) == c.expected, c.entry);
        }
    }

    void aQuitApplicationStartsAgainFromItsExecWithoutAShell() {
        const fs::path entries = testHome->scratch() / "reopen";
        test::writeFile(entries / "org.example.Editor.desktop",
                        "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"/opt/My Editor/run\" --new %U ;reboot\n");
        test::writeFile(entries / "org.example.Broken.desktop",
                        "[Desktop Entry]\nType=Application\nName=Broken\nExec=run \"unclosed\n");
        std::vector<std::vector<std::string>> launched;
        const auto launch = [&](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        };
        QVERIFY(RunningAppsService::reopenEntry(entries / "org.example.Editor.desktop", launch));
        QVERIFY(!RunningAppsService::reopenEntry(entries / "org.example.Broken.desktop", launch));
        QVERIFY(!RunningAppsService::reopenEntry(entries / "missing.desktop", launch));
        QCOMPARE(launched, (std::vector<std::vector<std::string>>{{"/opt/My Editor/run", "--new", ";reboot"}}));
    }

    void applicationsAreAskedToQuitAndWatchedUntilTheyAreGone() {
        if (!busRunning) {
            QSKIP("dbus-daemon could not be started");
        }
        const fs::path proc = testHome->scratch() / "proc";
        const fs::path applications = testHome->scratch() / "applications";
        for (const char* id : {"org.example.Editor", "org.example.Stubborn", "org.example.Silent"}) {
            test::writeFile(applications / (std::string(id) + ".desktop"),
                            std::string("[Desktop Entry]\nType=Application\nName=") + id + "\nExec=app\n");
        }
        runProcess(proc, 101, "org.example.Editor");
        runProcess(proc, 102, "org.example.Stubborn");
        runProcess(proc, 103, "org.example.Silent"); // on no bus: it cannot be asked

        QObject editorObject;
        auto* editor = new FakeApplication(&editorObject, proc / "101", true);
        QObject stubbornObject;
        auto* stubborn = new FakeApplication(&stubbornObject, proc / "102", false);
        QDBusConnection editorBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("editor"));
        QVERIFY(editorBus.registerObject(QStringLiteral("/org/example/Editor"), &editorObject));
        QVERIFY(editorBus.registerService(QStringLiteral("org.example.Editor")));
        QDBusConnection stubbornBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stubborn"));
        QVERIFY(stubbornBus.registerObject(QStringLiteral("/org/example/Stubborn"), &stubbornObject));
        QVERIFY(stubbornBus.registerService(QStringLiteral("org.example.Stubborn")));

        RunningApps::Options options;
        options.procRoot = proc;
        options.applicationFolders = {applications};
        const RunningAppsService service = RunningAppsService::over(RunningApps(options), QDBusConnection::sessionBus(),
                                                                    [](const std::vector<std::string>&) { return true; });
        QCOMPARE(service.bundleIDs().size(), size_t{3});

        // The editor quits: the wait ends as soon as its process is gone.
        std::optional<RunningAppsService::QuitResult> result;
        QElapsedTimer elapsed;
        elapsed.start();
        service.quit({"org.example.editor"}, std::chrono::seconds(10), this,
                     [&](RunningAppsService::QuitResult r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QVERIFY2(elapsed.elapsed() < 5000, "no waiting for the whole time-out");
        QCOMPARE(editor->actions, QStringList{QStringLiteral("quit")});
        QCOMPARE(result->quit, std::vector<fs::path>{applications / "org.example.Editor.desktop"});
        QVERIFY(result->stillRunning.empty());

        // One that stays after being asked, and one that cannot be asked:
        // both still run when the time is up.
        result.reset();
        service.quit({"org.example.stubborn", "org.example.silent"}, std::chrono::milliseconds(700), this,
                     [&](RunningAppsService::QuitResult r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(stubborn->actions, QStringList{QStringLiteral("quit")});
        QVERIFY(result->quit.empty());
        QCOMPARE(result->stillRunning, (std::vector<std::string>{"org.example.silent", "org.example.stubborn"}));
        QVERIFY2(fs::exists(proc / "102") && fs::exists(proc / "103"), "no process is ever signalled");

        // Only the silent one: nothing to ask, so no wait at all.
        result.reset();
        elapsed.restart();
        service.quit({"org.example.silent"}, std::chrono::seconds(10), this,
                     [&](RunningAppsService::QuitResult r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QVERIFY(elapsed.elapsed() < 2000);
        QCOMPARE(result->stillRunning, std::vector<std::string>{"org.example.silent"});

        QDBusConnection::disconnectFromBus(QStringLiteral("editor"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stubborn"));
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    test::PrivateSessionBus bus; // before anything connects to a bus
    busRunning = bus.isRunning();
    QGuiApplication application(argc, argv);
    RunningAppsServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RunningAppsService.moc"

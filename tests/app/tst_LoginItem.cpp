// Opening at login: the autostart entry written, read and removed in a
// temporary XDG_CONFIG_HOME, its Exec line quoted by the Desktop Entry rules
// for awkward program paths, and the settings row that switches it.
#include "TestHome.h"

#include "integration/AutostartEntry.h"
#include "integration/DustmereLoginItem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <filesystem>
#include <sys/stat.h>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;

// An executable script at `path`, with its folders.
void makeProgram(const fs::path& path) {
    test::writeFile(path, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, fs::perms::owner_all);
}

fs::path autostartFolder() { return testHome->configHome() / "autostart"; }
fs::path entryPath() { return autostartFolder() / "app.korvel.Dustmere.desktop"; }

// desktop-file-validate's complaints; empty when it accepts the file.
QString validationProblems(const fs::path& entry) {
    QProcess validate;
    validate.start(QStringLiteral("/usr/bin/desktop-file-validate"), {QString::fromStdString(entry.string())});
    if (!validate.waitForFinished(10000)) {
        return QStringLiteral("desktop-file-validate did not finish");
    }
    const QString output = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    return validate.exitCode() == 0 && output.trimmed().isEmpty() ? QString() : output;
}

} // namespace

class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fs::remove_all(autostartFolder()); }

    // Program paths with the characters the rules reserve come back whole.
    void execLinesRoundTrip() {
        struct Case {
            std::string program;
            std::string exec; // empty: only the round trip is checked
        } cases[] = {
            {"/usr/bin/dustmere", "\"/usr/bin/dustmere\" --login-item"},
            {"/opt/My Apps/dustmere", "\"/opt/My Apps/dustmere\" --login-item"},
            {"/opt/a$b/dustmere", "\"/opt/a\\\\$b/dustmere\" --login-item"},
            {"/opt/100%/dustmere", "\"/opt/100%%/dustmere\" --login-item"},
            {"/opt/say \"hi\"/dustmere", "\"/opt/say \\\\\"hi\\\\\"/dustmere\" --login-item"},
            {"/opt/back\\slash/dustmere", "\"/opt/back\\\\\\\\slash/dustmere\" --login-item"},
            {"/opt/tick`/dustmere", "\"/opt/tick\\\\`/dustmere\" --login-item"},
            {"/opt/it's/dustmere", "\"/opt/it's/dustmere\" --login-item"},
            {"/opt/tab\tand\nnewline/dustmere", ""},
            {"/opt/naïve ünïcode/dustmere", ""},
        };
        for (const Case& c : cases) {
            const std::string exec = desktopExecValue({c.program, "--login-item"});
            if (!c.exec.empty()) {
                QVERIFY2(exec == c.exec, exec.c_str());
            }
            const auto arguments = desktopExecArguments(exec);
            QVERIFY2(arguments.has_value(), exec.c_str());
            QVERIFY2((*arguments == std::vector<std::string>{c.program, "--login-item"}), exec.c_str());
        }
    }

    // Exec lines that are not well formed give nothing rather than a guess.
    void badExecLinesGiveNothing() {
        for (const char* exec : {"\"/usr/bin/dustmere", "/usr/bin/dustmere %U", "/usr/bin/dustmere %", "/x\\",
                                 "\"/a\\", "/a\\q"}) {
            QVERIFY2(!desktopExecArguments(exec).has_value(), exec);
        }
        QCOMPARE(desktopExecArguments("/usr/bin/app  --x"), (std::vector<std::string>{"/usr/bin/app", "--x"}));
        QCOMPARE(desktopExecArguments("/usr/bin/app \"\""), (std::vector<std::string>{"/usr/bin/app", ""}));
    }

    // Switching on writes an entry the desktop accepts for a program at an
    // awkward path; switching off removes only that entry.
    void switchingWritesAndRemovesTheEntry() {
        const fs::path program = testHome->scratch() / "My $pecial \"100%\" apps" / "dustmere";
        makeProgram(program);
        test::writeFile(autostartFolder() / "other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n");
        DustmereLoginItem item({program.string(), {}}, nullptr);
        QCOMPARE(item.status(), DustmereLoginItem::Status::notRegistered);
        QSignalSpy changed(&item, &DustmereLoginItem::statusChanged);

        item.setEnabled(true);
        QCOMPARE(item.status(), DustmereLoginItem::Status::enabled);
        QVERIFY(item.isEnabled());
        QCOMPARE(changed.size(), 1);
        QVERIFY(item.error().isEmpty());
        QCOMPARE(QString::fromStdString(item.entryPath()), QString::fromStdString(entryPath().string()));
        const QString problems = validationProblems(entryPath());
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        const AutostartEntryKeys keys = readAutostartEntry(test::readFile(entryPath()));
        QCOMPARE(desktopExecArguments(*keys.exec), (std::vector<std::string>{program.string(), "--login-item"}));

        // The session runs it as GLib would: the arguments arrive whole.
        item.setEnabled(false);
        QCOMPARE(item.status(), DustmereLoginItem::Status::notRegistered);
        QVERIFY(!fs::exists(entryPath()));
        QVERIFY(fs::exists(autostartFolder() / "other.desktop"));
        item.setEnabled(false); // already off: no error
        QVERIFY(item.error().isEmpty());
    }

    // What the entry says when edited by hand, or when the program moved.
    void statusFollowsTheEntry() {
        const fs::path program = testHome->scratch() / "bin" / "dustmere";
        makeProgram(program);
        DustmereLoginItem item({program.string(), {}}, nullptr);
        static const char junk[] = "\0\xff\xfe[Desktop Entry\n=\n";
        struct Case {
            const char* name;
            std::string text;
            DustmereLoginItem::Status status;
        } cases[] = {
            {"ours", autostartEntryText(program.string()), DustmereLoginItem::Status::enabled},
            {"hidden", autostartEntryText(program.string()) + "Hidden=true\n", DustmereLoginItem::Status::notRegistered},
            {"switched off in GNOME",
             "[Desktop Entry]\nExec=\"" + program.string() + "\" --login-item\nX-GNOME-Autostart-enabled=false\n",
             DustmereLoginItem::Status::notRegistered},
            {"program gone", autostartEntryText((testHome->scratch() / "gone").string()),
             DustmereLoginItem::Status::notFound},
            {"damaged Exec", "[Desktop Entry]\nExec=\"unterminated\n", DustmereLoginItem::Status::notFound},
            {"no Exec", "[Desktop Entry]\nType=Application\n", DustmereLoginItem::Status::notRegistered},
            {"Exec of another group", "[Other]\nExec=/bin/true\n", DustmereLoginItem::Status::notRegistered},
            {"binary junk", std::string(junk, sizeof junk - 1), DustmereLoginItem::Status::notRegistered},
        };
        for (const Case& c : cases) {
            test::writeFile(entryPath(), c.text);
            item.refreshStatus();
            QVERIFY2(item.status() == c.status, c.name);
        }
    }

    // A link planted where the entry goes is replaced, never written through;
    // while it stands there, it does not count as our entry.
    void aPlantedLinkIsReplaced() {
        const fs::path program = testHome->scratch() / "bin" / "dustmere";
        makeProgram(program);
        const fs::path elsewhere = testHome->scratch() / "victim.txt";
        test::writeFile(elsewhere, "keep me");
        fs::create_directories(autostartFolder());
        fs::create_symlink(elsewhere, entryPath());
        test::writeFile(elsewhere, autostartEntryText(program.string()));
        DustmereLoginItem item({program.string(), {}}, nullptr);
        QCOMPARE(item.status(), DustmereLoginItem::Status::notRegistered);

        test::writeFile(elsewhere, "keep me");
        item.setEnabled(true);
        QCOMPARE(item.status(), DustmereLoginItem::Status::enabled);
        QVERIFY(!fs::is_symlink(entryPath()));
        QCOMPARE(test::readFile(elsewhere), std::string("keep me"));
        item.setEnabled(false);
        QVERIFY(fs::exists(elsewhere));
    }

    // Failures show under the switch and are cleared by its next use.
    void failuresAreReportedAndCleared() {
        const fs::path program = testHome->scratch() / "bin" / "dustmere";
        makeProgram(program);
        // The autostart folder cannot be made: a file stands in its place.
        test::writeFile(autostartFolder(), "not a folder");
        DustmereLoginItem item({program.string(), {}}, nullptr);
        item.setEnabled(true);
        QVERIFY(!item.error().isEmpty());
        QCOMPARE(item.status(), DustmereLoginItem::Status::notRegistered);
        fs::remove(autostartFolder());
        item.setEnabled(true);
        QVERIFY(item.error().isEmpty());
        QCOMPARE(item.status(), DustmereLoginItem::Status::enabled);

        // A path that is not UTF-8 cannot go into an entry.
        DustmereLoginItem badName({(testHome->scratch() / "bad\xff" / "dustmere").string(), {}}, nullptr);
        badName.setEnabled(true);
        QVERIFY(!badName.error().isEmpty());
        QVERIFY(fs::exists(entryPath())); // the good entry was left alone
        DustmereLoginItem relative({"bin/dustmere", {}}, nullptr);
        relative.setEnabled(true);
        QVERIFY(!relative.error().isEmpty());
    }

    // The settings row: the switch writes the entry for this program, shows
    // it on, and off again removes it; a failure shows in red under it.
    void theRowSwitchesTheEntry() {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Window
            import Dustmere
            Window { width: 520; height: 120; visible: true; OpenAtLoginRow { objectName: "row"; width: 480 } }
        )");
        QVERIFY(!engine.rootObjects().isEmpty());
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* row = window->findChild<QQuickItem*>(QStringLiteral("row"));
        auto* toggle = row->findChild<QQuickItem*>(QStringLiteral("openAtLoginSwitch"));
        auto* error = row->findChild<QQuickItem*>(QStringLiteral("openAtLoginError"));
        QVERIFY(toggle && error);
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Open at login in the background"));
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(!error->isVisible());

        QTest::mouseClick(window, Qt::LeftButton, {}, toggle->mapToScene(QPointF(16, toggle->height() / 2)).toPoint());
        QTRY_VERIFY(toggle->property("checked").toBool());
        QVERIFY(fs::exists(entryPath()));
        const auto arguments = desktopExecArguments(*readAutostartEntry(test::readFile(entryPath())).exec);
        QCOMPARE(QString::fromStdString(arguments->front()), QCoreApplication::applicationFilePath());

        // A folder stands where the entry goes: the row shows off, and
        // switching on fails, stays off and says why.
        fs::remove(entryPath());
        fs::create_directories(entryPath() / "child");
        DustmereLoginItem::shared().refreshStatus();
        QTRY_VERIFY(!toggle->property("checked").toBool());
        QTest::mouseClick(window, Qt::LeftButton, {}, toggle->mapToScene(QPointF(16, toggle->height() / 2)).toPoint());
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!error->property("text").toString().isEmpty());
        QVERIFY(!toggle->property("checked").toBool());
        fs::remove_all(entryPath());
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    testHome = &home;
    QGuiApplication application(argc, argv);
    LoginItemTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LoginItem.moc"

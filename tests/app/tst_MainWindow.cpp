#include "MainWindowFixture.h"

#include "shell/AppStartup.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

namespace {
const dustmere::test::TestHome* testHome = nullptr;
}

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheMainWindow() {
        // A binding that reads a model the window was not given is a fault
        // the window would otherwise hide by showing nothing.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/")));
        dustmere::test::MainWindowFixture main(*testHome);
        QVERIFY(main.launch());
        QQuickWindow* window = main.window();
        QCOMPARE(window->objectName(), QStringLiteral("dustmere-main"));
        QCOMPARE(window->title(), QStringLiteral("Dustmere"));
        QCOMPARE(window->width(), 1100);
        QCOMPARE(window->height(), 720);
        QCOMPARE(window->minimumWidth(), 820);
        QCOMPARE(window->minimumHeight(), 540);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->isVisible());
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    dustmere::app::configureApplication(application);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"

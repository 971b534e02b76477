#include "shell/AppStartup.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheMainWindow() {
        QQmlApplicationEngine engine;
        QVERIFY(dustmere::app::loadMainWindow(engine));
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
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
    QGuiApplication application(argc, argv);
    dustmere::app::configureApplication(application);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"

#include "MainWindowFixture.h"

#include "shell/AppStartup.h"

#include "TestHome.h"

#include "KorvelThemeStore.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlExpression>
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

    // The section detail column has no background of its own: the window's
    // colour is what its screens stand on, in every theme and scheme.
    void theDetailColumnStandsOnTheWindowsColour_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "system" << "light";
        QTest::newRow("dark") << "system" << "dark";
        QTest::newRow("a theme of its own") << "graphite" << "light";
        QTest::newRow("a dark-only theme") << "nord" << "light";
        QTest::newRow("a light-only theme") << "paper" << "dark";
    }
    void theDetailColumnStandsOnTheWindowsColour() {
        QFETCH(QString, theme);
        QFETCH(QString, mode);
        korvel::KorvelThemeStore& store = korvel::KorvelThemeStore::shared();
        store.setThemeID(theme);
        store.setModeName(mode);
        {
            dustmere::test::MainWindowFixture main(*testHome);
            QVERIFY(main.launch());
            QQuickItem* detail = dustmere::test::findItem(main.root(), QStringLiteral("detail"));
            QVERIFY(detail);
            QQmlExpression background(qmlContext(detail), detail, QStringLiteral("Korvel.colors.background"));
            const QColor expected = background.evaluate().value<QColor>();
            QVERIFY(!background.hasError());
            QCOMPARE(main.window()->color(), expected);
            // The column's empty bottom corner on the start screen.
            const QImage shot = main.window()->grabWindow();
            const QPointF corner = detail->mapToScene(QPointF(detail->width() - 3, detail->height() - 3));
            QCOMPARE(shot.pixelColor((corner * shot.devicePixelRatio()).toPoint()), expected);
        }
        store.setThemeID(QStringLiteral("system"));
        store.setModeName(QStringLiteral("system"));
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

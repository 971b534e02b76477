// Large & Old Files through the real main window in a temporary home, on
// files with real allocated sizes and dates set as `touch -d` sets them:
// the empty state's Return scans the home folder and the screen stays; the
// table lists the old large files, largest first; headers sort; the pointer
// and the keys select; the kinds hide rows whose selection still counts; a
// confirmed move skips what changed meanwhile and leaves the rest in the
// Trash; the Filters menu applies, saves and deletes; an export goes through
// the save dialog. With DUSTMERE_SHOTS set to a folder, each stage leaves a
// picture there, light and dark.
#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "core/AppModel.h"
#include "core/PathUrl.h"
#include "files/LargeFilesModel.h"
#include "files/LargeFilesScreen.h"
#include "files/LargeFilesTable.h"
#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;
constexpr int64_t MB = 1'000'000;




void shoot(QQuickWindow* window, const char* stage) {
    test::shootWindow(window, QStringLiteral("largefiles-") + QLatin1String(stage));
}


} // namespace

class LargeFilesJourneyTest : public QObject {
    Q_OBJECT

private slots:
    void aUserFindsOldLargeFilesAndLetsThemGo() {
        const fs::path home = testHome->home();
        test::makeAgedFile(home / "Movies/holiday.mov", 300 * MB, 900, 800);
        test::makeAgedFile(home / "Downloads/installer.iso", 250 * MB, 700, 700);
        test::makeAgedFile(home / "Downloads/clip\xFF.mkv", 200 * MB, 500, 500);
        test::makeAgedFile(home / "Documents/<b>report<i>.pdf", 150 * MB, 400, 400);
        test::makeAgedFile(home / "Music/fresh.flac", 120 * MB, 1, 1);
        test::makeAgedFile(home / "Documents/small.txt", 1 * MB, 900, 900);

        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        QQuickWindow* window = f.window();
        window->resize(1100, 720);
        f.model().setSection(AppModel::Section::largeFiles);
        QQuickItem* view = nullptr;
        QTRY_VERIFY((view = f.item(QStringLiteral("largeFilesView"))));
        auto* screen = view->findChild<LargeFilesScreen*>(QStringLiteral("largeFilesScreen"));
        QVERIFY(screen);
        LargeFilesModel& large = f.app().largeFiles();
        // A part of the screen, by its name.
        const auto part = [view](const QString& name) { return findItem(view, name); };
        QTRY_VERIFY(part(QStringLiteral("emptyState"))->isVisible());
        shoot(window, "empty");

        // Return scans the home folder; the screen stays.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(f.model().scanRoot(), std::optional<std::string>(home.string()));
        QCOMPARE(f.model().section(), AppModel::Section::largeFiles);
        QTRY_VERIFY_WITH_TIMEOUT(f.model().phase() == AppModel::Phase::results, 20'000);
        QTRY_VERIFY(part(QStringLiteral("resultsState"))->isVisible());
        QTRY_VERIFY(!large.loading());
        QTRY_COMPARE(screen->table()->rowCountValue(), 5);

        // Old ones only: a year untouched. Largest first.
        QMetaObject::invokeMethod(part(QStringLiteral("agePickerBox")), "activated", Q_ARG(int, 4));
        QCOMPARE(large.minAgeDays(), std::optional<int64_t>(365));
        QTRY_VERIFY(!large.loading() && screen->table()->rowCountValue() == 4);
        const std::vector<std::string> largestFirst{(home / "Movies/holiday.mov").string(),
                                                    (home / "Downloads/installer.iso").string(),
                                                    (home / "Downloads/clip\xFF.mkv").string(),
                                                    (home / "Documents/<b>report<i>.pdf").string()};
        QCOMPARE(screen->table()->shownPaths(), largestFirst);
        QCOMPARE(screen->countText(), QString::fromUtf8("4 items · 900 MB"));
        shoot(window, "results");
        window->resize(1500, 720);
        QTRY_VERIFY(part(QStringLiteral("filterBar"))->property("oneRow").toBool());
        shoot(window, "results-wide");
        window->resize(1100, 720);
        QTRY_VERIFY(!part(QStringLiteral("filterBar"))->property("oneRow").toBool());

        // The Stale and Modified headers sort.
        QQuickItem* header = part(QStringLiteral("tableHeader"));
        f.click(findItem(header, QStringLiteral("header-2")));
        QCOMPARE(screen->table()->sortColumn(), 2);
        QCOMPARE(screen->table()->shownPaths().back(), largestFirst[0]); // the oldest and biggest, most stale
        f.click(findItem(header, QStringLiteral("header-3")));
        QCOMPARE(screen->table()->sortColumn(), 3);
        QVERIFY(screen->table()->sortAscending());
        QCOMPARE(screen->table()->shownPaths().front(), largestFirst[0]); // modified longest ago
        f.click(findItem(header, QStringLiteral("header-3")));
        QCOMPARE(screen->table()->shownPaths().back(), largestFirst[0]);
        f.click(findItem(header, QStringLiteral("header-1")));
        f.click(findItem(header, QStringLiteral("header-1")));
        QVERIFY(!screen->table()->sortAscending());
        QCOMPARE(screen->table()->shownPaths(), largestFirst);

        // Shift-click, Ctrl-click and Ctrl+A select.
        QQuickItem* table = part(QStringLiteral("table"));
        QTRY_VERIFY(test::tableCell(table, 3, 0));
        f.click(test::tableCell(table, 0, 0));
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, MainWindowFixture::centerOf(test::tableCell(table, 2, 2)));
        QCOMPARE(large.selection().size(), size_t(3));
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, MainWindowFixture::centerOf(test::tableCell(table, 1, 5)));
        QCOMPARE(large.selection(), (std::set<std::string>{largestFirst[0], largestFirst[2]}));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(large.selection().size(), size_t(4));
        shoot(window, "selected");

        // Video only: the hidden rows' selection still counts.
        QMetaObject::invokeMethod(f.app().mainWindow()->findChild<QObject*>(QStringLiteral("kind-0")), "triggered");
        QTRY_COMPARE(screen->table()->rowCountValue(), 2);
        QCOMPARE(screen->selectionText(), QString::fromUtf8("Selected: 4 · 500 MB"));
        QMetaObject::invokeMethod(f.app().mainWindow()->findChild<QObject*>(QStringLiteral("allKinds")), "triggered");
        QTRY_COMPARE(screen->table()->rowCountValue(), 4);

        // The row menu of one row, then of the selection.
        f.click(test::tableCell(table, 3, 0));
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, MainWindowFixture::centerOf(test::tableCell(table, 3, 0)));
        QObject* rowMenu = f.app().mainWindow()->findChild<QObject*>(QStringLiteral("rowMenu"));
        QTRY_VERIFY(rowMenu->property("opened").toBool());
        QCOMPARE(screen->rowMenu()->count(), 7);
        shoot(window, "row-menu");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!rowMenu->property("visible").toBool());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, MainWindowFixture::centerOf(test::tableCell(table, 1, 0)));
        QTRY_VERIFY(rowMenu->property("opened").toBool());
        QCOMPARE(screen->rowMenu()->count(), 2);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!rowMenu->property("visible").toBool());

        // Add to Collector empties the selection.
        f.click(test::tableCell(table, 0, 0));
        QCOMPARE(large.selection().size(), size_t(1));
        f.click(part(QStringLiteral("addToCollectorButton")));
        QVERIFY(large.selection().empty());
        QCOMPARE(f.model().collectorCount(), 1);

        // Move to Trash…, confirmed after one file was touched and one deleted.
        f.click(test::tableCell(table, 0, 0));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        f.click(part(QStringLiteral("moveToTrashButton")));
        auto* confirmation = window->findChild<QObject*>(QStringLiteral("trashConfirmation"));
        QTRY_VERIFY(confirmation->property("opened").toBool());
        QCOMPARE(confirmation->property("title").toString(), QStringLiteral("Move 4 items to the Trash?"));
        // A title that names one file shows the name as it is.
        QCOMPARE(confirmation->findChild<QObject*>(QStringLiteral("title"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
        const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        QCOMPARE(::utimensat(AT_FDCWD, largestFirst[1].c_str(), now, 0), 0);
        fs::remove(largestFirst[3]);
        QMetaObject::invokeMethod(confirmation->findChild<QObject*>(QStringLiteral("confirm")), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(f.model().lastOutcome().has_value(), 10'000);
        QCOMPARE(f.model().lastOutcome()->movedCount, 2);
        QStringList failures = f.model().lastOutcome()->failures;
        failures.sort();
        QCOMPARE(failures, (QStringList{QString::fromUtf8("<b>report<i>.pdf: it no longer exists"),
                                        QString::fromUtf8("installer.iso: it changed since the list was made")}));
        const fs::path trash = testHome->dataHome() / "Trash";
        QVERIFY(fs::exists(trash / "files/holiday.mov") && fs::exists(trash / "info/holiday.mov.trashinfo"));
        QVERIFY(fs::exists(trash / "files/clip\xFF.mkv"));
        QVERIFY(fs::exists(largestFirst[1]));
        shoot(window, "moved");

        // The banner floats above the action bar, never over its buttons,
        // at the smallest window too (where the bar takes two rows).
        QQuickItem* panel = findItem(findItem(f.root(), QStringLiteral("outcomeBanner")), QStringLiteral("panel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        for (const QSize size : {QSize(1100, 720), QSize(820, 540)}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            QVERIFY(f.drawn());
            const qreal panelBottom = panel->mapToScene(QPointF(0, panel->height())).y();
            const qreal barTop = part(QStringLiteral("actionBar"))->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(panelBottom + 16 <= barTop, qPrintable(QStringLiteral("%1 over %2").arg(panelBottom).arg(barTop)));
        }
        shoot(window, "moved-smallest");
        window->resize(1100, 720);

        // The Filters menu: a preset applies; a name saves, the same name
        // replaces, deleting the last one removes the Saved section.
        QObject* filtersMenu = window->findChild<QObject*>(QStringLiteral("filtersMenu"));
        QVERIFY(filtersMenu);
        screen->triggerFilterEntry(3); // "Forgotten giants"
        QVERIFY(large.minSize() > 100 * MB);
        auto* dialog = window->findChild<QObject*>(QStringLiteral("filterNameDialog"));
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(window->findChild<QObject*>(QStringLiteral("saveFilter")), "triggered");
            QTRY_VERIFY(dialog->property("opened").toBool());
            if (round == 0) {
                shoot(window, "name-dialog");
            }
            for (const char c : std::string_view("Giants")) {
                QTest::keyClick(window, c);
            }
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY(!dialog->property("visible").toBool());
        }
        QCOMPARE(large.savedFilterNames(), QStringList{QStringLiteral("Giants")});
        QCOMPARE(screen->filterMenu()->entries()[5].title, QStringLiteral("Saved"));
        // A name of 10,000 characters is kept whole and cut in the menu.
        const QString longName = QStringLiteral("Really old ") + QString(9'989, QLatin1Char('x'));
        screen->saveCurrentFilter(longName);
        QCOMPARE(large.savedFilterNames().back(), longName);
        f.click(part(QStringLiteral("filtersButton")));
        QTRY_VERIFY(filtersMenu->property("opened").toBool());
        QVERIFY(filtersMenu->property("width").toDouble() < 400);
        shoot(window, "filters-menu");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!filtersMenu->property("visible").toBool());
        screen->deleteSavedFilter(1);
        screen->deleteSavedFilter(0);
        QCOMPARE(screen->filterMenu()->count(), 4);

        // Nothing this big and old: the notice.
        QTRY_VERIFY(!large.loading());
        QTRY_VERIFY(part(QStringLiteral("noMatch"))->isVisible());
        shoot(window, "no-match");

        // Export as CSV through the save dialog: the engine's text, the name
        // that is not UTF-8 with U+FFFD.
        QMetaObject::invokeMethod(part(QStringLiteral("sizePickerBox")), "activated", Q_ARG(int, 0));
        QMetaObject::invokeMethod(part(QStringLiteral("agePickerBox")), "activated", Q_ARG(int, 0));
        QTRY_VERIFY(!large.loading() && screen->table()->rowCountValue() > 0);
        test::makeAgedFile(home / "Downloads/again\xFE.iso", 20 * MB, 10, 10);
        f.model().rescan();
        QTRY_VERIFY_WITH_TIMEOUT(f.model().phase() == AppModel::Phase::results, 20'000);
        QTRY_VERIFY(!large.loading() && screen->hasRows());
        QMetaObject::invokeMethod(window->findChild<QObject*>(QStringLiteral("exportCSV")), "triggered");
        QObject* exportDialog = window->findChild<QObject*>(QStringLiteral("exportDialog"));
        QVERIFY(exportDialog->property("selectedFile").toUrl().toLocalFile().endsWith(
            QStringLiteral("/Large & Old Files.csv")));
        const std::string text = screen->exportText();
        const fs::path target = home / "export.csv";
        exportDialog->setProperty("selectedFile", fileUrl(target.string()));
        QMetaObject::invokeMethod(exportDialog, "accepted");
        const std::string written = test::readBytes(target);
        QCOMPARE(written, QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString());
        QVERIFY(written.find("again\xEF\xBF\xBD.iso") != std::string::npos);
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    configureApplication(application);
    LargeFilesJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LargeFilesJourney.moc"

// The results screen: the breadcrumb's crumbs and clicks, the toolbar's own
// rules, the notice about unreadable folders, the footer's figures, the drop
// of Collector items onto the map, the swipes and mouse buttons, and a
// journey through the real view: scan, open a folder from the list, climb
// back with the breadcrumb, switch the map mode, export the sizes.
#include "AppTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/NodeRef.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"
#include "map/MapNavigator.h"
#include "map/ScanTargetsModel.h"
#include "results/BreadcrumbModel.h"
#include "results/FolderSizeExport.h"
#include "results/ItemListModel.h"
#include "results/MapToolbarModel.h"
#include "results/ResultsScreen.h"

#include "base/ByteSize.h"
#include "scan/DiskScanner.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using dustmere::test::findItem;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

fs::path scratchFolder;

// What a scan reports beyond its tree.
struct ScanFacts {
    int64_t errorCount = 0;
    std::vector<std::string> errorPaths;
    int64_t excludedCount = 0;
};

// A home folder of its own, scanned from disk; the scan reports the facts the
// case gives. The navigator hears of every folder shown, as the screen's
// owner makes it.
struct Fixture {
    fs::path home;
    QTemporaryDir settings;
    ExclusionStore exclusions{std::nullopt};
    std::shared_ptr<ScanFacts> facts = std::make_shared<ScanFacts>();
    std::unique_ptr<ScanHistoryModel> history;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MapNavigator> navigator;
    std::unique_ptr<ScanTargetsModel> targets;
    int beeps = 0;
    double now = 10;

    Fixture() {
        static int counter = 0;
        home = scratchFolder / ("case-" + std::to_string(++counter)) / "home";
        for (const char* path : {"Projects/app/src/main.c", "Projects/app/build.bin", "Projects/notes.txt",
                                 "Videos/film.mkv", "Documents/letter.txt"}) {
            test::writeSized(home / path, std::string(path).ends_with("mkv") ? 3'000'000 : 1'200'000);
        }
        for (int i = 0; i < 40; ++i) {
            test::writeSized(home / "Projects" / ("tiny-" + std::to_string(i)), 4096);
        }
        history = std::make_unique<ScanHistoryModel>(std::nullopt);
        AppModelServices services = test::servicesWithoutScans(
            Defaults::atFile(settings.filePath(QStringLiteral("settings.ini"))), exclusions, home.string());
        services.scan = [facts = facts](const std::string& path, const ScanOptions& options, ScanProgress& progress,
                                        std::stop_token stop) {
            ScanResult result = DiskScanner(options).scan(path, progress, stop);
            result.errorCount = facts->errorCount;
            result.errorPaths = facts->errorPaths;
            result.excludedCount = facts->excludedCount;
            return result;
        };
        model = std::make_unique<AppModel>(history.get(), std::move(services));
        navigator = std::make_unique<MapNavigator>(MapNavigator::Services{
            Defaults::atFile(settings.filePath(QStringLiteral("navigator.ini"))), home.string(), [this] { ++beeps; }});
        targets = std::make_unique<ScanTargetsModel>(ScanTargetsModel::Services{
            Defaults::atFile(settings.filePath(QStringLiteral("targets.ini"))),
            ScanHistoryStore(settings.filePath(QStringLiteral("history")).toStdString(), 10), [this] { ++beeps; },
            ScanTargetsModel::load});
        QObject::connect(model.get(), &AppModel::currentChanged, navigator.get(),
                         [this] { navigator->folderShown(model.get()); });
    }

    void scan() {
        model->startScan(home.string(), std::nullopt, true);
        QVERIFY(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::results; }, 10'000));
        navigator->folderShown(model.get());
    }
    FileNode::Ptr root() const { return model->result()->root; }
    FileNode::Ptr node(const std::string& relative) const { return root()->descendant((home / relative).string()); }
    std::unique_ptr<ResultsScreen> screen() {
        auto made = std::make_unique<ResultsScreen>(ResultsScreen::Services{[this] { return now; }});
        made->setAppModel(model.get());
        made->setNavigator(navigator.get());
        return made;
    }
};

// The results view in a window of its own, given the fixture's model and
// navigator before it completes, as the main window gives them.
struct ShownResultsView {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> object;
    QQuickItem* view = nullptr;
    QString error;

    explicit ShownResultsView(Fixture& fixture) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport KorvelUI\nimport Dustmere\n"
                          "KorvelThemed { width: 1100; height: 700\n"
                          "  property alias view: view\n"
                          "  ResultsView { id: view; anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/test/ResultsView.qml")));
        object.reset(component.beginCreate(engine.rootContext()));
        if (!object) {
            error = component.errorString();
            return;
        }
        auto* frame = qobject_cast<QQuickItem*>(object.get());
        QQuickItem* made = frame->property("view").value<QQuickItem*>();
        made->setProperty("model", QVariant::fromValue(fixture.model.get()));
        made->setProperty("navigator", QVariant::fromValue(fixture.navigator.get()));
        component.completeCreate();
        frame->setParentItem(window.contentItem());
        window.resize(1100, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            error = QStringLiteral("the window was never shown");
            return;
        }
        view = made;
    }
};

QStringList crumbTexts(const BreadcrumbModel& crumbs) {
    QStringList texts;
    for (const BreadcrumbModel::Crumb& crumb : crumbs.crumbs()) {
        texts << crumb.text + (crumb.isActive ? QStringLiteral("*") : QString()) +
                     (crumb.sizeText.isEmpty() ? QString() : QStringLiteral(" (") + crumb.sizeText + u')');
    }
    return texts;
}

} // namespace

class ResultsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void crumbsFollowTheFolderAndTheSmallerItems() {
        Fixture fixture;
        fixture.scan();
        BreadcrumbModel crumbs;
        crumbs.setAppModel(fixture.model.get());
        crumbs.setNavigator(fixture.navigator.get());
        crumbs.setFolder(fixture.root());
        const QString rootSize = QString::fromStdString(ByteSize::string(fixture.root()->size()));
        QCOMPARE(crumbTexts(crumbs), QStringList{QStringLiteral("home* (") + rootSize + u')'});
        // The hidden-space item counts in the root's size when the map shows it.
        // The crumb changes in place: its delegate stays, only its size text changes.
        QSignalSpy resets(&crumbs, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&crumbs, &QAbstractItemModel::dataChanged);
        const FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 5'000'000);
        crumbs.setHiddenSpaceNode(hidden);
        crumbs.setHiddenSpaceRoot(fixture.root());
        QCOMPARE(crumbs.crumbs()[0].sizeText,
                 QString::fromStdString(ByteSize::string(fixture.root()->size() + 5'000'000)));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.front().at(2).value<QList<int>>(), QList<int>{int(BreadcrumbModel::Role::sizeText)});

        const FileNode::Ptr app = fixture.node("Projects/app");
        fixture.model->setCurrent(app);
        crumbs.setFolder(app);
        QCOMPARE(crumbTexts(crumbs),
                 (QStringList{QStringLiteral("home"), QStringLiteral("Projects"),
                              QStringLiteral("app* (") + QString::fromStdString(ByteSize::string(app->size())) + u')'}));

        // Open smaller items: the folder's crumb is plain, the last one counts them.
        const FileNode::Ptr projects = fixture.node("Projects");
        fixture.model->setCurrent(projects);
        crumbs.setFolder(projects);
        fixture.navigator->openSmallerItems(projects, 40, *fixture.model);
        QCOMPARE(crumbTexts(crumbs), (QStringList{QStringLiteral("home"), QStringLiteral("Projects"),
                                                  QStringLiteral("40 smaller items (") +
                                                      QString::fromStdString(ByteSize::string(40 * 4096)) + u')'}));
        crumbs.click(1);
        QVERIFY(!fixture.navigator->smallerCount());
        QCOMPARE(fixture.model->current(), projects);
        // Straight to the root from below.
        fixture.model->setCurrent(app);
        crumbs.setFolder(app);
        crumbs.click(0);
        QCOMPARE(fixture.model->current(), fixture.root());
    }

    // The bar of a results screen made while a scan runs holds the scan's top
    // already; its end fills that crumb in rather than making the bar's rows.
    void aScanFillsInTheCrumbItsBarHeldWhileItRan() {
        Fixture fixture;
        BreadcrumbModel crumbs;
        crumbs.setAppModel(fixture.model.get());
        crumbs.setNavigator(fixture.navigator.get());
        QObject::connect(fixture.model.get(), &AppModel::currentChanged, &crumbs,
                         [&] { crumbs.setFolder(fixture.model->current()); });
        QVERIFY(crumbs.crumbs().empty());
        QSignalSpy resets(&crumbs, &QAbstractItemModel::modelReset);

        fixture.model->startScan(fixture.home.string(), std::nullopt, true);
        QCOMPARE(crumbTexts(crumbs), QStringList{QStringLiteral("home*")});
        crumbs.click(0); // no folder behind it yet
        QVERIFY(QTest::qWaitFor([&] { return fixture.model->phase() == AppModel::Phase::results; }, 10'000));
        const QString rootSize = QString::fromStdString(ByteSize::string(fixture.root()->size()));
        QCOMPARE(crumbTexts(crumbs), QStringList{QStringLiteral("home* (") + rootSize + u')'});
        QCOMPARE(resets.count(), 1);

        // A scan given up leaves no crumb behind.
        fixture.model->resetScan();
        fixture.model->startScan(fixture.home.string(), std::nullopt, true);
        QCOMPARE(crumbTexts(crumbs), QStringList{QStringLiteral("home*")});
        fixture.model->cancelScan();
        QVERIFY(crumbs.crumbs().empty());
    }

    void toolbarRules() {
        Fixture fixture;
        fixture.scan();
        MapToolbarModel toolbar;
        toolbar.setAppModel(fixture.model.get());
        toolbar.setNavigator(fixture.navigator.get());
        toolbar.setTargets(fixture.targets.get());
        toolbar.setFolder(fixture.root());
        // At the root with nothing open there is nowhere up to go.
        QVERIFY(!toolbar.canGoUp());
        fixture.navigator->openSmallerItems(fixture.root(), 2, *fixture.model);
        QVERIFY(toolbar.canGoUp());
        toolbar.goUp();
        QVERIFY(!fixture.navigator->smallerCount());
        QCOMPARE(fixture.model->current(), fixture.root());
        // Below the root it goes to the parent.
        fixture.model->setCurrent(fixture.node("Projects/app"));
        toolbar.setFolder(fixture.node("Projects/app"));
        toolbar.goUp();
        QCOMPARE(fixture.model->current(), fixture.node("Projects"));

        QCOMPARE(toolbar.starTitle(), QStringLiteral("Star \u201Chome\u201D"));
        toolbar.toggleStar();
        QVERIFY(toolbar.isStarred());
        QCOMPARE(toolbar.starTitle(), QStringLiteral("Unstar \u201Chome\u201D"));
        toolbar.toggleStar();
        QVERIFY(!toolbar.isStarred());
        QCOMPARE(toolbar.heatHelp(), QStringLiteral("What Grew heat: needs an earlier scan of this folder"));

        // A running move to the Trash holds Home and New Scan back.
        fixture.model->setTrashProgress(TrashProgress::Snapshot{0, 2, "a"});
        QVERIFY(!toolbar.homeEnabled());
        toolbar.goHome();
        QCOMPARE(fixture.model->phase(), AppModel::Phase::results);
        fixture.model->setTrashProgress(std::nullopt);
        QVERIFY(toolbar.homeEnabled());
        toolbar.setMapMode(int(MapMode::treemap));
        QCOMPARE(fixture.model->mapMode(), MapMode::treemap);
        toolbar.setMapMode(7);
        QCOMPARE(fixture.model->mapMode(), MapMode::treemap);
        toolbar.goHome();
        QCOMPARE(fixture.model->phase(), AppModel::Phase::start);
        QVERIFY(!toolbar.hasStarItem() || fixture.model->scanRoot());
    }

    // Only an advice to grant disk access shows the notice, which this
    // platform never gives; unreadable folders otherwise are the footer's.
    void noticeShowsOnlyForAnAdviceToGrantAccess_data() {
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("inHome");
        QTest::addColumn<bool>("grantAdvice");
        QTest::addColumn<bool>("shows");
        QTest::newRow("nothing unreadable") << 0 << true << false << false;
        QTest::newRow("folders of the home") << 2 << true << false << false;
        QTest::newRow("system folders") << 2 << false << false << false;
        QTest::newRow("advised to grant access") << 2 << true << true << true;
    }
    void noticeShowsOnlyForAnAdviceToGrantAccess() {
        QFETCH(int, errors);
        QFETCH(bool, inHome);
        QFETCH(bool, grantAdvice);
        QFETCH(bool, shows);
        Fixture fixture;
        fixture.facts->errorCount = errors;
        for (int i = 0; i < errors; ++i) {
            fixture.facts->errorPaths.push_back(inHome ? (fixture.home / ("closed-" + std::to_string(i))).string()
                                                       : "/var/lib/private-" + std::to_string(i));
        }
        fixture.scan();
        if (grantAdvice) {
            fixture.model->setAccessAdvice(FullDiskAccessAdvisor::Advice::grantFullDiskAccess());
        }
        auto screen = fixture.screen();
        QCOMPARE(screen->showsAccessNotice(), shows);
        if (shows) {
            QVERIFY(screen->accessNoticeMessage().startsWith(QStringLiteral("2 folders were skipped")));
            screen->dismissAccessNotice();
            QVERIFY(!screen->showsAccessNotice());
            // Still gone when the screen is made again; back after the next scan that advises it.
            QVERIFY(!fixture.screen()->showsAccessNotice());
            fixture.scan();
            fixture.model->setAccessAdvice(FullDiskAccessAdvisor::Advice::grantFullDiskAccess());
            QVERIFY(screen->showsAccessNotice());
        }
    }

    void footerFigures() {
        Fixture fixture;
        fixture.scan();
        auto screen = fixture.screen();
        QCOMPARE(screen->filesText(), QStringLiteral("%1 files").arg(fixture.root()->fileCount()));
        QVERIFY(screen->scanTimeText().startsWith(QStringLiteral("Scanned in ")));
        QVERIFY(screen->scanTimeText().endsWith(QStringLiteral(" s")));
        QCOMPARE(screen->unreadableText(), QString());
        QCOMPARE(screen->excludedText(), QString());
        QCOMPARE(screen->clonesText(), QString());

        fixture.facts->errorCount = 9;
        for (int i = 0; i < 9; ++i) {
            fixture.facts->errorPaths.push_back("/srv/closed-" + std::to_string(i));
        }
        fixture.facts->excludedCount = 3;
        fixture.scan();
        QCOMPARE(screen->unreadableText(), QStringLiteral("9 system folders need administrator access"));
        QCOMPARE(screen->unreadableHelp().split(u'\n').size(), 8);
        QVERIFY(!screen->unreadableHelp().contains(QStringLiteral("closed-8")));
        QCOMPARE(screen->excludedText(), QStringLiteral("3 excluded"));
        // The files are the shown folder's.
        fixture.model->setCurrent(fixture.node("Videos"));
        QCOMPARE(screen->filesText(), QStringLiteral("1 file"));

        QCOMPARE(ResultsScreen::footerVariant(500, 400, 200), 0);
        QCOMPARE(ResultsScreen::footerVariant(300, 400, 200), 1);
        QCOMPARE(ResultsScreen::footerVariant(100, 400, 200), 2);
    }

    void selectionClearsWithAnotherFolder() {
        Fixture fixture;
        fixture.scan();
        auto screen = fixture.screen();
        screen->setSelection(fixture.node("Videos"));
        QVERIFY(screen->selection().isAlive());
        fixture.model->setCurrent(fixture.node("Projects"));
        QVERIFY(!screen->selection().isAlive());
        QCOMPARE(screen->current(), NodeRef(fixture.node("Projects")));
    }

    void dropTakesOnlyCollectorItemsOut() {
        Fixture fixture;
        fixture.scan();
        const std::string film = (fixture.home / "Videos/film.mkv").string();
        const std::string letter = (fixture.home / "Documents/letter.txt").string();
        fixture.model->collectURL(film, 3'000'000);
        fixture.model->collectURL(letter, 1'200'000);
        auto screen = fixture.screen();
        QVERIFY(!screen->dropURLs({fileUrl((fixture.home / "Projects/notes.txt").string())}));
        QCOMPARE(fixture.model->collectorCount(), 2);
        QVERIFY(screen->dropURLs(
            {fileUrl(film), fileUrl(letter), fileUrl((fixture.home / "Projects/notes.txt").string())}));
        QCOMPARE(fixture.model->collectorCount(), 0);
    }

    void swipesStepOnlyWhileResultsAreShown() {
        Fixture fixture;
        fixture.scan();
        fixture.model->setCurrent(fixture.node("Projects"));
        auto screen = fixture.screen();
        QWindow window;
        screen->setWindow(&window);
        QQuickItem map;
        map.setPosition(QPointF(0, 60));
        map.setSize(QSizeF(400, 300));
        screen->setMapItem(&map);
        const QPointF overMap(50, 100);
        const QPointF aboveMap(50, 20); // where the toolbar and its breadcrumb are
        const QPointF stroke(120, 0);
        // Before the screen is shown nothing is taken.
        QVERIFY(!screen->scroll(stroke, overMap, true));
        screen->shown();
        screen->shown(); // once is enough: a second call installs nothing more
        // Mostly vertical: passed on.
        QVERIFY(!screen->scroll(QPointF(30, 40), overMap, true));
        // Outside the map a sideways scroll reaches what is under the pointer.
        QVERIFY(!screen->scroll(QPointF(200, 0), aboveMap, true));
        QCOMPARE(fixture.model->current(), fixture.node("Projects"));
        // A short stroke is held, a long one steps back once.
        QVERIFY(screen->scroll(QPointF(50, 0), overMap, true));
        QCOMPARE(fixture.model->current(), fixture.node("Projects"));
        QWheelEvent wheel(overMap, overMap, QPoint(40, 2), QPoint(), Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(&window, &wheel);
        QCOMPARE(fixture.model->current(), fixture.root());
        // The rest of the stroke, within the cool-down, is swallowed.
        QVERIFY(screen->scroll(QPointF(-200, 0), overMap, false));
        QCOMPARE(fixture.model->current(), fixture.root());
        fixture.now += 1;
        // A mouse's sideways wheel is no swipe, over the map or not.
        QWheelEvent notch(overMap, overMap, QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QVERIFY(!ResultsScreen::isTouchpadScroll(notch));
        QCoreApplication::sendEvent(&window, &notch);
        QCOMPARE(fixture.model->current(), fixture.root());
        QVERIFY(ResultsScreen::isTouchpadScroll(wheel));
        QVERIFY(screen->scroll(-stroke, overMap, true));
        QCOMPARE(fixture.model->current(), fixture.node("Projects"));
        // The mouse's Back button; another section; the screen gone.
        fixture.now += 1;
        QMouseEvent back(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &back);
        QCOMPARE(fixture.model->current(), fixture.root());
        fixture.model->setSection(AppModel::Section::duplicates);
        fixture.now += 1;
        QVERIFY(!screen->scroll(-stroke, overMap, true));
        QVERIFY(!screen->mouseButton(Qt::ForwardButton));
        fixture.model->setSection(AppModel::Section::diskMap);
        screen->hidden();
        QVERIFY(!screen->isMonitoring());
        QVERIFY(!screen->scroll(-stroke, overMap, true));
        QCOMPARE(fixture.model->current(), fixture.root());
    }

    // The results screen is made while a scan runs: its map is as large
    // before the scan's figures exist as after, so the first map is painted
    // into memory the map already has rather than into a new picture.
    void theMapKeepsItsSizeWhenTheFiguresArrive() {
        Fixture fixture;
        ShownResultsView shown(fixture);
        QVERIFY2(shown.view, qPrintable(shown.error));
        QQuickItem* view = shown.view;
        auto* map = view->findChild<QQuickItem*>(QStringLiteral("mapView"));
        QVERIFY(map);
        const QSizeF before = map->size();
        QVERIFY(!before.isEmpty());
        fixture.scan();
        QQuickItem* figures = findItem(view, QStringLiteral("footerFigures"));
        QVERIFY(figures);
        QTRY_VERIFY(figures->implicitHeight() > 0);
        QCOMPARE(map->size(), before);
    }

    // A results view made in the background and given up half made (the
    // main window gives up a screen made ahead when a scan starts) lingers,
    // its ids gone, until it is deleted; a change of its loader's visibility
    // meanwhile reaches it.
    void aViewGivenUpHalfMadeMindsNoLaterVisibility() {
        Fixture fixture;
        fixture.scan();
        QQmlIncubationController steps; // incubates only when asked
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setIncubationController(&steps);
        QQuickWindow window;
        engine.rootContext()->setContextProperty(QStringLiteral("testModel"), fixture.model.get());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dustmere\n"
                          "Loader { width: 1100; height: 700; asynchronous: true; active: false\n"
                          "  sourceComponent: Component { ResultsView { model: testModel } } }",
                          QUrl(QStringLiteral("qrc:/test/HalfMadeResultsView.qml")));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* loader = qobject_cast<QQuickItem*>(made.get());
        loader->setParentItem(window.contentItem());
        loader->setProperty("active", true);
        // Made a little at a time, until the view is there but not finished.
        for (int step = 0; step < 100'000 && loader->childItems().isEmpty(); ++step) {
            steps.incubateFor(0);
        }
        QCOMPARE(loader->childItems().size(), 1);
        QCOMPARE(loader->property("status").toInt(), 2); // Loader.Loading
        QPointer<QQuickItem> halfMade = loader->childItems().front();

        QTest::failOnWarning(QRegularExpression(QStringLiteral("ResultsView")));
        loader->setProperty("active", false);
        QVERIFY(halfMade);
        for (const bool visible : {false, true, false}) {
            loader->setVisible(visible);
        }
        QTRY_VERIFY(!halfMade);
    }

    void journeyThroughTheView() {
        Fixture fixture;
        fixture.scan();
        fixture.model->setShowsList(true);
        ShownResultsView shown(fixture);
        QVERIFY2(shown.view, qPrintable(shown.error));
        QQuickItem* view = shown.view;
        QQuickWindow& window = shown.window;

        auto* list = view->findChild<ItemListModel*>(QStringLiteral("itemListModel"));
        auto* crumbs = view->findChild<BreadcrumbModel*>(QStringLiteral("breadcrumbModel"));
        auto* screen = view->findChild<ResultsScreen*>(QStringLiteral("resultsScreen"));
        QVERIFY(list && crumbs && screen);
        QVERIFY(screen->isMonitoring());
        QCOMPARE(list->folderRef(), NodeRef(fixture.root()));

        // Open Projects from the list with a double-click on its row.
        auto* listView = view->findChild<QQuickItem*>(QStringLiteral("itemRows"));
        QVERIFY(listView);
        const int row = list->rowOf(fixture.node("Projects"));
        QVERIFY(row >= 0);
        QQuickItem* rowItem = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, rowItem), Q_ARG(int, row));
            return rowItem != nullptr;
        }));
        const QPoint center = rowItem->mapToScene(QPointF(rowItem->width() / 2, rowItem->height() / 2)).toPoint();
        QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, center);
        QTRY_COMPARE(fixture.model->current(), fixture.node("Projects"));
        QTRY_COMPARE(list->folderRef(), NodeRef(fixture.node("Projects")));
        QCOMPARE(crumbs->rowCount(), 2);

        // Climb back with the root's crumb.
        auto* rootCrumb = findItem(view, QStringLiteral("crumb-0"));
        QVERIFY(rootCrumb);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                          rootCrumb->mapToScene(QPointF(rootCrumb->width() / 2, rootCrumb->height() / 2)).toPoint());
        QTRY_COMPARE(fixture.model->current(), fixture.root());
        QVERIFY(fixture.navigator->canGoBack());

        // The toolbar's help texts name the keys as this desktop writes them.
        const std::pair<const char*, const char*> helps[] = {
            {"home", "Home: start a new scan (Ctrl+N)"},
            {"back", "Back (Ctrl+[)"},
            {"forward", "Forward (Ctrl+])"},
            {"enclosingFolder", "Enclosing folder (Ctrl+Up)"},
        };
        for (const auto& [name, help] : helps) {
            QQuickItem* button = findItem(view, QString::fromLatin1(name));
            QVERIFY2(button, name);
            QCOMPARE(button->property("label").toString(), QString::fromLatin1(help));
        }

        // Switch the map to a treemap and back from the toolbar.
        auto* treemap = findItem(view, QStringLiteral("mode-1"));
        QVERIFY(treemap);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                          treemap->mapToScene(QPointF(treemap->width() / 2, treemap->height() / 2)).toPoint());
        QTRY_COMPARE(fixture.model->mapMode(), MapMode::treemap);

        // Export the sizes: the menu's item prepares, the dialog's answer saves.
        QObject* exportItem = view->findChild<QObject*>(QStringLiteral("export"));
        QObject* dialog = view->findChild<QObject*>(QStringLiteral("saveDialog"));
        auto* exporter = view->findChild<FolderSizeExport*>(QStringLiteral("folderSizeExport"));
        QVERIFY(exportItem && dialog && exporter);
        QMetaObject::invokeMethod(exportItem, "triggered");
        QCOMPARE(exporter->suggestedName(), QStringLiteral("home sizes.csv"));
        const fs::path target = fixture.home.parent_path() / "home sizes.csv";
        dialog->setProperty("selectedFile", fileUrl(target.string()));
        QMetaObject::invokeMethod(dialog, "accepted");
        std::ifstream written(target, std::ios::binary);
        std::string header;
        std::getline(written, header);
        QCOMPARE(header, std::string("Path,Bytes,Size,Files,Kind,Depth\r"));
        std::string first;
        std::getline(written, first);
        QVERIFY(first.starts_with(fixture.home.string() + ","));

        shown.object.reset();
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home;
    scratchFolder = home.scratch();
    QGuiApplication application(argc, argv);
    ResultsScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ResultsScreen.moc"

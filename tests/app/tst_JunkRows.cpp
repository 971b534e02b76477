// The Developer Junk section and item rows: families of versions, the cap
// on listed items, the gauge's share, the status of an item (its application
// open, when it was last used), and the rows of a measured home folder as the
// views get them, with the choices they pass back to the screen's model.
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "core/IgnoreStore.h"
#include "devjunk/DeveloperJunkModel.h"
#include "devjunk/DeveloperJunkScreen.h"
#include "devjunk/JunkRows.h"
#include "devjunk/JunkSectionRows.h"

#include "apps/DesktopEntry.h"
#include "base/ByteSize.h"
#include "devjunk/AIClutterCatalog.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Points at the TestHome that main keeps on its stack. It is set before qExec starts, and the
// object outlives every test, so the tests use home() and scratch() without a null check.
test::TestHome* junkRowsHome = nullptr;

// Makes an item from a path alone, with nothing on disk behind it. The tests compare name() with
// the last path component given here. Neither dates nor an owner are given, so a test that needs
// them sets them on the result.
DeveloperJunkItem item(const std::string& name, int64_t size, std::optional<std::string> family = std::nullopt,
                       bool reportOnly = false) {
    DeveloperJunkItem made("/home/u/.tools/" + name, size, SafetyLevel::regenerates, "", std::nullopt, reportOnly);
    made.family = std::move(family);
    return made;
}

// Reduces a family's items to their names in the order given, so one comparison checks both
// membership and order.
std::vector<std::string> namesOf(const std::vector<DeveloperJunkItem>& items) {
    std::vector<std::string> names;
    for (const DeveloperJunkItem& each : items) {
        names.emplace_back(each.name());
    }
    return names;
}

// Creates the missing parent folders, then writes count bytes. The stream is a temporary, so it is
// flushed and closed by the end of the statement and the file has its full size before a
// measurement starts.
void writeBytes(const fs::path& path, size_t count) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

} // namespace

// The first four tests call the JunkRows functions on handmade items and touch neither disk nor
// window. The last two fill the shared test home, let a DeveloperJunkModel measure it and load the
// result into QML. Both of them first delete the .npm and .gradle folders, because they use the
// same home and the files of one would change the counts and sizes of the other. Qt Test runs
// initTestCase before the rest.
class JunkRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes are turned into text by a process-wide locale. Fixing it here keeps expected texts
    // such as "800 bytes" independent of the machine's language settings.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void versionsOfOneFamilyGoTogetherAndSweepableFamiliesComeFirst() {
        // By family this gives Lonely 2,000, Node 900 + 100 = 1,000 and Swift 300 + 400 + 100 =
        // 800, followed by the two plain items of 50 each. The report item has the largest size
        // and the name Swift, but counts towards neither the sum nor the order.
        const std::vector<DeveloperJunkItem> items{
            item("swift-5.9", 300, "Swift"),  item("node-18", 900, "Node"),   item("swift-5.10", 400, "Swift"),
            item("lonely-1", 2'000, "Lonely"), item("report", 9'000, "Swift", true),
            item("plain", 50),                 item("swift-6.0", 100, "Swift"), item("node-20", 100, "Node"),
            item("also-plain", 50)};
        const std::vector<JunkFamily> families = JunkRows::families(items);

        // Four of the six expected names are empty, so the names alone cannot tell the lone items
        // apart. The checks of the items in each family do that.
        std::vector<std::optional<std::string>> names;
        for (const JunkFamily& family : families) {
            names.push_back(family.name);
        }
        // A one-item family is an item alone; report-only items stand alone
        // and after everything sweepable; equal sums go by id.
        QCOMPARE(names, (std::vector<std::optional<std::string>>{std::nullopt, "Node", "Swift", std::nullopt,
                                                                  std::nullopt, std::nullopt}));
        QCOMPARE(namesOf(families[0].items), std::vector<std::string>{"lonely-1"});
        QCOMPARE(namesOf(families[1].items), (std::vector<std::string>{"node-18", "node-20"}));
        // Versions are ordered as numbers. Plain text order would put 5.10 before 5.9, and so
        // would order by size, with 400 against 300.
        QCOMPARE(namesOf(families[2].items), (std::vector<std::string>{"swift-5.9", "swift-5.10", "swift-6.0"}));
        // Both plain items weigh 50 bytes and "plain" comes first in the input, so this order can
        // only come from the tie being settled by id.
        QCOMPARE(namesOf(families[3].items), std::vector<std::string>{"also-plain"});
        QCOMPARE(namesOf(families[4].items), std::vector<std::string>{"plain"});
        QCOMPARE(namesOf(families[5].items), std::vector<std::string>{"report"});
        // The header counts and sums only the sweepable versions: three of them and 300 + 400 +
        // 100 = 800. With the report item it would say 4 versions and 9,800 bytes.
        QCOMPARE(JunkRows::familyHeader(families[2]), QStringLiteral("Swift · 3 versions · 800 bytes"));

        QVERIFY(JunkRows::hasFamilies(items));
        // Items without a family name do not make a family, however many there are.
        QVERIFY(!JunkRows::hasFamilies({item("a", 1), item("b", 2)}));
        QVERIFY(JunkRows::families({}).empty());
    }

    void theGaugeIsAShareOfTheLargestSection() {
        QCOMPARE(JunkRows::gaugeFraction(50, 200), 0.25);
        QCOMPARE(JunkRows::gaugeFraction(200, 200), 1.0);
        // A largest size of zero or less gives an empty gauge instead of a division: 0 / 0 would
        // not be a number, and 10 / -1 would be a negative share.
        QCOMPARE(JunkRows::gaugeFraction(0, 0), 0.0);
        QCOMPARE(JunkRows::gaugeFraction(10, -1), 0.0);
    }

    void anItemSaysItsApplicationIsOpenElseWhenItWasUsed() {
        DeveloperJunkItem cache = item("cache", 10);
        // Any catalogue entry will do, so the first is taken and the expected text is built from
        // its own name. Editing the catalogue does not break the test as long as one entry is
        // left.
        const AIAppCache& known = AIClutterCatalog::apps().front();
        cache.ownerBundleID = known.bundleID;
        QCOMPARE(JunkRows::ownerOpenText(cache), QString::fromStdString(known.appName) + QStringLiteral(" is open"));
        // An identifier the catalogue does not hold still gets a sentence, only without a name.
        cache.ownerBundleID = "org.example.unknown";
        QCOMPARE(JunkRows::ownerOpenText(cache), QStringLiteral("Its app is open"));
        QVERIFY(JunkRows::ownerIsRunning(cache, {"org.example.unknown"}));
        // An item without an owner is not running, whatever the set of open applications contains.
        QVERIFY(!JunkRows::ownerIsRunning(item("free", 1), {"org.example.unknown"}));

        // sys_days gives midnight, so the clock stands at noon UTC on 20 March 2026. With the time
        // and zone passed in, "yesterday" and "3 days ago" come out the same on whatever day the
        // test runs.
        const DayClock clock{TimePoint(std::chrono::sys_days(std::chrono::year(2026) / 3 / 20)) + 12h, "UTC"};
        DeveloperJunkItem dated = item("dated", 10);
        // With neither date set there is no text at all, not a placeholder.
        QCOMPARE(JunkRows::dateText(dated, clock), QString());
        // 24 hours back is noon on 19 March, the day before the clock's.
        dated.modified = clock.now - 24h;
        QCOMPARE(JunkRows::dateText(dated, clock), QStringLiteral("touched yesterday"));
        // 72 hours back is noon on 17 March. The modification date is still set and is the later
        // of the two, so this shows that the date of last use takes precedence, not the more
        // recent date.
        dated.lastUsed = clock.now - 3 * 24h;
        QCOMPARE(JunkRows::dateText(dated, clock), QStringLiteral("used 3 days ago"));
    }

    void onlyDockersDiskNamedExactlyOffersThePruningGuide() {
        // The whole name has to match, letter case included: a lower-case first letter or an added
        // suffix is enough to be refused.
        QVERIFY(JunkRows::isDockerDisk(item("Docker.raw", 1)));
        QVERIFY(!JunkRows::isDockerDisk(item("docker.raw", 1)));
        QVERIFY(!JunkRows::isDockerDisk(item("Docker.raw.bak", 1)));
    }

    // Follows one model from files on disk through the row maps to the QML delegates. The steps
    // build on each other: what is open and what is selected at the end of one part is the
    // starting state of the next.
    void theRowsOfAMeasuredHomeFolder() {
        const fs::path home = junkRowsHome->home();
        // The other home-folder test writes here too. Removing a folder that does not exist does
        // nothing, so the order of the tests does not matter.
        fs::remove_all(home / ".npm");
        fs::remove_all(home / ".gradle");
        // Makes 250 folders with one file each, 50 over the 200 rows listed. The files hold 4,000
        // to 4,249 bytes, 1,031,125 in all, which is less than the 3,000,000 written for Gradle
        // below.
        for (int i = 0; i < 250; ++i) {
            writeBytes(home / ".npm/_cacache" / ("entry-" + std::to_string(1'000 + i)) / "blob", 4'000 + i);
        }
        writeBytes(home / ".gradle/caches/modules-2/jar", 3'000'000);

        // The model is given the address of this store, so it is declared before the model and
        // destroyed after it.
        IgnoreStore ignores(std::nullopt);
        DeveloperJunkModel::Services services{PlatformLocations::forHome(home.string())};
        // No application counts as running, so no item can show that its application is open. The
        // check for a status of kind "date" further down relies on this.
        services.runningBundleIDs = [] { return std::set<std::string>(); };
        // Nothing in this test creates this path, so the result does not depend on tools installed
        // on the machine.
        services.xcrun = junkRowsHome->scratch() / "no-xcrun";
        services.hasDeveloperDirectory = [] { return false; };
        services.ignores = &ignores;
        // An installed application whose program names npm's folder.
        services.owners = [] {
            std::optional<DesktopEntry> npm = DesktopEntry::parse(
                "[Desktop Entry]\nType=Application\nName=Node Packages\nExec=npm\nIcon=/opt/npm/icon.png\n");
            // The entry's text holds no id, so it is set by hand after parsing.
            npm->id = "org.example.NodePackages";
            return AppOwners({*npm}, "en_US");
        };
        DeveloperJunkModel junk(std::move(services));
        // Loading finishes later, not within the call. The wait below keeps the event loop running
        // while it polls, for up to 30 seconds, and asks for both conditions so that the rows are
        // read when no measurement is under way.
        junk.load(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(junk.hasLoaded() && !junk.loading(), 30'000);

        JunkSectionRows rows;
        rows.setJunk(&junk);
        // Attached after setJunk, so the spy counts only the changes made from here on.
        QSignalSpy changes(&rows, &JunkSectionRows::rowsChanged);
        // Looks a section up in a fresh copy of the rows. The returned map does not follow later
        // changes, so the test calls this again after each one. An unknown id gives an empty map,
        // which the check below uses to notice a section that was not measured.
        const auto row = [&rows](const QString& id) {
            for (const QVariant& each : rows.rows()) {
                if (each.toMap().value(QStringLiteral("id")).toString() == id) {
                    return each.toMap();
                }
            }
            return QVariantMap();
        };
        QVariantMap npm = row(QStringLiteral("npm-cache"));
        QVariantMap gradle = row(QStringLiteral("gradle-cache"));
        QVERIFY2(!npm.isEmpty() && !gradle.isEmpty(), "both caches are measured");
        // Gradle is the largest section here, so its gauge is full and npm's share must stay below
        // 1.
        QCOMPARE(gradle.value(QStringLiteral("gaugeFraction")).toDouble(), 1.0);
        QVERIFY(npm.value(QStringLiteral("gaugeFraction")).toDouble() < 1.0);
        QCOMPARE(npm.value(QStringLiteral("selectable")).toBool(), true);
        // A closed section hands the views no entries, even though 250 items were found.
        QVERIFY(npm.value(QStringLiteral("entries")).toList().isEmpty());

        // Opened: 200 rows and the line of how many more.
        rows.toggleExpanded(QStringLiteral("npm-cache"));
        QVERIFY(changes.count() > 0);
        npm = row(QStringLiteral("npm-cache"));
        const QVariantList entries = npm.value(QStringLiteral("entries")).toList();
        // The list has 200 items and one closing line: 200 + 1 = 201, with 250 - 200 = 50 left for
        // its text.
        QCOMPARE(entries.size(), 201);
        QCOMPARE(entries.back().toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("more"));
        QCOMPARE(entries.back().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("50 more"));
        // This copy is kept for its url, which names the item to select both in the next steps and
        // again once the window is up.
        const QVariantMap first = entries.front().toMap();
        QCOMPARE(first.value(QStringLiteral("kind")).toString(), QStringLiteral("item"));
        QCOMPARE(first.value(QStringLiteral("statusKind")).toString(), QStringLiteral("date"));
        // The owning application, once read; Gradle's folder has none.
        QTRY_COMPARE(row(QStringLiteral("npm-cache")).value(QStringLiteral("entries")).toList().front().toMap()
                         .value(QStringLiteral("ownerName")).toString(),
                     QStringLiteral("Node Packages"));
        // No second wait is needed: the check above has already seen the owner's name in the row.
        QCOMPARE(row(QStringLiteral("npm-cache")).value(QStringLiteral("entries")).toList().front().toMap()
                     .value(QStringLiteral("ownerIcon")).toString(),
                 QStringLiteral("/opt/npm/icon.png"));
        rows.toggleExpanded(QStringLiteral("gradle-cache"));
        const QVariantList gradleEntries = row(QStringLiteral("gradle-cache")).value(QStringLiteral("entries")).toList();
        QVERIFY(!gradleEntries.isEmpty());
        QCOMPARE(gradleEntries.front().toMap().value(QStringLiteral("ownerName")).toString(), QString());
        QCOMPARE(gradleEntries.front().toMap().value(QStringLiteral("typeIcon")).toString(), QStringLiteral("folder"));
        // Closed again so that the window below starts with Gradle's section shut. The toggle near
        // the end then opens it and turns its chevron.
        rows.toggleExpanded(QStringLiteral("gradle-cache"));

        // One item chosen by hand leaves the section's box off; the box
        // chooses them all, and off again none.
        rows.setSectionSelected(QStringLiteral("npm-cache"), false);
        // Only 1 of 250 items is chosen now. The section's box stands for all of them, so it stays
        // off while the item's own box is on.
        rows.setItemSelected(first.value(QStringLiteral("url")).toUrl(), true);
        npm = row(QStringLiteral("npm-cache"));
        QCOMPARE(npm.value(QStringLiteral("checked")).toBool(), false);
        QCOMPARE(npm.value(QStringLiteral("entries")).toList().front().toMap().value(QStringLiteral("checked")).toBool(),
                 true);
        rows.setSectionSelected(QStringLiteral("npm-cache"), true);
        QCOMPARE(row(QStringLiteral("npm-cache")).value(QStringLiteral("checked")).toBool(), true);
        // Besides checking the way back, this leaves nothing selected. The window part needs that,
        // as it expects the first item's box to start unticked.
        rows.setSectionSelected(QStringLiteral("npm-cache"), false);
        QCOMPARE(row(QStringLiteral("npm-cache")).value(QStringLiteral("checked")).toBool(), false);

        // The views draw it: the opened section's rows and the more line.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // Nested repeaters take the groups and then each group's sections straight from the row
        // models. The object name built from the section's id is what findItem looks for below.
        component.setData(R"(
import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere
Window {
    id: root
    required property JunkSectionRows rows
    width: 800; height: 560; visible: true
    color: Korvel.colors.background
    Column {
        x: 20; y: 20
        width: 760
        Repeater {
            model: root.rows.groupRows
            delegate: Column {
                id: group
                required property var model
                Repeater {
                    model: group.model.sections
                    delegate: JunkSectionRow {
                        required property var model
                        objectName: "section-" + model.id
                        width: 760; rows: root.rows; section: model
                    }
                }
            }
        }
    }
})",
                          QUrl(QStringLiteral("qrc:/test/JunkRows.qml")));
        // The root's rows property is required, so it has to be given at creation or creation
        // fails. The view is declared after the rows and the engine and is therefore destroyed
        // before them.
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{QStringLiteral("rows"), QVariant::fromValue(&rows)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(view.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        QVERIFY(findItem(window->contentItem(), QStringLiteral("moreLine")));
        QVERIFY(findItem(window->contentItem(), QStringLiteral("itemCheck")));
        QQuickItem* owner = findItem(window->contentItem(), QStringLiteral("itemOwner"));
        QVERIFY(owner);
        QCOMPARE(owner->property("ownerName").toString(), QStringLiteral("Node Packages"));
        // The search starts at the owner item, so it finds the icon belonging to that name and not
        // one from another row.
        QCOMPARE(findItem(owner, QStringLiteral("ownerIcon"))->property("iconName").toString(),
                 QStringLiteral("/opt/npm/icon.png"));
        test::shootWindow(window, QStringLiteral("junk-rows"));

        // A change of the selection or of what is open changes the rows in
        // place: the same delegates, told only what changed.
        QQuickItem* npmRow = findItem(window->contentItem(), QStringLiteral("section-npm-cache"));
        QQuickItem* gradleRow = findItem(window->contentItem(), QStringLiteral("section-gradle-cache"));
        QVERIFY(npmRow && gradleRow);
        // A QPointer turns null when its object is deleted, so the later checks of firstCheck and
        // chevron fail if the delegates were replaced instead of updated.
        const QPointer<QQuickItem> firstCheck = findItem(npmRow, QStringLiteral("itemCheck"));
        QVERIFY(firstCheck && !firstCheck->property("ticked").toBool());
        const QPointer<QQuickItem> chevron = findItem(gradleRow, QStringLiteral("expand"));
        QVERIFY(chevron);
        // A model reset makes a Repeater throw away and rebuild its delegates, so the count has to
        // be zero at the end.
        QSignalSpy resets(rows.groupRows(), &QAbstractItemModel::modelReset);
        rows.setItemSelected(first.value(QStringLiteral("url")).toUrl(), true);
        QVERIFY(firstCheck);
        QTRY_VERIFY(firstCheck->property("ticked").toBool());
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("section-npm-cache")), npmRow);

        rows.toggleExpanded(QStringLiteral("gradle-cache"));
        QVERIFY(chevron);
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("section-gradle-cache")), gradleRow);
        // Read straight after the toggle, before the event loop has run the animation. A chevron
        // that jumped would already stand at 90 degrees.
        QVERIFY2(chevron->rotation() < 90, "the chevron turns rather than jumps");
        // Waits for the animation to finish. The half degree of tolerance avoids asking for an
        // exact floating-point end value.
        QTRY_VERIFY(std::abs(chevron->rotation() - 90) < 0.5);
        QVERIFY(findItem(gradleRow, QStringLiteral("items"))->isVisible());
        QVERIFY(firstCheck); // the other section's rows stayed too
        QCOMPARE(resets.count(), 0);
    }

    // Gives the view a model that has not been loaded and never calls load itself, so the view has
    // to start the measurement. After that it compares the screen's texts with the model's own
    // figures and changes the selection through the model.
    void theScreenGroupsTheSectionsAndTellsWhatCanGo() {
        const fs::path home = junkRowsHome->home();
        // Without this, the 250 npm folders of the test above would still be here, and the count
        // of one selected item would be wrong.
        fs::remove_all(home / ".npm");
        fs::remove_all(home / ".gradle");
        writeBytes(home / ".npm/_cacache/content-v2/blob", 200'000);
        writeBytes(home / ".gradle/caches/modules-2/jar", 3'000'000);
        fs::create_directories(home / ".gradle/wrapper/dists"); // there, with nothing in it

        IgnoreStore ignores(std::nullopt);
        DeveloperJunkModel::Services services{PlatformLocations::forHome(home.string())};
        services.runningBundleIDs = [] { return std::set<std::string>(); };
        services.xcrun = junkRowsHome->scratch() / "no-xcrun";
        services.hasDeveloperDirectory = [] { return false; };
        services.ignores = &ignores;
        DeveloperJunkModel junk(std::move(services));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import KorvelUI
import Dustmere
Window {
    id: root
    required property DeveloperJunkModel junk
    width: 900; height: 640; visible: true
    color: Korvel.colors.background
    DeveloperJunkView { objectName: "view"; anchors.fill: parent; model: null; junk: root.junk }
})",
                          QUrl(QStringLiteral("qrc:/test/DeveloperJunkScreen.qml")));
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{QStringLiteral("junk"), QVariant::fromValue(&junk)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(view.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));

        // Shown for the first time, it measures.
        QTRY_VERIFY_WITH_TIMEOUT(junk.hasLoaded() && !junk.loading(), 30'000);
        // The test creates only the junk model. The screen object comes with the QML view, so it
        // is fetched through the view's property.
        auto* screen = findItem(window->contentItem(), QStringLiteral("view"))
                           ->property("screen")
                           .value<DeveloperJunkScreen*>();
        QVERIFY(screen);
        // The expected text is formatted from the model's total and not written out, so it holds
        // whatever sizes the measurement reports.
        QCOMPARE(screen->totalText(), QString::fromStdString(ByteSize::string(junk.totalSize())));
        QVERIFY(screen->sweepableText().endsWith(QStringLiteral(" can be swept · the rest is report-only")));
        // This is the empty wrapper/dists folder made above. It exists, so it counts as checked,
        // but it gets no section of its own.
        QCOMPARE(screen->emptyText(), QStringLiteral("1 other location checked · nothing to clean"));
        QCOMPARE(screen->emptyTitles(), QStringLiteral("Gradle Distributions"));

        // One group, the larger section first.
        const QVariantList groups = screen->rows()->groups();
        QCOMPARE(groups.size(), 1);
        const QVariantMap packages = groups.front().toMap();
        QCOMPARE(packages.value(QStringLiteral("title")).toString(), QStringLiteral("Package Manager Caches"));
        QStringList order;
        for (const QVariant& section : packages.value(QStringLiteral("sections")).toList()) {
            order << section.toMap().value(QStringLiteral("id")).toString();
        }
        // 3,000,000 bytes come before 200,000, although the npm files were written first.
        QCOMPARE(order, (QStringList{QStringLiteral("gradle-cache"), QStringLiteral("npm-cache")}));
        QVERIFY(findItem(window->contentItem(), QStringLiteral("section-npm-cache")));
        QVERIFY(findItem(window->contentItem(), QStringLiteral("emptyLine"))->isVisible());

        // The action bar follows the selection.
        junk.setSectionSelected(QStringLiteral("gradle-cache"), false);
        junk.setSectionSelected(QStringLiteral("npm-cache"), false);
        QCOMPARE(screen->selectedText(), QStringLiteral("0 selected"));
        QVERIFY(!screen->canSweep() && !screen->canCollect());
        junk.setSectionSelected(QStringLiteral("npm-cache"), true);
        // The npm cache holds a single folder, content-v2, so selecting the section selects one
        // item.
        QCOMPARE(screen->selectedText(), QStringLiteral("1 selected"));
        QVERIFY(screen->canSweep() && screen->canCollect());
        QCOMPARE(screen->sweepLabel(), QStringLiteral("Sweep %1").arg(QString::fromStdString(ByteSize::string(junk.selectedSize()))));

        // Opened so that both pictures show item rows, first at 900 by 640 and then at the smaller
        // size.
        screen->rows()->toggleExpanded(QStringLiteral("npm-cache"));
        test::shootWindow(window, QStringLiteral("junk-screen"));
        window->resize(720, 480);
        test::shootWindow(window, QStringLiteral("junk-screen-small"));
    }
};

// Objects are destroyed in reverse order, so the test and the application are gone before the test
// home. The session bus address is removed before the application exists, so Qt cannot find a bus
// through that variable.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    junkRowsHome = &home;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication application(argc, argv);
    JunkRowsTest test;
    // qExec returns 0 when no test failed, and that becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_JunkRows.moc"

// The snapshot tool and the SoftGlass controls that take input.
#include "KorvelSnapshot.h"
#include "KorvelThemeColor.h"
#include "KorvelThemeStore.h"

#include "TestHome.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>
#include <string_view>

Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;

namespace {

QByteArray withImports(const QByteArray& body) { return "import QtQuick\nimport KorvelUI\n" + body; }

// Finds an item by object name among the visual descendants (delegates of a
// Repeater are not QObject children of the view).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

} // namespace

class KorvelSurfacesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QQmlEngine engine_;

    std::unique_ptr<QQmlComponent> component(const QByteArray& body) {
        auto result = std::make_unique<QQmlComponent>(&engine_);
        result->setData(withImports(body), QUrl(QStringLiteral("qrc:/test/Snapshot.qml")));
        if (result->isError()) qWarning().noquote() << result->errorString();
        return result;
    }

    // Shows a view in a window of its own, for pointer events.
    struct Shown {
        std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
        std::unique_ptr<QQuickItem> root;
    };

    Shown show(const QByteArray& body, QSize size = QSize(400, 120)) {
        Shown shown;
        auto made = component(body);
        shown.root.reset(qobject_cast<QQuickItem*>(made->create()));
        if (shown.root) {
            shown.window->resize(size);
            shown.root->setParentItem(shown.window->contentItem());
            shown.window->show();
            if (!QTest::qWaitForWindowExposed(shown.window.get())) shown.root.reset();
        }
        return shown;
    }

    static QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private slots:
    void initTestCase() {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QVERIFY(folder_.isValid());
    }

    void cleanup() {
        QSettings settings;
        settings.remove(QStringLiteral("KorvelSnapshotsOnly"));
        settings.remove(QStringLiteral("KorvelSnapshots"));
    }

    // Snapshot tool

    void nameFilter_data() {
        QTest::addColumn<QVariant>("only");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rendered");
        const QVariant list(QStringLiteral("Settings, Onboarding*"));
        QTest::newRow("exact, light") << list << "Settings-light" << true;
        QTest::newRow("exact, dark") << list << "Settings-dark" << true;
        QTest::newRow("prefix") << list << "OnboardingStep2" << true;
        QTest::newRow("longer name") << list << "SettingsPane-light" << false;
        QTest::newRow("letter case") << QVariant("settings") << "Settings" << false;
        QTest::newRow("unset") << QVariant() << "Anything-dark" << true;
        QTest::newRow("only separators") << QVariant(" , ,\t,") << "Anything" << true;
        QTest::newRow("star alone") << QVariant("*") << "Anything" << true;
        QTest::newRow("dark then light suffix") << QVariant("Map") << "Map-dark-light" << true;
        QTest::newRow("light then dark keeps light") << QVariant("Map") << "Map-light-dark" << false;
        QTest::newRow("light then dark, entry with light") << QVariant("Map-light") << "Map-light-dark" << true;
    }

    void nameFilter() {
        QFETCH(QVariant, only);
        QFETCH(QString, name);
        if (only.isValid()) QSettings().setValue(QStringLiteral("KorvelSnapshotsOnly"), only);
        QTEST(KorvelSnapshot::shouldRender(name), "rendered");
    }

    void nameListParsing() {
        QCOMPARE(KorvelSnapshot::parseNameList(QStringLiteral(" a ,\tb*\t,, c")), (QStringList{"a", "b*", "c"}));
        QVERIFY(!KorvelSnapshot::outputDirectory());
        QSettings().setValue(QStringLiteral("KorvelSnapshots"), folder_.filePath("out"));
        QCOMPARE(*KorvelSnapshot::outputDirectory(), folder_.filePath("out"));
    }

    void writesPicturesOfTheAskedSize() {
        auto view = component("Rectangle { color: Korvel.colors.background }");
        const QString folder = folder_.filePath("new/deeper");
        KorvelSnapshot::renderLightAndDark(*view, QStringLiteral("Plain"), folder, QStringLiteral("Plain"), 120, 80);
        const QImage light(folder + "/Plain-light.png");
        const QImage dark(folder + "/Plain-dark.png");
        QCOMPARE(light.size(), QSize(120, 80));
        QCOMPARE(dark.size(), QSize(120, 80));
        using Token = KorvelThemeColor::Token;
        QCOMPARE(light.pixelColor(60, 40), KorvelThemeColor::systemColor(Token::background, false, false));
        QCOMPARE(dark.pixelColor(60, 40), KorvelThemeColor::systemColor(Token::background, true, false));
    }

    void replacesAnExistingFile() {
        const QString path = folder_.filePath("replace/Same-light.png");
        QDir().mkpath(folder_.filePath("replace"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a picture");
        }
        auto view = component("Item { implicitWidth: 10; implicitHeight: 10 }");
        QVERIFY(KorvelSnapshot::render(*view, path, false, QString(), 64, 48, 0.05));
        QCOMPARE(QImage(path).size(), QSize(64, 48));
    }

    void filteredNamesAreNotWritten() {
        QSettings().setValue(QStringLiteral("KorvelSnapshotsOnly"), QStringLiteral("Other"));
        auto view = component("Item {}");
        const QString path = folder_.filePath("filtered/Skipped-light.png");
        QVERIFY(!KorvelSnapshot::render(*view, path, false, QString(), 32, 32, 0.05));
        QVERIFY(!QFile::exists(path));
    }

    void themedRenderUsesTheThemeAndRestoresTheStoresTheme_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("seenID");
        QTest::addColumn<bool>("seenDark");
        QTest::newRow("dark-only theme") << "nord" << "nord" << true;
        QTest::newRow("light-only theme") << "paper" << "paper" << false;
        QTest::newRow("unknown theme") << "oceanic" << "system" << false;
    }

    void themedRenderUsesTheThemeAndRestoresTheStoresTheme() {
        QFETCH(QString, theme);
        KorvelThemeStore::shared().setThemeID(QStringLiteral("graphite"));
        QQmlPropertyMap probe;
        engine_.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);
        auto view = component(R"(
            Rectangle {
                color: Korvel.colors.background
                Component.onCompleted: { probe.themeID = Korvel.themeID; probe.dark = Korvel.dark }
            })");
        KorvelSnapshot::renderThemed(*view, QStringLiteral("Themed-") + theme, theme, folder_.path(),
                                     QString(), 50, 40);
        QTEST(probe.value("themeID").toString(), "seenID");
        QTEST(probe.value("dark").toBool(), "seenDark");
        const QImage picture(folder_.filePath("Themed-" + theme + ".png"));
        QCOMPARE(picture.size(), QSize(50, 40));
        QFETCH(QString, seenID);
        QFETCH(bool, seenDark);
        QCOMPARE(picture.pixelColor(25, 20),
                 KorvelThemeColor::resolve(KorvelThemeColor::Token::background, seenID, seenDark, false));
        QCOMPARE(currentTheme().id(), QStringLiteral("graphite"));
        KorvelThemeStore::shared().setThemeID(QStringLiteral("system"));
    }

    // Appearance pane

    void appearancePaneSetsTheStore() {
        KorvelThemeStore& store = KorvelThemeStore::shared();
        store.setMode(KorvelAppearanceMode::light);
        Shown shown = show("KorvelAppearanceSettings { width: 600 }");
        QVERIFY(shown.root);
        shown.window->resize(600, 320);
        auto* picker = findItem(shown.root.get(), "modePicker");
        auto* footer = findItem(shown.root.get(), "footer");
        QVERIFY(picker->isEnabled());
        QVERIFY(!footer->isVisible());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-nord")));
        QCOMPARE(store.themeID(), QStringLiteral("nord"));
        QVERIFY(!picker->isEnabled());
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->property("text").toString(), QStringLiteral("Nord is a dark-only theme."));
        QVERIFY(findItem(shown.root.get(), "swatch-nord")->property("selected").toBool());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-paper")));
        QCOMPARE(footer->property("text").toString(), QStringLiteral("Paper is a light-only theme."));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "swatch-graphite")));
        QVERIFY(picker->isEnabled());
        QCOMPARE(picker->property("selection").toString(), QStringLiteral("light")); // the stored mode survived
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(shown.root.get(), "segment-Dark")));
        QVERIFY(store.mode() == KorvelAppearanceMode::dark);
        store.setThemeID(QStringLiteral("oceanic"));
        for (const char* id : {"system", "graphite", "nord"}) {
            QVERIFY(!findItem(shown.root.get(), QStringLiteral("swatch-") + id)->property("selected").toBool());
        }
        QVERIFY(picker->isEnabled());
        store.setThemeID(QStringLiteral("system"));
        store.setMode(KorvelAppearanceMode::system);
    }

    // Catalog

    void catalogSamplesBehave() {
        Shown shown = show("SoftGlassCatalog { width: 720; height: 940 }", QSize(720, 940));
        QVERIFY(shown.root);
        QQuickItem* root = shown.root.get();
        QCOMPARE(root->property("segment").toString(), QStringLiteral("Day"));
        QVERIFY(root->property("showsCard").toBool());

        // The cards appear one after another, 0.06 s apart.
        QCOMPARE(findItem(root, "cardAppear2")->property("delay").toDouble(), 0.12);
        QTRY_VERIFY(findItem(root, "cardAppear2")->property("shown").toBool());

        // Hide and show the popover-like panel; the section keeps its height.
        auto* toggle = findItem(root, "toggleButton");
        auto* popover = findItem(root, "popover");
        const double sectionHeight = popover->parentItem()->parentItem()->height();
        QCOMPARE(sectionHeight, 110.0);
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(toggle));
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Show"));
        QTRY_VERIFY(!popover->isVisible());
        QCOMPARE(popover->parentItem()->parentItem()->height(), sectionHeight);
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(toggle));
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Hide"));
        QTRY_COMPARE(popover->opacity(), 1.0);

        // The segmented sample follows the choice.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(findItem(root, "segment-Month")));
        QCOMPARE(root->property("segment").toString(), QStringLiteral("Month"));

        // The disabled button shows no hover and cannot be pressed.
        auto* disabled = findItem(root, "disabledButton");
        QSignalSpy clicked(disabled, SIGNAL(clicked()));
        QTest::mouseMove(shown.window.get(), centreOf(disabled));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(disabled));
        QVERIFY(!disabled->property("hovering").toBool());
        QCOMPARE(disabled->property("fillRole").toString(), QStringLiteral("rest"));
        QCOMPARE(disabled->opacity(), 0.45);
        QCOMPARE(clicked.count(), 0);

        // Submitting the dock's field does nothing and keeps the text.
        auto* dock = findItem(root, "dock");
        QQuickItem* field = qvariant_cast<QQuickItem*>(dock->property("field"));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(field));
        for (char key : std::string_view("Lunch?")) QTest::keyClick(shown.window.get(), key);
        QTest::keyClick(shown.window.get(), Qt::Key_Return);
        QCOMPARE(dock->property("text").toString(), QStringLiteral("Lunch?"));
        QCOMPARE(root->property("note").toString(), QStringLiteral("Lunch?"));
    }

    void capsuleButtonHoversOnlyWhileEnabled() {
        Shown shown = show(R"(
            Row {
                SoftCapsuleButton { objectName: "on"; text: "Drop"; prominence: "secondary" }
                SoftCapsuleButton { objectName: "off"; text: "Off"; prominence: "secondary"; enabled: false }
            })");
        QVERIFY(shown.root);
        auto* on = findItem(shown.root.get(), "on");
        QTest::mouseMove(shown.window.get(), centreOf(on));
        QTRY_VERIFY(on->property("hovering").toBool());
        QCOMPARE(on->property("fillRole").toString(), QStringLiteral("hover"));
        QTest::mousePress(shown.window.get(), Qt::LeftButton, {}, centreOf(on));
        QCOMPARE(on->property("fillRole").toString(), QStringLiteral("pressed"));
        QTest::mouseRelease(shown.window.get(), Qt::LeftButton, {}, centreOf(on));
        auto* off = findItem(shown.root.get(), "off");
        QTest::mouseMove(shown.window.get(), centreOf(off));
        QTest::qWait(20);
        QVERIFY(!off->property("hovering").toBool());
    }

    // Segmented control

    void segmentedSelectsWhatIsPressed() {
        Shown shown = show(R"(
            SoftSegmented { options: ["Day", "Week", "Month"]; selection: "Day"
                            property var chosen: []; onActivated: option => chosen = chosen.concat([option]) })");
        QVERIFY(shown.root);
        auto* week = findItem(shown.root.get(), "segment-Week");
        auto* day = findItem(shown.root.get(), "segment-Day");
        QVERIFY(week && day);
        QVERIFY(day->property("selected").toBool());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        QCOMPARE(shown.root->property("selection").toString(), QStringLiteral("Week"));
        QVERIFY(week->property("selected").toBool());
        QVERIFY(!day->property("selected").toBool());
        // Pressing the selected segment changes nothing.
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(week));
        QCOMPARE(shown.root->property("chosen").toStringList(), QStringList{"Week"});
        QVERIFY(findItem(shown.root.get(), "pill")->isVisible());
    }

    void aSelectionThatIsNotAnOptionSelectsNothing() {
        Shown shown = show(R"(SoftSegmented { options: ["Sunburst", "Treemap"]; selection: "List" })");
        QVERIFY(shown.root);
        auto* treemap = findItem(shown.root.get(), "segment-Treemap");
        QVERIFY(!treemap->property("selected").toBool());
        QVERIFY(!findItem(shown.root.get(), "segment-Sunburst")->property("selected").toBool());
        QVERIFY(!findItem(shown.root.get(), "pill")->isVisible());
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, centreOf(treemap));
        QCOMPARE(shown.root->property("selection").toString(), QStringLiteral("Treemap"));
        QVERIFY(findItem(shown.root.get(), "pill")->isVisible());
    }

    void hoverFillOnlyOnUnselectedSegments() {
        Shown shown = show(R"(SoftSegmented { options: ["Day", "Week"]; selection: "Day" })");
        QVERIFY(shown.root);
        auto* day = findItem(shown.root.get(), "segment-Day");
        auto* week = findItem(shown.root.get(), "segment-Week");
        QTest::mouseMove(shown.window.get(), centreOf(week));
        QTRY_VERIFY(week->property("hoverFillShown").toBool());
        QTest::mouseMove(shown.window.get(), centreOf(day));
        QTRY_VERIFY(!week->property("hoverFillShown").toBool());
        QVERIFY(!day->property("hoverFillShown").toBool()); // the pointer is over it, but it is selected
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationName(QStringLiteral("Dustmere"));
    KorvelSurfacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelSurfaces.moc"

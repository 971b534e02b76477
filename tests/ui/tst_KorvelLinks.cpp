// The maker's web links, the help menu built from them and the About view
// that shows them.
#include "KorvelAbout.h"
#include "KorvelHelpMenu.h"
#include "KorvelLinks.h"
#include "KorvelProductIdentity.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// References the statically linked plugin so that it ends up in the program; "import KorvelUI" in
// the QML texts below depends on it.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;

namespace {

const QString root = QStringLiteral("https://korvel.example/");

// Dereferences the result unchecked, so root must stay an address that fromRoot accepts.
KorvelLinks links() { return *KorvelLinks::fromRoot(root); }

} // namespace

// Takes the addresses the desktop is asked to open, instead of a browser.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    // Qt calls the handler by its method name, so "open" has to remain a slot with that name. The
    // handlers belong to the whole process: the end of one OpenedLinks removes them for any other,
    // so keep one alive at a time.
    OpenedLinks() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedLinks() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot it is named after, which then runs once per row. KorvelProductIdentity is
// shared by the whole process and keeps its values from one test to the next, so the tests that
// build QML set it themselves first.
class KorvelLinksTest : public QObject {
    Q_OBJECT

private slots:
    void slugs_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("slug");
        QTest::newRow("name") << "Dustmere" << "dustmere";
        // Letters go to lower case, digits stay, and the spaces and "!" are dropped.
        QTest::newRow("spaces and punctuation") << "My App 2!" << "myapp2";
        QTest::newRow("hyphen kept") << "dust-mere" << "dust-mere";
        QTest::newRow("empty") << "" << "korvel";
        // When no character survives, the result is the same fallback as for an empty identifier,
        // so an address never gets an empty part here.
        QTest::newRow("punctuation only") << "!?/.." << "korvel";
        // Dots, slashes and "#" go, leaving "etcx": an identifier can neither climb out of its
        // folder in the address nor start a fragment.
        QTest::newRow("path characters removed") << "../../etc#x" << "etcx";
    }
    void slugs() {
        QFETCH(QString, identifier);
        QFETCH(QString, slug);
        QCOMPARE(KorvelLinks::slug(identifier), slug);
    }

    void pagesLieUnderTheWebsiteRoot() {
        const KorvelLinks l = links();
        QCOMPARE(l.home().toString(), root);
        QCOMPARE(l.website(), l.home());
        QCOMPARE(l.support().toString(), root + "support");
        QCOMPARE(l.terms().toString(), root + "terms");
        QCOMPARE(l.privacy().toString(), root + "privacy");
        QVERIFY(l.docs(QStringLiteral("dustmere")).toString().endsWith(QStringLiteral("docs/dustmere")));
        // Documentation has a path for each app, while the guides share one page and name the app
        // in the fragment.
        QVERIFY(l.guides(QStringLiteral("dustmere")).toString().endsWith(QStringLiteral("guides#dustmere")));
        // Given the display name, appPage still yields the lower-case path, as slug would.
        QCOMPARE(l.appPage(QStringLiteral("Dustmere")).toString(), root + "apps/dustmere");
        // A root without its final slash, or below a path, keeps its pages under it.
        QCOMPARE(KorvelLinks::fromRoot(QStringLiteral("https://korvel.example/en"))->support().toString(),
                 QStringLiteral("https://korvel.example/en/support"));
    }

    void websiteRootComesFromTheBuild_data() {
        QTest::addColumn<QVariant>("entry");
        QTest::addColumn<bool>("usable");
        // An invalid variant stands for an entry that is absent: the test body then leaves the key
        // out of the map. The next row has the key, but with an empty text.
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("not text") << QVariant(12) << false;
        QTest::newRow("no scheme") << QVariant(QStringLiteral("korvel.example")) << false;
        // Having a scheme is not enough. This row and the next parse as addresses with one, yet
        // must not become the website root.
        QTest::newRow("another scheme") << QVariant(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("file") << QVariant(QStringLiteral("file:///etc/")) << false;
        QTest::newRow("https") << QVariant(root) << true;
    }
    void websiteRootComesFromTheBuild() {
        QFETCH(QVariant, entry);
        QFETCH(bool, usable);
        QVariantMap info;
        if (entry.isValid()) {
            info.insert(QString::fromLatin1(KorvelLinks::websiteRootKey), entry);
        }
        QCOMPARE(KorvelLinks::fromInfo(info).has_value(), usable);
    }

    // The identifier and the display name are passed separately: "dustmere" goes into the
    // addresses, "Dustmere" into the titles.
    void standardLinksInOrder() {
        const QList<KorvelHelpLink> list = KorvelHelpLink::standardLinks(links(), QStringLiteral("dustmere"),
                                                                         QStringLiteral("Dustmere"));
        QStringList titles;
        QStringList shortTitles;
        QList<bool> sections;
        for (const KorvelHelpLink& link : list) {
            titles << link.title;
            shortTitles << link.shortTitle;
            sections << link.startsSection;
        }
        QCOMPARE(titles, (QStringList{"Dustmere Documentation", "Dustmere Guides", "Contact Support", "Korvel Website",
                                      "Terms of Use", "Privacy Policy"}));
        QCOMPARE(shortTitles, (QStringList{"Docs", "Guides", "Support", "Website", "Terms", "Privacy"}));
        // Only the fourth link starts a section; that flag is what puts the separator before the
        // website in the menus tested below.
        QCOMPARE(sections, (QList<bool>{false, false, false, true, false, false}));
        QCOMPARE(list[0].url.toString(), root + "docs/dustmere");
        QCOMPARE(list[1].url.toString(), root + "guides#dustmere");
        // The website link's id is its address.
        QCOMPARE(list[3].id(), root);
    }

    void helpMenuHasOneSeparatorBeforeTheWebsite() {
        OpenedLinks browser;
        const std::unique_ptr<QMenu> menu = KorvelHelpMenu::menuItem(
            QStringLiteral("Help"), KorvelHelpLink::standardLinks(links(), QStringLiteral("dustmere"), QStringLiteral("Dustmere")));
        QCOMPARE(menu->title(), QStringLiteral("Help"));
        QCOMPARE(menu->menuAction()->text(), QStringLiteral("Help"));
        QStringList entries;
        for (const QAction* action : menu->actions()) {
            entries << (action->isSeparator() ? QStringLiteral("—") : action->text());
            // The menu's actions, separator included, must not claim any key combination.
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(entries, (QStringList{"Dustmere Documentation", "Dustmere Guides", "Contact Support", "—",
                                       "Korvel Website", "Terms of Use", "Privacy Policy"}));
        // Index 2 is Contact Support. The separator takes index 3, so from the website on, an
        // action's index is one higher than its link's place in standardLinks.
        menu->actions()[2]->trigger();
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(root + "support")});
    }

    // The declarative submenu reads the product identity: with a website
    // root it holds the same entries as the desktop menu, without one none.
    void helpMenuItemsFollowTheProductIdentity() {
        OpenedLinks browser;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Sets the identity first, then builds a new menu, so the entries reflect the arguments of
        // this call. It returns the menu together with plain pointers to its items; these stay
        // valid only while the caller keeps the menu.
        const auto entriesOf = [&engine](const QString& websiteRoot, const QString& displayName) {
            KorvelProductIdentity::set(QStringLiteral("dustmere"), displayName, websiteRoot);
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport KorvelUI\nKorvelHelpMenuItems {}", QUrl());
            std::unique_ptr<QObject> menu(component.create());
            // QVERIFY2 leaves its function with a bare return, which does not compile in a lambda
            // that returns a value, hence the inner lambda. A failure leaves only that inner one,
            // so the loop below has to test menu again.
            [&] { QVERIFY2(menu, qPrintable(component.errorString())); }();
            QStringList entries;
            QList<QObject*> items;
            for (int i = 0; menu && i < menu->property("count").toInt(); ++i) {
                QQuickItem* item = nullptr;
                QMetaObject::invokeMethod(menu.get(), "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
                // The class name of a type written in QML can carry a generated suffix, so it is
                // searched for the word, not compared as a whole.
                const bool separator = QByteArray(item->metaObject()->className()).contains("MenuSeparator");
                entries << (separator ? QStringLiteral("—") : item->property("text").toString());
                items << item;
            }
            return std::pair{std::move(menu), std::pair{entries, items}};
        };

        // Binding menu to a name keeps the items alive for the two calls below.
        auto [menu, found] = entriesOf(root, QStringLiteral("Dustmere"));
        QCOMPARE(found.first, (QStringList{"Dustmere Documentation", "Dustmere Guides", "Contact Support", "—",
                                           "Korvel Website", "Terms of Use", "Privacy Policy"}));
        QMetaObject::invokeMethod(found.second[0], "triggered");
        // Index 5 counts the separator, so it is Terms of Use. Invoking the signal by name emits
        // it as a click on the entry would.
        QMetaObject::invokeMethod(found.second[5], "triggered");
        QCOMPARE(browser.opened, (QList<QUrl>{QUrl(root + "docs/dustmere"), QUrl(root + "terms")}));

        // "&" in a name is shown, not taken for a mnemonic.
        QCOMPARE(entriesOf(root, QStringLiteral("Dust & Mere")).second.first.first(),
                 QStringLiteral("Dust && Mere Documentation"));
        // An unusable root, such as the ftp one on the next line, counts as none: the menu is
        // still created but has no entries.
        QVERIFY(entriesOf(QString(), QStringLiteral("Dustmere")).second.first.isEmpty());
        QVERIFY(entriesOf(QStringLiteral("ftp://korvel.example/"), QStringLiteral("Dustmere")).second.first.isEmpty());
    }

    void anItemWithoutAnAddressOpensNothing() {
        OpenedLinks browser;
        QAction none;
        // The address travels as the action's data. An action without data, one holding a text
        // instead of a QUrl, and a null pointer must all be ignored, even though the text here
        // would be a good address.
        KorvelHelpMenu::open(&none);
        QAction text;
        text.setData(QStringLiteral("https://korvel.example/support"));
        KorvelHelpMenu::open(&text);
        KorvelHelpMenu::open(nullptr);
        QVERIFY(browser.opened.isEmpty());
    }

    void versionLines_data() {
        QTest::addColumn<QString>("shortVersion");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("short and build") << "2.3" << "41" << "Version 2.3 (41)";
        // The build appears in brackets only when it is given and differs from the short version,
        // so "2.3" with "2.3" is not written twice.
        QTest::newRow("build equals short") << "2.3" << "2.3" << "Version 2.3";
        QTest::newRow("neither") << "" << "" << "Version 1.0";
        // An empty short version is replaced by 1.0, while the build is still shown: "Version 1.0
        // (7)".
        QTest::newRow("build only") << "" << "7" << "Version 1.0 (7)";
        QTest::newRow("short only") << "0.1.0" << "" << "Version 0.1.0";
    }
    void versionLines() {
        QFETCH(QString, shortVersion);
        QFETCH(QString, build);
        QFETCH(QString, line);
        QCOMPARE(KorvelAbout::versionLine(shortVersion, build), line);
    }

    void aboutViewShowsTheBuild() {
        OpenedLinks browser;
        // The view below sets no website root of its own; its links come from this identity, which
        // must be set before the view is created.
        KorvelProductIdentity::set(QStringLiteral("dustmere"), QStringLiteral("Dustmere"), root);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport KorvelUI\nKorvelAboutView { appName: \"Dustmere\"; descriptor: "
                          "\"Disk Cleaner\"; shortVersion: \"2.3\"; build: \"41\";"
                          "copyright: \"© 2026 Korvel. A notice long enough to need a second line in the window.\" }",
                          QUrl());
        // A failed creation, or a root object that is no item, gives null here and is caught by
        // the next line. The view is declared after the engine, so it is destroyed before it.
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(view, qPrintable(component.errorString()));
        // The width is fixed. It is compared again at the end, with a descriptor of 400
        // characters, to show that no text stretches it.
        QCOMPARE(view->implicitWidth(), 340.0);
        QCOMPARE(view->findChild<QQuickItem*>(QStringLiteral("versionLine"))->property("text").toString(),
                 QStringLiteral("Version 2.3 (41)"));
        QStringList row;
        for (const QVariant& link : view->property("links").toList()) {
            row << link.toMap().value(QStringLiteral("title")).toString();
        }
        // The row uses the short titles and leaves out the website, which standardLinks does
        // include.
        QCOMPARE(row, (QStringList{"Docs", "Guides", "Support", "Terms", "Privacy"}));
        QVERIFY(view->findChild<QQuickItem*>(QStringLiteral("copyright"))->isVisible());
        QVERIFY(view->findChild<QQuickItem*>(QStringLiteral("links"))->isVisible());
        QVERIFY(view->findChild<QQuickItem*>(QStringLiteral("divider"))->isVisible());

        // A click on a link opens its page.
        QQuickWindow window;
        // Sets only the visual parent; the unique_ptr still owns the view.
        view->setParentItem(window.contentItem());
        window.resize(int(view->implicitWidth()), int(view->implicitHeight()));
        window.show();
        // The window has to be on screen before the simulated click can reach an item in it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem* guides = nullptr;
        // Goes through the visual children, since findChild follows QObject ownership, which need
        // not match what is drawn inside the row.
        for (QQuickItem* link : view->findChild<QQuickItem*>(QStringLiteral("links"))->childItems()) {
            guides = link->objectName() == QLatin1String("link-Guides") ? link : guides;
        }
        QVERIFY(guides);
        // The click is given in window coordinates, so the middle of the link is mapped from its
        // own coordinates first.
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          guides->mapToScene(QPointF(guides->width() / 2, guides->height() / 2)).toPoint());
        QTRY_COMPARE(browser.opened, QList<QUrl>{QUrl(root + "guides#dustmere")});
        // Emptied so that the last check of this test sees only what opens from here on.
        browser.opened.clear();

        // Without a notice or a website root those lines are left out; the
        // width stays whatever the texts.
        view->setProperty("copyright", QString());
        // Set on the view itself while the product identity still holds a root, so an empty value
        // here has to win over the identity.
        view->setProperty("websiteRoot", QString());
        view->setProperty("descriptor", QString(400, QLatin1Char('x')));
        QVERIFY(!view->findChild<QQuickItem*>(QStringLiteral("copyright"))->isVisible());
        QVERIFY(!view->findChild<QQuickItem*>(QStringLiteral("links"))->isVisible());
        QVERIFY(!view->findChild<QQuickItem*>(QStringLiteral("divider"))->isVisible());
        QCOMPARE(view->implicitWidth(), 340.0);
        QVERIFY(browser.opened.isEmpty());
    }
};

int main(int argc, char* argv[]) {
    // The application object must exist before any menu, window or QML engine is made, and is
    // destroyed after the test object.
    QApplication application(argc, argv); // the help menu is a desktop menu
    KorvelLinksTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_KorvelLinks.moc"

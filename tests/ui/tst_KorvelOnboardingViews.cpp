// The first-run window's views offscreen, with fixed models: the shell's
// footer and keys, the standard pages, the permission rows and the theme.
#include "KorvelAppearance.h"
#include "KorvelOnboardingContent.h"
#include "KorvelOnboardingModel.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Builds onboarding views from QML snippets, each in a window of its own, sends keys to that
// window and checks what happened in the C++ model, in the count of finished() and in properties
// of items found by objectName. show() compiles a snippet and returns window and root together;
// showView() uses it for a whole KorvelOnboardingView with a model and texts. The view gets those
// two as plain pointers, so a test declares them before the Shown that uses them. Some tests build
// KorvelOnboardingShell alone with their own page delegate. The QML engine and the reduce-motion
// override are shared by the tests, and cleanup() puts the override back.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;
using State = KorvelOnboardingPermissionState;

namespace {

// Walks the visual children depth first, parent before child, and returns the first match, hidden
// items included. The root must not be null.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// The visible one, for names the pages and footer reuse.
QQuickItem* findShown(QQuickItem* root, const QString& name) {
    // isVisible() is already false below a hidden parent, so skipping the whole branch loses no
    // match. Opacity plays no part: a page that is still fading counts as visible.
    if (!root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findShown(child, name)) return found;
    }
    return nullptr;
}

// One permission with a chosen state. The first field ends up in the row's object name,
// "permission-notifications". State and action are independent, so a granted permission that still
// carries an action can be made, and the row must then hide its button.
KorvelOnboardingPermission alerts(State state, bool withAction) {
    KorvelOnboardingPermission p{"notifications", "Low-Space Alerts", "A notification when space runs low.",
                                 "bell.badge", state, std::nullopt, {}};
    // Title and action are set together. The action does nothing: the tests look at whether a
    // button is offered and change the state themselves.
    if (withAction) {
        p.actionTitle = QStringLiteral("Allow…");
        p.action = [](KorvelOnboardingModel&) {};
    }
    return p;
}

} // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the _data slots,
// which fill the table for the slot of the same name. The engine is a member so that it outlives
// the items the slots create.
class KorvelOnboardingViewsTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

    // A view and the window it is shown in. Members are destroyed in reverse order, so the root
    // goes before its window. A null root means that building or activating failed, and the
    // lookups below must not be used then.
    struct Shown {
        std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
        std::unique_ptr<QQuickItem> root;
        QQuickItem* item(const char* name) const { return findNamed(root.get(), QString::fromLatin1(name)); }
        QQuickItem* shown(const char* name) const { return findShown(root.get(), QString::fromLatin1(name)); }
        // A button that does not exist counts as not shown, just like a hidden one.
        bool showsButton(const char* name) const {
            QQuickItem* button = item(name);
            return button && button->isVisible();
        }
        // The key goes to the window, not to an item, so shortcuts and the focused item both get
        // their chance at it, as with a real key press.
        void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window.get(), key, modifiers); }
    };

    // Compiles the snippet, creates its root with the given properties already set, and waits
    // until its window is active. The root comes back null if the QML has an error, if it makes
    // something other than an item, or if the window never gets active.
    Shown show(const QByteArray& body, const QVariantMap& properties = {}) {
        Shown shown;
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport KorvelUI\n" + body,
                          QUrl(QStringLiteral("qrc:/test/Onboarding.qml")));
        // An object created from C++ belongs to the caller, hence the unique_ptr. A root that is
        // not an item turns null in the cast.
        shown.root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!shown.root) {
            qWarning().noquote() << component.errorString();
            return shown;
        }
        shown.window->resize(640, 480);
        // This sets the visual parent only, which is what gets the root drawn and reached by keys.
        // It is still owned by shown.root.
        shown.root->setParentItem(shown.window->contentItem());
        shown.window->show();
        shown.window->requestActivate();
        // Shortcuts and focus need an active window. Dropping the root makes the caller's
        // QVERIFY(shown.root) stop the test here, before keys go nowhere and later checks fail for
        // no clear reason.
        if (!QTest::qWaitForWindowActive(shown.window.get())) shown.root.reset();
        return shown;
    }

    // The texts the tests compare with. Two of the three highlights share one text, which the
    // welcome page test relies on, and without an argument the tip is empty. The caller keeps the
    // object alive as long as the view.
    std::unique_ptr<KorvelOnboardingContent> content(QString tip = {}) {
        return std::make_unique<KorvelOnboardingContent>(
            "Dustmere", "See what fills your disk.",
            std::vector<KorvelOnboardingHighlight>{{"trash", "Files go to the Trash."}, {"sparkles", "Quick Clean."},
                                                   {"clock", "Files go to the Trash."}},
            "Reads what your account can read.", std::move(tip));
    }

    // Sets model and content at creation, so the view never runs without them here. The spy is
    // made on the heap and belongs to the caller; it is left unset when the view failed, so
    // callers take it over only after checking the root.
    Shown showView(KorvelOnboardingModel& model, KorvelOnboardingContent& text, QSignalSpy** finished = nullptr) {
        Shown shown = show("KorvelOnboardingView {}", {{"model", QVariant::fromValue(&model)},
                                                       {"content", QVariant::fromValue(&text)}});
        // The root is known here only as a QQuickItem, which has no finished() in C++, so the
        // signal has to be named by string.
        if (shown.root && finished) {
            *finished = new QSignalSpy(shown.root.get(), SIGNAL(finished()));
        }
        return shown;
    }

    // Reads the QML property by name; a button without it counts as not primary. The button must
    // not be null.
    static bool isPrimary(QQuickItem* button) { return button->property("primary").toBool(); }

private slots:
    // Runs before every test, so the import path is there before a snippet asks for KorvelUI.
    void init() { engine_.addImportPath(QStringLiteral("qrc:/")); }
    // Runs after every test, a failed one too. The override sits in a shared object, so a true
    // left behind would take the slide out of later tests.
    void cleanup() { KorvelAppearance::shared().setReduceMotionOverride(false); }

    void firstPageHasNoBackAndTheKeysGoForward() {
        KorvelOnboardingModel model(0, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        QSignalSpy* finishedSpy = nullptr;
        Shown shown = showView(model, *text, &finishedSpy);
        QVERIFY(shown.root);
        std::unique_ptr<QSignalSpy> finished(finishedSpy);
        QVERIFY(!shown.showsButton("backButton"));
        QVERIFY(shown.showsButton("continueButton"));
        QVERIFY(!shown.showsButton("finishButton"));
        QVERIFY(isPrimary(shown.item("continueButton")));
        // Fetched as plain objects from the object tree, because item() sees only visual children.
        QObject* right = shown.root->findChild<QObject*>("rightShortcut");
        QObject* left = shown.root->findChild<QObject*>("leftShortcut");
        QVERIFY(right && left);
        QVERIFY(right->property("enabled").toBool());
        QVERIFY(!left->property("enabled").toBool());

        // Page 0 has nothing before it, so Left leaves the model alone. Right then moves 0 to 1,
        // and Return presses Continue, 1 to 2.
        shown.key(Qt::Key_Left);
        QCOMPARE(model.page(), 0);
        shown.key(Qt::Key_Right);
        QCOMPARE(model.page(), 1);
        shown.key(Qt::Key_Return);
        QCOMPARE(model.page(), 2);
        // A held modifier is not the plain arrow.
        shown.key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(model.page(), 2);
        QCOMPARE(finished->count(), 0);
    }

    // Page 2 is the last of three: Finish stands in Continue's place and takes over Return, while
    // Right has nowhere to go.
    void lastPageFinishesWithReturnAndGoesBackWithTheArrow() {
        KorvelOnboardingModel model(2, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        QSignalSpy* finishedSpy = nullptr;
        Shown shown = showView(model, *text, &finishedSpy);
        QVERIFY(shown.root);
        std::unique_ptr<QSignalSpy> finished(finishedSpy);
        QVERIFY(shown.showsButton("finishButton"));
        QVERIFY(!shown.showsButton("continueButton"));
        QCOMPARE(shown.item("finishButton")->property("text").toString(), QStringLiteral("Start Using Dustmere"));
        QVERIFY(isPrimary(shown.item("finishButton")));
        QVERIFY(!shown.root->findChild<QObject*>("rightShortcut")->property("enabled").toBool());
        shown.key(Qt::Key_Right);
        QCOMPARE(model.page(), 2);
        shown.key(Qt::Key_Return);
        QCOMPARE(finished->count(), 1);
        QCOMPARE(model.page(), 2); // finishing moves no page
        // finished() is only a signal and closes nothing in the view, so the arrow still works
        // after it.
        shown.key(Qt::Key_Left);
        QCOMPARE(model.page(), 1);
    }

    void escapeFinishesOnEveryPage_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("welcome") << 0;
        QTest::newRow("permissions") << 1;
        QTest::newRow("closing") << 2;
    }

    // Escape reports finished() once from any of the three pages and leaves the page as it was.
    // The permission still waiting for its button does not hold the user back.
    void escapeFinishesOnEveryPage() {
        QFETCH(int, page);
        KorvelOnboardingModel model(page, {alerts(State::notYet, true)});
        auto text = content();
        QSignalSpy* finishedSpy = nullptr;
        Shown shown = showView(model, *text, &finishedSpy);
        QVERIFY(shown.root);
        std::unique_ptr<QSignalSpy> finished(finishedSpy);
        shown.key(Qt::Key_Escape);
        QCOMPARE(finished->count(), 1);
        QCOMPARE(model.page(), page);
    }

    void aBindingBeyondTheLastShowsTheLast() {
        KorvelOnboardingModel model(0, std::vector<KorvelOnboardingPermission>{});
        model.setPage(7);
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        QVERIFY(shown.showsButton("finishButton"));
        QVERIFY(shown.shown("closingPage"));
        QCOMPARE(model.page(), 7); // shown clamped, rewritten only by a move
        // Invoking the signal stands for a click. Back counts from the page shown, not the one
        // stored: 7 is shown as 2, so the model gets 1 and not 6.
        QMetaObject::invokeMethod(shown.item("backButton"), "clicked");
        QCOMPARE(model.page(), 1);
    }

    // A page count of 0 is treated as one page: one dot, Finish straight away, and both arrow
    // shortcuts off.
    void onePageShell() {
        Shown shown = show(R"(
            KorvelOnboardingShell {
                id: shell
                width: 640; height: 480
                pageCount: 0
                finishTitle: "Done"
                property int finishes: 0
                onFinished: finishes++
                pageDelegate: Item { property int pageIndex }
            })");
        QVERIFY(shown.root);
        QQuickItem* dots = shown.item("pageDots");
        int dotCount = 0;
        // Only rectangles are dots; other children, such as a repeater, must not be counted. The
        // class is private to Qt, so it is checked by name.
        for (QQuickItem* child : dots->childItems()) dotCount += child->inherits("QQuickRectangle") ? 1 : 0;
        QCOMPARE(dotCount, 1);
        QVERIFY(!shown.showsButton("backButton"));
        QVERIFY(!shown.showsButton("continueButton"));
        QVERIFY(shown.showsButton("finishButton"));
        QCOMPARE(shown.item("finishButton")->property("text").toString(), QStringLiteral("Done"));
        QVERIFY(!shown.root->findChild<QObject*>("leftShortcut")->property("enabled").toBool());
        QVERIFY(!shown.root->findChild<QObject*>("rightShortcut")->property("enabled").toBool());
        shown.key(Qt::Key_Return);
        shown.key(Qt::Key_Escape); // no dismiss given: finishes
        QCOMPARE(shown.root->property("finishes").toInt(), 2);
    }

    // With hasDismiss set, Escape raises dismissed() in place of finished(). Without it, as in
    // onePageShell(), the same key finishes.
    void escapeDismissesWhenTheShellIsGivenADismiss() {
        Shown shown = show(R"(
            KorvelOnboardingShell {
                width: 640; height: 480
                pageCount: 3
                hasDismiss: true
                property int finishes: 0
                property int dismissals: 0
                onFinished: finishes++
                onDismissed: dismissals++
                pageDelegate: Item { property int pageIndex }
            })");
        QVERIFY(shown.root);
        shown.key(Qt::Key_Escape);
        QCOMPARE(shown.root->property("dismissals").toInt(), 1);
        QCOMPARE(shown.root->property("finishes").toInt(), 0);
    }

    void continueIsNotPrimaryWhileAButtonIsPending() {
        State state = State::notYet;
        // This model asks a function for its rows instead of holding a fixed list. The function
        // reads the local state by reference, so the test can grant the permission later by
        // changing it and calling refresh().
        KorvelOnboardingModel model([&] { return std::vector{alerts(state, true)}; });
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        QVERIFY(isPrimary(shown.item("continueButton"))); // the welcome page: always
        shown.key(Qt::Key_Right);
        QCOMPARE(model.page(), 1);
        // The permission's own button is now the one to stress, so Continue loses its primary
        // look. It loses only the look: Return still presses it below.
        QTRY_VERIFY(!isPrimary(shown.item("continueButton")));
        QVERIFY(shown.shown("permissionAction"));
        QVERIFY(isPrimary(shown.shown("permissionAction")));
        shown.key(Qt::Key_Return); // still Continue's key
        QCOMPARE(model.page(), 2);
        // Back from page 2 to page 1, where the permission row is.
        shown.key(Qt::Key_Left);
        state = State::granted;
        model.refresh();
        QTRY_VERIFY(isPrimary(shown.item("continueButton")));
        // The row still carries its action, but a granted permission offers no button.
        QTRY_VERIFY(!shown.shown("permissionAction"));
    }

    // The state travels as an int, a type the test table knows without registration. Of the four
    // rows only "not yet" with an action gets a button: an action alone is not enough once
    // granted, and neither is a state without an action.
    void permissionRowsShowTheirStateAndOnlyUsefulButtons_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("button");
        QTest::newRow("not yet, no action") << int(State::notYet) << false << "Not yet" << false;
        QTest::newRow("not yet, with action") << int(State::notYet) << true << "Not yet" << true;
        QTest::newRow("granted, with action") << int(State::granted) << true << "Granted" << false;
        QTest::newRow("asked on first use") << int(State::askedOnFirstUse) << false << "Asked on first use" << false;
    }

    void permissionRowsShowTheirStateAndOnlyUsefulButtons() {
        QFETCH(int, state);
        QFETCH(bool, withAction);
        KorvelOnboardingModel model(1, {alerts(State(state), withAction)});
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        QQuickItem* row = shown.shown("permission-notifications");
        QVERIFY(row);
        // QTEST compares with the named column of the current row. The state text is looked up
        // whether visible or not, but the button below must be visible, since a hidden one counts
        // as none.
        QTEST(findNamed(row, "permissionStateText")->property("text").toString(), "label");
        QTEST(findShown(row, "permissionAction") != nullptr, "button");
        QCOMPARE(findNamed(row, "permissionTitle")->property("text").toString(), QStringLiteral("Low-Space Alerts"));
    }

    // With no permissions the card stays on the page but shrinks to zero height, and an empty tip
    // is not shown at all.
    void permissionsPageWithoutTipOrRows() {
        KorvelOnboardingModel model(1, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        QVERIFY(shown.shown("permissionsCard"));
        QVERIFY(!shown.shown("tip"));
        QCOMPARE(shown.shown("permissionsCard")->height(), 0.0);
        QCOMPARE(shown.shown("permissionsIntro")->property("text").toString(),
                 QStringLiteral("Reads what your account can read."));

        // The counterpart with a tip, in a second view with its own model and texts, shows that
        // the missing tip above was due to the empty text.
        auto withTip = content("Rescan afterwards.");
        KorvelOnboardingModel again(1, std::vector<KorvelOnboardingPermission>{});
        Shown tipped = showView(again, *withTip);
        QVERIFY(tipped.shown("tip"));
    }

    void welcomePageShowsTheIconTitleAndOneRowPerText() {
        QPixmap square(64, 64);
        square.fill(Qt::darkGreen);
        // Set before the view is made, so the icon is there when the page is built. The picture is
        // 64 pixels wide but the item must measure 96: the page sets the size, not the icon.
        QGuiApplication::setWindowIcon(QIcon(square)); // any icon will do
        KorvelOnboardingModel model(0, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        QQuickItem* icon = shown.shown("applicationIcon");
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSizeF(96, 96));
        QCOMPARE(shown.shown("welcomeTitle")->property("text").toString(), QStringLiteral("Welcome to Dustmere"));
        // Highlights with the same text share a row: of the three, "trash" and "clock" say the
        // same, which leaves two.
        QCOMPARE(shown.shown("highlights")->childItems().size(), 2 + 1); // two rows and the repeater
    }

    // startOffset is the farthest the arriving page may be from its place, not an exact value,
    // because the animation may have advanced before the test reads it.
    void reduceMotionCrossFadesWithoutSliding_data() {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("startOffset");
        QTest::newRow("slide") << false << 24.0;
        QTest::newRow("reduce motion") << true << 0.0;
    }

    void reduceMotionCrossFadesWithoutSliding() {
        QFETCH(bool, reduceMotion);
        // Set before the page turn, so the transition starts with the wanted motion setting.
        KorvelAppearance::shared().setReduceMotionOverride(reduceMotion);
        KorvelOnboardingModel model(0, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        Shown shown = showView(model, *text);
        QVERIFY(shown.root);
        shown.key(Qt::Key_Right);
        QQuickItem* arriving = shown.item("pageSlot1");
        // The arriving page is visible at once, while it is still fading in.
        QVERIFY(arriving->isVisible());
        // The translation of the arriving page, just after it started.
        QQmlListReference transforms(arriving, "transform");
        QCOMPARE(transforms.count(), 1);
        const double offset = transforms.at(0)->property("x").toDouble();
        QFETCH(double, startOffset);
        // Sliding, the offset must lie above 0 and at most at 24, so 24 or 17 pass and 0 does not;
        // a positive x means the page comes in from the right. With reduced motion it must be
        // exactly 0.
        QVERIFY2(std::abs(offset) <= std::abs(startOffset) && (startOffset == 0 ? offset == 0 : offset > 0),
                 qPrintable(QString::number(offset)));
        // The fade runs in both cases; only the slide is left out. Both must end at full opacity
        // and offset 0.
        QVERIFY(arriving->opacity() < 1);
        QTRY_COMPARE(arriving->opacity(), 1.0);
        QTRY_VERIFY(!shown.item("pageSlot0")->isVisible()); // faded out and unloaded
        QCOMPARE(transforms.at(0)->property("x").toDouble(), 0.0);
    }

    // A focused control that uses the arrows keeps them, and the shell turns pages only when the
    // focused item has no use for the key. The shell asks for a page through pageRequested, and
    // the snippet writes it back to page.
    void arrowsInATextFieldOrAListStayThere() {
        Shown shown = show(R"(
            KorvelOnboardingShell {
                id: shell
                width: 640; height: 480
                pageCount: 3
                onPageRequested: (p) => page = p
                pageDelegate: Column {
                    property int pageIndex
                    TextField { objectName: "field"; width: 200; text: "abc" }
                    ListView { objectName: "list"; width: 200; height: 60; model: 3
                               orientation: ListView.Horizontal; keyNavigationEnabled: true
                               delegate: Text { text: index } }
                    Button { objectName: "plain"; text: "Plain" }
                }
            })");
        QVERIFY(shown.root);
        QQuickItem* field = shown.shown("field");
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // Right moves the text cursor here, and neither key may change the page.
        shown.key(Qt::Key_Right);
        shown.key(Qt::Key_Escape);
        QCOMPARE(shown.root->property("page").toInt(), 0);
        QQuickItem* list = shown.shown("list");
        list->forceActiveFocus();
        shown.key(Qt::Key_Right);
        QCOMPARE(shown.root->property("page").toInt(), 0);
        QCOMPARE(list->property("currentIndex").toInt(), 1); // the list moved instead
        // The counterpart: a plain button has no use for Right, so the same key now moves the
        // shell from 0 to 1.
        shown.shown("plain")->forceActiveFocus();
        shown.key(Qt::Key_Right);
        QCOMPARE(shown.root->property("page").toInt(), 1);
    }

    // Theme values set on an outer item reach the view inside it. The root is that outer item, so
    // the view is exposed through an alias and gets its content and model after creation.
    void themeDrawsSeparatorsAndTiles() {
        KorvelOnboardingModel model(1, {alerts(State::granted, false), alerts(State::notYet, false)});
        auto text = content();
        Shown shown = show(R"(
            Item {
                property alias view: view
                KorvelOnboardingTheme.separator: "red"
                KorvelOnboardingTheme.hairline: 3
                KorvelOnboardingTheme.iconTile: "lime"
                KorvelOnboardingView { id: view }
            })");
        QVERIFY(shown.root);
        QObject* view = shown.root->property("view").value<QObject*>();
        view->setProperty("content", QVariant::fromValue(text.get()));
        view->setProperty("model", QVariant::fromValue(&model));
        // Polled, because the pages follow only once model and content have arrived.
        QTRY_VERIFY(shown.shown("permissionsCard"));
        QQuickItem* tile = nullptr;
        QTRY_VERIFY((tile = shown.shown("iconTile")) != nullptr);
        // The footer's hairline: the theme's colour at its width.
        const QImage picture = shown.window->grabWindow();
        QQuickItem* footer = shown.item("footer");
        const QPoint above = footer->mapToScene(QPointF(320, -2)).toPoint();
        QCOMPARE(picture.pixelColor(above), QColor("red"));
    }

    // The theme can replace the footer's buttons with a component of its own. What that component
    // must offer is shown by the rectangle: text and primary, which the view fills in, and
    // clicked(), which the view listens to.
    void customButtonDressing() {
        KorvelOnboardingModel model(0, std::vector<KorvelOnboardingPermission>{});
        auto text = content();
        Shown shown = show(R"(
            Item {
                property alias view: view
                KorvelOnboardingTheme.styleButton: Component {
                    Rectangle {
                        objectName: "dressed"
                        property string text
                        property bool primary
                        signal clicked()
                        width: 80; height: 30
                        color: primary ? "black" : "white"
                    }
                }
                KorvelOnboardingView { id: view }
            })");
        QVERIFY(shown.root);
        QObject* view = shown.root->property("view").value<QObject*>();
        view->setProperty("content", QVariant::fromValue(text.get()));
        view->setProperty("model", QVariant::fromValue(&model));
        QQuickItem* dressed = nullptr;
        // Back is not shown on page 0, so the first visible dressed button is Continue.
        QTRY_VERIFY((dressed = shown.shown("dressed")) != nullptr);
        QCOMPARE(dressed->property("text").toString(), QStringLiteral("Continue"));
        QVERIFY(dressed->property("primary").toBool());
        QMetaObject::invokeMethod(dressed, "clicked");
        QCOMPARE(model.page(), 1);
    }
};

// The test home is made before the application and destroyed after it, so the application never
// runs without it. qExec() returns the number of failed tests, which makes the exit code nonzero
// on failure.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    KorvelOnboardingViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelOnboardingViews.moc"

// The first-run window's presenter (its flag, one window at a time, a fresh
// view after each close) and the key monitor that paged views may attach.
#include "KorvelOnboardingPresenter.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <map>
#include <memory>

// Checks a presenter that opens a window at most once by itself, and a QML key handler that turns
// keys into page actions. presenter() builds the presenter on a map in place of stored settings,
// with a view factory that notes in members how often it ran, which view it made and how to close
// it; the tests read those notes. init() clears the settings, the view count and the noted flag
// before each test. The key tests need no presenter: load() builds their item and they put it in a
// window themselves.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;

namespace {

// Depth first through the visual children, hidden ones included. What a popup shows is not below
// the item that declares it, so the search for that starts at the window.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

} // namespace

// The members below connect the factory, which the presenter calls, with the test that looks at
// the outcome afterwards.
class KorvelOnboardingWindowTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;
    // The settings the presenter's flag lives in: text where a damaged file
    // holds something that is no Boolean.
    std::map<QString, QVariant> settings_;
    // Counts factory calls, which tells a window brought to the front from one built anew.
    int viewsMade_ = 0;
    // Turns null by itself when the view is deleted, which is how the tests see that it was
    // released.
    QPointer<QQuickItem> lastView_;
    // The close action given to the latest view. It is kept beyond the window's life so that a
    // late call can be tried.
    KorvelOnboardingPresenter::CloseAction lastClose_;
    // Empty until the factory runs, then whether the flag was already stored at that moment.
    std::optional<bool> flagWhenBuilt_;

    // The flag is a pair of functions, one reading and one writing settings_, so nothing touches a
    // real settings file. The functions and the factory hold this, so a presenter must not outlive
    // the test object.
    std::unique_ptr<KorvelOnboardingPresenter> presenter() {
        KorvelOnboardingPresenter::Flag flag{
            [this](const QString& key) -> std::optional<bool> {
                const auto found = settings_.find(key);
                // The type is checked before converting, because toBool() would turn the text
                // "yes" and the number 1 into true. A missing entry and one of another type both
                // read as no value.
                if (found == settings_.end() || found->second.typeId() != QMetaType::Bool) return std::nullopt;
                return found->second.toBool();
            },
            [this](const QString& key, bool value) { settings_[key] = value; },
        };
        return std::make_unique<KorvelOnboardingPresenter>(
            "test.onboardingShown", "Welcome to Test", QSize(640, 480), std::move(flag),
            [this](KorvelOnboardingPresenter::CloseAction close) -> QQuickItem* {
                ++viewsMade_;
                const auto stored = settings_.find("test.onboardingShown");
                // Looks at the map directly, not through the presenter, so it shows what was
                // really written by the time the view is built.
                flagWhenBuilt_ = stored != settings_.end() && stored->second == QVariant(true);
                lastClose_ = close;
                QQmlComponent component(&engine_);
                // A small root with the one signal the presenter needs and a background to draw.
                // It sets no size, so any size it has later came from the presenter.
                component.setData("import QtQuick\nimport KorvelUI\n"
                                  "Item { objectName: 'root'; signal finished()\n"
                                  "  Rectangle { anchors.fill: parent; color: Korvel.colors.background } }",
                                  QUrl(QStringLiteral("qrc:/test/Root.qml")));
                auto* view = qobject_cast<QQuickItem*>(component.create());
                if (!view) qWarning().noquote() << component.errorString();
                // finished() exists only in the QML, so it is named by string. From here on the
                // view closes its own window by raising it.
                KorvelOnboardingPresenter::closeOnSignal(view, SIGNAL(finished()), close);
                lastView_ = view;
                return view;
            });
    }

    // Builds an item without a window; the caller owns it and places it. Null if the QML has an
    // error or makes no item.
    std::unique_ptr<QQuickItem> load(const QByteArray& body) {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport KorvelUI\n" + body,
                          QUrl(QStringLiteral("qrc:/test/Keys.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item) qWarning().noquote() << component.errorString();
        return item;
    }

private slots:
    // Also runs before each row of a data-driven test, so no row sees what another stored.
    void init() {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        settings_.clear();
        viewsMade_ = 0;
        flagWhenBuilt_.reset();
    }

    void showWritesTheFlagBeforeBuildingTheWindow() {
        auto shower = presenter();
        QVERIFY(!shower->hasBeenShown());
        // Connected before show(), so a signal raised during the call is counted too.
        QSignalSpy shown(shower.get(), &KorvelOnboardingPresenter::shown);
        shower->show();
        QCOMPARE(flagWhenBuilt_, std::optional<bool>(true)); // already stored when the view was made
        QVERIFY(shower->hasBeenShown());
        QQuickWindow* window = shower->window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Welcome to Test"));
        QCOMPARE(window->size(), QSize(640, 480));
        QCOMPARE(window->minimumSize(), QSize(640, 480)); // fixed: not resizable
        QCOMPARE(window->maximumSize(), QSize(640, 480));
        QVERIFY(!(window->flags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->flags() & Qt::WindowMinimizeButtonHint);
        // Size and picture mean something only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The root item has no size of its own, so this shows the presenter fitting it to the
        // window.
        QCOMPARE(lastView_->size(), QSizeF(640, 480));
        QCOMPARE(shown.count(), 1);
        // Drawn: not the black of an empty window.
        const QImage picture = window->grabWindow();
        QVERIFY(picture.pixelColor(320, 240) != QColor(Qt::black));
    }

    void showWhileOpenFrontsTheSameWindow() {
        auto shower = presenter();
        shower->show();
        QQuickWindow* first = shower->window();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // Minimized first, so the second show() has to restore the window and not just keep it.
        first->showMinimized();
        shower->show();
        QCOMPARE(shower->window(), first);
        QCOMPARE(viewsMade_, 1);
        QVERIFY(!(first->windowStates() & Qt::WindowMinimized));
        QVERIFY(first->isVisible());
    }

    // Three ways to the same end: the view's signal, the close action called directly, and the
    // window closed from outside.
    void closingReleasesTheViewAndTheNextShowBuildsAnew_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the view's finish") << "finish";
        QTest::newRow("the close action") << "action";
        QTest::newRow("the close button") << "button";
    }

    void closingReleasesTheViewAndTheNextShowBuildsAnew() {
        QFETCH(QString, how);
        auto shower = presenter();
        QSignalSpy closed(shower.get(), &KorvelOnboardingPresenter::closed);
        shower->show();
        // Guarded pointers, because both objects are expected to be deleted during the test.
        QPointer<QQuickWindow> window = shower->window();
        QPointer<QQuickItem> view = lastView_;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (how == "finish") QMetaObject::invokeMethod(view, "finished");
        else if (how == "action") lastClose_();
        else window->close();
        // window() is null right after closing, while closed() may need the event loop. The two
        // checks after it do not wait, so view and window must be gone by the time closed() is
        // seen.
        QVERIFY(!shower->window());
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!view); // the view and what it holds went with the window
        QVERIFY(!window);
        lastClose_(); // a close action that outlived its window does nothing
        QVERIFY(shower->hasBeenShown());

        shower->show();
        QCOMPARE(viewsMade_, 2);
        QVERIFY(shower->window());
        QVERIFY(lastView_ && lastView_ != view);
    }

    // Two requests within the delay must give one window. The delay is in seconds: 0.2 is not over
    // after 100 ms, and until then the flag stays unwritten. The last wait of 300 ms outlasts both
    // requests, so a second window would show up in the count.
    void showIfNeededShowsOnceAfterTheDelay() {
        auto shower = presenter();
        shower->showIfNeeded(0.2);
        shower->showIfNeeded(0.2);
        QTest::qWait(100);
        QVERIFY(!shower->window()); // not before the delay
        QVERIFY(!shower->hasBeenShown());
        QTRY_VERIFY(shower->window());
        QTest::qWait(300);
        QCOMPARE(viewsMade_, 1);
    }

    // Only a stored Boolean true keeps the window away. False, text and numbers all count as not
    // yet shown.
    void showIfNeededDoesNothingOnceShown_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shows");
        QTest::newRow("shown before") << QVariant(true) << false;
        QTest::newRow("false") << QVariant(false) << true;
        QTest::newRow("text, not a Boolean") << QVariant("yes") << true;
        QTest::newRow("a number") << QVariant(1) << true;
    }

    void showIfNeededDoesNothingOnceShown() {
        QFETCH(QVariant, stored);
        QFETCH(bool, shows);
        settings_["test.onboardingShown"] = stored;
        auto shower = presenter();
        shower->showIfNeeded(0.05);
        // Five times the delay of 0.05 s, so a window that was going to open has done so.
        QTest::qWait(250);
        QCOMPARE(shower->window() != nullptr, shows);
        // When the window opens, "yes" or 1 gives way to true; when it does not, the entry stays
        // as it was.
        QCOMPARE(settings_["test.onboardingShown"], shows ? QVariant(true) : stored); // rewritten as a Boolean
    }

    // The key monitor

    void keyMonitorTurnsPagesOnlyWhenTheKeyIsFree() {
        // Each action goes into a list, and passedOn counts the keys that reach the focused item.
        // Shift and Alt are left out of that count because a simulated key with a modifier presses
        // the modifier key as well.
        std::unique_ptr<QQuickItem> root = load(R"(
            Item {
                width: 300; height: 200
                property var actions: []
                property alias keys: keys
                property int passedOn: 0
                KorvelOnboardingKeys {
                    id: keys
                    page: 1; pageCount: 3
                    onActionTriggered: (action) => actions = actions.concat([action])
                }
                FocusScope {
                    objectName: "plain"; width: 10; height: 10; focus: true
                    Keys.onPressed: (event) => { if (event.key !== Qt.Key_Shift && event.key !== Qt.Key_Alt) passedOn++ }
                }
                TextField { objectName: "field"; y: 40; width: 100 }
                Slider { objectName: "slider"; y: 90; width: 100 }
                Popup { objectName: "popup"; id: popup; width: 50; height: 50; focus: true
                        contentItem: Item { objectName: "inPopup"; focus: true } }
                function openPopup() { popup.open() }
            })");
        QVERIFY(root);
        QQuickWindow window;
        window.resize(300, 200);
        root->setParentItem(window.contentItem());
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto actions = [&] { return root->property("actions").toStringList(); };
        // Waits until the item really has the focus, since the handler decides by the focused
        // item.
        auto focus = [&](const char* name) {
            findNamed(root.get(), name)->forceActiveFocus();
            QTRY_VERIFY(findNamed(root.get(), name)->hasActiveFocus());
        };
        // Page 1 of 3 has neighbours on both sides, so both arrows are free to act. Actions are
        // only reported: nothing here changes page, so it stays 1 and Right keeps working below.
        focus("plain");
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Left);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(actions(), (QStringList{"next", "back", "dismiss"}));
        QCOMPARE(root->property("passedOn").toInt(), 0); // consumed

        // Return is the default button's; a modifier makes another key.
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(actions().size(), 3);
        // Return, Shift+Right and Alt+Right all went on to the focused item.
        QCOMPARE(root->property("passedOn").toInt(), 3);
        // The keypad flag is no modifier.
        QTest::keyClick(&window, Qt::Key_Right, Qt::KeypadModifier);
        QCOMPARE(actions().size(), 4);

        // A text field keeps every key, a slider the arrows.
        focus("field");
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Escape);
        focus("slider");
        QTest::keyClick(&window, Qt::Key_Right);
        // Still 4: neither key in the text field counted, nor the slider's arrow.
        QCOMPARE(actions().size(), 4);
        QTest::keyClick(&window, Qt::Key_Escape);
        // The slider has no use for Escape, so that one is reported.
        QCOMPARE(actions().size(), 5);

        // An open popup is the sheet: it keeps every key.
        focus("plain");
        // The popup's id is known only inside the QML, so it is opened through the root's
        // function.
        QMetaObject::invokeMethod(root.get(), "openPopup");
        // An open popup's content sits in a layer of the window, so it is searched from the
        // window's content item. It may not be found at first, hence the null check within the
        // poll.
        QTRY_VERIFY(findNamed(window.contentItem(), "inPopup") && findNamed(window.contentItem(), "inPopup")->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(actions().size(), 5);
    }

    // Keys that lead nowhere are not reported: Left on the first page, Right on the last, Escape
    // with escapeDismisses off, and everything while the handler is disabled.
    void keyMonitorLetsTheEdgesAndDisabledKeysPass() {
        std::unique_ptr<QQuickItem> root = load(R"(
            Item {
                width: 300; height: 200
                property var actions: []
                property alias keys: keys
                KorvelOnboardingKeys {
                    id: keys
                    page: 0; pageCount: 3; escapeDismisses: false
                    onActionTriggered: (action) => actions = actions.concat([action])
                }
                Item { objectName: "plain"; focus: true }
            })");
        QVERIFY(root);
        QQuickWindow window;
        root->setParentItem(window.contentItem());
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QObject* keys = root->property("keys").value<QObject*>();
        QTest::keyClick(&window, Qt::Key_Left);   // page 0
        QTest::keyClick(&window, Qt::Key_Escape); // not handled here
        QCOMPARE(root->property("actions").toStringList(), QStringList{});
        keys->setProperty("page", 2);
        QTest::keyClick(&window, Qt::Key_Right); // the last page
        QCOMPARE(root->property("actions").toStringList(), QStringList{});
        // Left would be valid on page 2, so the silence is due to enabled alone. The same key
        // gives "back" once it is on again.
        keys->setProperty("enabled", false);
        QTest::keyClick(&window, Qt::Key_Left);
        QCOMPARE(root->property("actions").toStringList(), QStringList{});
        keys->setProperty("enabled", true);
        QTest::keyClick(&window, Qt::Key_Left);
        QCOMPARE(root->property("actions").toStringList(), QStringList{"back"});
        // The page count clamps the page given before it.
        keys->setProperty("pageCount", 1);
        // Page 2 does not exist with a single page, so it drops to 0, the last valid index.
        QCOMPARE(keys->property("page").toInt(), 0);
    }
};

// As in any Qt test the application must exist before windows are made; the test home comes before
// it and goes after it. The number of failed tests becomes the exit code.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    KorvelOnboardingWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelOnboardingWindow.moc"

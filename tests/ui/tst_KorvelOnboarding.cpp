// The first-run window's state: the pager and its key table, the motion of a
// page change, the model with its probe, the content, and the theme that
// the views read.
#include "KorvelEnvironment.h"
#include "KorvelOnboarding.h"
#include "KorvelOnboardingContent.h"
#include "KorvelOnboardingModel.h"
#include "KorvelOnboardingPager.h"
#include "KorvelOnboardingTheme.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// References the statically linked plugin, which the theme test needs for its "import KorvelUI".
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace korvel;
using Pager = KorvelOnboardingPager;
using Key = Pager::Key;
using Action = Pager::Action;
using Direction = Pager::Direction;
using State = KorvelOnboardingPermissionState;

namespace {

// Builds a row for the tests. The title and the action are set together or not at all, as a button
// needs both; the action does nothing, so tests that watch an action run put in their own.
KorvelOnboardingPermission permission(QString id, State state, bool withAction) {
    KorvelOnboardingPermission p{id, id + " title", id + " detail", "bell.badge", state, std::nullopt, {}};
    if (withAction) {
        p.actionTitle = QStringLiteral("Allow…");
        p.action = [](KorvelOnboardingModel&) {};
    }
    return p;
}

} // namespace

// The tests go from plain values to live objects: first the pager, motion and labels, then the
// permissions and the model with its probe, then the content and the theme in a QML engine. QTEST
// compares a value with the named column of the current row, and both must have the same type.
class KorvelOnboardingTest : public QObject {
    Q_OBJECT

private slots:
    // The pager

    void pagerClampsItsCountAndPage_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("expectedCount");
        QTest::addColumn<qint64>("expectedPage");
        QTest::newRow("no pages is one") << qint64(0) << qint64(0) << qint64(1) << qint64(0);
        // The count is clamped before the page: -3 becomes 1, and page 2 of that single page
        // becomes 0.
        QTest::newRow("negative count is one") << qint64(-3) << qint64(2) << qint64(1) << qint64(0);
        // Pages count from zero, so the last of three is 2.
        QTest::newRow("page beyond the last") << qint64(3) << qint64(7) << qint64(3) << qint64(2);
        QTest::newRow("negative page") << qint64(3) << qint64(-1) << qint64(3) << qint64(0);
        QTest::newRow("in range") << qint64(5) << qint64(3) << qint64(5) << qint64(3);
    }

    void pagerClampsItsCountAndPage() {
        QFETCH(qint64, count);
        QFETCH(qint64, page);
        const Pager pager(count, page);
        // int64_t and qint64 can be different types of the same size (long and long long on 64-bit
        // Linux), and QTEST needs the column's exact type, hence the cast.
        QTEST(qint64(pager.pageCount), "expectedCount");
        QTEST(qint64(pager.page), "expectedPage");
        QCOMPARE(pager.direction, Direction::forward);
    }

    void keyTable_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        // Both lists follow the order of Pager::allKeys, which keysInTheirOrder pins down;
        // reordering the keys means reordering every row here.
        QTest::addColumn<QStringList>("actions"); // left, right, return, escape
        QTest::addColumn<QStringList>("shortcuts"); // the same keys as shortcuts
        QTest::newRow("first of three") << 3 << 0 << QStringList{"none", "next", "next", "dismiss"}
                                        << QStringList{"none", "next", "none", "dismiss"};
        QTest::newRow("middle of three") << 3 << 1 << QStringList{"back", "next", "next", "dismiss"}
                                         << QStringList{"back", "next", "none", "dismiss"};
        // On the last page Return finishes, but the right arrow does nothing, so paging through
        // with the arrow cannot close the window by accident.
        QTest::newRow("last of three") << 3 << 2 << QStringList{"back", "none", "finish", "dismiss"}
                                       << QStringList{"back", "none", "none", "dismiss"};
        QTest::newRow("only page") << 1 << 0 << QStringList{"none", "none", "finish", "dismiss"}
                                   << QStringList{"none", "none", "none", "dismiss"};
        // Page 9 of 3 is clamped to 2, so the row equals the one for the last page.
        QTest::newRow("page clamped to the last") << 3 << 9 << QStringList{"back", "none", "finish", "dismiss"}
                                                  << QStringList{"back", "none", "none", "dismiss"};
    }

    void keyTable() {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, shortcuts);
        const Pager pager(count, page);
        QStringList gotActions, gotShortcuts, suppressed;
        for (Key key : Pager::allKeys) {
            gotActions << toString(pager.action(key));
            gotShortcuts << toString(pager.shortcutAction(key, false));
            // With true as the second argument no key has a shortcut, whatever the page; the check
            // below expects "none" for all four keys.
            suppressed << toString(pager.shortcutAction(key, true));
            // The QML side reads the same table by name.
            QCOMPARE(KorvelOnboarding::keyAction(toString(key), page, count), toString(pager.action(key)));
        }
        QCOMPARE(gotActions, actions);
        QCOMPARE(gotShortcuts, shortcuts); // Return is the default button's
        QCOMPARE(suppressed, QStringList(4, "none"));
        // A name that is no key gives "none", not an error.
        QCOMPARE(KorvelOnboarding::keyAction("space", page, count), QStringLiteral("none"));
    }

    void keysInTheirOrder() {
        QStringList names;
        for (Key key : Pager::allKeys) names << toString(key);
        QCOMPARE(names, (QStringList{"leftArrow", "rightArrow", "returnKey", "escape"}));
        QCOMPARE(onboardingKeyFromString("escape"), std::optional<Key>(Key::escape));
        // Names are matched by exact case, and an unknown one gives an empty optional.
        QVERIFY(!onboardingKeyFromString("Escape"));
    }

    void movesKeepTheDirectionWhenRefused() {
        Pager pager(3, 2);
        // Starts backward, against the default, so that a refused step forward that still touched
        // the direction would be noticed.
        pager.direction = Direction::backward;
        QVERIFY(!pager.moveForward()); // on the last page
        QCOMPARE(pager.page, int64_t(2));
        QCOMPARE(pager.direction, Direction::backward);
        QVERIFY(pager.moveBack());
        QCOMPARE(pager.page, int64_t(1));
        QCOMPARE(pager.direction, Direction::backward);
        QVERIFY(pager.moveForward());
        QCOMPARE(pager.page, int64_t(2));
        // The direction changes only now, with a forward step that succeeds.
        QCOMPARE(pager.direction, Direction::forward);

        Pager first(3, 0);
        first.direction = Direction::backward;
        QVERIFY(!first.moveBack());
        QCOMPARE(first.page, int64_t(0));
        // A single page is the first and the last at once, so neither direction is open.
        QVERIFY(!Pager(1, 0).canGoForward());
        QVERIFY(!Pager(1, 0).canGoBack());
    }

    void moveToClampsAndSetsTheDirection_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("backward"); // the direction afterwards (it starts backward)
        QTest::newRow("same page changes nothing") << 1 << 1 << 1 << true;
        // The target is clamped before it is compared with the current page: 99 becomes 2, which
        // is above 0, so the direction turns forward.
        QTest::newRow("far beyond is the last") << 0 << 99 << 2 << false;
        QTest::newRow("below zero is the first") << 2 << -5 << 0 << true;
        QTest::newRow("higher goes forward") << 0 << 1 << 1 << false;
        // Target 7 also becomes 2, but that is the current page already, so nothing moves and the
        // direction stays backward.
        QTest::newRow("clamped onto the current page") << 2 << 7 << 2 << true;
    }

    void moveToClampsAndSetsTheDirection() {
        QFETCH(int, from);
        QFETCH(int, target);
        Pager pager(3, from);
        pager.direction = Direction::backward;
        // move returns the page it ended on, so both the return value and the field are held
        // against the same column.
        QTEST(int(pager.move(target)), "result");
        QTEST(int(pager.page), "result");
        QTEST(pager.direction == Direction::backward, "backward");
    }

    // Motion

    void motionOffsetsAndCurves() {
        using namespace KorvelOnboardingMotion;
        QCOMPARE(slideDistance, 24.0);
        QCOMPARE(insertionOffset(Direction::forward, false), 24.0);   // from the right
        QCOMPARE(insertionOffset(Direction::backward, false), -24.0); // from the left
        // With true as the second argument the page does not slide at all, in either direction;
        // the change then uses the short ease curve checked below.
        QCOMPARE(insertionOffset(Direction::forward, true), 0.0);
        QCOMPARE(insertionOffset(Direction::backward, true), 0.0);
        QCOMPARE(pageAnimation(false), SoftMotionCurve::springOf(SoftSpring{0.3, 0.85}));
        QCOMPARE(pageAnimation(true), SoftMotionCurve::easeInOut(0.15));
        // The QML side gets its duration in milliseconds: 0.15 s becomes 150.
        QCOMPARE(KorvelOnboarding::pageAnimation(true).duration, 150);
        // The spring settles in about a third of a second, not in one or three.
        const int spring = KorvelOnboarding::pageAnimation(false).duration;
        // The spring's 0.3 is a parameter of the curve, not its running time, so the duration is
        // checked against a range and a failure prints the value found.
        QVERIFY2(spring >= 300 && spring <= 600, qPrintable(QString::number(spring)));
    }

    // Continue's dressing and the dots' label

    void continueIsPrimary_data() {
        QTest::addColumn<bool>("onPermissionsPage");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("primary");
        QTest::newRow("welcome page, buttons pending") << false << 2 << true;
        // Pending buttons take the emphasis from Continue only on their own page: the row above
        // has two pending on another page and Continue stays primary.
        QTest::newRow("permissions page, one pending") << true << 1 << false;
        QTest::newRow("permissions page, none pending") << true << 0 << true;
        // A count below zero is treated as none pending.
        QTest::newRow("permissions page, a negative count") << true << -1 << true;
    }

    void continueIsPrimary() {
        QFETCH(bool, onPermissionsPage);
        QFETCH(int, pending);
        QTEST(KorvelOnboarding::continueIsPrimary(onPermissionsPage, pending), "primary");
    }

    void pageLabelCountsFromOne() {
        QCOMPARE(KorvelOnboarding::pageLabel(0, 3), QStringLiteral("Page 1 of 3"));
        // Index 7 is clamped to 2 and shown as 3. A count of 0, on the next line, becomes one
        // page, as in the pager.
        QCOMPARE(KorvelOnboarding::pageLabel(7, 3), QStringLiteral("Page 3 of 3"));
        QCOMPARE(KorvelOnboarding::pageLabel(0, 0), QStringLiteral("Page 1 of 1"));
    }

    // Permissions and the model

    void aRowOffersItsButtonOnlyWhileItCanChangeSomething_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("shows");
        QTest::newRow("not yet, with an action") << int(State::notYet) << true << true;
        QTest::newRow("not yet, no action") << int(State::notYet) << false << false;
        // An action alone is not enough: the state must be "not yet" as well, so granted rows and
        // those asked on first use show no button.
        QTest::newRow("granted, with an action") << int(State::granted) << true << false;
        QTest::newRow("asked on first use") << int(State::askedOnFirstUse) << true << false;
    }

    void aRowOffersItsButtonOnlyWhileItCanChangeSomething() {
        QFETCH(int, state);
        QFETCH(bool, withAction);
        const KorvelOnboardingPermission p = permission("n", State(state), withAction);
        QTEST(p.showsAction(), "shows");
        // The map handed to QML must carry the same answer as the C++ method.
        QTEST(p.row().value("showsAction").toBool(), "shows");
        // A title without an action, or an action without a title, is no button.
        KorvelOnboardingPermission half = p;
        // Takes away only the title and leaves the action in place, which matters in the row that
        // showed a button until now.
        half.actionTitle.reset();
        QVERIFY(!half.showsAction());
    }

    void stateLabels() {
        QCOMPARE(label(State::granted), QStringLiteral("Granted"));
        QCOMPARE(label(State::notYet), QStringLiteral("Not yet"));
        QCOMPARE(label(State::askedOnFirstUse), QStringLiteral("Asked on first use"));
        QCOMPARE(symbol(State::granted), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(symbol(State::notYet), QStringLiteral("circle.dashed"));
        QCOMPARE(symbol(State::askedOnFirstUse), QStringLiteral("clock"));
    }

    void aFixedModelClampsItsPageAndNeverReprobes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expected");
        QTest::newRow("beyond") << 5 << 2;
        QTest::newRow("below") << -1 << 0;
        QTest::newRow("in range") << 1 << 1;
    }

    void aFixedModelClampsItsPageAndNeverReprobes() {
        QFETCH(int, page);
        // Built from a page and a list instead of a probe, so there is nothing to ask again.
        KorvelOnboardingModel model(page, {permission("a", State::notYet, true)});
        QTEST(model.page(), "expected");
        QSignalSpy changed(&model, &KorvelOnboardingModel::permissionsChanged);
        model.refresh();
        model.scheduleRefresh();
        // Runs events already waiting, so that a refresh queued by the line above would show in
        // the count.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.pendingActionCount(), 1);
    }

    void aProbedModelReadsAtOnceAndOnEveryRefresh() {
        int probes = 0;
        // Captured by reference in the probe: changing it later changes what the next probe
        // reports, much as a user granting a permission outside the app would.
        State state = State::notYet;
        KorvelOnboardingModel model([&] {
            ++probes;
            return std::vector{permission("n", state, true), permission("g", State::granted, true)};
        });
        QCOMPARE(probes, 1);
        QCOMPARE(model.page(), 0);
        // Two rows have an action, but the granted one is not pending, so the count is 1.
        QCOMPARE(model.pendingActionCount(), 1);
        QCOMPARE(model.permissionRows().size(), 2);

        // Moves off page 0 first; otherwise a refresh that reset the page would go unnoticed.
        model.setPage(1);
        state = State::granted;
        model.scheduleRefresh(); // returns at once, refreshes later
        QCOMPARE(probes, 1);
        // Runs the event loop until the second probe has happened, or fails after a time limit.
        QTRY_COMPARE(probes, 2);
        QCOMPARE(model.pendingActionCount(), 0);
        QCOMPARE(model.page(), 1); // a re-probe never moves the page
    }

    void anEmptyProbeLeavesNoRows() {
        KorvelOnboardingModel model([] { return std::vector<KorvelOnboardingPermission>{}; });
        QVERIFY(model.permissionRows().isEmpty());
        QCOMPARE(model.pendingActionCount(), 0);
    }

    void performRunsOnlyAShownButton() {
        QStringList ran;
        // The id is copied into the action, since the parameter is gone by the time it runs, while
        // ran is captured by reference and outlives the model.
        auto withAction = [&](QString id, State state) {
            KorvelOnboardingPermission p = permission(id, state, false);
            p.actionTitle = QStringLiteral("Allow…");
            p.action = [&ran, id](KorvelOnboardingModel& model) {
                ran << id;
                // The refresh runs while the action is still executing, so perform has to keep the
                // callable alive even though its list entry is replaced.
                model.refresh(); // replaces the list the action came from
            };
            return p;
        };
        KorvelOnboardingModel model([&] { return std::vector{withAction("pending", State::notYet),
                                                              withAction("granted", State::granted)}; });
        // A row without a visible button and an id that no row has are both ignored; only
        // "pending" may appear in the list.
        model.perform("granted");
        model.perform("unknown");
        model.perform("pending");
        QCOMPARE(ran, QStringList{"pending"});
    }

    void openURLIgnoresWhatIsNoAddress() {
        // Nothing opens and nothing is reported; a real address is not tried
        // here (it would start a browser).
        for (const char* text : {"", "::not a url::", "http://[broken"}) {
            // The texts are an empty one, one that is no address, and one with an unclosed bracket
            // where the host should be. Each call just has to return.
            KorvelOnboardingModel::openURL(QString::fromLatin1(text));
        }
    }

    // Content

    void identicalHighlightsAreOneRow() {
        KorvelOnboardingContent content("App", "Tagline",
                                        {{"trash", "Same"}, {"sparkles", "Other"}, {"clock", "Same"}}, "Intro", "");
        // Rows are merged by their text alone: "trash" and "clock" differ as icons but both say
        // "Same", so three highlights give two rows. The list itself keeps all three.
        const QVariantList rows = content.highlightRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value("systemImage").toString(), QStringLiteral("trash")); // the first one stays
        QCOMPARE(content.highlightList().size(), 3);
    }

    // Theme

    void themeDefaultsFollowTheEnvironment() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // "themed" sets a radius and a separator, "inner" below it overrides only the radius, and
        // "plain" sets nothing, so it shows the defaults. Fixing dark and tint at the top makes
        // the colours independent of the desktop the test runs on.
        component.setData("import QtQuick\nimport KorvelUI\n"
                          "Item { Korvel.dark: false; Korvel.tint: '#336699'\n"
                          "  Item { objectName: 'themed'; KorvelOnboardingTheme.cardRadius: 14;"
                          "         KorvelOnboardingTheme.separator: 'red'\n"
                          "    Item { objectName: 'inner'; KorvelOnboardingTheme.cardRadius: 4 } }\n"
                          "  Item { objectName: 'plain' } }",
                          QUrl(QStringLiteral("qrc:/test/Theme.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto theme = [&](const char* name) {
            return KorvelOnboardingTheme::of(root->findChild<QQuickItem*>(QString::fromLatin1(name)));
        };
        KorvelOnboardingTheme* plain = theme("plain");
        // The expected colours are read from the same item's environment, not written out, so the
        // test holds when the palette changes.
        const KorvelThemeColors colors = KorvelEnvironment::of(root->findChild<QQuickItem*>("plain"))->colors();
        QCOMPARE(plain->accent(), QColor("#336699"));
        QCOMPARE(plain->icon(), QColor("#336699"));
        QCOMPARE(plain->currentDot(), QColor("#336699"));
        QCOMPARE(plain->background(), colors.background);
        QCOMPARE(plain->secondaryText(), colors.textSecondary);
        QCOMPARE(plain->separator(), colors.separator);
        // separator() answers with a default colour even when none was set; hasSeparator() tells
        // whether one was, here or further up.
        QVERIFY(!plain->hasSeparator());
        QVERIFY(!plain->hasIconTile());
        // The card is the text colour at 4 percent. For opaque text that is 10.2 of 255, kept as
        // 10, or about 0.0392, so the comparison allows a small difference.
        QVERIFY(std::abs(plain->cardFill().alphaF() - colors.text.alphaF() * 0.04) < 0.005); // 8-bit alpha
        QCOMPARE(plain->iconTileRadius(), 8.0);
        QCOMPARE(plain->cardRadius(), 10.0);
        QCOMPARE(plain->hairline(), 1.0);
        QCOMPARE(plain->styleButton(), nullptr);

        // Set above holds below, until an item further down sets its own.
        QCOMPARE(theme("themed")->cardRadius(), 14.0);
        QCOMPARE(theme("inner")->cardRadius(), 4.0);
        QVERIFY(theme("inner")->hasSeparator());
        QCOMPARE(theme("inner")->separator(), QColor("red"));

        // Watches the lower item while the upper one is changed: what "inner" inherits is no
        // longer the same, so it has to announce the change itself.
        QSignalSpy changed(theme("inner"), &KorvelOnboardingTheme::changed);
        theme("themed")->resetSeparator();
        QVERIFY(changed.count() > 0);
        QVERIFY(!theme("inner")->hasSeparator());

        // The status colours change with the scheme.
        const QColor lightWarning = plain->warning();
        // Set on the root item, so "plain" must pick it up through its parents; the light colour
        // was read beforehand for comparison.
        KorvelEnvironment::of(root.get())->setDark(true);
        QVERIFY(plain->warning() != lightWarning);
        QVERIFY(plain->success().isValid() && plain->tipIcon().isValid());
    }
};

int main(int argc, char* argv[]) {
    // Made before the application, so that Qt and the code under test find the redirected folders
    // from the start, and destroyed last, after everything that may still write there.
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    KorvelOnboardingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelOnboarding.moc"

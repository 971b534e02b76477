// The updater's states, its gentle reminders and the views around it, with
// update machinery of the test's own.
#include "KorvelUpdater.h"
#include "UpdateAvailableMenuItems.h"
#include "UpdaterSetup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Both QML modules are linked in statically. Without these imports the engine would not find their
// plugins, and "import KorvelUI" or "import KorvelUpdates" in the tests would fail.
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)
Q_IMPORT_QML_PLUGIN(KorvelUpdatesPlugin)

using namespace korvel;

namespace {

// Machinery whose state the test sets, and which counts what it is asked.
class FakeFramework : public UpdateFramework {
public:
    std::optional<QString> startError;
    bool canCheck = true;
    std::optional<QDateTime> lastCheck;
    bool automatic = false;
    int starts = 0;
    int checks = 0;
    // The automatic setting as it was when the updater announced a change.
    std::optional<bool> automaticWhenAnnounced;

    std::optional<QString> start() override {
        ++starts;
        return startError;
    }
    bool canCheckForUpdates() const override { return canCheck; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    void checkForUpdates() override { ++checks; }

    // The value is stored before the signal, so a listener that reads it back gets the new one.
    // Tests that write canCheck directly change the machinery without announcing it.
    void setCanCheck(bool value) {
        canCheck = value;
        emit canCheckForUpdatesChanged();
    }
    void setLastCheck(QDateTime date) {
        lastCheck = date;
        emit lastUpdateCheckDateChanged();
    }
};

const QString feed = QStringLiteral("https://updates.example.com/updates/dustmere/appcast.xml");

// The key only has to have the right form: 32 bytes, the size of a raw Ed25519 public key, which
// become 44 Base64 characters. FakeFramework never verifies anything with it.
QVariantMap validInfo() {
    return {{QString::fromLatin1(UpdaterSetup::publicKeyKey), QString::fromLatin1(QByteArray(32, 'k').toBase64())}};
}

// An updater whose machinery is a FakeFramework, kept by the test.
struct Harness {
    // Both pointers are borrowed and stay null until configure() has machinery made. The framework
    // itself is handed to the updater, so it must not be used once updater is reset.
    FakeFramework* framework = nullptr;
    GentleReminderDelegate* reminders = nullptr;
    int made = 0;
    QString feedGiven;
    bool mainWindowShown = true;
    // Takes effect only when set before configure(), as the factory copies it into the fake.
    std::optional<QString> startError;
    // Declared last and so destroyed first, while the members its callbacks write to are still
    // alive.
    std::unique_ptr<KorvelUpdater> updater;

    // Gives the updater its environment but starts nothing; a test does that with configure(). The
    // callbacks capture this, so a Harness must stay where it was built.
    explicit Harness(QVariantMap info = validInfo()) {
        KorvelUpdater::Environment environment;
        environment.info = std::move(info);
        // Asked anew at each call, so a test can flip mainWindowShown after the updater is
        // running.
        environment.showsMainWindow = [this] { return mainWindowShown; };
        environment.makeFramework = [this](const QVariantMap&, FeedURLDelegate& feedDelegate,
                                           GentleReminderDelegate& reminderDelegate, UpdateUserDriver&) {
            ++made;
            auto fake = std::make_unique<FakeFramework>();
            fake->startError = startError;
            feedGiven = feedDelegate.feedURLString();
            framework = fake.get();
            reminders = &reminderDelegate;
            return std::unique_ptr<UpdateFramework>(std::move(fake));
        };
        updater = std::make_unique<KorvelUpdater>(std::move(environment));
    }
};

// The messages logged while it lives.
class LogCapture {
public:
    // The handler is a plain function pointer and cannot capture, so it finds the instance through
    // current_. Only one LogCapture may live at a time: a second would take over current_ and
    // clear it on leaving.
    LogCapture() {
        current_ = this;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Messages of other categories are dropped meanwhile, not passed on to the previous
            // handler.
            if (QLatin1String(context.category) == QLatin1String("app.korvel.updates.updater")) {
                current_->lines.append({type, text});
            }
        });
    }
    ~LogCapture() {
        // The old handler returns first; a matching message arriving with current_ already null
        // would crash the lambda.
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QList<std::pair<QtMsgType, QString>> lines;

private:
    static inline LogCapture* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// Builds body as QML with updater set before the item is complete, so required properties and
// first bindings see it. On an error the message is printed and null returned, which callers
// check. The caller owns the item, and the engine must outlive it: tests declare the engine first.
std::unique_ptr<QQuickItem> load(QQmlEngine& engine, const QByteArray& body, KorvelUpdater& updater) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport KorvelUI\nimport KorvelUpdates\n" + body, QUrl());
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("updater"),
                                                                            QVariant::fromValue(&updater)}}));
    if (!object) {
        qWarning().noquote() << component.errorString();
    }
    return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
}

QQuickItem* find(QQuickItem* root, const char* name) { return root->findChild<QQuickItem*>(QLatin1String(name)); }

} // namespace

// QTest runs the private slots as test cases. Those about the updater build a Harness of their
// own, so no updater state passes from one to the next; the window test drives an UpdateUserDriver
// directly.
class KorvelUpdaterTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is one run of statesOfTheUpdater. "disabled" and "failed" both give a reason, but
    // only a failed start leaves machinery behind, because the missing key is noticed before any
    // is made.
    void statesOfTheUpdater_data() {
        QTest::addColumn<QString>("setup"); // "none", "disabled", "running", "failed"
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("hasMachinery");
        QTest::newRow("not started") << "none" << false << "Updater not started." << false;
        QTest::newRow("disabled") << "disabled" << false
                                  << "No KORVEL_UPDATE_PUBLIC_KEY in the build settings." << false;
        QTest::newRow("running") << "running" << true << "" << true;
        QTest::newRow("failed") << "failed" << false << "Korvel Updates failed to start: no network" << true;
    }
    void statesOfTheUpdater() {
        QFETCH(QString, setup);
        QFETCH(bool, running);
        QFETCH(QString, reason);
        QFETCH(bool, hasMachinery);
        Harness harness(setup == QLatin1String("disabled") ? QVariantMap{} : validInfo());
        if (setup == QLatin1String("failed")) {
            harness.startError = QStringLiteral("no network");
        }
        if (setup != QLatin1String("none")) {
            harness.updater->configure(QUrl(feed));
        }
        KorvelUpdater& updater = *harness.updater;
        QCOMPARE(updater.isRunning(), running);
        QCOMPARE(updater.disabledReason().value_or(QString()), reason);
        QCOMPARE(updater.framework() != nullptr, hasMachinery);
        QCOMPARE(updater.property("hasDisabledReason").toBool(), !reason.isEmpty());
        QCOMPARE(updater.property("disabledReason").toString(), reason);
        // The fake can check by default, so false here comes from the updater's state, not from
        // the machinery.
        QCOMPARE(updater.canCheckForUpdates(), running);
    }

    void aSecondStartAfterSuccessChangesNothing() {
        Harness harness;
        LogCapture log;
        harness.updater->configure(QUrl(feed));
        QVERIFY(harness.updater->isRunning());
        QCOMPARE(harness.feedGiven, feed);
        // Attached after the first start, so only signals from the second would count.
        QSignalSpy changed(harness.updater.get(), &KorvelUpdater::changed);
        harness.updater->configure(QUrl(QStringLiteral("https://elsewhere.example/appcast.xml")));
        QCOMPARE(harness.made, 1);
        QCOMPARE(harness.framework->starts, 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(log.lines.isEmpty());
    }

    void aStartAfterAFailedStartIsIgnored() {
        Harness harness;
        harness.startError = QStringLiteral("boom");
        LogCapture log;
        harness.updater->configure(QUrl(feed));
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(log.lines[0].first, QtWarningMsg);
        QCOMPARE(log.lines[0].second, QStringLiteral("Korvel Updates failed to start: boom"));
        // startError is still "boom", so a retry would fail too; it is made staying at 1 that
        // shows none was attempted.
        harness.updater->configure(QUrl(feed));
        QCOMPARE(harness.made, 1);
        QVERIFY(!harness.updater->isRunning());
    }

    void aRefusedConfigurationMayBeFollowedByAValidOne() {
        Harness harness;
        LogCapture log;
        harness.updater->configure(QUrl(QStringLiteral("http://updates.example.com/appcast.xml")));
        QCOMPARE(harness.updater->disabledReason(),
                 std::optional<QString>(QStringLiteral("Feed URL must be https: http://updates.example.com/appcast.xml")));
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(log.lines[0].first, QtInfoMsg);
        QCOMPARE(log.lines[0].second,
                 QStringLiteral("Auto-updates disabled: Feed URL must be https: http://updates.example.com/appcast.xml"));
        // The http feed is refused before the factory is called. That leaves the updater free to
        // start later, unlike after a failed start, where machinery already exists.
        QCOMPARE(harness.made, 0);
        harness.updater->configure(QUrl(feed));
        QVERIFY(harness.updater->isRunning());
        QCOMPARE(harness.updater->disabledReason(), std::nullopt);
    }

    void automaticChecksWithoutMachineryDoNothing() {
        Harness harness;
        KorvelUpdater& updater = *harness.updater;
        QCOMPARE(updater.disabledReason(), std::optional<QString>(QStringLiteral("Updater not started.")));
        QVERIFY(!updater.automaticChecksEnabled());
        QSignalSpy changed(&updater, &KorvelUpdater::changed);
        updater.setAutomaticChecksEnabled(true);
        QVERIFY(!updater.automaticChecksEnabled());
        QCOMPARE(changed.count(), 0);
    }

    void automaticChecksAnnounceOnlyAChange() {
        Harness harness;
        harness.updater->configure(QUrl(feed));
        KorvelUpdater& updater = *harness.updater;
        QSignalSpy changed(&updater, &KorvelUpdater::changed);
        updater.setAutomaticChecksEnabled(false);
        QCOMPARE(changed.count(), 0);
        updater.setAutomaticChecksEnabled(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(harness.framework->automatic);
        QVERIFY(updater.automaticChecksEnabled());
    }

    void theMachinerysStateIsMirroredThroughTheEventLoop() {
        Harness harness;
        harness.updater->configure(QUrl(feed));
        KorvelUpdater& updater = *harness.updater;
        QVERIFY(updater.canCheckForUpdates());
        QCOMPARE(updater.lastUpdateCheckDate(), std::nullopt);
        harness.framework->setCanCheck(false);
        QVERIFY(updater.canCheckForUpdates()); // not yet: it arrives through the event loop
        QTRY_VERIFY(!updater.canCheckForUpdates());
        const QDateTime date(QDate(2025, 3, 1), QTime(15, 5), Qt::UTC);
        harness.framework->setLastCheck(date);
        QTRY_COMPARE(updater.lastUpdateCheckDate(), std::optional<QDateTime>(date));
        QVERIFY(updater.property("lastCheckedText").toString() != QStringLiteral("Last checked: never"));
    }

    // Three stages: no machinery, machinery that cannot check, and the same machinery with an
    // update waiting. checks stays 0 through the first two and becomes 1 in the third, where
    // canCheck is still false: the waiting update alone lets the call through.
    void aCheckNeedsMachineryThatCanCheckOrAWaitingUpdate() {
        Harness harness;
        KorvelUpdater& updater = *harness.updater;
        updater.checkForUpdates(); // no machinery: nothing to ask
        updater.configure(QUrl(feed));
        harness.framework->canCheck = false;
        updater.checkForUpdates();
        QCOMPARE(harness.framework->checks, 0);

        harness.mainWindowShown = false;
        harness.reminders->willHandleShowingUpdate(false, QStringLiteral("1.4.2"));
        updater.checkForUpdates();
        QCOMPARE(harness.framework->checks, 1);
    }

    // shouldHandleShowingScheduledUpdate answers true when the main window is shown or its
    // argument is true: shown with false gives true, hidden with false gives false, hidden with
    // true gives true. In willHandleShowingUpdate, true leaves nothing pending, while false keeps
    // the version until the user attends to it or the session ends.
    void scheduledUpdatesWaitOnlyWithoutTheMainWindow() {
        Harness harness;
        harness.updater->configure(QUrl(feed));
        KorvelUpdater& updater = *harness.updater;
        GentleReminderDelegate& reminders = *harness.reminders;
        QVERIFY(reminders.supportsGentleScheduledUpdateReminders());

        // With its main window the program shows the update at once.
        harness.mainWindowShown = true;
        QVERIFY(reminders.shouldHandleShowingScheduledUpdate(false));
        reminders.willHandleShowingUpdate(true, QStringLiteral("1.4.2"));
        QCOMPARE(updater.pendingUpdateVersion(), std::nullopt);
        QCOMPARE(updater.pendingUpdateTitle(), std::nullopt);

        // Without it, and without the focus, the update waits.
        harness.mainWindowShown = false;
        QVERIFY(!reminders.shouldHandleShowingScheduledUpdate(false));
        QVERIFY(reminders.shouldHandleShowingScheduledUpdate(true));
        reminders.willHandleShowingUpdate(false, QStringLiteral("1.4.2"));
        QCOMPARE(updater.pendingUpdateVersion(), std::optional<QString>(QStringLiteral("1.4.2")));
        QCOMPARE(updater.pendingUpdateTitle(), std::optional<QString>(QStringLiteral("Update Available (1.4.2)…")));
        reminders.didReceiveUserAttention();
        QCOMPARE(updater.pendingUpdateVersion(), std::nullopt);

        // A blank version still counts as a waiting update: the title appears, but without empty
        // parentheses.
        reminders.willHandleShowingUpdate(false, QStringLiteral("   "));
        QCOMPARE(updater.pendingUpdateTitle(), std::optional<QString>(QStringLiteral("Update Available…")));
        reminders.willFinishUpdateSession();
        QCOMPARE(updater.pendingUpdateVersion(), std::nullopt);
    }

    void remindersOutliveTheirUpdaterHarmlessly() {
        auto harness = std::make_unique<Harness>();
        harness->updater->configure(QUrl(feed));
        // A delegate of the test's own, because it has to live on after the updater is gone.
        GentleReminderDelegate reminders(harness->updater.get());
        harness->updater.reset();
        reminders.willHandleShowingUpdate(false, QStringLiteral("2.0"));
        reminders.didReceiveUserAttention();
        QVERIFY(reminders.shouldHandleShowingScheduledUpdate(true));
        // mainWindowShown is still true, yet the answer is false: without its updater the delegate
        // cannot ask about the window, and only the argument decides.
        QVERIFY(!reminders.shouldHandleShowingScheduledUpdate(false));
    }

    void updateAvailableMenuItemsFollowTheWaitingUpdate() {
        Harness harness;
        harness.updater->configure(QUrl(feed));
        harness.framework->canCheck = false;
        QMenu menu;
        const UpdateAvailableMenuItems::Entries entries = UpdateAvailableMenuItems::addTo(menu, *harness.updater);
        QCOMPARE(menu.actions().size(), 2);
        // isVisible on a QAction is the action's own flag, so the menu need not be opened. The
        // entries exist from the start and are only shown and hidden.
        QVERIFY(!entries.update->isVisible());
        QVERIFY(!entries.separator->isVisible());

        harness.mainWindowShown = false;
        harness.reminders->willHandleShowingUpdate(false, QStringLiteral("1.4.2"));
        QVERIFY(entries.update->isVisible());
        QVERIFY(entries.update->isEnabled());
        QCOMPARE(entries.update->text(), QStringLiteral("Update Available (1.4.2)…"));
        QVERIFY(entries.separator->isSeparator() && entries.separator->isVisible());
        // Triggered although the machinery says it cannot check now.
        entries.update->trigger();
        QCOMPARE(harness.framework->checks, 1);

        harness.reminders->willFinishUpdateSession();
        QVERIFY(!entries.update->isVisible());
    }

    void updatesSectionWithUpdatesOff() {
        Harness harness(QVariantMap{});
        harness.updater->configure(QUrl(feed));
        QQmlEngine engine;
        auto view = load(engine, "UpdatesSettingsView { width: 480 }", *harness.updater);
        QVERIFY(view);
        QQuickItem* toggle = find(view.get(), "automaticChecks");
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(find(view.get(), "lastChecked")->property("text").toString(), QStringLiteral("Last checked: never"));
        QVERIFY(!find(view.get(), "checkNow")->isEnabled());
        QQuickItem* note = find(view.get(), "unavailableNote");
        QVERIFY(note->isVisible());
        QCOMPARE(note->property("text").toString(), QStringLiteral("Updates aren't available in this build."));
        QCOMPARE(note->property("help").toString(), QStringLiteral("No KORVEL_UPDATE_PUBLIC_KEY in the build settings."));
    }

    void updatesSectionWhileRunning() {
        Harness harness;
        harness.updater->configure(QUrl(feed));
        // Written before the view is loaded, since the fake announces nothing for it and the
        // toggle has to pick it up at creation.
        harness.framework->automatic = true;
        QQmlEngine engine;
        auto view = load(engine, "UpdatesSettingsView { width: 480 }", *harness.updater);
        QVERIFY(view);
        QQuickItem* toggle = find(view.get(), "automaticChecks");
        QVERIFY(toggle->isEnabled());
        QVERIFY(!find(view.get(), "unavailableNote")->isVisible());
        QQuickItem* checkNow = find(view.get(), "checkNow");
        QVERIFY(checkNow->isEnabled());
        QMetaObject::invokeMethod(checkNow, "clicked");
        QCOMPARE(harness.framework->checks, 1);

        // A check under way disables Check Now; its end brings the date.
        harness.framework->setCanCheck(false);
        QTRY_VERIFY(!checkNow->isEnabled());
        // The date goes out before canCheck, so it is expected to have arrived once the button is
        // enabled again; the text is then checked without waiting.
        harness.framework->setLastCheck(QDateTime::currentDateTime());
        harness.framework->setCanCheck(true);
        QTRY_VERIFY(checkNow->isEnabled());
        QVERIFY(find(view.get(), "lastChecked")->property("text").toString() != QStringLiteral("Last checked: never"));

        // The toggle reports; the updater writes the machinery's setting.
        QVERIFY(toggle->property("checked").toBool());
        // toggle flips the checked state and toggled is then sent by hand, as a click would:
        // checked goes from true to false, and the fake's setting must follow.
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QVERIFY(!harness.framework->automatic);
    }

    // Shows that the row's opened signal comes before the check. recordOpened compares the check
    // count with the one noted before the click: both 0 means opened came first and one entry is
    // written; had the check run first, the count would be 1 and the list would stay empty.
    void updateRowRunsItsActionBeforeTheCheck() {
        Harness harness;
        QQmlEngine engine;
        // Loaded before configure(), so the row has to appear through its bindings, not through
        // its initial state.
        auto row = load(engine, "UpdateAvailableRow { width: 320 }", *harness.updater);
        QVERIFY(row);
        QVERIFY(!row->isVisible());

        harness.updater->configure(QUrl(feed));
        harness.mainWindowShown = false;
        harness.reminders->willHandleShowingUpdate(false, QStringLiteral("1.4.2"));
        QVERIFY(row->isVisible());
        QCOMPARE(find(row.get(), "pendingVersion")->property("text").toString(), QStringLiteral("Version 1.4.2 is available"));

        QList<QString> order;
        // opened is declared in QML and has no C++ member to point to, so the connection goes by
        // name.
        connect(row.get(), SIGNAL(opened()), this, SLOT(recordOpened()));
        opened_ = &order;
        checksBefore_ = harness.framework->checks;
        framework_ = harness.framework;
        QMetaObject::invokeMethod(find(row.get(), "update"), "clicked");
        QCOMPARE(order, QList<QString>{QStringLiteral("opened before the check")});
        QCOMPARE(harness.framework->checks, 1);
        opened_ = nullptr;
    }

    // No updater takes part: the driver is both the model the window shows and the sender of the
    // dismissal signal. Content is set first, then present() brings the window up.
    void updateWindowFollowsItsModel() {
        UpdateUserDriver driver;
        QSignalSpy dismissed(&driver, &UpdateUserDriver::dismissRequested);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport KorvelUpdates\nUpdateWindow {}", QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(
            component.createWithInitialProperties({{QStringLiteral("driver"), QVariant::fromValue(&driver)}})));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(!window->isVisible());

        driver.showAvailable(QStringLiteral("1.2"), QStringLiteral("1.0"), QStringLiteral("<img src=x> notes"));
        driver.present();
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Software Update"));
        // Waits, as the size may settle only after layout has run; on failure the message gives
        // the size reached.
        QTRY_VERIFY2(window->width() >= 400 && window->height() > 150, qPrintable(QStringLiteral("%1x%2").arg(window->width()).arg(window->height())));
        auto* notes = window->findChild<QQuickItem*>(QStringLiteral("notes"));
        // Markup in the notes must show as written: the img tag is plain text and loads nothing.
        QCOMPARE(notes->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(notes->property("text").toString(), QStringLiteral("<img src=x> notes"));
        QVERIFY(window->findChild<QQuickItem*>(QStringLiteral("download"))->isVisible());
        // Optional: with the variable naming a directory, a picture of the window is saved there.
        // The grab waits for exposure, since a window not yet exposed may have nothing rendered.
        if (const QByteArray shots = qgetenv("DUSTMERE_SHOTS"); !shots.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->grabWindow().save(QString::fromLocal8Bit(shots) + QStringLiteral("/UpdateWindow.png"));
        }

        // Closing the window is Later.
        QVERIFY(window->close());
        QCOMPARE(dismissed.count(), 1);

        // The same window is shown again, so closing it may only hide it. driver.close() then
        // hides it from the model's side.
        driver.showChecking();
        driver.present();
        QVERIFY(window->isVisible());
        driver.close();
        QVERIFY(!window->isVisible());
    }

public slots:
    // A public slot, because QTest would run a private one as a test case. With opened_ null it
    // does nothing.
    void recordOpened() {
        if (opened_ && framework_ && framework_->checks == checksBefore_) {
            opened_->append(QStringLiteral("opened before the check"));
        }
    }

private:
    QList<QString>* opened_ = nullptr;
    FakeFramework* framework_ = nullptr;
    int checksBefore_ = 0;
};

int main(int argc, char* argv[]) {
    // Must precede QApplication, which picks its platform when built; it replaces any value from
    // the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the menu entries are desktop menus
    KorvelUpdaterTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_KorvelUpdater.moc"

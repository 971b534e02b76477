// The Exclusions tab: its models over stores of the test's own, the folder
// chooser over a portal on a private bus and its dialog without one, and
// the pane itself in a window, driven as a user would.
#include "PrivateSessionBus.h"
#include "QuickItemSearch.h"
#include "TestFileChooserPortal.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "core/FolderChooser.h"
#include "core/FolderDialogFallback.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "settings/ExclusionsSettingsModel.h"
#include "settings/IgnoreSettingsModel.h"

#include "base/UserDirectories.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;

// Drives the Exclusions tab at three levels. The model tests put ExclusionsSettingsModel or
// IgnoreSettingsModel over a store on a settings file of its own, change rules through the model
// and read back the rows, the store and at times the file. The chooser tests swap what answers a
// folder question: a test portal, a fallback callback or no bus. The last test loads the pane in a
// window and works on the application's shared stores, so it relies on the temporary home and
// private bus that main sets up before the application object.
class ExclusionsSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Raised before each use, so the first file is settings-1.ini, the next settings-2.ini, and no
    // test starts from the rules another one saved.
    int files_ = 0;

    // Only names a file and creates nothing. A test that wants to see what was saved keeps the
    // returned path and opens it a second time.
    QString freshFile() { return folder_.filePath(QStringLiteral("settings-%1.ini").arg(++files_)); }
    // The path is joined as bytes and never passes through QString on its way to the disk, so a
    // name such as caf\xe9 is created exactly as given. Missing parents are made too, and a folder
    // that already exists is no error.
    std::string makeFolder(const std::string& name) {
        const std::string path = folder_.path().toStdString() + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    // Makes no parent folder, and a stream that cannot open its file reports nothing here. Call
    // makeFolder for something in the same parent first, as the drop test does with drops/Photos
    // before drops/film.iso.
    std::string makeFile(const std::string& name) {
        const std::string path = folder_.path().toStdString() + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }

    // No bus: every question goes to the fallback, which answers `answer`.
    struct OfflineChooser {
        // Empty unless a test fills it, and an empty answer hands the model no folders at all.
        std::vector<std::string> answer;
        int asked = 0;
        // The callback keeps this, so an OfflineChooser must stay where it was constructed.
        // Declaring the chooser last also means it is destroyed before the answer and the counter
        // that its callback uses.
        FolderChooser chooser{QDBusConnection(QStringLiteral("no bus")),
                              [this](const FolderChooser::Request&, const FolderChooser::Completion& done) {
                                  ++asked;
                                  done(answer);
                              },
                              std::chrono::milliseconds(100)};
    };

    // Flattens one field of each row into strings, so that a whole list is compared at once, order
    // included. A bool comes out as "true" or "false", and a row without the field gives an empty
    // string rather than being skipped.
    static QStringList values(const QVariantList& rows, const char* field = "value") {
        QStringList out;
        for (const QVariant& row : rows) {
            out << row.toMap().value(QLatin1String(field)).toString();
        }
        return out;
    }

    // Finds a row by the text it shows and returns the key that the model's calls expect. The
    // first match wins; without one the result is a null string, which names no rule.
    static QString keyOf(const QVariantList& rows, const QString& value) {
        for (const QVariant& row : rows) {
            if (row.toMap().value(QStringLiteral("value")).toString() == value) {
                return row.toMap().value(QStringLiteral("key")).toString();
            }
        }
        return {};
    }

    // A drop on the window at the item's centre, as a file manager sends it;
    // answers whether the drop was taken.
    static bool dropOn(QQuickWindow* window, QQuickItem* target, const QList<QUrl>& urls) {
        // The three events only point at this object. It may live on the stack because sendEvent
        // delivers each of them before it returns.
        QMimeData mime;
        mime.setUrls(urls);
        // Events sent to the window carry window coordinates, so the centre of the item is mapped
        // to the scene first.
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        // Qt Quick gives a drop to the items that took the drag when it entered. Without the enter
        // event ahead of it, the drop would reach no drop area.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

    static void click(QQuickWindow* window, QQuickItem* item) {
        // The null check stands first because the other two conditions dereference the item. A
        // QVERIFY that fails here marks the test as failed but returns from this helper only, so
        // the calling test carries on with its next line.
        QVERIFY(item && item->isVisible() && item->isEnabled());
        QTest::mouseClick(window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

private slots:
    void initTestCase() {
        // Fixes the default locale, so that whatever formats or sorts by it gives the same result
        // on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(folder_.isValid());
    }

    // Qt removes by names decoded as UTF-8, which the odd ones are not.
    void cleanupTestCase() { std::filesystem::remove_all(folder_.path().toStdString()); }

    // Each row: what is typed, the error shown (empty: taken) and the field
    // after the attempt.
    void patternsAnswerWithTheirMessages() {
        struct Row {
            const char* typed;
            const char* error;
            const char* fieldAfter;
        };
        const Row rows[] = {
            {"", "Type a file or folder name, e.g. node_modules or *.iso.", ""}, // Return in an empty field
            {"  *.ISO  ", "", ""},
            {"*.iso", "“*.iso” is already in the list.", "*.iso"}, // one rule whatever the letter case
            {"a/b", "Patterns match a single name, so they can't contain “/”. Use Add Folder… for a specific folder.",
             "a/b"},
            {".", "“.” and “..” aren't names.", "."},
            {"..", "“.” and “..” aren't names.", ".."},
            {"*", "That pattern would exclude everything.", "*"},
            {"**", "That pattern would exclude everything.", "**"},
            {"?*", "That pattern would exclude everything.", "?*"},
            {"*a", "", ""},
            {"node_modules", "", ""}, // switches the common rule on
            {"node_modules", "“node_modules” is already in the list.", "node_modules"},
        };
        // One store serves all rows, so their order is part of the test: *.iso is a duplicate only
        // because *.ISO went in two attempts earlier, and the second node_modules fails only
        // because the first one was taken.
        ExclusionStore store(Defaults::atFile(freshFile()));
        OfflineChooser offline;
        ExclusionsSettingsModel model(store, offline.chooser);
        for (const Row& row : rows) {
            model.setNewPattern(QString::fromUtf8(row.typed));
            model.addPattern();
            // An accepted row must also clear the message of the row before it: the empty attempt
            // leaves an error, and the *.ISO that follows has to remove it.
            QCOMPARE(model.patternError(), QString::fromUtf8(row.error));
            // An accepted pattern empties the field, while a refused one stays there just as
            // typed, ready to be corrected.
            QCOMPARE(model.newPattern(), QString::fromUtf8(row.fieldAfter));
        }
        // Of the three accepted entries only two are listed here. The spaces around *.ISO are gone
        // but its capitals are kept, and node_modules is missing because it switched on a common
        // rule instead of adding a custom one.
        QCOMPARE(values(model.customRules()), (QStringList{"*.ISO", "*a"}));
        QVERIFY(model.commonRules().front().toMap().value("enabled").toBool());
        // The error stays while the user types, until the next attempt.
        model.setNewPattern(QStringLiteral("x"));
        QVERIFY(!model.patternError().isEmpty());
        QVERIFY(model.canAddPattern());
        // Blanks alone count as no pattern, in line with addPattern, which trims what was typed.
        model.setNewPattern(QStringLiteral("   "));
        QVERIFY(!model.canAddPattern());
    }

    void rowsSayWhatEachRuleIsAndChangesAreSavedAtOnce() {
        // Kept in a variable because the checks below open the same file again to see what has
        // been written to it.
        const QString file = freshFile();
        ExclusionStore store(Defaults::atFile(file));
        OfflineChooser offline;
        ExclusionsSettingsModel model(store, offline.chooser);
        // Created before the first change, so that it counts the signals of every step below.
        QSignalSpy rowsChanged(&model, &ExclusionsSettingsModel::rulesChanged);

        const QVariantList common = model.commonRules();
        QCOMPARE(values(common), (QStringList{"node_modules", ".git"}));
        QCOMPARE(values(common, "description"),
                 (QStringList{"JavaScript dependencies (reinstallable with npm / pnpm / yarn)",
                              "Git object stores inside repositories"}));
        QCOMPARE(values(common, "enabled"), (QStringList{"false", "false"}));
        QVERIFY(model.customRules().isEmpty());

        // Goes straight to the store, past the model. The row read below therefore shows that the
        // model follows changes it did not make itself.
        store.addFolders({"/srv/media"});
        model.setNewPattern(QStringLiteral("*.iso"));
        model.addPattern();
        // A copy of the row as it is now, still enabled. Later changes do not show in it, but its
        // key goes on naming the same rule, which the two calls further down rely on. The folder
        // is row 0 because it was added before the pattern.
        const QVariantMap folder = model.customRules().at(0).toMap();
        QCOMPARE(folder.value("value").toString(), QStringLiteral("/srv/media"));
        QVERIFY(folder.value("isFolder").toBool());
        QCOMPARE(folder.value("kindText").toString(), QStringLiteral("Folder"));
        QCOMPARE(folder.value("toggleHelp").toString(), QStringLiteral("Excluded"));
        QCOMPARE(folder.value("accessibleName").toString(), QStringLiteral("Exclude /srv/media"));
        QCOMPARE(folder.value("removeName").toString(), QStringLiteral("Remove /srv/media"));
        QCOMPARE(model.customRules().at(1).toMap().value("kindText").toString(), QStringLiteral("Pattern"));

        model.setRuleEnabled(folder.value("key").toString(), false);
        QCOMPARE(model.customRules().at(0).toMap().value("toggleHelp").toString(),
                 QStringLiteral("Not excluded (kept in the list)"));
        // Reads through a second Defaults on the same path, with no save call and no wait in
        // between, so the switch must have reached the file by the time setRuleEnabled returned.
        QVERIFY(!ExclusionList::decode(Defaults::atFile(file).jsonText(ExclusionStore::key))
                     .isEnabled(ExclusionRule::id(ExclusionRule::Kind::folder, "/srv/media")));

        // The common rules can only be switched off; the user's own go.
        model.removeRule(keyOf(model.commonRules(), QStringLiteral(".git")));
        // The call for .git changed nothing: both common rules are still listed.
        QCOMPARE(model.commonRules().size(), 2);
        model.removeRule(folder.value("key").toString());
        QCOMPARE(values(model.customRules()), (QStringList{"*.iso"}));
        QCOMPARE(ExclusionList::decode(Defaults::atFile(file).jsonText(ExclusionStore::key)), store.list());
        // Four calls change the rules: the folder added, the pattern added, the folder switched
        // off and the folder removed. The attempt on .git need not signal, and the lower bound
        // leaves room for extra signals.
        QVERIFY(rowsChanged.count() >= 4);
    }

    // A folder whose name is not UTF-8 keeps its bytes through the row's key.
    void oddFolderNamesKeepTheirBytes() {
        ExclusionStore store(Defaults::atFile(freshFile()));
        OfflineChooser offline;
        ExclusionsSettingsModel model(store, offline.chooser);
        // The byte E9 on its own is not valid UTF-8. The folder has to exist on disk, since a drop
        // of a folder that is gone is refused.
        const std::string odd = makeFolder("caf\xe9");
        QVERIFY(model.addDroppedFolders({fileUrl(odd)}));
        // Compared as bytes. Had the name been decoded as UTF-8 on the way, E9 would have turned
        // into a replacement character and the two strings would differ.
        QCOMPARE(store.customRules().at(0).value, odd);
        const QString key = model.customRules().at(0).toMap().value("key").toString();
        // The key is all the model gets to find the rule with. If it had lost the odd byte, no
        // rule would match and this one would stay enabled.
        model.setRuleEnabled(key, false);
        QVERIFY(!store.customRules().at(0).enabled);
        model.removeRule(key);
        QVERIFY(store.customRules().empty());
    }

    // Each row: what is dropped, whether the drop is taken, and the rules after it.
    void dropsTakeOnlyFolders() {
        // Also creates the drops folder that the file on the next line is written into.
        const std::string photos = makeFolder("drops/Photos");
        const std::string film = makeFile("drops/film.iso");
        struct Row {
            const char* what;
            QList<QUrl> urls;
            bool taken;
            QStringList rulesAfter;
        };
        const QString photosText = QString::fromStdString(photos);
        // The rows run against one store, so rulesAfter is the whole list at that point and not
        // what the row added. The whole disk counts as taken and yet adds no rule; the folder
        // dropped a second time is also taken but is listed once.
        const Row rows[] = {
            {"a plain file", {fileUrl(film)}, false, {}},
            {"a web address", {QUrl(QStringLiteral("https://example.com/Photos"))}, false, {}},
            {"a file URL of another machine", {QUrl(QStringLiteral("file://elsewhere") + photosText)}, false, {}},
            {"a folder that is gone", {fileUrl(photos + "-gone")}, false, {}},
            {"the whole disk", {fileUrl("/")}, true, {}},
            {"a folder and a file", {fileUrl(film), fileUrl(photos)}, true, {photosText}},
            {"the same folder again", {fileUrl(photos)}, true, {photosText}},
        };
        ExclusionStore store(Defaults::atFile(freshFile()));
        OfflineChooser offline;
        ExclusionsSettingsModel model(store, offline.chooser);
        for (const Row& row : rows) {
            // The row's description is the failure message, since the line number would be the
            // same for every row.
            QVERIFY2(model.addDroppedFolders(row.urls) == row.taken, row.what);
            QVERIFY2(values(model.customRules()) == row.rulesAfter, row.what);
        }
    }

    // Home "/home/al": only a leading home ending at "/" or at the end is "~".
    void ignoredItemsShowTheHomeAsATildeAndGroupInOrder() {
        IgnoreStore store(Defaults::atFile(freshFile()));
        IgnoreList list;
        // Added with 10 ahead of 2 on purpose: the expected order puts "take 2" first, which
        // neither the order of adding nor a plain comparison of characters would give.
        list.add(IgnoreRule::forPath("/home/al/Downloads/take 10", IgnoreScope::quickClean));
        list.add(IgnoreRule::forPath("/home/al/Downloads/take 2", IgnoreScope::quickClean));
        // Begins with the same characters as the home, but the next one is "i" and not "/", so the
        // path must be shown in full.
        list.add(IgnoreRule::forPath("/home/alice/x", IgnoreScope::quickClean));
        list.add(IgnoreRule::forPath("/x/home/al", IgnoreScope::quickClean));
        list.add(IgnoreRule::forPath("/home/al", IgnoreScope::duplicates));
        list.add(IgnoreRule::forBundleID("com.example.Editor", IgnoreScope::uninstaller));
        list.add(IgnoreRule::forPath("/home/al/x", IgnoreScope::all));
        store.setList(list);
        IgnoreSettingsModel model(store, "/home/al");

        const QVariantList groups = model.groups();
        // The group for all cleaners comes first although its rule was added last, so the order of
        // adding does not decide. Scopes without a rule, such as the smart scan here, get no
        // group.
        QCOMPARE(values(groups, "title"), (QStringList{"All Cleaners", "Quick Clean", "Duplicates", "Uninstaller"}));
        const QVariantList quickClean = groups.at(1).toMap().value("rules").toList();
        QCOMPARE(values(quickClean, "shownText"),
                 (QStringList{"~/Downloads/take 2", "~/Downloads/take 10", "/home/alice/x", "/x/home/al"}));
        // The full path stays available beside the shortened one, in the same order.
        QCOMPARE(values(quickClean, "fullText"), (QStringList{"/home/al/Downloads/take 2", "/home/al/Downloads/take 10",
                                                              "/home/alice/x", "/x/home/al"}));
        QCOMPARE(values(groups.at(2).toMap().value("rules").toList(), "shownText"), (QStringList{"~"}));
        const QVariantMap app = groups.at(3).toMap().value("rules").toList().at(0).toMap();
        QCOMPARE(app.value("symbol").toString(), QStringLiteral("app"));
        // The identifier was given with a capital E and comes back in lower case.
        QCOMPARE(app.value("shownText").toString(), QStringLiteral("com.example.editor"));
        const QVariantMap all = groups.at(0).toMap().value("rules").toList().at(0).toMap();
        QCOMPARE(all.value("symbol").toString(), QStringLiteral("doc"));
        // The spoken name is built from the shortened text, so it says ~/x and not /home/al/x.
        QCOMPARE(all.value("accessibleName").toString(), QStringLiteral("Suggest ~/x again"));
    }

    void suggestingAgainRemovesOneRuleAndResetRemovesAll() {
        const QString file = freshFile();
        IgnoreStore store(Defaults::atFile(file));
        IgnoreList list;
        // The same path under two scopes makes two separate rules. Taking one back must leave the
        // other, so a key has to tell the scopes apart as well as the paths.
        list.add(IgnoreRule::forPath("/data/old", IgnoreScope::smartScan));
        list.add(IgnoreRule::forPath("/data/old", IgnoreScope::quickClean));
        store.setList(list);
        IgnoreSettingsModel model(store, "/home/al");
        QSignalSpy changed(&model, &IgnoreSettingsModel::listChanged);

        const QString smartScanKey =
            model.groups().at(0).toMap().value("rules").toList().at(0).toMap().value("key").toString();
        model.suggestAgain(smartScanKey);
        QCOMPARE(values(model.groups(), "title"), (QStringList{"Quick Clean"}));
        const IgnoreList saved = IgnoreList::decode(Defaults::atFile(file).jsonText(IgnoreStore::key));
        QCOMPARE(saved.rules.size(), size_t(1));
        QCOMPARE(saved.rules[0].id(), store.list().rules[0].id());
        // One rule removed gives exactly one signal, so a view rebuilds its groups once.
        QCOMPARE(changed.count(), 1);

        // Asking and cancelling keeps every rule.
        model.setConfirmReset(true);
        QVERIFY(model.confirmReset());
        model.setConfirmReset(false);
        QVERIFY(!model.isEmpty());

        // Empties the list although confirmReset is false at this point. The flag only holds
        // whether the question is being asked; it does not guard this call, so a caller has to ask
        // first.
        model.resetAll();
        QVERIFY(model.isEmpty());
        QVERIFY(model.groups().isEmpty());
        QVERIFY(IgnoreList::decode(Defaults::atFile(file).jsonText(IgnoreStore::key)).rules.empty());
    }

    // The portal answers with URIs; only this machine's file URIs are folders.
    void portalAnswersBecomePathBytes() {
        const QStringList uris{
            QStringLiteral("file:///data/My%20Photos"), QStringLiteral("file:///data/caf%E9"),
            QStringLiteral("https://example.com/x"),    QStringLiteral("file://elsewhere/data/x"),
            QStringLiteral("file:///data/a%00b"),       QStringLiteral("not a uri"),
            QStringLiteral("file://localhost/srv"),
        };
        // Three of the seven remain, in their order. %20 becomes a space and %E9 the single byte
        // E9; localhost counts as this machine while elsewhere does not; %00 is refused because a
        // path cannot hold a zero byte.
        QCOMPARE(FolderChooser::foldersOfUris(uris),
                 (std::vector<std::string>{"/data/My Photos", "/data/caf\xe9", "/srv"}));

        // The asking window is named to the portal where its id means something.
        QWindow window;
        // Creates the native window without showing it, so that winId has a value to compare with.
        window.create();
        // The id is written in hexadecimal after the prefix: a window id of 255 would give x11:ff.
        QCOMPARE(FolderChooser::portalParentWindow(&window, QStringLiteral("xcb")),
                 QStringLiteral("x11:") + QString::number(window.winId(), 16));
        // Under Wayland, as with no window at all, the parent is the empty string: the question is
        // asked without naming a window.
        QCOMPARE(FolderChooser::portalParentWindow(&window, QStringLiteral("wayland")), QString());
        QCOMPARE(FolderChooser::portalParentWindow(nullptr, QStringLiteral("xcb")), QString());
    }

    void thePortalIsAskedAndItsFoldersAdded() {
        // Registered on the private bus for as long as this object lives. Leaving the test takes
        // it away again, which the test after this one depends on.
        test::TestFileChooserPortal portal;
        QVERIFY(portal.isRegistered());
        const std::string first = makeFolder("portal/Videos");
        const std::string second = makeFolder("portal/caf\xe9");
        // Response 0 means the user accepted. The URLs are fully encoded, so the odd byte travels
        // as %E9, and the web address is there to be left out.
        portal.answerWith(0, {fileUrl(first).toString(QUrl::FullyEncoded), fileUrl(second).toString(QUrl::FullyEncoded),
                              QStringLiteral("https://example.com/")});

        ExclusionStore store(Defaults::atFile(freshFile()));
        // Counts how often the fallback is asked. It has to stay at 0 through both questions, the
        // cancelled one included.
        int fallbacks = 0;
        FolderChooser chooser(QDBusConnection::sessionBus(),
                              [&](const FolderChooser::Request&, const FolderChooser::Completion& done) {
                                  ++fallbacks;
                                  done({});
                              },
                              std::chrono::seconds(5));
        ExclusionsSettingsModel model(store, chooser);
        // Watches the store rather than the model, and is set up before the question is asked. The
        // rules are read after the first signal, so both folders must arrive in a single change.
        QSignalSpy changed(&store, &ExclusionStore::listChanged);
        model.chooseFolders();
        QVERIFY(changed.wait(5000));
        std::vector<std::string> added;
        for (const ExclusionRule& rule : store.customRules()) {
            added.push_back(rule.value);
        }
        QCOMPARE(added, (std::vector<std::string>{first, second}));
        QCOMPARE(fallbacks, 0);

        QCOMPARE(portal.questions().size(), size_t(1));
        const test::TestFileChooserPortal::Question& question = portal.questions().front();
        QCOMPARE(question.title, QStringLiteral("Choose folders that scans and searches should skip"));
        QCOMPARE(question.options.value("accept_label").toString(), QStringLiteral("Exclude"));
        QVERIFY(question.options.value("directory").toBool());
        QVERIFY(question.options.value("multiple").toBool());

        // Cancelled in the portal: nothing is added and no other dialog shows.
        portal.answerWith(1, {});
        // A cancelled question changes no rule, so listChanged cannot be waited for. The portal's
        // own signal shows that the question arrived.
        QSignalSpy asked(&portal, &test::TestFileChooserPortal::asked);
        model.chooseFolders();
        QVERIFY(asked.wait(5000));
        // Nothing announces that nothing happened. The pause gives a wrongly added folder or a
        // wrongly opened fallback time to show before the counts are checked.
        QTest::qWait(200);
        QCOMPARE(store.customRules().size(), size_t(2));
        QCOMPARE(fallbacks, 0);
    }

    void withoutAPortalTheFallbackAsks() {
        ExclusionStore store(Defaults::atFile(freshFile()));
        // Stays empty until the fallback is called, which lets the test wait for the call itself.
        // The answer is given inside the same callback, so once this holds a value the folders
        // have been handed over too.
        std::optional<FolderChooser::Request> asked;
        // The bus is there but nobody on it offers a file chooser, unlike OfflineChooser, whose
        // connection was never opened.
        FolderChooser chooser(QDBusConnection::sessionBus(),
                              [&](const FolderChooser::Request& request, const FolderChooser::Completion& done) {
                                  asked = request;
                                  done({"/srv/media", "/"});
                              },
                              std::chrono::seconds(5));
        ExclusionsSettingsModel model(store, chooser);
        model.chooseFolders();
        QTRY_VERIFY(asked.has_value());
        QCOMPARE(asked->prompt, QStringLiteral("Exclude"));
        QVERIFY(asked->multiple);
        QCOMPARE(store.customRules().size(), size_t(1)); // "/" is never excluded
    }

    // The dialog shows names as UTF-8; what it hands back is found again on disk.
    void theDialogsNamesFindTheirBytesAgain() {
        // The odd byte sits in the middle of the path, so it is not enough to look up the last
        // name: every folder on the way has to be found by how it reads.
        const std::string odd = makeFolder("dialog/caf\xe9/inner");
        // E9 here and E8 in the next name both read as "twin" followed by U+FFFD, so the shown
        // text cannot tell the two folders apart.
        const std::string twinA = makeFolder("dialog/twin\xe9");
        const std::string twinB = makeFolder("dialog/twin\xe8");
        // The three bytes EF BF BD are U+FFFD in UTF-8, the character that a dialog shows in place
        // of the byte E9.
        const QString shown = QString::fromUtf8(folder_.path().toUtf8() + "/dialog/caf\xef\xbf\xbd/inner");
        QCOMPARE(pathBytesOnDisk(shown), std::optional<std::string>(odd));
        const QString plain = folder_.path() + QStringLiteral("/dialog");
        QCOMPARE(pathBytesOnDisk(plain), std::optional<std::string>(plain.toStdString()));
        // Two names read the same: neither is guessed.
        QCOMPARE(pathBytesOnDisk(folder_.path() + QStringLiteral("/dialog/twin\uFFFD")), std::optional<std::string>());
        QCOMPARE(pathBytesOnDisk(folder_.path() + QStringLiteral("/dialog/gone")), std::optional<std::string>());
        QCOMPARE(pathBytesOnDisk(QStringLiteral("relative/path")), std::optional<std::string>());
        (void)twinA;
        (void)twinB;
    }

    // The pane in a window of its own, on the application's stores: typed,
    // chosen through the portal and the fallback dialog, dropped, reset.
    void thePaneJourney() {
        const std::string media = makeFolder("journey/Media");
        const std::string builds = makeFolder("journey/Builds");
        // Alpha and Beta are the only entries of journey/pick; the wait for two rows in the dialog
        // below counts on that.
        const std::string fallbackA = makeFolder("journey/pick/Alpha");
        const std::string fallbackB = makeFolder("journey/pick/Beta");
        const std::string dropped = makeFolder("journey/Dropped");
        const std::string droppedFile = makeFile("journey/notes.txt");

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Window
            import KorvelUI
            import Dustmere
            Window {
                width: 520
                height: view.implicitHeight
                visible: true
                KorvelThemed {
                    anchors.fill: parent
                    Korvel.accent: KorvelAccents.green
                    Rectangle { anchors.fill: parent; color: Korvel.colors.background }
                    ExclusionsSettingsView { id: view; objectName: "pane"; anchors.fill: parent }
                }
            }
        )");
        // loadData returns nothing, so an error in the QML shows only as a missing root object.
        QVERIFY(!engine.rootObjects().isEmpty());
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem* pane = findItem(window->contentItem(), QStringLiteral("pane"));
        QVERIFY(pane);
        QCOMPARE(window->width(), 520);
        // The window takes its height from the view's implicit height, so a collapsed layout would
        // show up here.
        QVERIFY(pane->height() >= 500);

        // A fresh home: both common rules off, nothing of the user's own.
        QVERIFY(findItem(pane, QStringLiteral("exclusionsEmpty"))->isVisible());
        QVERIFY(!findItem(pane, QStringLiteral("addPattern"))->isEnabled());
        QVERIFY(findItem(pane, QStringLiteral("ignoreHint"))->isVisible());
        QVERIFY(!findItem(pane, QStringLiteral("resetIgnores"))->isEnabled());
        dustmere::test::shootWindow(window, QStringLiteral("exclusions-fresh"));

        // Return in the empty field, then a pattern typed with spaces.
        QQuickItem* field = findItem(pane, QStringLiteral("patternField"));
        // Key events go to the window and from there to the item with active focus, so the field
        // must have it before anything is typed.
        click(window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        // Return attempts to add even though the button is disabled for an empty field; that is
        // how the message can appear at all.
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem* error = findItem(pane, QStringLiteral("patternError"));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(),
                 QStringLiteral("Type a file or folder name, e.g. node_modules or *.iso."));
        for (const char c : std::string(" *.ISO ")) {
            QTest::keyClick(window, c);
        }
        QTest::keyClick(window, Qt::Key_Return);
        // An emptied field is the sign that the pattern was accepted; a refused one would still
        // hold its text.
        QTRY_COMPARE(field->property("text").toString(), QString());
        QVERIFY(!error->isVisible());

        // "Add Folder…" with a portal on the bus that answers two folders.
        {
            // The inner block ends the portal's life before the next click on the same button,
            // which is what sends that click to the fallback dialog.
            test::TestFileChooserPortal portal;
            QVERIFY(portal.isRegistered());
            portal.answerWith(0, {fileUrl(media).toString(QUrl::FullyEncoded), fileUrl(builds).toString(QUrl::FullyEncoded)});
            click(window, findItem(pane, QStringLiteral("addFolder")));
            // The pattern typed above and the two folders make three.
            QTRY_COMPARE(ExclusionStore::shared().customRules().size(), size_t(3));
            QCOMPARE(portal.questions().size(), size_t(1));
        }

        // Without a portal: the dialog of our own, where two folders are picked.
        click(window, findItem(pane, QStringLiteral("addFolder")));
        QFileDialog* dialog = nullptr;
        // The dialog opens only once the chooser has found no portal to ask, so it is polled for
        // instead of being expected right after the click.
        QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr);
        QCOMPARE(dialog->objectName(), QStringLiteral("folderChooserFallback"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose folders that scans and searches should skip"));
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Exclude"));
        QCOMPARE(dialog->windowHandle()->transientParent(), window); // it stays above the pane
        const QString pickFolder = QString::fromStdString(std::filesystem::path(fallbackA).parent_path().string());
        dialog->setDirectory(pickFolder);
        // This is the name Qt gives the list inside its own widget dialog; a native dialog would
        // have no such child.
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        auto* files = qobject_cast<QFileSystemModel*>(list->model());
        QVERIFY(files);
        // QFileSystemModel reads folders in the background. Until both rows are there, index()
        // could give an invalid index and the selection would miss a folder.
        QTRY_COMPARE(files->rowCount(files->index(pickFolder)), 2);
        for (const std::string& path : {fallbackA, fallbackB}) {
            // Select adds to what is already selected, so the second pass keeps Alpha. Rows takes
            // in all columns of the entry.
            list->selectionModel()->select(files->index(QString::fromStdString(path)),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept"); // its "Exclude" button
        QTRY_COMPARE(ExclusionStore::shared().customRules().size(), size_t(5));

        // Dropping a file is refused; dropping a folder adds it.
        QQuickItem* box = findItem(pane, QStringLiteral("exclusionsBox"));
        QVERIFY(!dropOn(window, box, {fileUrl(droppedFile)}));
        QCOMPARE(ExclusionStore::shared().customRules().size(), size_t(5));
        QVERIFY(dropOn(window, box, {fileUrl(dropped)}));
        // Three rules, two from the dialog and this one make six; the refused file left the count
        // at five.
        QTRY_COMPARE(ExclusionStore::shared().customRules().size(), size_t(6));
        QCOMPARE(ExclusionStore::shared().customRules().back().value, dropped);

        // Hidden items arrive while the pane is open.
        IgnoreList ignores;
        // Together with the two rules added after the loop this makes five, the number expected
        // after Cancel.
        for (const char* path : {"Downloads/setup 2.iso", "Downloads/setup 10.iso", ".cache/thumbnails"}) {
            ignores.add(IgnoreRule::forPath(homeDirectory() + "/" + path, IgnoreScope::smartScan));
        }
        ignores.add(IgnoreRule::forBundleID("org.example.Editor", IgnoreScope::uninstaller));
        ignores.add(IgnoreRule::forPath("/srv/archive", IgnoreScope::all));
        // Replaces the list in the shared store behind the pane's back; the pane has to pick it up
        // from the store's signal.
        IgnoreStore::shared().setList(ignores);
        QTRY_VERIFY(findItem(pane, QStringLiteral("ignoreScroll"))->isVisible());
        // The box keeps to a fixed limit however many rules there are, and the rows scroll inside
        // it.
        QVERIFY(findItem(pane, QStringLiteral("ignoreBox"))->height() <= 120);
        QVERIFY(findItem(pane, QStringLiteral("resetIgnores"))->isEnabled());
        dustmere::test::shootWindow(window, QStringLiteral("exclusions-filled"));

        // Reset… asks; Cancel keeps every rule, Reset removes them all.
        click(window, findItem(pane, QStringLiteral("resetIgnores")));
        // Searched in the object tree, not among the visual children that findItem walks, and used
        // only through its properties and its buttons.
        QObject* question = pane->findChild<QObject*>(QStringLiteral("resetConfirmation"));
        QVERIFY(question);
        QTRY_VERIFY(question->property("opened").toBool());
        dustmere::test::shootWindow(window, QStringLiteral("exclusions-reset-question"));
        click(window, question->findChild<QQuickItem*>(QStringLiteral("cancel")));
        // Waits until the question is gone, so that the next click lands on the Reset button and
        // not on a question still closing.
        QTRY_VERIFY(!question->property("visible").toBool());
        QCOMPARE(IgnoreStore::shared().list().rules.size(), size_t(5));
        click(window, findItem(pane, QStringLiteral("resetIgnores")));
        QTRY_VERIFY(question->property("opened").toBool());
        click(window, question->findChild<QQuickItem*>(QStringLiteral("confirm")));
        QTRY_VERIFY(IgnoreStore::shared().list().rules.empty());
        QTRY_VERIFY(findItem(pane, QStringLiteral("ignoreHint"))->isVisible());

        // Everything reached the settings file as it happened.
        const Defaults stored = Defaults::standard();
        // Compares what the settings file holds with the store in memory, so a rule changed on
        // screen but never written would fail here.
        QCOMPARE(ExclusionList::decode(stored.jsonText(ExclusionStore::key)), ExclusionStore::shared().list());
        QVERIFY(IgnoreList::decode(stored.jsonText(IgnoreStore::key)).rules.empty());
    }
};

int main(int argc, char* argv[]) {
    // Comes first because the shared stores and Qt take their paths from the environment. Locals
    // are destroyed in reverse order, so the home and the bus also outlast the application.
    dustmere::test::TestHome home;
    dustmere::test::PrivateSessionBus bus; // before anything connects to a bus
    // A QApplication and not a QGuiApplication, because the fallback folder dialog is a widget.
    QApplication application(argc, argv);
    ExclusionsSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ExclusionsSettings.moc"

// The settings layer, and the exclusion and ignore stores: their messages,
// what they save and when.
#include "TestHome.h"

#include "core/ExclusionStore.h"
#include "core/FolderChooser.h"
#include "core/IgnoreStore.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace dustmere;
using namespace dustmere::app;

// Tests of what is saved read the settings file again through a second Defaults or a second store,
// so they see what was written and not what the first store remembers. Stores made with nullopt
// have no file behind them.
class StoresTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    int files_ = 0;

    // Gives a new name at each call, so a test that needs the same file twice has to keep the
    // returned path.
    QString freshFile() { return folder_.filePath(QStringLiteral("settings-%1.ini").arg(++files_)); }

    // Opens the file anew at each call and answers the raw stored text, undecoded, so a test can
    // tell whether a save replaced it.
    static std::optional<std::string> storedExclusions(const QString& file) {
        return Defaults::atFile(file).jsonText(ExclusionStore::key);
    }

private slots:
    // Qt Test runs this slot once before the others. The summary texts expected below depend on
    // the locale, such as the comma before "and" in "node_modules, *.iso, and 1 folder", and would
    // otherwise follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Every write is in the file when it returns, before the event loop runs
    // again: a program the session ends at once loses nothing the user set.
    void settingsReachTheFileAsTheyAreWritten() {
        const QString file = freshFile();
        Defaults defaults = Defaults::atFile(file);
        // Reads the file with QFile, past QSettings, which could answer from its own memory before
        // anything was written. A file that cannot be opened gives an empty string, and the check
        // then fails.
        auto onDisk = [&] {
            QFile stored(file);
            return stored.open(QIODevice::ReadOnly) ? QString::fromUtf8(stored.readAll()) : QString();
        };
        struct Case {
            const char* name;
            std::function<void()> write;
            QString line; // what the file holds afterwards
        };
        // One row for each setter, each with a key of its own. The lambdas run only in the loop
        // below, and all of them write to the same file, so the lines add up.
        const Case cases[] = {
            {"string", [&] { defaults.setString(QStringLiteral("s"), QStringLiteral("treemap")); }, QStringLiteral("s=treemap")},
            {"boolean", [&] { defaults.setBoolean(QStringLiteral("b"), true); }, QStringLiteral("b=true")},
            {"integer", [&] { defaults.setInteger(QStringLiteral("i"), 42); }, QStringLiteral("i=42")},
            {"JSON", [&] { defaults.setJsonText(QStringLiteral("j"), "[1]"); }, QStringLiteral("j=[1]")},
            {"value", [&] { defaults.setValue(QStringLiteral("v"), 7); }, QStringLiteral("v=7")},
        };
        for (const Case& c : cases) {
            c.write();
            QVERIFY2(onDisk().contains(c.line), c.name);
        }
        defaults.remove(QStringLiteral("s"));
        // Removing a key has to reach the file at once as well, and must leave the other lines
        // alone.
        QVERIFY(!onDisk().contains(QStringLiteral("s=")));
        QVERIFY(onDisk().contains(QStringLiteral("b=true")));
    }

    void aFirstStartShowsTheSuggestionsSwitchedOff() {
        ExclusionStore store(Defaults::atFile(freshFile()));
        const std::vector<ExclusionRule> common = store.commonRules();
        QCOMPARE(common.size(), size_t(2));
        QCOMPARE(common[0].value, std::string("node_modules"));
        QCOMPARE(common[1].value, std::string(".git"));
        QVERIFY(!common[0].enabled && !common[1].enabled);
        // The suggestions are a group of their own: they appear among the common rules, switched
        // on or off, and never count as custom.
        QVERIFY(store.customRules().empty());
        // With no rule switched on there is no summary at all, rather than an empty text.
        QVERIFY(!store.summaryText());
    }

    // Each row: the text typed, the message answered (empty: accepted), and
    // whether the list was saved.
    void patternsAreAnsweredAndSavedAsTheTableSays() {
        struct Row {
            const char* typed;
            const char* message;
            bool saves;
        };
        // The rows build on each other through one store, so their order matters: "*.iso" is
        // refused in the second row only because the first added it, and "node_modules" is
        // accepted once, then refused as already there.
        const Row rows[] = {
            {"  *.iso \n", "", true},
            {"*.iso", "“*.iso” is already in the list.", false},
            {"*.ISO", "“*.ISO” is already in the list.", false}, // rules differ not by letter case
            {"   ", "Type a file or folder name, e.g. node_modules or *.iso.", false},
            {"a/b", "Patterns match a single name, so they can't contain “/”. Use Add Folder… for a specific folder.",
             false},
            {".", "“.” and “..” aren't names.", false},
            {"..", "“.” and “..” aren't names.", false},
            {"*?*", "That pattern would exclude everything.", false},
            {"node_modules", "", true}, // a suggestion switched off is switched on
            {"node_modules", "“node_modules” is already in the list.", false},
        };
        const QString file = freshFile();
        ExclusionStore store(Defaults::atFile(file));
        for (const Row& row : rows) {
            // A marker stands in for the stored text: a save replaces it.
            Defaults::atFile(file).setJsonText(ExclusionStore::key, "marker");
            // The store goes by the list it holds, not by the file: the marker is no valid list,
            // yet the second row still finds "*.iso" in it.
            const std::optional<QString> answer = store.addPattern(QString::fromUtf8(row.typed));
            // No answer and an empty message are treated alike here; both stand for an accepted
            // pattern.
            QCOMPARE(answer.value_or(QString()), QString::fromUtf8(row.message));
            const std::optional<std::string> after = storedExclusions(file);
            QVERIFY2((after != std::optional<std::string>("marker")) == row.saves, row.typed);
        }
        // Ten rows leave one custom rule. Switching on "node_modules" changed the existing
        // suggestion instead of adding a second rule, which the last check confirms by its id.
        const std::vector<ExclusionRule> custom = store.customRules();
        QCOMPARE(custom.size(), size_t(1));
        QCOMPARE(custom[0].value, std::string("*.iso")); // trimmed
        QVERIFY(store.list().isEnabled(ExclusionRule::id(ExclusionRule::Kind::name, "node_modules")));
    }

    void foldersAreAddedSilentlyAndSavedOnce() {
        const QString file = freshFile();
        ExclusionStore store(Defaults::atFile(file));
        QSignalSpy changes(&store, &ExclusionStore::listChanged);
        Defaults::atFile(file).setJsonText(ExclusionStore::key, "marker");
        // The root, a relative path and an empty one are passed over without a message. As nothing
        // is left to add, there is neither a signal nor a save.
        store.addFolders({"/", "relative/folder", ""});
        QCOMPARE(changes.count(), 0);
        QCOMPARE(storedExclusions(file), std::optional<std::string>("marker"));

        // Three folders in one call give one signal, not three. The paths are tidied before they
        // are kept: /data/b/ loses its last slash and /data/c/../d becomes /data/d.
        store.addFolders({"/data/a", "/data/b/", "/data/c/../d"});
        QCOMPARE(changes.count(), 1);
        // Decoding the stored text compares rules with rules, so the test does not depend on how
        // the JSON is laid out.
        const ExclusionList reread = ExclusionList::decode(storedExclusions(file));
        QCOMPARE(reread, store.list());
        std::vector<std::string> folders;
        for (const ExclusionRule& rule : store.customRules()) {
            folders.push_back(rule.value);
        }
        QCOMPARE(folders, (std::vector<std::string>{"/data/a", "/data/b", "/data/d"}));

        // The same folders again change nothing and write nothing.
        Defaults::atFile(file).setJsonText(ExclusionStore::key, "marker");
        store.addFolders({"/data/a"});
        QCOMPARE(storedExclusions(file), std::optional<std::string>("marker"));
    }

    void theFolderChooserAddsWhatTheUserPicks() {
        ExclusionStore store(Defaults::atFile(freshFile()));
        // No bus: the chooser asks with its own dialog, played here.
        std::optional<FolderChooser::Request> asked;
        std::vector<std::string> answer;
        // A connection by a name that was never opened is not connected, so the request goes to
        // the function given here. It notes the request and answers at once, within the call; that
        // is why nothing below has to wait.
        FolderChooser chooser(QDBusConnection(QStringLiteral("no bus")),
                              [&](const FolderChooser::Request& request, const FolderChooser::Completion& done) {
                                  asked = request;
                                  done(answer);
                              },
                              std::chrono::milliseconds(100));
        // The function reads this variable by reference, so setting it before each call decides
        // what the user "picks". Of the two folders the root is refused, which leaves one rule.
        answer = {"/srv/media", "/"};
        store.chooseFolders(chooser);
        QVERIFY(asked);
        QCOMPARE(asked->prompt, QStringLiteral("Exclude"));
        QCOMPARE(asked->message, QStringLiteral("Choose folders that scans and searches should skip"));
        QVERIFY(asked->multiple);
        QCOMPARE(store.customRules().size(), size_t(1));

        // An empty answer means cancelled: the chooser still completes, and the rule from before
        // stays the only one.
        answer = {}; // cancelled
        store.chooseFolders(chooser);
        QCOMPARE(store.customRules().size(), size_t(1));
    }

    void theSummaryNamesPatternsThenCountsFolders() {
        ExclusionStore store(std::nullopt);
        // addPattern() answers with a message only when it refuses, so the negation reads as
        // "accepted".
        QVERIFY(!store.addPattern(QStringLiteral("node_modules")));
        QVERIFY(!store.addPattern(QStringLiteral("*.iso")));
        store.addFolders({"/data/one"});
        QCOMPARE(store.summaryText(), std::optional<QString>(QStringLiteral("node_modules, *.iso, and 1 folder")));
        store.addFolders({"/data/two"});
        QCOMPARE(store.summaryText(), std::optional<QString>(QStringLiteral("node_modules, *.iso, and 2 folders")));
        // list() is copied here, and the change takes effect only when setList() hands the copy
        // back.
        ExclusionList list = store.list();
        list.setEnabled(false, ExclusionRule::id(ExclusionRule::Kind::name, "node_modules"));
        store.setList(list);
        // A rule switched off is no longer named. With two parts left the comma goes too: "*.iso
        // and 2 folders".
        QCOMPARE(store.summaryText(), std::optional<QString>(QStringLiteral("*.iso and 2 folders")));
    }

    void aStoreWithoutSettingsKeepsItsChangesInMemory() {
        ExclusionStore store(std::nullopt);
        QVERIFY(!store.addPattern(QStringLiteral("*.iso")));
        // With no settings behind it, saving has nowhere to write; it must neither fail nor
        // disturb the list in memory.
        store.save();
        QCOMPARE(store.customRules().size(), size_t(1));
        IgnoreStore ignores(std::nullopt);
        IgnoreList list = ignores.list();
        list.add(IgnoreRule::forPath("/data/x", IgnoreScope::all));
        ignores.setList(list);
        ignores.save();
        // QSettings() opens the settings under the names set in main(), which is where a store
        // would write if it fell back to them on its own.
        QCOMPARE(ignores.ruleCount(), 1);
        // Nothing reached the application's settings.
        QCOMPARE(QSettings().allKeys(), QStringList());
    }

    void damagedStoredListsGiveTheDefaultsAndAreReplacedAtTheNextSave() {
        const QString file = freshFile();
        Defaults defaults = Defaults::atFile(file);
        // Both texts break off before they are complete JSON. The two stores share one file under
        // separate keys, and each has to cope with its own.
        defaults.setJsonText(ExclusionStore::key, "{not json");
        defaults.setJsonText(IgnoreStore::key, "[1, 2");
        ExclusionStore exclusions(defaults);
        IgnoreStore ignores(defaults);
        // What a store falls back to differs: the exclusions return to their suggestions, the
        // ignore list to no rules.
        QCOMPARE(exclusions.list(), ExclusionList::defaultList());
        QVERIFY(ignores.list().rules.empty());

        IgnoreList list;
        list.add(IgnoreRule::forBundleID("com.example.App", IgnoreScope::quickClean));
        ignores.setList(list);
        ignores.save();
        // Read through a new store, the list has one rule with the same id, so the save replaced
        // the damaged text instead of adding to it.
        IgnoreStore reread(Defaults::atFile(file));
        QCOMPARE(reread.ruleCount(), 1);
        QCOMPARE(reread.list().rules.front().id(), list.rules.front().id());
    }

    void aStoredFolderNameThatIsNotUtf8KeepsItsRule() {
        const QString file = freshFile();
        // The single byte \xe9 is a legal part of a folder name but not valid UTF-8, and JSON text
        // has to be Unicode. The name therefore needs a form that survives being stored and read
        // again.
        const std::string folder = std::string("/data/caf\xe9");
        {
            // The block ends the first store before the second is made, so the rule found
            // afterwards can only come from the file.
            ExclusionStore store(Defaults::atFile(file));
            store.addFolders({folder});
        }
        ExclusionStore reread(Defaults::atFile(file));
        QCOMPARE(reread.customRules().size(), size_t(1));
    }
};

// The home comes first, so it exists before Qt starts and is removed last. Organisation and
// application name are set before the tests run because a plain QSettings() takes its place from
// them; aStoreWithoutSettingsKeepsItsChangesInMemory relies on that.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Dustmere"));
    StoresTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Stores.moc"

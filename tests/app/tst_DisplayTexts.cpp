// The display texts in English with a fixed clock and time zone, and the
// string tables they are looked up in.
#include "core/DisplayTexts.h"
#include "core/SafetyBadge.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "map/SunburstSegment.h"
#include "map/TreemapTile.h"
#include "scan/FileNode.h"

#include "TestHome.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

using namespace dustmere;
using namespace dustmere::app;
using Status = CleanupRecord::Status;

namespace {

// The parse result is dereferenced without a test, so `iso` has to be a literal that
// parseIso8601() accepts. The instants in this file are written in UTC, with a closing Z, and only
// the DayClock turns them into local days.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

// 11:00 in Berlin.
const DayClock berlin{at("2025-03-12T10:00:00Z"), "Europe/Berlin"};

// Builds a record from pairs of status and count instead of a written-out list of entries. {moved,
// 3}, {restored, 1}, {failed, 2} gives six entries, /items/0 to /items/5, in that order of
// statuses. Each has 10 bytes, so a text that shows gigabytes must have taken them from
// `measuredFreed` and not from the entries.
CleanupRecord record(CleanupSource source, std::vector<std::pair<Status, int>> counts, bool cancelled = false,
                     std::optional<int64_t> measuredFreed = {}, std::optional<std::string> note = {}) {
    CleanupRecord r;
    r.source = source;
    r.cancelled = cancelled;
    r.measuredFreed = measuredFreed;
    r.note = std::move(note);
    // Runs on across the statuses and is not reset for each pair, so no two entries of a record
    // share a path.
    int n = 0;
    for (auto [status, count] : counts) {
        for (int i = 0; i < count; ++i) {
            r.entries.emplace_back("/items/" + std::to_string(n++), 10, std::nullopt, status, std::nullopt,
                                   std::nullopt);
        }
    }
    return r;
}

// A program text with every "%lld" given as `count` and every "%@" as "X".
QString counted(std::string_view key, int64_t count) {
    // The arguments are collected in the order of their placeholders. "%@ · %lld versions · %@"
    // with a count of 1 gives "X", 1, "X". A key with two "%lld" gets the same count in both
    // places, which is why the row about links that were not opened reads "1 more link" and "at
    // most 1 at a time".
    std::vector<MessageArgument> arguments;
    // The search goes on one character after each "%", so a percent sign that starts no
    // placeholder is passed over. In "%lld% free" the second "%" is followed by a space, matches
    // neither branch and adds no argument.
    for (size_t at = key.find('%'); at != std::string_view::npos; at = key.find('%', at + 1)) {
        if (key.substr(at).starts_with("%lld")) {
            arguments.emplace_back(count);
        } else if (key.substr(at).starts_with("%@")) {
            arguments.emplace_back(std::string("X"));
        }
    }
    return localizedText(key, arguments);
}

// What the program's sources say about counted texts: the keys with a
// "%lld" given to the tables, and the plain translations that put a number
// of their own into their text ("%L1", "%n").
struct SourceTexts {
    int files = 0;
    QSet<QString> counted;
    // A list and not a set, since it is expected to stay empty and is only joined into the failure
    // message. `counted` is a set because the same key may be used in several places and needs
    // just one row.
    QStringList plainCounts;
};

// Searches the source as plain text, without parsing it. Only calls whose first argument is a
// double-quoted literal are found: localizedText(key, arguments) with a variable is passed over.
// The literals are taken as they are spelled in the source, escapes included, so a key holding an
// escape such as \" would come out with its backslash and not equal the run-time string in a row.
SourceTexts readSourceTexts(const QString& folder) {
    // A call and its string literals, which the compiler joins.
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(localizedText|qsTr|tr)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    // Group 1 is the text between the quotes. A backslash takes the character after it along, so
    // an escaped quote does not end the literal.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // "%1" alone is not matched, because it may stand for a name or a size. "%L1" asks Qt for a
    // number in the locale's form and "%n" for a plural count, so both mark a number in the text.
    static const QRegularExpression plainNumber(QStringLiteral(R"re(%L\d|%n)re"));
    SourceTexts found;
    QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Counted only once the file is open, so the number says how many files were really read.
        // The caller uses it to tell that it looked in the right folder.
        ++found.files;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto calls = call.globalMatch(source); calls.hasNext();) {
            const QRegularExpressionMatch match = calls.next();
            QString text;
            // Joins adjacent literals as the compiler does: "%lld more " "items" becomes one key,
            // "%lld more items". Without this a long key split over two lines would be found only
            // by its first piece and match no row.
            for (auto pieces = literal.globalMatch(match.captured(2)); pieces.hasNext();) {
                text += pieces.next().captured(1);
            }
            // The two kinds of call are held to different rules. A localizedText() key with "%lld"
            // is wanted and goes into the set to be checked, while a qsTr() or tr() text with its
            // own number is a failure in itself. Texts without a number are dropped in both cases.
            if (match.captured(1) == QLatin1String("localizedText")) {
                if (text.contains(QLatin1String("%lld"))) {
                    found.counted.insert(text);
                }
            } else if (text.contains(plainNumber)) {
                found.plainCounts << text;
            }
        }
    }
    return found;
}

// A translation in the three tables, as a translator of another language
// would bring it.
class FakeTranslator : public QTranslator {
public:
    // Context and source text are joined with "|" into one key, so the same words can be
    // translated in one table and not in another. A missing key gives a null QString, which is how
    // a QTranslator says that it has no translation. The disambiguation and the count are ignored:
    // plurals are settled by the pattern inside the translated text.
    QString translate(const char* context, const char* source, const char*, int) const override {
        const QString key = QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source);
        static const QHash<QString, QString> table{
            {"Kit|Keep", "Behalten"},
            {"Kit|Video", "Filme"},
            {"Default|Moved %lld items to the Trash",
             "{0, plural, one {# Objekt in den Papierkorb gelegt} other {# Objekte in den Papierkorb gelegt}}"},
            {"Default|%@ is almost full", "{0} ist fast voll"},
            {"KnownLocations|caches.what", "Zwischenspeicher"},
        };
        return table.value(key);
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator() then returns
    // false. The check on that result in installedTranslationsAreUsed() depends on this answer.
    bool isEmpty() const override { return false; }
};

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row. The class is defined in
// a .cpp file, so the output of moc has to be included at the end of the file.
class DisplayTextsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. The expected texts have "," between groups of digits and
    // "." before decimals, so they hold only under this locale. A test that changes it has to set
    // it back.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void summaryText_data() {
        QTest::addColumn<CleanupRecord>("record");
        QTest::addColumn<QString>("expected");
        // Three moved and one restored add up to "Moved 4 items": an item that was put back had
        // been moved first, so it counts in the total and is then named again on its own. Failed
        // items are left out of the total, and the cancelled flag adds the last part.
        QTest::newRow("everything at once")
            << record(CleanupSource::collector, {{Status::moved, 3}, {Status::restored, 1}, {Status::failed, 2}}, true)
            << "Moved 4 items to the Trash · 1 put back · 2 failed · stopped";
        QTest::newRow("one item") << record(CleanupSource::smartScan, {{Status::moved, 1}})
                                  << "Moved 1 item to the Trash";
        QTest::newRow("grouped count") << record(CleanupSource::largeFiles, {{Status::moved, 1234}})
                                       << "Moved 1,234 items to the Trash";
        // Failed and skipped entries do not count as moved. With none moved the sentence changes
        // to "Nothing moved" in place of a count of 0.
        QTest::newRow("nothing moved")
            << record(CleanupSource::duplicates, {{Status::failed, 1}, {Status::skipped, 2}})
            << "Nothing moved · 1 failed · 2 skipped";
        // Without a measured amount no size is shown, although the five entries add up to 50
        // bytes.
        QTest::newRow("emptied, not measured") << record(CleanupSource::emptyTrash, {{Status::deleted, 5}})
                                               << "Deleted 5 items";
        // The size is the measured 2,500,000,000 bytes, in decimal units, and not the 10 bytes of
        // the single entry.
        QTest::newRow("emptied and measured")
            << record(CleanupSource::emptyTrash, {{Status::deleted, 1}}, false, 2'500'000'000)
            << "Deleted 1 item · 2.5 GB freed";
        // For thinned snapshots the note is the whole text. Neither the count of one deleted entry
        // nor the measured 9 GB appears, and the next row shows that they stay out when there is
        // no note either.
        QTest::newRow("thinned with a note")
            << record(CleanupSource::thinSnapshots, {{Status::deleted, 1}}, false, 9'000'000'000,
                      "Thinned 3 local snapshots")
            << "Thinned 3 local snapshots";
        QTest::newRow("thinned without a note")
            << record(CleanupSource::thinSnapshots, {{Status::deleted, 1}}, false, 9'000'000'000)
            << "Thinned local snapshots";
    }
    void summaryText() {
        QFETCH(CleanupRecord, record);
        QFETCH(QString, expected);
        // The namespace is needed here: inside the class the plain name finds the test method and
        // hides the function under test. The same holds for the other calls written with app:: in
        // slots of the same name.
        QCOMPARE(app::summaryText(record), expected);
    }

    void sourceTitles() {
        QCOMPARE(title(CleanupSource::largeFiles), QStringLiteral("Large & Old Files"));
        QCOMPARE(title(CleanupSource::thinSnapshots), QStringLiteral("Thin Snapshots"));
        QCOMPARE(title(CleanupSource::developerJunk), QStringLiteral("Developer Junk"));
    }

    void mapSegmentLabels() {
        // An aggregate stands for several small items and is labelled by their number. The tile
        // further down has a node and is labelled by the node's name.
        SunburstSegment aggregate;
        aggregate.aggregatedCount = 1;
        QCOMPARE(mapSegmentLabel(aggregate), QStringLiteral("1 smaller item"));
        aggregate.aggregatedCount = 12;
        QCOMPARE(mapSegmentLabel(aggregate), QStringLiteral("12 smaller items"));
        TreemapTile tile;
        // The bytes C3 A9 are "é" in UTF-8, while FF can't occur in UTF-8 at all and has to come
        // out as U+FFFD instead of cutting the name short. The space and the dot also end the two
        // hex escapes; a letter from a to f right after them would be read as part of the number.
        tile.node = FileNode::makeFile("Caf\xC3\xA9 \xFF.txt", 10, false);
        QCOMPARE(mapSegmentLabel(tile), QStringLiteral("Café \uFFFD.txt"));
    }

    void volumeTexts() {
        // Total first, then free: 500 GB and 12.3 GB, counted in powers of 1000.
        const VolumeUsage usage(500'000'000'000, 12'300'000'000);
        QCOMPARE(volumeFreeText(QStringLiteral("Data"), usage), QStringLiteral("Data — 12.3 GB free of 500 GB"));
        QCOMPARE(capacityText(usage), QStringLiteral("12.3 GB free of 500 GB"));
        // 120 of 1,000 GB used is 12%. Here the used amount comes first and the total second.
        QCOMPARE(storageTitleText(120'000'000'000, 1'000'000'000'000, QStringLiteral("Data")),
                 QStringLiteral("12% of “Data”"));
    }

    void storageSegmentText_data() {
        QTest::addColumn<StorageBreakdown::Kind>("kind");
        QTest::addColumn<StorageBreakdown>("breakdown");
        QTest::addColumn<QString>("expected");
        // The parts add up to the total: 700 + 50 + 50 + 200 = 1,000 GB. That makes each
        // percentage easy to check, such as 700 of 1,000 for the 70% of the used part. Both
        // categories are 0, for the row that expects no category lines.
        const StorageBreakdown plain{1'000'000'000'000, 700'000'000'000, 50'000'000'000, 50'000'000'000,
                                     200'000'000'000, {{SpaceCategory::developer, 0}, {SpaceCategory::media, 0}}};
        StorageBreakdown split = plain;
        // Of these three only two get a line, since a category of 0 is left out. The two lines add
        // up to 105 GB of the 700 GB used, and the text does not mention the rest.
        split.usedByCategory = {{SpaceCategory::developer, 100'000'000'000},
                                {SpaceCategory::media, 0},
                                {SpaceCategory::system, 5'000'000'000}};
        QTest::newRow("free: one line") << StorageBreakdown::Kind::free << plain
                                        << "Free: 200 GB (200,000,000,000 bytes) · 20%";
        QTest::newRow("used, categories all 0: one line")
            << StorageBreakdown::Kind::used << plain << "Used: 700 GB (700,000,000,000 bytes) · 70%";
        QTest::newRow("used, by category")
            << StorageBreakdown::Kind::used << split
            << "Used: 700 GB (700,000,000,000 bytes) · 70%\nDeveloper ≈ 100 GB\nSystem & Library ≈ 5 GB";
        QTest::newRow("purgeable: one line") << StorageBreakdown::Kind::purgeable << plain
                                             << "Purgeable: 50 GB (50,000,000,000 bytes) · 5%";
        // This kind has a second line that explains it and does not depend on the numbers.
        QTest::newRow("selected") << StorageBreakdown::Kind::selected << plain
                                  << "In Collector: 50 GB (50,000,000,000 bytes) · 5%\n"
                                     "What sweeping the Collector would free.";
    }
    void storageSegmentText() {
        QFETCH(StorageBreakdown::Kind, kind);
        QFETCH(StorageBreakdown, breakdown);
        QFETCH(QString, expected);
        QCOMPARE(app::storageSegmentText(kind, breakdown), expected);
    }

    // A kind with 0 bytes keeps its place in the legend, unlike a category of 0 in the segment's
    // text, which is dropped.
    void storageLegendNamesAllFourKinds() {
        const StorageBreakdown breakdown{1'000'000'000'000, 800'000'000'000, 0, 0, 200'000'000'000, {}};
        QCOMPARE(storageLegendText(breakdown),
                 QStringLiteral("Used 800 GB, Purgeable 0 bytes, In Collector 0 bytes, Free 200 GB"));
    }

    void lastOpenedText_data() {
        QTest::addColumn<AppLastOpened>("lastOpened");
        QTest::addColumn<QString>("expected");
        // Berlin is one hour ahead of UTC on this date, so 00:30 UTC is 01:30 local time on the
        // same 12 March as the clock's 11:00.
        QTest::newRow("earlier today") << AppLastOpened::dated(at("2025-03-12T00:30:00Z")) << "Last opened today";
        // 22:59 UTC is 23:59 in Berlin on 11 March. Only about 11 hours have passed, yet a local
        // midnight lies between, so days are told apart by the calendar and not by spans of 24
        // hours.
        QTest::newRow("late yesterday, 11 hours ago")
            << AppLastOpened::dated(at("2025-03-11T22:59:00Z")) << "Last opened yesterday";
        // 23:30 UTC on 11 March is already 00:30 on 12 March in Berlin. Taken by the UTC date it
        // would wrongly read "yesterday".
        QTest::newRow("just after midnight here") << AppLastOpened::dated(at("2025-03-11T23:30:00Z"))
                                                  << "Last opened today";
        // From 26 February to 12 March are 14 calendar days, which gives two weeks, although two
        // hours are missing to a full 14 times 24. An approximate date adds "about".
        QTest::newRow("approximate") << AppLastOpened::approximately(at("2025-02-26T12:00:00Z"))
                                     << "Last opened about 2 weeks ago";
        // From 1 December to 12 March are three full months and some days; the days left over are
        // not shown.
        QTest::newRow("months") << AppLastOpened::dated(at("2024-12-01T12:00:00Z")) << "Last opened 3 months ago";
        QTest::newRow("never") << AppLastOpened::never() << "Never opened on this computer";
    }
    void lastOpenedText() {
        QFETCH(AppLastOpened, lastOpened);
        QFETCH(QString, expected);
        QCOMPARE(app::lastOpenedText(lastOpened, berlin), expected);
    }

    void lowSpaceNotificationText_data() {
        QTest::addColumn<FreeSpaceAlertPolicy::Alert>("alert");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("below the threshold")
            << FreeSpaceAlertPolicy::Alert::belowThreshold(12'300'000'000) << "Data is almost full"
            << "Only 12.3 GB free. Open Dustmere to see what's taking up space.";
        // The arguments are the bytes lost and the minutes in which they went. The row after it
        // repeats the alert with 1 minute to get the singular.
        QTest::newRow("shrinking fast") << FreeSpaceAlertPolicy::Alert::shrinkingFast(5'000'000'000, 10)
                                        << "Data is filling up fast" << "5 GB disappeared in the last 10 minutes.";
        QTest::newRow("one minute") << FreeSpaceAlertPolicy::Alert::shrinkingFast(5'000'000'000, 1)
                                    << "Data is filling up fast" << "5 GB disappeared in the last 1 minute.";
    }
    void lowSpaceNotificationText() {
        QFETCH(FreeSpaceAlertPolicy::Alert, alert);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // The extra parentheses keep the comma inside the braces from being read by the
        // preprocessor as one more argument of QCOMPARE.
        QCOMPARE(app::lowSpaceNotificationText(alert, QStringLiteral("Data")), (NotificationText{title, body}));
    }

    void kindGroupTitlesFollowTheSet() {
        // The kinds are given as other, video, archives and come back in the fixed order of the
        // titles, so a caller need not sort them.
        QCOMPARE(kindGroupTitles({LargeFileKindGroup::other, LargeFileKindGroup::video, LargeFileKindGroup::archives}),
                 (QStringList{"Video", "Archives & Disk Images", "Other"}));
        QCOMPARE(kindGroupTitles({}), QStringList());
    }

    void tableLookupsFallBackToTheEnglishText() {
        // A null and an empty QString compare equal, so this asks only that no text comes back,
        // not which of the two it is.
        QCOMPARE(localizedKitText(QString()), QString());
        QCOMPARE(localizedKitText(QStringLiteral("Not in any table")), QStringLiteral("Not in any table"));
        // No text stays no text: the result is nullopt and not an empty string, so a caller can
        // still tell the two apart.
        QCOMPARE(localizedKitTextOptional(std::nullopt), std::nullopt);
        // The first two arguments form the key "caches.what" in the KnownLocations table, as
        // FakeTranslator spells it. The third is the English text to fall back on.
        QCOMPARE(knownLocationText("caches", "what", "Caches of apps"), QStringLiteral("Caches of apps"));
        // Braces and apostrophes of a key are text, not pattern syntax.
        QCOMPARE(localizedText("It's {not} a %@", {std::string("pattern")}), QStringLiteral("It's {not} a pattern"));
    }

    // Every text of the program with a count in it reads right at 1 and at 2
    // ("1 item", never "1 items"). The program's sources are read for such
    // texts, so that one without a row here fails, and none bypasses the
    // tables with a number of its own in a plain translation.
    void everyCountedTextAgreesWithItsCount() {
        struct Row {
            const char* key;
            const char* one; // with each "%@" given as "X"
            const char* two;
        };
        // A text whose words don't change with the number, such as "%lld selected", still needs
        // its row, because the last loop asks for one for every counted key in the sources. Some
        // texts change in more than the noun: "need" becomes "needs", and "The last %lld scans"
        // drops its number at 1.
        const std::vector<Row> rows{
            {"Sweep %lld developer items to the Trash?", "Sweep 1 developer item to the Trash?",
             "Sweep 2 developer items to the Trash?"},
            {"%@ · %lld commits on no branch", "X · 1 commit on no branch", "X · 2 commits on no branch"},
            {"%@ · %lld uncommitted changes", "X · 1 uncommitted change", "X · 2 uncommitted changes"},
            {"%lld of the worktrees have uncommitted changes, which go to the Trash with the folder.",
             "1 of the worktrees has uncommitted changes, which go to the Trash with the folder.",
             "2 of the worktrees have uncommitted changes, which go to the Trash with the folder."},
            {"%lld of the worktrees have commits on no branch, which are lost once the worktree's record is pruned.",
             "1 of the worktrees has commits on no branch, which are lost once the worktree's record is pruned.",
             "2 of the worktrees have commits on no branch, which are lost once the worktree's record is pruned."},
            {"%lld of the worktrees couldn't be checked for uncommitted changes.",
             "1 of the worktrees couldn't be checked for uncommitted changes.",
             "2 of the worktrees couldn't be checked for uncommitted changes."},
            {"%lld items", "1 item", "2 items"},
            {"and %lld more…", "and 1 more…", "and 2 more…"},
            {"System caches (%lld)", "System caches (1)", "System caches (2)"},
            {"%lld files", "1 file", "2 files"},
            {"%lld folders", "1 folder", "2 folders"},
            {"%lld smaller items", "1 smaller item", "2 smaller items"},
            {"%lld unreadable folders", "1 unreadable folder", "2 unreadable folders"},
            {"%lld more items not shown", "1 more item not shown", "2 more items not shown"},
            {"%lld more", "1 more", "2 more"},
            {"%lld selected", "1 selected", "2 selected"},
            {"%lld other locations checked · nothing to clean", "1 other location checked · nothing to clean",
             "2 other locations checked · nothing to clean"},
            {"%@ · %lld versions · %@", "X · 1 version · X", "X · 2 versions · X"},
            {"%lld excluded", "1 excluded", "2 excluded"},
            {"%lld system folders need administrator access", "1 system folder needs administrator access",
             "2 system folders need administrator access"},
            {"%lld folders were skipped because your account isn't allowed to read them, so the sizes shown leave "
             "them out. Change their permissions, then rescan for complete results.",
             "1 folder was skipped because your account isn't allowed to read it, so the sizes shown leave it out. "
             "Change its permissions, then rescan for complete results.",
             "2 folders were skipped because your account isn't allowed to read them, so the sizes shown leave them "
             "out. Change their permissions, then rescan for complete results."},
            {"%lld logged cleanups couldn't be read.", "1 logged cleanup couldn't be read.",
             "2 logged cleanups couldn't be read."},
            {"%lld", "1", "2"},
            {"Remove %lld Items from Collector", "Remove 1 Item from Collector", "Remove 2 Items from Collector"},
            {"Permanently delete %lld items (%@)?", "Permanently delete 1 item (X)?", "Permanently delete 2 items (X)?"},
            {"Move %lld items to the Trash?", "Move 1 item to the Trash?", "Move 2 items to the Trash?"},
            {"Moved %lld items to the Trash", "Moved 1 item to the Trash", "Moved 2 items to the Trash"},
            {"Moved %lld items to the Trash · %@ will be freed when you empty it",
             "Moved 1 item to the Trash · X will be freed when you empty it",
             "Moved 2 items to the Trash · X will be freed when you empty it"},
            {"Deleted %lld items", "Deleted 1 item", "Deleted 2 items"},
            {"Put back %lld items", "Put back 1 item", "Put back 2 items"},
            {"Put back %lld items that can't be checked?", "Put back 1 item that can't be checked?",
             "Put back 2 items that can't be checked?"},
            {"Removed %lld downloads · kept in iCloud", "Removed 1 download · kept in iCloud",
             "Removed 2 downloads · kept in iCloud"},
            {"Move %lld downloads to the Trash?", "Move 1 download to the Trash?", "Move 2 downloads to the Trash?"},
            {"%lld items · grouped by where they came from", "1 item · grouped by where it came from",
             "2 items · grouped by where they came from"},
            {"%lld selected · %@", "1 selected · X", "2 selected · X"},
            {"%lld days", "1 day", "2 days"},
            {"%lld years", "1 year", "2 years"},
            {"%lld items · %@", "1 item · X", "2 items · X"},
            {"swept to the Trash · %lld items", "swept to the Trash · 1 item", "swept to the Trash · 2 items"},
            {"Selected: %lld · %@", "Selected: 1 · X", "Selected: 2 · X"},
            {"Stale score %lld/100: bigger and longer untouched is higher",
             "Stale score 1/100: bigger and longer untouched is higher",
             "Stale score 2/100: bigger and longer untouched is higher"},
            {"Stale score %lld of 100", "Stale score 1 of 100", "Stale score 2 of 100"},
            {"%lld put back", "1 put back", "2 put back"},
            {"%lld failed", "1 failed", "2 failed"},
            {"%lld skipped", "1 skipped", "2 skipped"},
            {"%lld not moved (cancelled)", "1 not moved (cancelled)", "2 not moved (cancelled)"},
            {"%lld not deleted (stopped)", "1 not deleted (stopped)", "2 not deleted (stopped)"},
            {"%lld couldn't be moved…", "1 couldn't be moved…", "2 couldn't be moved…"},
            {"%lld couldn't be deleted…", "1 couldn't be deleted…", "2 couldn't be deleted…"},
            {"%lld couldn't be put back…", "1 couldn't be put back…", "2 couldn't be put back…"},
            {"%lld couldn't be removed…", "1 couldn't be removed…", "2 couldn't be removed…"},
            {"%lld couldn't be handled…", "1 couldn't be handled…", "2 couldn't be handled…"},
            {"%@: %@ (%lld bytes) · %@", "X: X (1 byte) · X", "X: X (2 bytes) · X"},
            {"%lld more links were not opened: Dustmere opens at most %lld at a time.",
             "1 more link was not opened: Dustmere opens at most 1 at a time.",
             "2 more links were not opened: Dustmere opens at most 2 at a time."},
            {"%@ disappeared in the last %lld minutes.", "X disappeared in the last 1 minute.",
             "X disappeared in the last 2 minutes."},
            {"Folders down to %lld levels deep; changes under %@ are left out. “New” folders may have been under %@ "
             "before.",
             "Folders down to 1 level deep; changes under X are left out. “New” folders may have been under X before.",
             "Folders down to 2 levels deep; changes under X are left out. “New” folders may have been under X "
             "before."},
            {"Each scan keeps only its %lld largest folders, so folders of %@ or less that one scan lacks are left "
             "out.",
             "Each scan keeps only its 1 largest folder, so folders of X or less that one scan lacks are left out.",
             "Each scan keeps only its 2 largest folders, so folders of X or less that one scan lacks are left out."},
            {"%lld% free", "1% free", "2% free"},
            {"%lld items in the Collector · caches, logs and build products that come back on their own. Everything "
             "goes to the Trash.",
             "1 item in the Collector · caches, logs and build products that come back on their own. Everything goes "
             "to the Trash.",
             "2 items in the Collector · caches, logs and build products that come back on their own. Everything goes "
             "to the Trash."},
            {"%lld kept (hold data)", "1 kept (hold data)", "2 kept (hold data)"},
            {"%lld ignored items hidden", "1 ignored items hidden", "2 ignored items hidden"},
            {"%@ and %lld more", "X and 1 more", "X and 2 more"},
            {"Disk images and packages whose app is already installed, downloaded more than %lld days ago.",
             "Disk images and packages whose app is already installed, downloaded more than 1 day ago.",
             "Disk images and packages whose app is already installed, downloaded more than 2 days ago."},
            {"The last %lld scans per folder are kept on this computer, in %@. Nothing leaves your computer.",
             "The last scan per folder is kept on this computer, in X. Nothing leaves your computer.",
             "The last 2 scans per folder are kept on this computer, in X. Nothing leaves your computer."},
        };
        const SourceTexts sources = readSourceTexts(QString::fromStdString(
            (dustmere::test::besideExecutable(DUSTMERE_SOURCE_ROOT) / "app").string()));
        // Guards the checks after it. With a wrong folder no plain counts would be found, so that
        // check would pass for nothing, and the first row would then fail as "no longer used",
        // which hides the real cause.
        QVERIFY2(sources.files > 100, "the program's sources were found");
        QVERIFY2(sources.plainCounts.isEmpty(),
                 qPrintable(QStringLiteral("counted texts outside the tables: ") + sources.plainCounts.join(", ")));
        QSet<QString> tabled;
        for (const Row& row : rows) {
            const QString key = QString::fromUtf8(row.key);
            tabled.insert(key);
            // The first of two directions: a row whose text has gone from the sources, or was
            // reworded there, fails here. The loop after this one goes the other way and fails for
            // a counted text that has no row. A new or changed key therefore has to be changed in
            // both places.
            QVERIFY2(sources.counted.contains(key), qPrintable(QStringLiteral("no longer used: ") + key));
            QCOMPARE(counted(row.key, 1), QString::fromUtf8(row.one));
            QCOMPARE(counted(row.key, 2), QString::fromUtf8(row.two));
        }
        for (const QString& key : sources.counted) {
            QVERIFY2(tabled.contains(key), qPrintable(QStringLiteral("a counted text without a row: ") + key));
        }

        // The English words keep their singular in a locale whose own rules
        // have none, or no locale at all; the number is the locale's.
        for (const char* locale : {"ja_JP", "C", "de_DE"}) {
            ByteSize::setLocale(FormatLocale::named(locale));
            QVERIFY2(counted("%lld items", 1) == QStringLiteral("1 item"), locale);
            QVERIFY2(counted("%lld files", 1) == QStringLiteral("1 file"), locale);
        }
        QCOMPARE(counted("%lld items", 1500), QStringLiteral("1.500 items"));
        // The setting outlives this test function, so it is put back to what initTestCase() chose
        // for the whole class.
        ByteSize::setLocale(FormatLocale::named("en_US"));
    }

    void installedTranslationsAreUsed() {
        FakeTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(localizedKitText(QStringLiteral("Keep")), QStringLiteral("Behalten"));
        QCOMPARE(localizedKitTextOptional(QStringLiteral("Keep")), std::optional<QString>(QStringLiteral("Behalten")));
        // The badge title of a risky item is the word "Keep" looked up in the Kit table, so it
        // follows the translator without a key of its own.
        QCOMPARE(SafetyBadge::of(SafetyLevel::risky).title, QStringLiteral("Behalten"));
        QCOMPARE(kindGroupTitles({LargeFileKindGroup::video}), QStringList{QStringLiteral("Filme")});
        QCOMPARE(knownLocationText("caches", "what", "Caches of apps"), QStringLiteral("Zwischenspeicher"));
        // The translated text is a plural pattern: the count of 1 picks the "one" form, and "#" is
        // replaced by the number. The key is the same "%lld" text that the English wording is
        // looked up by.
        QCOMPARE(app::summaryText(record(CleanupSource::collector, {{Status::moved, 1}})),
                 QStringLiteral("1 Objekt in den Papierkorb gelegt"));
        // Here the translation takes its argument as "{0}" while the key says "%@", so the
        // volume's name has to be passed on by position.
        QCOMPARE(app::lowSpaceNotificationText(FreeSpaceAlertPolicy::Alert::belowThreshold(1), QStringLiteral("Data"))
                     .title,
                 QStringLiteral("Data ist fast voll"));
        // A key the translation lacks keeps its English words.
        QCOMPARE(app::summaryText(record(CleanupSource::emptyTrash, {{Status::deleted, 2}})),
                 QStringLiteral("Deleted 2 items"));
        // Has to happen before the local translator is gone, and it gives later tests their
        // English texts back.
        QCoreApplication::removeTranslator(&translator);
    }
};

int main(int argc, char* argv[]) {
    // Made before the application object and, as locals are destroyed in reverse order, removed
    // after it. The application thus runs entirely inside the test's home.
    dustmere::test::TestHome home;
    QCoreApplication application(argc, argv);
    DisplayTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DisplayTexts.moc"

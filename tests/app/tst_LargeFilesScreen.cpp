// The Large & Old Files screen over real scans of a fixture tree in a
// temporary home: the selection rules, the filter bar's texts and choices,
// the table's cells and order, the action bar, the row menu, the Filters
// menu, the move to the Trash with its last-moment check, the exports, and
// the screen itself in QML.
#include "AppTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "Unprivileged.h"

#include "core/AppColors.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "core/RowSelection.h"
#include "files/LargeFilesModel.h"
#include "files/LargeFilesScreen.h"
#include "files/LargeFilesTable.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/LocalizedFormat.h"
#include "base/Text.h"
#include "files/LargeFileRecheck.h"
#include "files/ScanReport.h"
#include "files/StaleScore.h"
#include "sys/FileStat.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dustmere;
using namespace dustmere::app;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Column = LargeFilesTable::Column;
using Content = LargeFilesScreen::Content;

namespace {

constexpr int64_t MB = 1'000'000;
using Phase = AppModel::Phase;
using Paths = std::vector<std::string>;

// A home with a scanned folder, an application model that really scans it
// and moves to the home's own Trash, the screen's model (at 10 MB) and the
// screen over both.
//   Media/old.iso 60 MB, untouched for two years
//   Media/new.mkv 40 MB, used today
//   Media/clip<0xFF>.mov 30 MB, 400 days (a name that is not UTF-8)
//   Docs/report.pdf 20 MB, 500 days
//   Docs/<b>Sum<b> =SUM(A1).pdf 15 MB, 100 days (a name like markup and a formula)
//   Docs/nodate.bin 12 MB, its dates unreadable
struct Fixture {
    test::TestHome home;
    QTemporaryDir settings;
    Defaults defaults = Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryModel history{std::nullopt};
    std::unique_ptr<AppModel> app;
    std::unique_ptr<LargeFilesModel> large;
    test::ScanGate scans;
    std::unique_ptr<LargeFilesScreen> screen;
    const fs::path root = home.home() / "Stuff";
    const std::string oddName = "clip\xFF.mov";
    const std::string markupName = "<b>Sum<b> =SUM(A1).pdf";
    std::vector<std::string> revealed;
    int beeps = 0;

    Fixture() {
        test::makeAgedFile(root / "Media/old.iso", 60 * MB, 730, 730);
        test::makeAgedFile(root / "Media/new.mkv", 40 * MB, 0, 0);
        test::makeAgedFile(root / "Media" / oddName, 30 * MB, 400, 400);
        test::makeAgedFile(root / "Docs/report.pdf", 20 * MB, 500, 500);
        test::makeAgedFile(root / "Docs" / markupName, 15 * MB, 100, 100);
        test::makeAgedFile(root / "Docs/nodate.bin", 12 * MB, 3, 3);
        AppModelServices services = test::servicesWithoutScans(defaults, exclusions, home.home().string());
        services.scan = scans.function();
        app = std::make_unique<AppModel>(&history, std::move(services));
        app->setSection(AppModel::Section::largeFiles);
        large = std::make_unique<LargeFilesModel>(LargeFilesModel::Services{
            .defaults = defaults,
            .exclusions = &exclusions,
            .readDates = [](const std::string& path) {
                return path.ends_with("nodate.bin") ? LargeFileDates{} : LargeFileFinder::readDates(path);
            },
        });
        large->setAppModel(app.get());
        large->setMinSize(10 * MB);
        screen = std::make_unique<LargeFilesScreen>(screenServices());
        screen->setLarge(large.get());
        screen->setAppModel(app.get());
    }

    LargeFilesScreen::Services screenServices() {
        LargeFilesScreen::Services made = LargeFilesScreen::Services::system(nullptr);
        made.reveal = [this](const std::string& path) { revealed.push_back(path); };
        made.beep = [this] { ++beeps; };
        made.exclusions = &exclusions;
        made.documentsFolder = [this] { return QString::fromStdString((home.home() / "Documents").string()); };
        return made;
    }

    std::string path(const std::string& relative) const { return (root / relative).string(); }
    LargeFilesTable& table() const { return *screen->table(); }

    bool scanned() {
        app->startScan(root.string(), std::nullopt, false);
        return QTest::qWaitFor([&] { return app->phase() == Phase::results; }, 20'000) && searched();
    }
    bool searched() {
        QTest::qWait(1);
        return QTest::qWaitFor([&] { return !large->loading(); }, 20'000);
    }
    // The shown rows' paths, in order.
    Paths shown() const { return table().shownPaths(); }
    int rowOf(const std::string& relative) const {
        const Paths rows = shown();
        const auto found = std::find(rows.begin(), rows.end(), path(relative));
        return found == rows.end() ? -1 : int(found - rows.begin());
    }
    QString cell(const std::string& relative, Column column) const {
        return table().data(table().index(rowOf(relative), int(column)), Qt::DisplayRole).toString();
    }
    std::set<std::string> selected(std::initializer_list<const char*> relatives) const {
        std::set<std::string> paths;
        for (const char* relative : relatives) {
            paths.insert(path(relative));
        }
        return paths;
    }
    bool trashed(const std::string& name) const {
        return fs::exists(home.dataHome() / "Trash/files" / name);
    }
};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename T = QObject> T* child(QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        found = qobject_cast<T*>(test::findItem(root, QString::fromLatin1(name)));
    }
    if (!found) {
        qWarning("no child named %s", name);
    }
    return found;
}

bool shown(QObject* root, const char* name) {
    QObject* item = child(root, name);
    return item && item->property("visible").toBool();
}

void typeText(QWindow& window, const char* text) {
    for (const char* c = text; *c; ++c) {
        QTest::keyClick(&window, *c);
    }
}

QPoint centerOf(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class LargeFilesScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setNaturalOrderLocale("en_US");
        ByteSize::setLocale(FormatLocale::named("en_US"));
    }

    // Click, Shift, Control and the keys, in the order shown.
    void rowSelectionFollowsTheDesktopsRules() {
        const std::vector<std::string> rows{"a", "b", "c", "d", "e"};
        using M = RowSelection::Modifier;
        using Set = std::set<std::string>;
        RowSelection selection;
        Set selected = selection.click({}, rows, 1, M::none);
        QCOMPARE(selected, (Set{"b"}));
        selected = selection.click(selected, rows, 3, M::shift);
        QCOMPARE(selected, (Set{"b", "c", "d"}));
        // Shift again extends from the same anchor, in either direction.
        selected = selection.click(selected, rows, 0, M::shift);
        QCOMPARE(selected, (Set{"a", "b"}));
        // Control toggles and moves the anchor; Shift+Control adds a range.
        selected = selection.click(selected, rows, 4, M::control);
        QCOMPARE(selected, (Set{"a", "b", "e"}));
        selected = selection.click(selected, rows, 0, M::control);
        QCOMPARE(selected, (Set{"b", "e"}));
        selected = selection.click(selected, rows, 2, M::shiftControl);
        QCOMPARE(selected, (Set{"a", "b", "c", "e"}));
        // A row beyond the list changes nothing.
        QCOMPARE(selection.click(selected, rows, 9, M::none), selected);

        // Rows not shown (a filter hides them) stay selected through Control,
        // and go with a plain click.
        selected = selection.click({"hidden"}, rows, 2, M::control);
        QCOMPARE(selected, (Set{"c", "hidden"}));
        selected = selection.click(selected, rows, 2, M::none);
        QCOMPARE(selected, (Set{"c"}));
        QCOMPARE(selection.selectAll(rows), (Set{"a", "b", "c", "d", "e"}));

        // The keys move a cursor; Shift extends from the anchor.
        selected = selection.step(selected, rows, 1, false);
        QCOMPARE(selected, (Set{"d"}));
        selected = selection.step(selected, rows, -2, true);
        QCOMPARE(selected, (Set{"b", "c", "d"}));
        QCOMPARE(selection.cursorRow(rows), std::optional<size_t>(1));
        // Home and End, and pages beyond the ends, stop at them.
        QCOMPARE(selection.step(selected, rows, -1'000'000, true), (Set{"a", "b", "c", "d"}));
        QCOMPARE(selection.step(selected, rows, std::numeric_limits<long>::max(), false), (Set{"e"}));
        QCOMPARE(selection.step(selected, rows, std::numeric_limits<long>::min(), false), (Set{"a"}));
        // The anchor survives a new order; a cursor that is gone starts over.
        const std::vector<std::string> reordered{"e", "d", "c", "b", "a"};
        QCOMPARE(selection.click({}, reordered, 2, M::shift), (Set{"a", "b", "c"}));
        RowSelection fresh;
        QCOMPARE(fresh.step({}, rows, 1, false), (Set{"a"}));
        QCOMPARE(fresh.step({}, reordered, 0, false), Set{});
        RowSelection fromEnd;
        QCOMPARE(fromEnd.step({}, rows, -1, true), (Set{"e"}));
        QCOMPARE(fromEnd.step({}, {}, 1, false), Set{});
    }

    void theFilterBarShowsAndSetsTheFilter() {
        Fixture f;
        LargeFilesScreen& s = *f.screen;
        QCOMPARE(s.sizeTitles(), (QStringList{"10 MB", "50 MB", "100 MB", "250 MB", "500 MB", "1 GB", "5 GB"}));
        QCOMPARE(s.basisTitles(), (QStringList{"modified", "accessed", "used"}));
        QCOMPARE(s.ageTitles(), (QStringList{"any time", "30 days", "90 days", "180 days", "1 year", "2 years"}));
        QCOMPARE(LargeFilesScreen::ageTitle(1), QStringLiteral("1 day"));
        QCOMPARE(LargeFilesScreen::ageTitle(1095), QStringLiteral("3 years"));
        QCOMPARE(s.sizeIndex(), 0);
        QCOMPARE(s.basisIndex(), 2);
        QCOMPARE(s.ageIndex(), 0);
        QVERIFY(!s.basisEnabled());

        s.chooseAge(1);
        QCOMPARE(f.large->minAgeDays(), std::optional<int64_t>(30));
        QVERIFY(s.basisEnabled());
        s.chooseBasis(0);
        QVERIFY(f.large->basis() == LargeFileAgeBasis::modified);
        s.chooseSize(5);
        QCOMPARE(f.large->minSize(), int64_t(1'000'000'000));
        QCOMPARE(s.sizeIndex(), 5);
        s.chooseSize(7);
        s.chooseAge(-1);
        QCOMPARE(f.large->minSize(), int64_t(1'000'000'000));
        s.setPackagesAsItems(false);
        QVERIFY(!f.large->packagesAsItems() && !s.packagesAsItems());

        // The kinds: sorted titles, toggles in the menu's order, All Kinds.
        QCOMPARE(s.kindsLabel(), QStringLiteral("All Kinds"));
        s.setKindChosen(0, true); // Video
        s.setKindChosen(4, true); // Apps
        QCOMPARE(s.kindsLabel(), QStringLiteral("Apps, Video"));
        QCOMPARE(s.kindsChosen(), (QVariantList{true, false, false, false, true, false, false}));
        s.setKindChosen(0, false);
        QCOMPARE(s.kindsLabel(), QStringLiteral("Apps"));
        s.showAllKinds();
        QVERIFY(f.large->kinds().empty());
        QCOMPARE(LargeFilesScreen::kindsLabelOf({LargeFileKindGroup::other, LargeFileKindGroup::archives}),
                 QStringLiteral("Archives & Disk Images, Other"));
    }

    void theScreenFollowsTheScanAndStaysOnItsSection() {
        Fixture f;
        LargeFilesScreen& s = *f.screen;
        QCOMPARE(s.content(), Content::Empty);
        QVERIFY(!s.showsRescan());
        QCOMPARE(s.subtitle(), text("Big files you haven't touched in a while are often the easiest space to reclaim."));

        // Scan Home Folder: the home folder, without leaving the section.
        s.scanHomeFolder();
        QCOMPARE(f.app->scanRoot(), std::optional<std::string>(f.home.home().string()));
        QCOMPARE(f.app->section(), AppModel::Section::largeFiles);
        QVERIFY(s.content() == Content::Scanning || s.content() == Content::Results);
        QVERIFY(QTest::qWaitFor([&] { return s.content() == Content::Results; }, 20'000));
        QVERIFY(s.showsRescan());
        QCOMPARE(s.subtitle(), text("From the scan of “home”. Select items to collect or move to the Trash."));
        QVERIFY(f.searched());
        QCOMPARE(f.shown().size(), size_t(6));
        QCOMPARE(s.countText(), text("6 items · 177 MB"));
        QVERIFY(!s.hasSelection());
    }

    void theTableShowsPlainCellsAndSortsByColumn() {
        Fixture f;
        QVERIFY(f.scanned());
        LargeFilesTable& table = f.table();
        // Largest first, as the model keeps them.
        QCOMPARE(f.shown(), (Paths{f.path("Media/old.iso"), f.path("Media/new.mkv"), f.path("Media/" + f.oddName),
                                   f.path("Docs/report.pdf"), f.path("Docs/" + f.markupName),
                                   f.path("Docs/nodate.bin")}));
        QCOMPARE(table.columnCount(), 6);
        QCOMPARE(table.sortColumn(), int(Column::size));
        QVERIFY(!table.sortAscending());
        QCOMPARE(table.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Modified"));

        // Names as plain text, bytes that are not UTF-8 as U+FFFD.
        QCOMPARE(f.cell("Docs/" + f.markupName, Column::name), QString::fromStdString(f.markupName));
        QCOMPARE(f.cell("Media/" + f.oddName, Column::name), QStringLiteral("clip\uFFFD.mov"));
        QCOMPARE(f.cell("Media/old.iso", Column::size), QStringLiteral("60 MB"));
        QCOMPARE(f.cell("Media/old.iso", Column::folder), QString::fromStdString(f.path("Media")));
        QCOMPARE(table.toolTip(f.rowOf("Media/old.iso"), int(Column::name)),
                 QString::fromStdString(f.path("Media/old.iso")));
        // Dates in the locale's medium style without a time; "—" when missing.
        const MediumDateFormat dates;
        const TimePoint modified = *f.large->items()[0].modified;
        QCOMPARE(f.cell("Media/old.iso", Column::modified), QString::fromStdString(dates.text(modified)));
        QCOMPARE(f.cell("Docs/nodate.bin", Column::modified), QStringLiteral("—"));
        QCOMPARE(f.cell("Docs/nodate.bin", Column::accessed), QStringLiteral("—"));
        QVERIFY(table.data(table.index(f.rowOf("Docs/nodate.bin"), int(Column::accessed)),
                           int(LargeFilesTable::Role::missing)).toBool());
        const int oldScore = StaleScore::score(f.large->items()[0], std::chrono::system_clock::now());
        QCOMPARE(f.cell("Media/old.iso", Column::stale), QString::number(oldScore));
        QCOMPARE(table.toolTip(f.rowOf("Media/old.iso"), int(Column::stale)),
                 QStringLiteral("Stale score %1/100: bigger and longer untouched is higher").arg(oldScore));
        QCOMPARE(table.accessibleText(f.rowOf("Media/old.iso"), int(Column::stale)),
                 QStringLiteral("Stale score %1 of 100").arg(oldScore));
        QCOMPARE(table.data(table.index(0, 0), int(LargeFilesTable::Role::symbol)).toString(),
                 QStringLiteral("opticaldiscdrive.fill"));

        // A header click puts its column first, ascending; a second reverses it.
        table.sortBy(int(Column::modified));
        QCOMPARE(table.sortColumn(), int(Column::modified));
        QVERIFY(table.sortAscending());
        QCOMPARE(f.shown().front(), f.path("Docs/nodate.bin"));
        QCOMPARE(f.shown()[1], f.path("Media/old.iso"));
        QCOMPARE(f.large->sortOrder()[1], (LargeFileComparator{LargeFileSortField::size, false}));
        table.sortBy(int(Column::modified));
        QVERIFY(!table.sortAscending());
        QCOMPARE(f.shown().back(), f.path("Docs/nodate.bin"));
        QCOMPARE(f.shown().front(), f.path("Media/new.mkv"));
        QCOMPARE(f.large->sortOrder().size(), size_t(2));
        table.sortBy(int(Column::stale));
        QCOMPARE(f.shown().front(), f.path("Media/new.mkv")); // lowest score: used today
        table.sortBy(int(Column::name));
        QCOMPARE(f.shown().front(), f.path("Docs/" + f.markupName));
        QCOMPARE(f.large->sortOrder().size(), size_t(4));

        // The widths: ideal while they fit, then down to the minimums; the
        // folder takes the rest.
        QCOMPARE(table.columnWidth(int(Column::name), 1200), 260.0);
        QCOMPARE(table.columnWidth(int(Column::folder), 1200), 1200.0 - 260 - 90 - 84 - 104 - 104);
        QCOMPARE(table.columnWidth(int(Column::name), 300), 150.0);
        QCOMPARE(table.columnWidth(int(Column::folder), 300), 60.0);
        qreal total = 0;
        for (int column = 0; column < 6; ++column) {
            total += table.columnWidth(column, 700);
        }
        QVERIFY(total <= 700 && total > 690);
    }

    // Dates a file system may hold far from now either way show as dates
    // and sort in time order, after the missing ones.
    void datesFarFromNowShowAsDatesAndSortInTimeOrder() {
        Fixture f;
        const auto dated = [&](const std::string& name, time_t seconds) {
            test::makeAgedFile(f.root / "Far" / name, 11 * MB, 0, 0);
            const timespec times[2] = {{seconds, 0}, {seconds, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, f.path("Far/" + name).c_str(), times, 0), 0);
        };
        dated("ancient.bin", -2'208'988'800); // 1900, or as early as the file system keeps
        dated("future.bin", 10'413'792'000);  // 2300
        QVERIFY(f.scanned());
        f.table().sortBy(int(Column::modified));
        QVERIFY(f.table().sortAscending());
        const Paths rows = f.shown();
        QCOMPARE(rows[0], f.path("Docs/nodate.bin"));
        QCOMPARE(rows[1], f.path("Far/ancient.bin"));
        QCOMPARE(rows.back(), f.path("Far/future.bin"));
        const MediumDateFormat dates;
        for (const char* name : {"Far/ancient.bin", "Far/future.bin"}) {
            const std::optional<FileStat> status = FileStat::lstat(f.path(name));
            QVERIFY(status && status->hasModified);
            QCOMPARE(f.cell(name, Column::modified), QString::fromStdString(dates.text(status->modified)));
            QCOMPARE(f.cell(name, Column::accessed), QString::fromStdString(dates.text(status->accessed)));
        }
        QVERIFY(f.cell("Far/ancient.bin", Column::modified).contains(QStringLiteral("190")));
        // The move's check reads the same date again: such a file moves.
        f.large->setSelection({f.path("Far/ancient.bin"), f.path("Far/future.bin")});
        f.screen->moveSelectionToTrash();
        f.app->confirmPendingTrash();
        QVERIFY(QTest::qWaitFor([&] { return !f.app->isTrashBusy(); }, 10'000));
        QCOMPARE(f.app->lastOutcome()->movedCount, 2);
        QVERIFY(f.trashed("ancient.bin") && f.trashed("future.bin"));
    }

    void staleMetersLightBarsInTheirBandsColour() {
        struct Row {
            int score;
            int bars;
            QColor color;
        };
        const Row rows[] = {
            {0, 0, AppColors::green()},   {20, 1, AppColors::green()}, {21, 2, AppColors::green()},
            {39, 2, AppColors::green()},  {40, 2, AppColors::amber()}, {64, 4, AppColors::amber()},
            {65, 4, AppColors::orange()}, {100, 5, AppColors::orange()},
        };
        for (const Row& row : rows) {
            QCOMPARE(LargeFilesTable::litBars(row.score), row.bars);
            QCOMPARE(LargeFilesTable::meterColor(row.score), row.color);
        }
        // The status colours as the design gives them.
        QCOMPARE(AppColors::orange(), QColor(255, 90, 54));
        QCOMPARE(AppColors::amber(), QColor(242, 181, 68));
        QCOMPARE(AppColors::green(), QColor(47, 203, 110));
    }

    void theActionBarActsOnTheShownSelection() {
        Fixture f;
        QVERIFY(f.scanned());
        LargeFilesScreen& s = *f.screen;
        LargeFilesTable& table = f.table();
        table.click(f.rowOf("Media/old.iso"), Qt::NoModifier);
        table.click(f.rowOf("Docs/report.pdf"), Qt::ShiftModifier);
        QCOMPARE(f.large->selection(), f.selected({"Media/old.iso", "Media/new.mkv", "Media/clip\xFF.mov",
                                                   "Docs/report.pdf"}));
        table.click(f.rowOf("Media/new.mkv"), Qt::ControlModifier);
        QCOMPARE(s.selectionText(), text("Selected: 3 · 110 MB"));
        QVERIFY(s.canMoveToTrash());

        // Documents only: the hidden ones still count, their size does not.
        s.setKindChosen(5, true);
        QCOMPARE(f.shown(), (Paths{f.path("Docs/report.pdf"), f.path("Docs/" + f.markupName)}));
        QCOMPARE(s.countText(), text("2 items · 35 MB"));
        QCOMPARE(s.selectionText(), text("Selected: 3 · 20 MB"));

        // Add to Collector takes the shown ones and empties the whole selection.
        s.addSelectionToCollector();
        QCOMPARE(f.app->collectorCount(), 1);
        QVERIFY(f.app->collector().contains(f.path("Docs/report.pdf")));
        QVERIFY(f.large->selection().empty());
        QVERIFY(!s.hasSelection() && !s.canMoveToTrash());

        // Select All takes the shown rows only, in place of what was selected.
        s.showAllKinds();
        table.click(f.rowOf("Media/old.iso"), Qt::NoModifier);
        s.setKindChosen(5, true);
        s.selectAll();
        QCOMPARE(f.large->selection(), f.selected({"Docs/report.pdf", "Docs/<b>Sum<b> =SUM(A1).pdf"}));
        // Every selected row hidden: Move does nothing, Add only empties.
        s.setKindChosen(5, false);
        s.setKindChosen(0, true);
        QVERIFY(!f.app->hasPendingTrash());
        s.moveSelectionToTrash();
        QVERIFY(!f.app->hasPendingTrash());
        s.addSelectionToCollector();
        QCOMPARE(f.app->collectorCount(), 1);
        QVERIFY(f.large->selection().empty());

        // No row shown: 0 items, nothing to select or export.
        f.large->setKinds({LargeFileKindGroup::apps});
        QVERIFY(!s.hasRows() && s.showsNoMatch());
        QCOMPARE(s.countText(), text("0 items · 0 bytes"));
        QVERIFY(!s.prepareExport(LargeFilesScreen::ExportFormat::Csv));
    }

    void theRowMenuActsOnWhatItWasOpenedFor() {
        Fixture f;
        QVERIFY(f.scanned());
        LargeFilesScreen& s = *f.screen;
        const auto titles = [&] {
            QStringList made;
            for (const MenuEntries::Entry& entry : s.rowMenu()->entries()) {
                made << (entry.kind == MenuEntries::Kind::separator ? QStringLiteral("—") : entry.title);
            }
            return made;
        };
        // One row: everything, its folder named.
        QVERIFY(s.prepareRowMenu(f.rowOf("Media/old.iso")));
        QCOMPARE(titles(), (QStringList{"Reveal in Files", "Quick Look", "—", "Add to Collector", "Move to Trash…", "—",
                                        text("Exclude “Media” Folder")}));
        s.triggerRowEntry(0);
        QCOMPARE(f.revealed, Paths{f.path("Media/old.iso")});
        s.triggerRowEntry(1);
        QCOMPARE(f.app->quickLookURL(), std::optional<std::string>(f.path("Media/old.iso")));
        s.triggerRowEntry(2); // the divider does nothing
        // Beside the rows: no menu.
        QVERIFY(!s.prepareRowMenu(-1));
        QVERIFY(!s.prepareRowMenu(99));

        // One of several selected rows: the selection, as far as it is shown.
        f.large->setSelection(f.selected({"Media/old.iso", "Media/new.mkv", "Docs/report.pdf"}));
        f.large->setKinds({LargeFileKindGroup::video, LargeFileKindGroup::archives});
        QVERIFY(s.prepareRowMenu(f.rowOf("Media/new.mkv")));
        QCOMPARE(titles(), (QStringList{"Add to Collector", "Move to Trash…"}));
        s.triggerRowEntry(1);
        QVERIFY(f.app->hasPendingTrash());
        QCOMPARE(f.app->pendingTrashTitle(), QStringLiteral("Move 2 items to the Trash?"));
        f.app->clearPendingTrash();
        // An unselected row stands for itself; the selection stays until Add empties it.
        QVERIFY(s.prepareRowMenu(f.rowOf("Media/" + f.oddName)));
        QCOMPARE(s.rowMenu()->count(), 7);
        s.triggerRowEntry(3);
        QVERIFY(f.app->collector().contains(f.path("Media/" + f.oddName)));
        QVERIFY(f.large->selection().empty());

        // Exclude the file's folder: a rule, and the next search leaves it out.
        f.large->setKinds({});
        QVERIFY(s.prepareRowMenu(f.rowOf("Docs/report.pdf")));
        s.triggerRowEntry(6);
        QCOMPARE(f.exclusions.list().enabledRules().size(), size_t(1));
        QVERIFY(f.searched());
        QCOMPARE(f.shown(), (Paths{f.path("Media/old.iso"), f.path("Media/new.mkv"), f.path("Media/" + f.oddName)}));

        // Space and Return preview the first selected row shown; a selection
        // the kinds hide leaves the key alone.
        f.large->setSelection(f.selected({"Media/new.mkv", "Media/clip\xFF.mov"}));
        f.app->setQuickLookURL(std::nullopt);
        QVERIFY(s.quickLookSelection());
        QCOMPARE(f.app->quickLookURL(), std::optional<std::string>(f.path("Media/new.mkv")));
        f.large->setKinds({LargeFileKindGroup::archives});
        f.app->setQuickLookURL(std::nullopt);
        QVERIFY(!s.quickLookSelection());
        s.openSelection();
        QVERIFY(!f.app->quickLookURL());
        s.openRow(0);
        QCOMPARE(f.app->quickLookURL(), std::optional<std::string>(f.path("Media/old.iso")));
    }

    // Confirmed, the move skips a file touched or deleted since the list was
    // made, with the screen's words, and moves the rest.
    void aMoveSkipsWhatChangedSinceTheListWasMade() {
        Fixture f;
        QVERIFY(f.scanned());
        f.screen->selectAll();
        f.screen->moveSelectionToTrash();
        QVERIFY(f.app->hasPendingTrash());
        QCOMPARE(f.app->pendingTrashTitle(), QStringLiteral("Move 6 items to the Trash?"));
        // Meanwhile: one touched, one deleted, one swapped for a link.
        const timespec touched[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        QCOMPARE(::utimensat(AT_FDCWD, f.path("Media/old.iso").c_str(), touched, 0), 0);
        fs::remove(f.path("Docs/report.pdf"));
        fs::remove(f.path("Media/" + f.oddName));
        fs::create_symlink(f.path("Media/new.mkv"), f.path("Media/" + f.oddName));
        f.app->confirmPendingTrash();
        QVERIFY(QTest::qWaitFor([&] { return !f.app->isTrashBusy(); }, 10'000));
        QVERIFY(f.app->lastOutcome());
        QCOMPARE(f.app->lastOutcome()->movedCount, 3);
        QStringList failures = f.app->lastOutcome()->failures;
        failures.sort();
        QCOMPARE(failures, (QStringList{text("clip\uFFFD.mov: it changed since the list was made"),
                                        text("old.iso: it changed since the list was made"),
                                        text("report.pdf: it no longer exists")}));
        QVERIFY(fs::exists(f.path("Media/old.iso")));
        QVERIFY(fs::is_symlink(f.path("Media/" + f.oddName)));
        QVERIFY(f.trashed("new.mkv") && f.trashed(f.markupName) && f.trashed("nodate.bin"));
        // The list follows the tree, which lost what moved.
        QVERIFY(QTest::qWaitFor([&] {
            return !f.large->loading() &&
                   f.shown() == Paths{f.path("Media/old.iso"), f.path("Media/" + f.oddName), f.path("Docs/report.pdf")};
        }));
    }

    // Hundreds of rows in one move while some were touched, some deleted and
    // one whole folder swapped for a link to its own contents: the batch goes
    // past every failure, moves all the rest and names each file it left.
    void aLargeMoveGoesOnPastEachFailureAndNamesIt() {
        Fixture f;
        constexpr int perFolder = 100;
        for (const char* letter : {"a", "b", "c"}) {
            for (int i = 0; i < perFolder; ++i) {
                test::makeAgedFile(f.root / "Many" / letter / (letter + std::to_string(i) + ".bin"), 64 * 1024, 400,
                                   400);
            }
        }
        f.large->setMinSize(32 * 1024);
        QVERIFY(f.scanned());
        QCOMPARE(int(f.shown().size()), 6 + 3 * perFolder);
        f.screen->selectAll();
        f.screen->moveSelectionToTrash();
        QVERIFY(f.app->hasPendingTrash());

        QStringList expected;
        const timespec touched[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        for (int i = 0; i < perFolder; i += 10) {
            const std::string a = "a" + std::to_string(i) + ".bin";
            const std::string b = "b" + std::to_string(i) + ".bin";
            QCOMPARE(::utimensat(AT_FDCWD, f.path("Many/a/" + a).c_str(), touched, 0), 0);
            fs::remove(f.path("Many/b/" + b));
            expected << QString::fromStdString(a + ": it changed since the list was made")
                     << QString::fromStdString(b + ": it no longer exists");
        }
        fs::rename(f.path("Many/c"), f.path("Many/c-moved"));
        fs::create_directory_symlink(f.path("Many/c-moved"), f.path("Many/c"));
        for (int i = 0; i < perFolder; ++i) {
            expected << QString::fromStdString("c" + std::to_string(i) + ".bin: it changed since the list was made");
        }

        f.app->confirmPendingTrash();
        QVERIFY(QTest::qWaitFor([&] { return !f.app->isTrashBusy(); }, 30'000));
        QVERIFY(f.app->lastOutcome());
        const int skipped = perFolder / 10 * 2 + perFolder;
        QCOMPARE(f.app->lastOutcome()->movedCount, 6 + 3 * perFolder - skipped);
        QStringList failures = f.app->lastOutcome()->failures;
        failures.sort();
        expected.sort();
        QCOMPARE(failures, expected);
        for (int i = 0; i < perFolder; ++i) {
            const std::string a = "a" + std::to_string(i) + ".bin";
            const std::string b = "b" + std::to_string(i) + ".bin";
            const bool left = i % 10 == 0;
            QCOMPARE(f.trashed(a), !left);
            QCOMPARE(fs::exists(f.path("Many/a/" + a)), left);
            QCOMPARE(f.trashed(b), !left);
            QVERIFY(!f.trashed("c" + std::to_string(i) + ".bin"));
            QVERIFY(fs::exists(f.path("Many/c-moved/c" + std::to_string(i) + ".bin")));
        }
        QVERIFY(fs::is_symlink(f.path("Many/c")));
    }

    void theFiltersMenuListsPresetsAndSavedFilters() {
        Fixture f;
        LargeFilesScreen& s = *f.screen;
        const auto titles = [](const MenuEntries& menu) {
            QStringList made;
            for (const MenuEntries::Entry& entry : menu.entries()) {
                made << (entry.kind == MenuEntries::Kind::heading     ? QStringLiteral("# ") + entry.title
                         : entry.kind == MenuEntries::Kind::separator ? QStringLiteral("—")
                                                                      : entry.title);
            }
            return made;
        };
        QCOMPARE(titles(*s.filterMenu()),
                 (QStringList{"# Presets", "Old videos", "Installers & archives", "Forgotten giants"}));
        QCOMPARE(s.deleteMenu()->count(), 0);
        s.triggerFilterEntry(1);
        QCOMPARE(f.large->kinds(), std::set<LargeFileKindGroup>{LargeFileKindGroup::video});
        s.triggerFilterEntry(0); // the heading does nothing
        QCOMPARE(f.large->kinds(), std::set<LargeFileKindGroup>{LargeFileKindGroup::video});

        // Saving next to the preset of that name; the same name replaces and goes last.
        s.saveCurrentFilter(QStringLiteral("Old videos"));
        s.chooseSize(1);
        s.saveCurrentFilter(QStringLiteral("Mine"));
        s.chooseSize(0);
        s.saveCurrentFilter(QStringLiteral("  Old videos "));
        QCOMPARE(titles(*s.filterMenu()), (QStringList{"# Presets", "Old videos", "Installers & archives",
                                                       "Forgotten giants", "—", "# Saved", "Mine", "Old videos"}));
        QCOMPARE(titles(*s.deleteMenu()), (QStringList{"Mine", "Old videos"}));
        s.triggerFilterEntry(6);
        QCOMPARE(f.large->minSize(), int64_t(50 * MB));
        s.triggerFilterEntry(7);
        QCOMPARE(f.large->minSize(), int64_t(10 * MB));

        // A very long name is kept whole.
        const QString longName(10'000, QLatin1Char('x'));
        s.saveCurrentFilter(longName);
        QCOMPARE(s.filterMenu()->entries().back().title, longName);
        LargeFilesModel reread(LargeFilesModel::Services{.defaults = f.defaults, .exclusions = &f.exclusions});
        QCOMPARE(reread.savedFilterNames().back(), longName);

        // Deleting the last saved filter removes the Saved section.
        for (int left = 3; left > 0; --left) {
            s.deleteSavedFilter(0);
        }
        QCOMPARE(titles(*s.filterMenu()),
                 (QStringList{"# Presets", "Old videos", "Installers & archives", "Forgotten giants"}));
        QCOMPARE(s.deleteMenu()->count(), 0);
        s.deleteSavedFilter(0);
    }

    void exportsWriteTheShownRowsAsTheyAre() {
        Fixture f;
        QVERIFY(f.scanned());
        LargeFilesScreen& s = *f.screen;
        fs::create_directories(f.home.home() / "Documents");

        // CSV: the engine's text of the shown rows, in their order, proposed in Documents.
        f.large->setKinds({LargeFileKindGroup::video});
        QVERIFY(s.prepareExport(LargeFilesScreen::ExportFormat::Csv));
        QCOMPARE(s.exportFile(), QUrl::fromLocalFile(QString::fromStdString(
                                     (f.home.home() / "Documents/Large & Old Files.csv").string())));
        const std::string csv = s.exportText();
        QVERIFY(csv.starts_with("Name,Path,Bytes,Size,Kind,Modified,Accessed,Stale Score"));
        const fs::path target = f.home.home() / "Documents/Large & Old Files.csv";
        // Saved as the user's other files are (0666 less the umask): a list
        // of paths and sizes holds no secret.
        const mode_t umask = ::umask(022);
        QVERIFY(s.saveExport(fileUrl(target.string())));
        ::umask(umask);
        struct stat saved {};
        QCOMPARE(::stat(target.c_str(), &saved), 0);
        QCOMPARE(saved.st_mode & 0777, mode_t(0644));
        const std::string written = test::readBytes(target);
        QVERIFY(written.find("clip\xEF\xBF\xBD.mov") != std::string::npos);
        QVERIFY(written.find('\xFF') == std::string::npos);
        QCOMPARE(written.size(), QString::fromUtf8(csv.data(), qsizetype(csv.size())).toUtf8().size());
        QCOMPARE(f.beeps, 0);
        QVERIFY(s.exportText().empty());

        // Text: titled with the scanned folder's name, not its path.
        QVERIFY(s.prepareExport(LargeFilesScreen::ExportFormat::Text));
        QVERIFY(s.exportFile().toLocalFile().endsWith(QStringLiteral("Large & Old Files.txt")));
        QVERIFY(s.exportText().starts_with("Large & Old Files — Stuff\n"));

        // A link at the chosen place is replaced, never followed.
        const fs::path precious = f.home.home() / "precious.txt";
        std::ofstream(precious) << "keep";
        const fs::path link = f.home.home() / "Documents/link.txt";
        fs::create_symlink(precious, link);
        QVERIFY(s.saveExport(fileUrl(link.string())));
        QCOMPARE(test::readBytes(precious), std::string("keep"));
        QVERIFY(!fs::is_symlink(link));

        // A folder the user cannot write: a beep and no file, old or partial.
        const fs::path closed = f.home.home() / "Closed";
        fs::create_directories(closed);
        std::ofstream(closed / "old.csv") << "old";
        for (fs::path folder = closed; folder != f.home.root().parent_path(); folder = folder.parent_path()) {
            ::chmod(folder.c_str(), 0755);
        }
        QVERIFY(s.prepareExport(LargeFilesScreen::ExportFormat::Csv));
        const std::optional<int> status = test::runAsUnprivileged([&] {
            return s.saveExport(fileUrl((closed / "old.csv").string())) ? 1 : f.beeps == 1 ? 0 : 2;
        });
        QCOMPARE(status, std::optional<int>(0));
        QCOMPARE(test::readBytes(closed / "old.csv"), std::string("old"));
        QCOMPARE(std::distance(fs::directory_iterator(closed), fs::directory_iterator()), 1);
        s.cancelExport();
        // Nothing prepared, or not a local file: a beep.
        QVERIFY(!s.saveExport(fileUrl((closed / "new.csv").string())));
        QCOMPARE(f.beeps, 1);
    }

    // The screen in QML: its states, the filter bar's arrangements, the
    // header, the pointer and the keys on the table, the name dialog and an
    // export through the save dialog.
    void theViewShowsEachStateAndDrivesTheScreen() {
        Fixture f;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dustmere\nLargeFilesView { width: 1300; height: 640 }",
                          QUrl(QStringLiteral("qrc:/test/View.qml")));
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(f.app.get())},
             {QStringLiteral("large"), QVariant::fromValue(f.large.get())}}));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(made.get());
        QQuickWindow window;
        window.resize(1300, 640);
        view->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* screen = child<LargeFilesScreen>(view, "largeFilesScreen");
        screen->setServices(f.screenServices());
        QVERIFY(f.large->shown());

        // Nothing scanned: Return scans the home folder and stays here.
        QVERIFY(shown(view, "emptyState"));
        QVERIFY(!shown(view, "rescanButton"));
        const std::string home = f.home.home().string();
        f.scans.hold(home);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(f.app->scanRoot(), std::optional<std::string>(home));
        QCOMPARE(f.app->section(), AppModel::Section::largeFiles);
        QTRY_VERIFY(shown(view, "scanningState"));
        QVERIFY(!shown(view, "emptyState"));
        f.scans.release(home);
        QTRY_VERIFY(shown(view, "resultsState"));
        QVERIFY(shown(view, "rescanButton"));
        QVERIFY(f.searched());
        QTRY_COMPARE(f.table().rowCountValue(), 6);

        // Wide, the filter bar takes one row; narrow, two.
        QObject* filterBar = child(view, "filterBar");
        QVERIFY(filterBar->property("oneRow").toBool());
        view->setWidth(640);
        QVERIFY(!filterBar->property("oneRow").toBool());
        QVERIFY(!child(view, "actionBar")->property("oneRow").toBool());
        view->setWidth(1300);
        QVERIFY(filterBar->property("oneRow").toBool());
        // Any time: the date picker waits for an age.
        QVERIFY(!child<QQuickItem>(view, "basisPicker")->isEnabled());

        // A header click sorts by its column.
        auto* table = child<QQuickItem>(view, "table");
        QQuickItem* modifiedHeader = nullptr;
        QTRY_VERIFY((modifiedHeader = test::findItem(child(view, "tableHeader"), QStringLiteral("header-3"))));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centerOf(modifiedHeader));
        QCOMPARE(f.table().sortColumn(), 3);
        QVERIFY(f.table().sortAscending());
        QCOMPARE(f.shown().front(), f.path("Docs/nodate.bin"));

        // Click, Shift-click, Ctrl-click, then the keys.
        QQuickItem* first = nullptr;
        QTRY_VERIFY((first = test::tableCell(table, 0, 0)));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centerOf(first));
        QCOMPARE(f.large->selection(), std::set<std::string>{f.shown()[0]});
        QVERIFY(table->hasActiveFocus());
        QTest::mouseClick(&window, Qt::LeftButton, Qt::ShiftModifier, centerOf(test::tableCell(table, 2, 4)));
        QCOMPARE(f.large->selection().size(), size_t(3));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::ControlModifier, centerOf(test::tableCell(table, 1, 1)));
        QCOMPARE(f.large->selection(), (std::set<std::string>{f.shown()[0], f.shown()[2]}));
        QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.large->selection(), (std::set<std::string>{f.shown()[1], f.shown()[2]}));
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.large->selection().size(), size_t(6));
        QVERIFY(shown(view, "selectionText"));
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(f.app->quickLookURL(), std::optional<std::string>(f.shown()[0]));
        f.app->setQuickLookURL(std::nullopt);
        QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, centerOf(test::tableCell(table, 3, 5)));
        QCOMPARE(f.app->quickLookURL(), std::optional<std::string>(f.shown()[3]));

        // The pointer on a name: its whole path as plain text, even one
        // that looks like markup.
        const int markupRow = f.rowOf("Docs/" + f.markupName);
        QTest::mouseMove(&window, centerOf(test::tableCell(table, markupRow, 0)));
        auto* tip = child(view, "cellTip");
        QTRY_COMPARE(tip->property("text").toString(), QString::fromStdString(f.path("Docs/" + f.markupName)));
        QCOMPARE(tip->property("contentItem").value<QObject*>()->property("textFormat").toInt(), int(Qt::PlainText));
        QTest::mouseMove(&window, centerOf(child<QQuickItem>(view, "countText")));
        QTRY_VERIFY(!tip->property("visible").toBool());

        // No row of the kinds chosen: the notice, and nothing to export or
        // select; the hidden selection still counts.
        QVERIFY(!shown(view, "noMatch"));
        f.large->setKinds({LargeFileKindGroup::apps});
        QVERIFY(shown(view, "noMatch"));
        QVERIFY(!child<QQuickItem>(view, "exportButton")->isEnabled());
        QVERIFY(!child<QQuickItem>(view, "selectAllButton")->isEnabled());
        QVERIFY(child<QQuickItem>(view, "addToCollectorButton")->isEnabled());
        f.large->setKinds({});
        QVERIFY(!shown(view, "noMatch"));

        // The name dialog: the field has the keys, Return saves what was typed.
        auto* dialog = child(view, "filterNameDialog");
        QMetaObject::invokeMethod(child(view, "saveFilter"), "triggered");
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto* field = child<QQuickItem>(view, "nameField");
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Old videos"));
        typeText(window, "Mine");
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(f.large->savedFilterNames(), QStringList{QStringLiteral("Mine")});
        // Escape cancels; the field starts empty each time.
        QMetaObject::invokeMethod(child(view, "saveFilter"), "triggered");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(field->property("text").toString(), QString());
        typeText(window, "Other");
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(f.large->savedFilterNames(), QStringList{QStringLiteral("Mine")});

        // Export as CSV through the save dialog: the file is the engine's text.
        QMetaObject::invokeMethod(child(view, "exportCSV"), "triggered");
        QObject* exportDialog = child(view, "exportDialog");
        QCOMPARE(exportDialog->property("selectedFile").toUrl(), screen->exportFile());
        const std::string expected = screen->exportText();
        const fs::path target = f.home.home() / "export.csv";
        exportDialog->setProperty("selectedFile", fileUrl(target.string()));
        QMetaObject::invokeMethod(exportDialog, "accepted");
        QCOMPARE(test::readBytes(target), QString::fromUtf8(expected.data(), qsizetype(expected.size())).toUtf8().toStdString());
        QCOMPARE(f.beeps, 0);
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    LargeFilesScreenTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_LargeFilesScreen.moc"

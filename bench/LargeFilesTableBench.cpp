// dustmere-bench largefiles-table: the Large & Old Files screen with the
// limit of 5,000 rows in a window: a header click per column and Select
// All, each alone and with the frame that follows, and the frames of a
// scroll through the whole table.
#include "BenchSupport.h"
#include "QuickBackend.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/SharedModels.h"
#include "files/LargeFilesModel.h"
#include "files/LargeFilesScreen.h"
#include "files/LargeFilesTable.h"
#include "files/LargeFileOrder.h"
#include "history/ScanHistoryModel.h"

#include "base/Text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// These refer to the QML plugins by symbol, so that a static link keeps them and the QML imports
// below resolve. They stand outside the namespace because the symbols they declare are global.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace dustmere::bench {
namespace {

using namespace dustmere::app;
constexpr int64_t MB = 1'000'000;
// Nothing is read from this path: it names the made-up tree's root, the model's home and the
// scan's target, which have to agree.
const std::string root = "/bench/home";

// 6,000 large files in 60 folders, of every kind, with sizes and names
// that sort differently by each column.
FileNode::Ptr manyLargeFiles() {
    const char* extensions[] = {".mov", ".iso", ".zip", ".pdf", ".jpg", ".wav", ".bin"};
    std::vector<FileNode::Ptr> folders;
    for (int folder = 0; folder < 60; ++folder) {
        std::vector<FileNode::Ptr> files;
        for (int file = 0; file < 100; ++file) {
            // Numbers the files 0 to 5,999 across folders. That is more than the table's limit, so
            // the list can fill to its last row.
            const int n = folder * 100 + file;
            // 7919 shares no factor with 6000, so each number from 0 to 5,999 comes up once, in
            // scrambled order: n = 1 gives 1919 and n = 2 gives 3838.
            const std::string name = "File " + std::to_string((n * 7919) % 6000) + extensions[n % 7];
            // Sizes run from 100 MB to 5,099 MB; n = 1 gives 4,729 + 100 = 4,829 MB. The pattern
            // repeats after 5,000 files, so some sizes occur twice and a sort by size meets ties.
            files.push_back(FileNode::makeFile(name, 100 * MB + int64_t((n * 104729) % 5000) * MB, false));
        }
        folders.push_back(FileNode::makeFolder("Folder " + std::to_string(folder), false, std::move(files)));
    }
    return FileNode::makeRoot(root, std::string("home"), std::move(folders));
}

// Derives the dates from a hash of the path, so a file keeps its age in days through the run
// without a disk read. One hash value in 50 gives no dates. A hash of 12,345 gives a first date
// 345 days back and a second one 645 days back.
LargeFileDates madeUpDates(const std::string& path) {
    const TimePoint now = std::chrono::system_clock::now();
    const size_t seed = std::hash<std::string>{}(path);
    if (seed % 50 == 0) {
        return {};
    }
    return {now - std::chrono::hours(24 * int64_t(seed % 2000)), now - std::chrono::hours(24 * int64_t(seed % 900))};
}

// Runs the event loop until the condition holds or 30 seconds pass, since the models' results
// arrive through events. The condition is checked once more at the end, so one met in the last
// turn still counts.
template <typename Done>
bool waitFor(Done done) {
    const QDeadlineTimer deadline(30'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Sets up the models and the window, waits for a full table, then times the actions in turn on
// that one table, so each starts from the sort order and selection the last one left. Returns 2
// for a backend that can't be selected and 1 when the view or the list doesn't come up.
int runTable(BenchArguments args) {
    const int repeat = option(args, "--repeat") ? std::atoi(std::string(*option(args, "--repeat")).c_str()) : 11;
    const std::string backend(option(args, "--backend").value_or("software"));
    // Chosen before any window exists, because Qt Quick settles on its scene graph backend with
    // the first one.
    if (!selectQuickBackend(backend, "largefiles-table")) {
        return 2;
    }
    // Static because the application object keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // A fixed locale keeps the order of names independent of the machine's settings.
    setNaturalOrderLocale("en_US");
    QTemporaryDir settings;
    const Defaults defaults = Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    ExclusionStore exclusions(std::nullopt);
    ScanHistoryModel history(std::nullopt);
    const FileNode::Ptr tree = manyLargeFiles();
    // The scan hands back the prepared tree at once, whatever it is asked for, so no disk is
    // involved.
    AppModel model(&history, AppModelServices{
                                 .scan = [tree](const std::string&, const ScanOptions&, ScanProgress&, std::stop_token) {
                                     ScanResult result;
                                     result.root = tree;
                                     return result;
                                 },
                                 .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
                                 .mounts = [] { return std::vector<MountEntry>{}; },
                                 .home = root,
                                 .defaults = defaults,
                                 .exclusions = &exclusions,
                             });
    LargeFilesModel large(LargeFilesModel::Services{
        .defaults = defaults, .exclusions = &exclusions, .readDates = madeUpDates});
    large.setAppModel(&model);
    // The screen's parts that read the application model as QML's singleton find this one.
    SharedModels::add(&model);
    // A scope guard rather than an owner: its deleter only takes the model, which lives on the
    // stack, out of the shared models. Declared after the model and before the engine, it runs
    // once the view and engine are gone and while the model still exists.
    const std::unique_ptr<AppModel, void (*)(AppModel*)> shared(&model, [](AppModel* m) { SharedModels::remove(m); });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dustmere\nLargeFilesView { width: 1280; height: 800 }",
                      QUrl(QStringLiteral("qrc:/bench/View.qml")));
    // Passed as initial properties so that both models are set before the view's bindings first
    // run.
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("large"), QVariant::fromValue(&large)}}));
    auto* view = qobject_cast<QQuickItem*>(made.get());
    if (!view) {
        std::fprintf(stderr, "largefiles-table: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(1280, 800);
    // This sets the visual parent only; the view is still owned by the pointer above.
    view->setParentItem(window.contentItem());
    window.show();
    model.startScan(root, std::nullopt, false);
    auto* screen = view->findChild<LargeFilesScreen*>(QStringLiteral("largeFilesScreen"));
    LargeFilesTable& table = *screen->table();
    // The scan started above is delivered while this waits. Measuring a partly filled table would
    // give figures that can't be compared.
    if (!waitFor([&] { return !large.loading() && table.rowCountValue() == LargeFilesModel::itemLimit; })) {
        std::fprintf(stderr, "largefiles-table: the list did not fill\n");
        return 1;
    }
    // An untimed first frame, so that one-time work such as creating the visible rows stays out of
    // the figures.
    window.grabWindow();
    // What a frame costs with nothing changed (the whole window redrawn), and
    // what the engine's sort alone costs.
    const Timing idleFrame = measure(repeat, [](int) {}, [&] { window.grabWindow(); });
    std::string engineFigures;
    for (int column = 0; column < LargeFilesTable::columnCountValue; ++column) {
        const std::optional<LargeFileSortField> field = LargeFilesTable::sortField(LargeFilesTable::Column(column));
        if (!field) {
            continue;
        }
        // Size follows as the second key, to order files that are equal in the chosen column.
        const std::vector<LargeFileComparator> order{{*field, true}, {LargeFileSortField::size, false}};
        const Timing sorted = measure(repeat, [](int) {}, [&] {
            (void)sortedLargeFiles(large.items(), order, std::chrono::system_clock::now());
        });
        const std::string label = "engine_sort_" + table.columnTitle(column).toLower().toStdString();
        engineFigures += figures(label.c_str(), sorted);
    }

    // A header click: the column first (each click alternates its direction).
    std::string sortFigures;
    for (int column = 0; column < LargeFilesTable::columnCountValue; ++column) {
        const Timing alone = measure(repeat, [](int) {}, [&] { table.sortBy(column); });
        // Subtracting the idle frame from this shows roughly what a sort adds to drawing.
        const Timing framed = measure(repeat, [](int) {}, [&] {
            table.sortBy(column);
            window.grabWindow();
        });
        const std::string label = "sort_" + table.columnTitle(column).toLower().toStdString();
        sortFigures += figures(label.c_str(), alone) + figures((label + "_frame").c_str(), framed);
    }
    // The selection is cleared before each run, or later runs would select rows that are already
    // selected.
    const Timing selectAll = measure(repeat, [&](int) { large.setSelection({}); }, [&] { table.selectAll(); });
    const Timing selectAllFrame = measure(repeat, [&](int) { large.setSelection({}); }, [&] {
        table.selectAll();
        window.grabWindow();
    });

    // A scroll through the whole table, three rows a frame, as a wheel moves it.
    auto* flickable = view->findChild<QQuickItem*>(QStringLiteral("table"));
    std::vector<double> frames;
    const double step = 3 * 26;
    // The last offset at which the rows still fill the viewport. For 130,000 pixels of rows and a
    // viewport of 700, it is 129,300, which in steps of 78 makes 1,658 frames. It must not be
    // negative, as the figures below need at least one frame.
    const double end = flickable->property("contentHeight").toDouble() - flickable->height();
    for (double y = 0; y <= end; y += step) {
        const auto started = std::chrono::steady_clock::now();
        flickable->setProperty("contentY", y);
        // Grabbing renders the window before it returns, so the time covers the whole frame,
        // including reading the picture back.
        window.grabWindow();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    // The median, 99th percentile and slowest frame are picked by position below, which needs
    // ascending order. Of 1,658 frames they are at 829, 1,641 and 1,657.
    std::sort(frames.begin(), frames.end());
    const auto over16 = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("largefiles-table: backend=%s rows=%d%s%s%s%s%s scroll_frames=%zu scroll_frame_ms=%.2f/%.2f/%.2f "
                "scroll_frames_over_16ms=%ld (each: wall median/wall slowest/processor median; scroll: median/p99/slowest)\n",
                backend.c_str(), table.rowCountValue(), figures("idle_frame", idleFrame).c_str(), engineFigures.c_str(),
                sortFigures.c_str(), figures("select_all", selectAll).c_str(),
                figures("select_all_frame", selectAllFrame).c_str(), frames.size(), frames[frames.size() / 2],
                frames[std::min(frames.size() - 1, frames.size() * 99 / 100)], frames.back(), long(over16));
    return 0;
}

const BenchRegistration registration{
    "largefiles-table",
    "largefiles-table [--repeat N] [--backend software|opengl]   Large & Old Files' table of 5,000 rows: sorts, Select All, scrolling",
    runTable};

} // namespace
} // namespace dustmere::bench

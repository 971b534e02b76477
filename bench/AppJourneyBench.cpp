// A person's journey through the program's real main window, for faults
// that only its screens made and dropped in the background meet: scans
// started, cancelled, replaced and repeated, New Scan and back to the
// results, light and dark, the window resized, and the window closed while a
// scan runs. Pictures of each step go to OUTDIR. With --chaos SEED, the steps
// are random instead (--steps of them, 400 unless given), on SMALL, BIG and
// three folders of the system, one of them missing.
// In a temporary home with settings of its own: nothing of the user's is
// read or written.
#include "BenchSupport.h"
#include "MainWindowLaunch.h"

#include "core/AppModel.h"
#include "core/WorkerPools.h"
#include "map/MapView.h"
#include "KorvelAppearance.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace dustmere::bench {
namespace {

// The screens and maps under `item`, and the loaders still making theirs.
void listScreens(QQuickItem* item, QString& out) {
    const QString name = item->objectName();
    auto* map = qobject_cast<app::MapView*>(item);
    if (map || name == "scanningView" || name == "resultsView" || name == "startView" || name == "liveMap" ||
        name == "starting") {
        out += QStringLiteral(" [%1 vis=%2").arg(name.isEmpty() ? item->metaObject()->className() : name).arg(item->isVisible());
        if (item->property("shown").isValid()) {
            out += QStringLiteral(" shown=%1").arg(item->property("shown").toBool());
        }
        if (map) {
            out += QStringLiteral(" live=%1 base=%2x%3 spare=%4x%5 scene=%6")
                       .arg(map->property("live").toBool())
                       .arg(map->basePixels().width())
                       .arg(map->basePixels().height())
                       .arg(map->spareBasePixels().width())
                       .arg(map->spareBasePixels().height())
                       .arg(map->scene() != nullptr);
        }
        out += u']';
    }
    if (QByteArray(item->metaObject()->className()) == "QQuickLoader" && item->property("status").toInt() != 1 &&
        item->property("active").toBool()) {
        const QQuickItem* parent = item->parentItem();
        out += QStringLiteral(" {loader %1 status=%2 async=%3 in %4}")
                   .arg(name)
                   .arg(item->property("status").toInt())
                   .arg(item->property("asynchronous").toBool())
                   .arg(parent ? parent->objectName() + u'/' + parent->metaObject()->className() : QString());
    }
    for (QQuickItem* child : item->childItems()) {
        listScreens(child, out);
    }
}

int journey(BenchArguments args) {
    // Each line as it is written: a crash must not swallow the last steps.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    app::configureMemory();
    const std::vector<std::string_view> paths = positional(args, {"--chaos", "--steps"});
    if (paths.size() < 3) {
        std::fprintf(stderr, "journey SMALL BIG OUTDIR [--chaos SEED] [--steps N]\n");
        return 2;
    }
    const std::optional<std::string_view> chaos = option(args, "--chaos");
    const int steps = option(args, "--steps") ? std::atoi(std::string(*option(args, "--steps")).c_str()) : 400;
    const std::string small(paths[0]);
    const std::string big(paths[1]);
    const QString out = QString::fromUtf8(paths[2].data(), qsizetype(paths[2].size()));

    QTemporaryDir home;
    moveHomeTo(home.path());
    static int argc = 1;
    static char name[] = "dustmere";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const std::unique_ptr<LaunchedMainWindow> launched = launchMainWindow(home.path());
    if (!launched) {
        return 1;
    }
    std::unique_ptr<QQmlApplicationEngine>& engine = launched->engine;
    std::unique_ptr<app::DustmereApp>& program = launched->program;
    QQuickWindow& window = *program->mainWindow();
    app::AppModel& model = program->model();
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&model, &app::AppModel::phaseChanged, &model, [&] {
        std::printf("%6lld phase -> %d\n", clock.elapsed(), int(model.phase()));
    });
    QTimer wakeUp;
    wakeUp.start(10);
    const auto spin = [&](const std::function<bool()>& until, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!until() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    const auto wait = [&](int ms) { spin([] { return false; }, ms); };
    // A step runs as an event of the loop, as a person's click reaches the
    // program: what it lets go with deleteLater (a screen given up half made)
    // is deleted on the loop's next turn, as in the running program. Called
    // straight from here, outside any event, such objects would live on,
    // never deleted, until the journey's end.
    const auto act = [&](const std::function<void()>& step) {
        bool done = false;
        QTimer::singleShot(0, &model, [&] {
            step();
            done = true;
        });
        spin([&] { return done; }, 60'000);
    };
    QString suffix;
    const auto state = [&](const char* what) {
        QString maps;
        listScreens(window.contentItem(), maps);
        std::printf("%6lld %-28s phase=%d current=%s%s\n", clock.elapsed(), what, int(model.phase()),
                    model.current() ? model.current()->url().c_str() : "-", qPrintable(maps));
        std::fflush(stdout);
    };
    const auto grab = [&](const char* what) {
        state(what);
        window.grabWindow().save(out + QLatin1Char('/') + QLatin1String(what) + suffix);
    };
    const auto results = [&] { return model.phase() == app::AppModel::Phase::results; };
    wait(1500);
    if (chaos) {
        std::mt19937 rnd(static_cast<unsigned>(std::atoi(std::string(*chaos).c_str())));
        const std::string folders[] = {small, big, "/usr/share/doc", "/usr/lib", "/nonexistent-folder"};
        for (int step = 0; step < steps; ++step) {
            const int op = int(rnd() % 9);
            switch (op) {
            case 0: case 1: case 2: {
                const std::string& folder = folders[rnd() % 5];
                act([&] { model.startScan(folder, std::nullopt, true); });
                break;
            }
            case 3: act([&] { model.cancelScan(); }); break;
            case 4: act([&] { model.newScan(); }); break;
            case 5: act([&] { model.showResults(); }); break;
            case 6: act([&] { model.rescan(); }); break;
            case 7: {
                const bool dark = rnd() % 2;
                act([&] { korvel::KorvelAppearance::shared().setSystemDarkOverride(dark); });
                break;
            }
            default: {
                const int width = 800 + int(rnd() % 600);
                const int height = 600 + int(rnd() % 400);
                act([&] { window.resize(width, height); });
                break;
            }
            }
            wait(int(rnd() % 4 == 0 ? rnd() % 700 : rnd() % 40));
            std::printf("op %d\n", op);
            if (step % 50 == 0) state("chaos");
        }
        spin(results, 30'000);
        wait(1000);
        suffix = QStringLiteral(".png");
        grab("chaos-end");
        wait(3000);
        state("chaos-end+3s");
        engine.reset();
        program.reset();
        std::printf("closed\n");
        return 0;
    }
    for (const bool dark : {false, true}) {
        act([&] { korvel::KorvelAppearance::shared().setSystemDarkOverride(dark); });
        suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
        wait(1000);
        grab("01-start");
        act([&] { model.startScan(small, std::nullopt, true); });
        grab("02-scanning-at-once");
        wait(60);
        grab("03-scanning-60ms");
        spin(results, 60'000);
        state("results-phase");
        wait(1500);
        grab("04-results");
        act([&] { model.newScan(); });
        wait(1000);
        grab("05-start-after-new-scan");
        act([&] { model.startScan(big, std::nullopt, true); });
        wait(30);
        grab("06-scanning-big-30ms");
        wait(500);
        grab("07-scanning-big-530ms");
        act([&] { model.cancelScan(); });
        wait(100);
        grab("08-after-cancel");
        wait(1000);
        state("after-cancel-1s");
        act([&] { model.startScan(big, std::nullopt, true); });
        wait(30);
        grab("09-scanning-again-30ms");
        wait(400);
        grab("10-scanning-again-430ms");
        act([&] { model.startScan(small, std::nullopt, true); }); // another folder mid-scan
        wait(30);
        grab("11-switched-30ms");
        spin(results, 60'000);
        wait(1500);
        grab("12-results-switched");
        act([&] { model.rescan(); });
        wait(30);
        grab("13-rescan-30ms");
        spin(results, 60'000);
        wait(1500);
        grab("14-results-rescan");
        act([&] { model.newScan(); });
        wait(800);
        act([&] { model.showResults(); });
        wait(800);
        grab("15-back-to-results");
        act([&] { model.resetScan(); });
        wait(800);
        grab("16-reset");
    }
    act([] { korvel::KorvelAppearance::shared().setSystemDarkOverride(false); });
    // The window closed mid-scan.
    act([&] { model.startScan(big, std::nullopt, true); });
    wait(400);
    state("closing-mid-scan");
    engine.reset();
    program.reset();
    std::printf("closed\n");
    return 0;
}

const BenchRegistration registration("journey",
                                     "journey SMALL BIG OUTDIR [--chaos SEED] [--steps N]   a person's steps through the real main window, or random ones",
                                     journey);

} // namespace
} // namespace dustmere::bench

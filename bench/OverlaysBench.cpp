// The window's animated overlays, the sweep celebration and a 12-dot
// Collector fly-in, in an offscreen Qt Quick window of the app's size with
// the software renderer, on a clock the benchmark steps at 60 frames a
// second. Printed per overlay: the main-thread time of each frame asked for
// (the clock's step, the overlay's update and the frame drawn), median and
// 95th percentile, beside the same frame of the window without an overlay;
// and how many frames each phase asks for. The frame budget is the
// yardstick: under 2 ms at the 95th percentile, no frames while nothing moves.
#include "BenchSupport.h"
#include "QuickBackend.h"

#include "core/AnimationClock.h"
#include "core/AppModel.h"
#include "core/CelebrationAnimation.h"
#include "core/ExclusionStore.h"
#include "core/FlyInAnimation.h"
#include "collector/CleanupHistoryModel.h"
#include "history/ScanHistoryModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Both QML modules are linked in statically. The macro refers to each plugin so that the linker
// keeps it, and without these two lines the imports in the scene text below would not resolve.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace dustmere::bench {
namespace {

using app::AppModel;

// Simulated time per frame, about 16.7 ms. It sets how far the clock moves and says nothing about
// how long a frame takes to draw.
constexpr double frameSeconds = 1.0 / 60;

// Picks the nearest rank without interpolating. With 60 values, 0.5 gives ceil(30) - 1 = 29, the
// lower of the two middle values, and with 10 values 0.95 gives ceil(9.5) - 1 = 9, the largest.
// The vector is taken by value because it is sorted, so the caller's frames stay in the order they
// were played.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// The frames of one overlay: milliseconds of those asked for, and how many
// each phase asked for.
struct Phase {
    // Not owned. The callers pass string literals, which outlive the run.
    const char* name;
    // Both bounds are seconds since the run began, not readings of the clock.
    double from;
    double to;
    // A subset of `frames`, and always the length of `milliseconds`. The counters and the list
    // keep their defaults when a caller gives just the name and the bounds.
    int asked = 0;
    int frames = 0;
    std::vector<double> milliseconds;
};

// The first two lists grow together, one entry for each frame asked for, so the same index means
// the same frame in both.
struct Run {
    std::vector<double> milliseconds;
    std::vector<double> updateMilliseconds; // the step alone: the overlay's values and bindings
    std::vector<Phase> phases;
};

// Steps the clock frame by frame from its current reading for `seconds`,
// drawing each frame the overlay asks for.
template <typename Animation>
Run play(QQuickWindow& window, app::ManualAnimationClock& clock, const Animation& animation, double seconds,
         std::vector<Phase> phases) {
    Run run{{}, {}, std::move(phases)};
    // The clock is shared by both runs and never set back, so the fly-in starts from the
    // celebration's last reading. Everything below is measured from here.
    const double start = clock.seconds();
    for (int frame = 0; frame * frameSeconds < seconds; ++frame) {
        // Multiplied out from the frame number rather than added up, so rounding errors do not
        // build up over the run.
        const double t = frame * frameSeconds;
        // Asked before the clock moves, so the state left by the previous step decides whether
        // this frame is drawn. Frame 0 is drawn whatever the animation says, which means a run has
        // at least one timing.
        const bool asked = animation.needsFrames() || frame == 0;
        QElapsedTimer timer;
        timer.start();
        // The clock moves on frames that are not asked for too. Otherwise an animation that pauses
        // could never reach the moment at which it needs frames again.
        clock.setSeconds(start + t);
        double milliseconds = 0;
        if (asked) {
            // An intermediate reading of the same timer, which is not restarted. The frame time
            // taken after the grab therefore includes this update.
            run.updateMilliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            // Renders the scene and reads it back before returning, and works on a window that was
            // never shown, so the cost falls inside the timer.
            window.grabWindow();
            milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            run.milliseconds.push_back(milliseconds);
        }
        // A phase takes the frames after its start up to and including its end.
        for (Phase& phase : run.phases) {
            // The tolerance settles frames on a boundary despite rounding. Frame 96 is at 1.6 s
            // and must count in the phase that ends there, not the one that starts there: 0-1.6s
            // holds frames 0 to 96, which is 97, and 1.6-3.1s holds 97 to 186, which is 90. A
            // phase from 0 also takes frame 0, which the strict comparison would drop.
            if ((phase.from == 0 || t > phase.from + 1e-9) && t <= phase.to + 1e-9) {
                ++phase.frames;
                if (asked) {
                    ++phase.asked;
                    phase.milliseconds.push_back(milliseconds);
                }
            }
        }
        // Queued events are handled outside the timer, so they affect the next frame's state but
        // not this frame's figure.
        QCoreApplication::processEvents();
    }
    return run;
}

std::string report(const char* name, const Run& run) {
    std::string text = std::string(name) + ": frames_drawn=" + std::to_string(run.milliseconds.size());
    char figures[160];
    std::snprintf(figures, sizeof figures, " frame_ms median=%.3f p95=%.3f max=%.3f", percentile(run.milliseconds, 0.5),
                  percentile(run.milliseconds, 0.95), percentile(run.milliseconds, 1.0));
    text += figures;
    std::snprintf(figures, sizeof figures, " update_ms median=%.3f p95=%.3f", percentile(run.updateMilliseconds, 0.5),
                  percentile(run.updateMilliseconds, 0.95));
    text += figures;
    for (const Phase& phase : run.phases) {
        text += "\n  " + std::string(phase.name) + ": asked=" + std::to_string(phase.asked) + "/" +
                std::to_string(phase.frames) + " frames";
        // A phase in which nothing was asked for prints its asked=0 count alone, so an idle phase
        // does not show a misleading time of zero.
        if (!phase.milliseconds.empty()) {
            std::snprintf(figures, sizeof figures, " frame_ms median=%.3f p95=%.3f", percentile(phase.milliseconds, 0.5),
                          percentile(phase.milliseconds, 0.95));
            text += figures;
        }
    }
    return text;
}

// Returns 2 for an unknown backend, 1 when the scene cannot be created and 0 once the figures are
// printed.
int runOverlays(BenchArguments args) {
    const std::string backend(option(args, "--backend").value_or("software"));
    if (!selectQuickBackend(backend, "overlays")) {
        return 2;
    }
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must outlast it.
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    // Settings go to a temporary folder that is removed at the end, which keeps the run away from
    // the user's own settings.
    QTemporaryDir settings;
    app::Defaults defaults = app::Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    app::ExclusionStore exclusions{std::nullopt};
    app::ScanHistoryModel history{std::nullopt};
    app::CleanupHistoryModel cleanup{std::nullopt};
    AppModel model(&history, app::AppModelServices{
                                 .scan = [](const std::string&, const ScanOptions&, ScanProgress&,
                                            std::stop_token) -> ScanResult { throw std::runtime_error("no scans"); },
                                 .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
                                 .mounts = [] { return std::vector<MountEntry>{}; },
                                 .home = "/home/bench",
                                 .defaults = defaults,
                                 .exclusions = &exclusions,
                                 .cleanupHistory = &cleanup,
                             });
    model.setProperty("collectorFrame", QRectF(860, 90, 220, 560));
    // Declared, like the model, before the engine and the scene. Locals are destroyed in reverse
    // order, so the QML objects holding these pointers go first.
    app::ManualAnimationClock clock;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The aliases let the code below reach the two overlays from the root item. The 20 rows of
    // text give each frame something to draw beneath them.
    component.setData("import QtQuick\nimport KorvelUI\nimport Dustmere\n"
                      "Rectangle {\n"
                      "    property alias celebration: celebration\n"
                      "    property alias flyIn: flyIn\n"
                      "    property var model\n"
                      "    property var clock\n"
                      "    width: 1100; height: 720; color: Korvel.colors.background\n"
                      "    Column { x: 24; y: 24; spacing: 8\n"
                      "        Repeater { model: 20; KorvelText { text: \"A row of the window under the overlay \" + index } } }\n"
                      "    FlyInOverlay { id: flyIn; anchors.fill: parent; model: parent.model; clock: parent.clock }\n"
                      "    CelebrationOverlay { id: celebration; anchors.fill: parent; model: parent.model; clock: parent.clock }\n"
                      "}",
                      QUrl(QStringLiteral("qrc:/bench/Overlays.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)},
         {QStringLiteral("clock"), QVariant::fromValue(static_cast<app::AnimationClock*>(&clock))}}));
    auto* stage = qobject_cast<QQuickItem*>(object.get());
    // Null when creation failed and also when the root is not an item.
    if (!stage) {
        std::fprintf(stderr, "overlays: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(1100, 720);
    // Sets the visual parent only. `object` still owns the item.
    stage->setParentItem(window.contentItem());
    const auto* celebration =
        stage->property("celebration").value<QQuickItem*>()->property("animation").value<app::CelebrationAnimation*>();
    const auto* flyIn = stage->property("flyIn").value<QQuickItem*>()->property("animation").value<app::FlyInAnimation*>();

    // The window alone, for comparison.
    std::vector<double> bare;
    // Both overlays are already in the scene here but have been given nothing to show. The 95th
    // percentile of 60 frames is the 57th smallest, so a slow first grab appears in neither
    // printed figure.
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.grabWindow();
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    // Set after the bare frames and just before play, so that frame 0 is the first one drawn with
    // it.
    model.setCelebration(app::Celebration{.freed = 3'215'000'000, .count = 142});
    const Run celebrationRun =
        play(window, clock, *celebration, 4.5,
             {{"0-1.6s", 0, 1.6}, {"1.6-3.1s", 1.6, 3.1}, {"3.1-3.6s", 3.1, 3.6}, {"after-3.6s", 3.6, 100}});
    // Nothing here clears the celebration, so "yes" means it went away by itself during the 4.5 s
    // run.
    const bool cleared = !model.celebration();

    app::FlyIn flying;
    flying.start = QPointF(140, 660);
    flying.count = 12;
    model.appendFlyIn(flying);
    // The last phase ends at 100 s, well past the run, so it takes all the remaining frames. Its
    // asked count shows whether the overlay stops asking once the dots have landed.
    const Run flyInRun = play(window, clock, *flyIn, 2.0, {{"0-1.3s", 0, 1.3}, {"after-1.3s", 1.3, 100}});
    const bool emptied = model.flyIns().empty();

    std::printf("overlays: window=1100x720 backend=%s fps=60 bare_frame_ms median=%.3f p95=%.3f\n", backend.c_str(),
                percentile(bare, 0.5), percentile(bare, 0.95));
    std::printf("%s cleared=%s\n", report("celebration", celebrationRun).c_str(), cleared ? "yes" : "no");
    std::printf("%s emptied=%s\n", report("fly-in(12)", flyInRun).c_str(), emptied ? "yes" : "no");
    return 0;
}

// runOverlays has internal linkage, so this object is what makes it reachable from outside the
// file.
const BenchRegistration registration{
    "overlays", "overlays [--backend software|opengl]   the sweep celebration and a 12-dot fly-in at 60 frames a second",
    runOverlays};

} // namespace
} // namespace dustmere::bench

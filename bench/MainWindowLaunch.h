// The real main window, launched as the program launches it, in a home of its own.
#pragma once

#include "core/ExclusionStore.h"
#include "shell/DustmereApp.h"

#include <QQmlApplicationEngine>
#include <QString>

#include <memory>
#include <optional>

namespace dustmere::bench {

// The folders a program keeps its things in, all inside `home`.
void moveHomeTo(const QString& home);

struct LaunchedMainWindow {
    app::ExclusionStore exclusions{std::nullopt};
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<app::DustmereApp> program;

    // The windows go before the program's models they read, as in the program.
    ~LaunchedMainWindow() {
        engine.reset();
        program.reset();
    }
};

// The program with its settings in `home` (the welcome window already
// shown), no volumes listed and no link opened; null when it made no main
// window. The application object must exist.
std::unique_ptr<LaunchedMainWindow> launchMainWindow(const QString& home);

} // namespace dustmere::bench

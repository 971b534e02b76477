#pragma once

class QQmlApplicationEngine;
class QGuiApplication;

namespace dustmere::app {

// Names the application, which also names its settings file.
void configureApplication(QGuiApplication& application);

// Loads the main window into the engine; gives false when it could not be made.
bool loadMainWindow(QQmlApplicationEngine& engine);

} // namespace dustmere::app

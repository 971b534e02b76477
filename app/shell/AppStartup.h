#pragma once

class QQmlApplicationEngine;
class QCoreApplication;
class QGuiApplication;

namespace dustmere::app {

// Names the application, which also names its settings file.
void configureApplicationNames(QCoreApplication& application);
// The names, the desktop entry the windows belong to and the icon.
void configureApplication(QGuiApplication& application);

// Loads the main window into the engine; gives false when it could not be made.
bool loadMainWindow(QQmlApplicationEngine& engine);

} // namespace dustmere::app

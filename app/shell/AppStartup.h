#pragma once

class QQmlApplicationEngine;
class QCoreApplication;
class QGuiApplication;

namespace dustmere::app {

// Keeps the memory of freed pictures (the map's layers, 8 MB a screen)
// in the process for the next ones: the C library would hand it back to the
// system once a few of them are freed, and the next picture would then
// meet every page afresh, which costs more than painting it. Called first
// thing, before any large block is made.
void configureMemory();

// Names the application, which also names its settings file.
void configureApplicationNames(QCoreApplication& application);
// The names, the desktop entry the windows belong to and the icon.
void configureApplication(QGuiApplication& application);

// Loads the main window into the engine; gives false when it could not be made.
bool loadMainWindow(QQmlApplicationEngine& engine);

} // namespace dustmere::app

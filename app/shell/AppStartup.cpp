#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QUrl>

#include <malloc.h>

// Both QML modules are linked statically; their plugins must be imported here.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)
Q_IMPORT_QML_PLUGIN(KorvelUpdatesPlugin)

namespace dustmere::app {

void configureMemory() {
    // Blocks up to the largest threshold the library takes (a whole 4K
    // screen's layer is above it, and stays mapped) are made in the heap
    // rather than mapped each time; free memory at the top of the heap is
    // handed back only past several screens' layers.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void configureApplicationNames(QCoreApplication& application) {
    application.setApplicationName(QStringLiteral("Dustmere"));
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setOrganizationDomain(QStringLiteral("korvel.app"));
}

void configureApplication(QGuiApplication& application) {
    configureApplicationNames(application);
    // The entry scripts/desktop-entry installs, so the desktop matches the
    // windows to it.
    application.setDesktopFileName(QStringLiteral("app.korvel.Dustmere"));
    application.setWindowIcon(QIcon(QStringLiteral(":/Dustmere/dustmere.svg")));
}

bool loadMainWindow(QQmlApplicationEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/")); // the linked-in QML modules live there
    engine.load(QUrl(QStringLiteral("qrc:/Dustmere/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return false;
    }
    // The window is painted back to front without a depth buffer. Its
    // pictures are the same, but a software rasterizer (llvmpipe) then fills
    // plain and textured areas by its fast path rather than testing and
    // writing depth for every pixel: a frame costs it about a tenth less.
    // Set before the first frame, which is when the renderer reads it.
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst())) {
        QQuickGraphicsConfiguration graphics = window->graphicsConfiguration();
        graphics.setDepthBufferFor2D(false);
        window->setGraphicsConfiguration(graphics);
    }
    return true;
}

} // namespace dustmere::app

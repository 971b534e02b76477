/*
 * Turns a backend name into process-wide Qt state: the graphics API and, for software alone, an
 * environment variable that Qt reads when the application object is built. An unknown name changes
 * neither.
 */
#include "QuickBackend.h"

#include <QQuickWindow>
#include <QtGlobal>

#include <cstdio>

namespace dustmere::bench {

bool selectQuickBackend(const std::string& backend, const char* benchmark) {
    if (backend == "software") {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return true;
    }
    if (backend == "opengl") {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return true;
    }
    std::fprintf(stderr, "%s: --backend is software or opengl\n", benchmark);
    return false;
}

} // namespace dustmere::bench

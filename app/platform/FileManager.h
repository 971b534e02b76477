#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QObject;

namespace dustmere::app {

// The desktop's file manager, asked over its D-Bus interface
// (org.freedesktop.FileManager1) to show folders or items. When no file
// manager answers (none running, none on the bus, an error), `fallback`
// runs instead, on the context's thread, unless the context is gone.
class FileManager {
public:
    static void showFolders(const QList<QUrl>& folders, QObject* context, std::function<void()> fallback);
    static void showItems(const QList<QUrl>& items, QObject* context, std::function<void()> fallback);
};

} // namespace dustmere::app

#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <string>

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
    // Shows one item selected in its folder. Without a file manager,
    // `openFolder` is given the item's enclosing folder instead, but only
    // while that is a folder: a link put in its place is not followed.
    static void reveal(const std::string& path, QObject* context, std::function<void(const QUrl&)> openFolder);
};

} // namespace dustmere::app

/*
 * Asks for folders through Qt's own dialog and turns the names it shows back into the bytes the
 * file system holds. The dialog opens without blocking; when it finishes, each selected text goes
 * through pathBytesOnDisk, which tries the directly encoded path first and walks down from the
 * root only when that names nothing. A selection that cannot be resolved is left out, so the
 * completion may get an empty list even after the user accepted.
 */
#include "core/FolderDialogFallback.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QWindow>

#include <filesystem>
#include <sys/stat.h>

namespace dustmere::app {
namespace {

bool entryExists(const std::string& path) {
    // lstat does not follow a final symbolic link, so a link whose target is gone still counts as
    // an entry.
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0;
}

// The one entry of `folder` whose name reads as `shownName`, if exactly one does.
std::optional<std::string> entryReadAs(const std::string& folder, const QString& shownName) {
    std::optional<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (QFile::decodeName(QByteArray::fromStdString(name)) != shownName) {
            continue;
        }
        // A second match makes the name ambiguous: two names that differ only in an undecodable
        // byte read the same, and picking one could hand back the wrong folder.
        if (found) {
            return std::nullopt;
        }
        found = name;
    }
    return found;
}

} // namespace

std::optional<std::string> pathBytesOnDisk(const QString& shownPath) {
    const std::string direct = QFile::encodeName(shownPath).toStdString();
    // The walk below starts at "/", so a relative path has no folder to start from.
    if (!shownPath.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    if (entryExists(direct)) {
        return direct;
    }
    std::string path = "/";
    for (const QString& shownName : shownPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::string asEncoded = appendingPathComponent(path, QFile::encodeName(shownName).toStdString());
        // A component that encodes back to an existing name is taken as it is; only the others
        // cost a folder listing. `path` holds real bytes throughout, so whatever follows an
        // undecodable name is looked up inside the right folder.
        if (entryExists(asEncoded)) {
            path = asEncoded;
        } else if (std::optional<std::string> name = entryReadAs(path, shownName)) {
            path = appendingPathComponent(path, *name);
        } else {
            return std::nullopt;
        }
    }
    return path;
}

void askWithFolderDialog(const FolderChooser::Request& request, const FolderChooser::Completion& completion) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        completion({});
        return;
    }
    auto* dialog = new QFileDialog(nullptr, request.message, QFile::decodeName(QByteArray::fromStdString(homeDirectory())));
    dialog->setObjectName(QStringLiteral("folderChooserFallback"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The views looked up by name further down belong to Qt's own widget dialog, so the native one
    // is ruled out.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (request.parent) {
        dialog->winId(); // makes its window, to place above the asking one
        dialog->windowHandle()->setTransientParent(request.parent);
    }
    if (request.multiple) {
        // Qt's dialog picks one folder; its lists can select several.
        for (const char* name : {"listView", "treeView"}) {
            if (auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(name))) {
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
        }
    }
    // Runs after this function has returned, so the completion is captured by copy, not by
    // reference.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        std::vector<std::string> folders;
        if (result == QDialog::Accepted) {
            for (const QString& shown : dialog->selectedFiles()) {
                if (std::optional<std::string> path = pathBytesOnDisk(shown)) {
                    folders.push_back(std::move(*path));
                }
            }
        }
        completion(folders);
    });
    dialog->open();
}

} // namespace dustmere::app

#pragma once

#include "cleanup/CleanupRecord.h"
#include "sys/FileStat.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

// "Reveal in file manager" for the Collector and the cleanup log. The desktop's
// file manager is asked to select the items; when none answers, the folder
// holding them opens instead, but only when that is a real folder (looked at
// without following a link): a file is never handed to the desktop to open.
namespace dustmere::app {

using OpenUrl = std::function<void(const QUrl&)>;
using StatusReader = std::function<std::optional<FileStat>(const std::string& path)>;

// A folder, not a link to one.
bool isRealFolder(const std::string& path, const StatusReader& lstat = FileStat::lstat);

// Selects the items in one file-manager window.
void revealItems(const std::vector<std::string>& paths, QObject* context, OpenUrl openUrl);

// What revealing a logged item does: select its copy in the Trash while it is
// there and the item is still logged as moved, else the item where it was,
// else open the folder it was in; nothing when even that is gone.
struct CleanupReveal {
    enum class Kind { selectItem, openFolder, nothing };
    Kind kind = Kind::nothing;
    std::string path;

    bool operator==(const CleanupReveal&) const = default;
};
CleanupReveal cleanupReveal(const CleanupRecord::Entry& entry, const StatusReader& lstat = FileStat::lstat);
void revealCleanupEntry(const CleanupRecord::Entry& entry, QObject* context, OpenUrl openUrl);

} // namespace dustmere::app

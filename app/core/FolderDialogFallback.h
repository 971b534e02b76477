#pragma once

#include "core/FolderChooser.h"

#include <QString>

#include <optional>
#include <string>

namespace dustmere::app {

// The folder chooser where the desktop has no portal: Qt's own folder
// dialog, several folders at a time when asked, opening in the home folder.
// Needs a QApplication; without one it answers that nothing was chosen.
void askWithFolderDialog(const FolderChooser::Request& request, const FolderChooser::Completion& completion);

// The dialog shows names decoded as UTF-8, with U+FFFD for bytes that are
// not: the path bytes of an existing entry the dialog gave back, found again
// component by component. Nothing when the path is gone, or when more than
// one entry reads the same.
std::optional<std::string> pathBytesOnDisk(const QString& shownPath);

} // namespace dustmere::app

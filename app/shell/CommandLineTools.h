#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace dustmere::app {

// The two numbers a script may ask of the program without a window or the
// running instance: each prints its bytes on `out` and gives status 0, or
// prints why not on `error` and gives 1.

// The bytes available on the disk of `path` (a path, relative ones from the
// current folder, or a file:// URI; "/" when absent). A full disk is 0.
int printFreeSpace(const std::optional<std::string>& path, std::ostream& out, std::ostream& error);

// The bytes Smart Scan would move to the Trash now, as its sheet would show
// them: the user's settings, ignore list and running applications count.
int printSmartScanTotal(std::ostream& out, std::ostream& error);

} // namespace dustmere::app

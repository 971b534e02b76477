#pragma once

#include <string_view>

namespace dustmere {

// What a request from outside the window (a link, a file manager's action, a
// script) may scan: a folder that exists (a link to one counts) and is
// neither one of the kernel's runtime trees (/proc, /sys, /dev, /run) nor
// inside one. Judged on the path with its links resolved and on the type of
// the file system that holds it, so a link to /proc/self or a second mount of
// proc elsewhere does not pass.
bool isScannableFolder(std::string_view path);

// The kernel's own file systems (proc, sysfs, devpts, cgroups, …), by the
// type statfs gives: listings of the running system, never disk usage.
bool isRuntimeFileSystemType(long type);

} // namespace dustmere

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and atomic writes for the engine's own stored files.
namespace dustmere {

// Writes to a temporary file in the same folder, flushes it to disk and
// renames it into place: a reader sees the old file or the new one, never
// half of one. Gives the error of the step that failed. The stored files
// record what the user scanned and deleted, so only the user may read them
// (0600).
std::error_code writeFileAtomically(const std::string& path, std::string_view contents);
// The same for the file `name` inside an open folder; the temporary file and
// the rename stay inside that folder, whatever its path leads to meanwhile.
std::error_code writeFileAtomicallyAt(int folderFd, std::string_view name, std::string_view contents);
// The same for a file the user saves for their own use (an export of a list
// of paths and sizes, no secret): made as their other files are, 0666 less
// the umask, so it can be shared like them.
std::error_code writeUserFileAtomically(const std::string& path, std::string_view contents);

// The whole file, or nothing (with the reason in `error` when given).
std::optional<std::string> readWholeFile(const std::string& path, std::error_code* error = nullptr);

// A regular file (links followed) of at most `limit` bytes, read whole; a
// larger file gives EFBIG after reading at most `limit` + 1 bytes, anything
// that is not a regular file EINVAL.
std::optional<std::string> readFileAtMost(const std::string& path, size_t limit, std::error_code* error = nullptr);

// A user's file read as the cleaners read what they judge: never through a
// link at its own place (ELOOP), only a regular file (EINVAL), its access time
// left alone where the system permits, and only when it holds at most `limit`
// bytes: the size is checked on the open file before anything is read (EFBIG),
// and no more than one byte past the limit is ever read should it grow.
std::optional<std::string> readUserFileAtMost(const std::string& path, size_t limit, std::error_code* error = nullptr);

// A stored file of our own: read only when it is a regular file reached
// without a link at its own place. A link there gives ELOOP, anything else
// that is not a regular file (a folder, a FIFO, a device) EINVAL, and neither
// is opened for reading.
std::optional<std::string> readStoredFile(const std::string& path, std::error_code* error = nullptr);
// The same for the file `name` inside an open folder.
std::optional<std::string> readStoredFileAt(int folderFd, std::string_view name, std::error_code* error = nullptr);

// Creates the folder and the missing folders above it with mode 0700; an
// existing folder is left as it is.
std::error_code createPrivateFolders(const std::string& path);

} // namespace dustmere

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and atomic writes for the engine's own stored files.
namespace dustmere {

// Writes to a temporary file in the same folder, flushes it to disk and
// renames it into place: a reader sees the old file or the new one, never
// half of one. Gives the error of the step that failed.
std::error_code writeFileAtomically(const std::string& path, std::string_view contents);

// The whole file, or nothing (with the reason in `error` when given).
std::optional<std::string> readWholeFile(const std::string& path, std::error_code* error = nullptr);

} // namespace dustmere

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The folder of the engine's JSON resources, "DustmereKit_DustmereKit.bundle",
// located once on first use: the installed application's resources
// (<executable folder>/../share/dustmere), then beside the executable, which
// holds the engine code. Nothing when neither has it.
std::optional<std::string> engineResourceFolder();

// The path of one resource ("cache-exceptions", "json") when it is there.
std::optional<std::string> engineResourcePath(std::string_view name, std::string_view extension);

} // namespace dustmere

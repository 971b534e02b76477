#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Which installed toolchain version is the user's default, read from the
// version manager's own settings (fnm, rustup, pyenv, nvm), so that the
// evaluator never offers it for sweeping. Reads small files and one folder
// listing; keeps no state.
struct ToolchainDefaults {
    // The name, or name prefix, of the default version's folder among the
    // children of `locationFolder`; nothing for a location without a rule or
    // when the settings do not say.
    static std::optional<std::string> defaultVersion(std::string_view locationID, std::string_view locationFolder,
                                                     std::string_view home);

    // The first non-empty line of a UTF-8 text file, trimmed of spaces and
    // tabs; nothing when it cannot be read as UTF-8 or has no such line.
    static std::optional<std::string> firstLine(std::string_view filePath);
    // Digit runs compared by their value ("v18.9.0" before "v18.10.0"),
    // everything else byte by byte. Gives <0, 0 or >0.
    static int compareNumerically(std::string_view a, std::string_view b);
};

} // namespace dustmere

#pragma once

#include <string>
#include <string_view>

namespace dustmere {

// An argument made safe to paste into a POSIX shell: unchanged when it is
// made only of ASCII letters, digits and "/._-+:@", else wrapped in single
// quotes with each single quote written '\''. An empty argument is ''.
// Commands are only ever shown to the user, never run by the program.
std::string shellQuoted(std::string_view argument);

} // namespace dustmere

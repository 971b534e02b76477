#pragma once

#include <string>

// The user's folders as the XDG base-directory rules define them.
namespace dustmere {

// $HOME, or the home folder of the user's account when HOME is unset.
std::string homeDirectory();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string dataHomeDirectory();
// Where the app keeps its own files: <data home>/Dustmere.
std::string applicationSupportDirectory();

} // namespace dustmere

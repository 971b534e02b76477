#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// What a start of the program was asked, read from its arguments as the
// system handed them over (bytes: paths need not be valid UTF-8):
//   --free-space [PATH]      print the bytes free on the disk of PATH ("/")
//   --measure-smart-scan     print the bytes Smart Scan would move now
//   --scan PATH…             the file manager's "Scan in Dustmere"
//   --collect PATH…          the file manager's "Add to Dustmere's Collector"
// Every argument after --scan or --collect is a path, relative ones taken
// from the current folder. Other arguments (links, --login-item) go on to
// the application as they are.
struct CommandLine {
    enum class Tool { none, freeSpace, measureSmartScan };

    Tool tool = Tool::none;
    std::optional<std::string> freeSpacePath;
    // "scan" or "collect", with its paths, absolute.
    std::optional<QString> action;
    std::vector<std::string> actionPaths;
    // The program's name and the arguments that are not the above.
    QStringList arguments;

    static CommandLine parse(const std::vector<std::string>& arguments);
};

} // namespace dustmere::app

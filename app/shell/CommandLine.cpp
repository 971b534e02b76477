/*
 * Sorts the raw arguments in one pass from left to right into a tool, a file manager action with
 * its paths, and the rest for the application. An empty list gives the default values.
 */
#include "shell/CommandLine.h"

#include "base/Paths.h"

namespace dustmere::app {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    line.arguments << QString::fromLocal8Bit(arguments.front());
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--scan" || argument == "--collect") {
            // Drops the two dashes, so "--scan" becomes "scan".
            line.action = QString::fromLatin1(argument.substr(2));
            for (size_t j = i + 1; j < arguments.size(); ++j) {
                if (!arguments[j].empty()) {
                    line.actionPaths.push_back(normalizePath(arguments[j]));
                }
            }
            break;
        }
        if (argument == "--measure-smart-scan") {
            line.tool = Tool::measureSmartScan;
        } else if (argument == "--free-space") {
            line.tool = Tool::freeSpace;
            // Advancing i consumes the path so that it is not also passed on; a following option
            // such as "--scan" is left for the next round.
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                line.freeSpacePath = arguments[++i];
            }
        } else {
            line.arguments << QString::fromLocal8Bit(argument);
        }
    }
    return line;
}

} // namespace dustmere::app

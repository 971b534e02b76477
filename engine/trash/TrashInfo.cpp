/*
 * Writes and reads the text of one trash info record. text() percent-encodes the path so that a
 * newline or a percent sign in a name can't break the line format, and parse() walks the lines and
 * decodes it again. The deletion date passes through both ways as plain text, unchecked.
 */
#include "trash/TrashInfo.h"

#include "base/Text.h"

#include <ctime>

namespace dustmere {
namespace {

bool keptAsIs(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // Unreserved marks and the sub-delimiters a path may hold.
    return std::string_view("-_.~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string percentEncodePath(std::string_view path) { return percentEncode(path, keptAsIs); }

std::string TrashInfo::text() const {
    return "[Trash Info]\nPath=" + percentEncodePath(path) + "\nDeletionDate=" + deletionDate + "\n";
}

std::optional<TrashInfo> TrashInfo::parse(std::string_view text) {
    TrashInfo info;
    bool inGroup = false;
    bool hasPath = false;
    size_t start = 0;
    // A text that ends in a newline gives one last empty line: for "a\n" start goes 0, 2, 3 and
    // the loop ends, since 3 is past the size of 2.
    while (start <= text.size()) {
        size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (!inGroup) {
            continue;
        }
        // Only the first "=" splits the line, as percentEncodePath leaves "=" in a path as it is.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        if (key == "Path") {
            // A Path that can't be decoded rejects the whole text; of several good ones the last
            // wins.
            std::optional<std::string> decoded = percentDecode(value);
            if (!decoded) {
                return std::nullopt;
            }
            info.path = std::move(*decoded);
            hasPath = true;
        } else if (key == "DeletionDate") {
            info.deletionDate = std::string(value);
        }
    }
    return hasPath ? std::optional<TrashInfo>(std::move(info)) : std::nullopt;
}

std::string TrashInfo::localDate(TimePoint time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    // A four-digit year takes 19 characters and the terminating null.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

} // namespace dustmere

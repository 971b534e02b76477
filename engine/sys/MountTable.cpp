/*
 * Turns the kernel's mount list into MountEntry values and finds the one that holds a path. Each
 * line is split at spaces first and its paths are unescaped afterwards, so an escaped space cannot
 * break a field in two. Entries keep the order of the text, which `containing` relies on to choose
 * between mounts at the same point.
 */
#include "sys/MountTable.h"

#include "base/FileIO.h"
#include "base/Paths.h"

#include <charconv>
#include <sys/sysmacros.h>

namespace dustmere {
namespace {

// The views point into the text behind `line` and are valid only as long as it is.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

// The kernel writes space, tab, newline and backslash in paths as \040 and so on.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Turns `a\040b` into `a b`. A backslash without three octal digits after it, or with a
        // value over 255 such as `\777`, is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            std::string_view digits = text.substr(i + 1, 3);
            unsigned value = 0;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 8);
            if (error == std::errc() && end == digits.data() + digits.size() && value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

template <typename T>
bool parseNumber(std::string_view text, T& value) {
    // from_chars stops without an error at the first foreign character, so the end is checked too;
    // otherwise `8x` would pass as 8.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<MountEntry> MountTable::parse(std::string_view text) {
    std::vector<MountEntry> mounts;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;

        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        std::vector<std::string_view> f = fields(line);
        // The optional fields vary in number, so the type is located from the lone dash. In `25 1
        // 8:2 / / rw shared:1 - ext4 /dev/sda2 rw` the dash is field 7, the type 8 and the source
        // 9, counted from 0.
        size_t separator = 6;
        while (separator < f.size() && f[separator] != "-") {
            ++separator;
        }
        if (f.size() < 5 || separator + 1 >= f.size()) {
            continue;
        }
        MountEntry entry;
        size_t colon = f[2].find(':');
        unsigned major = 0;
        unsigned minor = 0;
        if (!parseNumber(f[0], entry.mountId) || colon == std::string_view::npos ||
            !parseNumber(f[2].substr(0, colon), major) || !parseNumber(f[2].substr(colon + 1), minor)) {
            continue;
        }
        entry.device = makedev(major, minor);
        entry.root = unescaped(f[3]);
        entry.mountPoint = unescaped(f[4]);
        entry.fileSystemType = std::string(f[separator + 1]);
        entry.source = separator + 2 < f.size() ? unescaped(f[separator + 2]) : std::string();
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

std::vector<MountEntry> MountTable::read() {
    std::optional<std::string> text = readWholeFile("/proc/self/mountinfo");
    return text ? parse(*text) : std::vector<MountEntry>{};
}

std::optional<MountEntry> MountTable::containing(std::span<const MountEntry> mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!isSameOrInside(path, mount.mountPoint)) {
            continue;
        }
        // Every mount that gets here is the path itself or an ancestor of it, so the longest point
        // is the deepest: for /home/ann/x, /home (5 bytes) beats / (1 byte).
        if (!best || mount.mountPoint.size() >= best->mountPoint.size()) {
            best = &mount;
        }
    }
    return best ? std::optional<MountEntry>(*best) : std::nullopt;
}

} // namespace dustmere

/*
 * Finds the default version of a toolchain manager from the manager's own files under the home or
 * beside its versions folder. defaultVersion picks the reader by location id; an unknown id, a
 * missing file or a value that names no version gives nothing. The fnm reader takes apart a link,
 * and the rustup and pyenv readers take the value as written. The nvm reader treats its value as a
 * prefix, lists the installed folders and lets compareNumerically pick the newest match.
 */
#include "devjunk/ToolchainDefaults.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <filesystem>

namespace dustmere {
namespace {

// Settings files are a few lines; anything larger is not one.
constexpr size_t settingsFileLimit = 1 << 20;

std::optional<std::string> readUtf8(const std::string& path) {
    std::optional<std::string> text = readFileAtMost(path, settingsFileLimit);
    if (!text || !isValidUtf8(*text)) {
        return std::nullopt;
    }
    return text;
}

std::string_view trimmedQuotes(std::string_view text) {
    const size_t first = text.find_first_not_of("\"'");
    if (first == std::string_view::npos) {
        return {};
    }
    // Strips either kind of quote from both ends, paired or not. For "stable" in double quotes,
    // first is 1 and the last other character is at 6, so six characters are kept.
    return text.substr(first, text.find_last_not_of("\"'") - first + 1);
}

bool startsWithNumber(std::string_view text) {
    int32_t offset = 0;
    UChar32 c = 0;
    // U8_NEXT reads a byte before it looks at the length, so the text must not be empty;
    // nvmDefault tests that first. Malformed UTF-8 gives a negative c.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::optional<std::string> fnmDefault(std::string_view locationFolder) {
    const std::string aliases = appendingPathComponent(parentPath(locationFolder), "aliases");
    const std::string link = appendingPathComponent(aliases, "default");
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // readlink cuts a long target without saying so, so a result that fills the buffer is refused
    // as possibly incomplete.
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<size_t>(length));
    // Resolved by its text alone: the link is never followed, so it cannot
    // lead the answer out of the location.
    const std::string destination =
        normalizePath(target.starts_with('/') ? target : appendingPathComponent(aliases, target));
    const std::vector<std::string_view> inside = pathComponents(destination);
    // The location as written, and as the links above it lead, since fnm may
    // have written the link with either.
    for (const std::string& folder : {normalizePath(locationFolder), resolvingSymlinks(locationFolder)}) {
        const std::vector<std::string_view> location = pathComponents(folder);
        // The version is the component right after the location: with /f/versions and a target of
        // /f/versions/v20.1.0/installation it is v20.1.0. A target equal to the location has no
        // such component, hence the strict size test.
        if (inside.size() > location.size() && std::equal(location.begin(), location.end(), inside.begin())) {
            return std::string(inside[location.size()]);
        }
    }
    return std::nullopt;
}

std::optional<std::string> rustupDefault(std::string_view home) {
    const std::optional<std::string> settings = readUtf8(appendingPathComponent(home, ".rustup/settings.toml"));
    if (!settings) {
        return std::nullopt;
    }
    for (std::string_view line : splitLines(*settings)) {
        std::vector<std::string_view> pieces = splitAtFirstEquals(line);
        if (pieces.size() == 2 && trimmedSpacesAndTabs(pieces[0]) == "default_toolchain") {
            const std::string_view value = trimmedQuotes(trimmedSpacesAndTabs(pieces[1]));
            // The first line with this key decides, so an empty value ends the search with
            // nothing.
            return value.empty() ? std::nullopt : std::optional<std::string>(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> pyenvDefault(std::string_view home) {
    std::optional<std::string> line = ToolchainDefaults::firstLine(appendingPathComponent(home, ".pyenv/version"));
    // "system" is pyenv's word for the Python found outside its own versions.
    if (!line || line->empty() || *line == "system") {
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> nvmDefault(std::string_view locationFolder, std::string_view home) {
    const std::optional<std::string> alias = ToolchainDefaults::firstLine(appendingPathComponent(home, ".nvm/alias/default"));
    if (!alias || alias->empty() || !(alias->starts_with('v') || startsWithNumber(*alias))) {
        return std::nullopt; // a named alias such as "node" or "lts/iron"
    }
    const std::string wanted = alias->starts_with('v') ? *alias : "v" + *alias;
    std::optional<std::string> newest;
    std::error_code error;
    // With the error code overloads nothing is thrown: a missing folder gives no result, and a
    // failure midway gives the newest match so far.
    for (std::filesystem::directory_iterator it(std::string(locationFolder), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        // The added dot keeps "20" from matching too much: it becomes v20, which takes v20 and
        // v20.11.1 but not v200.0.0.
        if (name != wanted && !name.starts_with(wanted + ".")) {
            continue;
        }
        if (!newest || ToolchainDefaults::compareNumerically(name, *newest) > 0) {
            newest = name;
        }
    }
    return newest;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<std::string> ToolchainDefaults::defaultVersion(std::string_view locationID,
                                                             std::string_view locationFolder, std::string_view home) {
    if (locationID == "fnm-node-versions" || locationID == "fnm-node-versions-library") {
        return fnmDefault(locationFolder);
    }
    if (locationID == "rustup-toolchains") {
        return rustupDefault(home);
    }
    if (locationID == "pyenv-versions") {
        return pyenvDefault(home);
    }
    if (locationID == "nvm-node-versions") {
        return nvmDefault(locationFolder, home);
    }
    return std::nullopt;
}

std::optional<std::string> ToolchainDefaults::firstLine(std::string_view filePath) {
    const std::optional<std::string> text = readUtf8(std::string(filePath));
    if (!text) {
        return std::nullopt;
    }
    const std::vector<std::string_view> all = splitLines(*text);
    if (all.empty()) {
        return std::nullopt;
    }
    // A blank first line gives an empty string, not an absent one, which is why callers test for
    // both.
    return std::string(trimmedSpacesAndTabs(all.front()));
}

int ToolchainDefaults::compareNumerically(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared as numbers without converting them, so no length can overflow.
        // For v20.11.1 and v20.9.0 the runs 20 are equal, then 11 has more digits than 9 and the
        // first is greater.
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            // In a run of zeros alone the search finds nothing and min caps the count at the run's
            // length, leaving an empty run, so 0 equals 00.
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size() ? -1 : 1;
            }
            if (int order = runA.compare(runB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            // Equal numbers can differ in length, as 02 and 2 do, so each index moves to its own
            // end.
            i = endA;
            j = endB;
            continue;
        }
        // Compared as unsigned, so that bytes of non-ASCII characters sort after ASCII ones.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[j]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one text is the start of the other, the longer is greater: v20 comes before v20.1.
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

} // namespace dustmere

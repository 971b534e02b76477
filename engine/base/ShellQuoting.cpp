/*
 * Turns one argument into a single shell word, left bare or quoted whole, by testing each
 * character against a short list.
 */
#include "base/ShellQuoting.h"

#include <algorithm>

namespace dustmere {
namespace {

bool needsNoQuotes(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+:@").find(c) != std::string_view::npos;
}

} // namespace

std::string shellQuoted(std::string_view argument) {
    if (!argument.empty() && std::all_of(argument.begin(), argument.end(), needsNoQuotes)) {
        return std::string(argument);
    }
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and reopens them, so it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace dustmere

/*
 * Turns a map into an environment lookup: the returned lambda owns the map, an unlisted name gives
 * nullopt, and an empty value still counts as set.
 */
#pragma once

#include "locations/UserFolders.h"

#include <map>
#include <string>

namespace dustmere::test {

// An environment that holds exactly these variables.
inline UserFolders::Environment fakeEnvironment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional(it->second);
    };
}

} // namespace dustmere::test

#pragma once

#include "scan/FileNode.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// Why an item cannot be collected from the map. (`virtual_` and `protected_`
// carry an underscore only because the plain words are C++ keywords.)
enum class MapRefusal { aggregate, virtual_, scanRoot, protected_ };

// The first reason that applies: no node (an aggregated shape), a virtual node,
// the scan's root, a location the predicate protects; none otherwise.
std::optional<MapRefusal> mapRefusal(const FileNode* node, const std::function<bool(const std::string& path)>& isProtected);

// The text shown to the user.
std::string_view message(MapRefusal refusal);

} // namespace dustmere

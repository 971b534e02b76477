/*
 * Picks the first reason that rules an item out and supplies its wording; the null test must come
 * first, because the later tests dereference the node.
 */
#include "map/MapRefusal.h"

namespace dustmere {

std::optional<MapRefusal> mapRefusal(const FileNode* node, const std::function<bool(const std::string& path)>& isProtected) {
    if (!node) {
        return MapRefusal::aggregate;
    }
    if (node->isVirtual()) {
        return MapRefusal::virtual_;
    }
    if (node->isRoot()) {
        return MapRefusal::scanRoot;
    }
    // An empty predicate protects nothing; calling it without this test would throw
    // std::bad_function_call.
    if (isProtected && isProtected(node->url())) {
        return MapRefusal::protected_;
    }
    return std::nullopt;
}

std::string_view message(MapRefusal refusal) {
    switch (refusal) {
    case MapRefusal::aggregate: return "Smaller items can't be collected as a group. Click to see them.";
    case MapRefusal::virtual_: return "Hidden space isn't a file, so it can't be collected.";
    case MapRefusal::scanRoot: return "This is the whole scan. Collect the items inside it instead.";
    case MapRefusal::protected_: return "Protected location: Dustmere never trashes system or top-level folders.";
    }
    // Reached only for a value outside the enumerators, which gets an empty text.
    return {};
}

} // namespace dustmere

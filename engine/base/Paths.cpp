/*
 * Takes paths apart and puts them together as text, asking the system only for the current folder
 * of a relative path and for the targets of symbolic links. Functions that return a string_view
 * point into their argument, which must outlive the result. normalizePath is the base that
 * parentPath, lowercasedPathComponents and both link resolvers build on, while the containment
 * tests compare plain bytes and expect paths already in that form.
 */
#include "base/Paths.h"

#include "base/Text.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace dustmere {
namespace {

std::string currentDirectory() {
    // Called with a null buffer, getcwd allocates the result with malloc, hence free as the
    // deleter; a failure gives "/".
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string("/");
}

} // namespace

bool isNormalPath(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    if (path.size() == 1) {
        return true;
    }
    for (size_t start = 1;;) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // An empty part is a doubled or trailing slash: in "/a/" the last part starts at 3, the
        // end of the path, and is empty.
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::vector<std::string_view> pathComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') {
            ++i;
        }
        size_t start = i;
        while (i < path.size() && path[i] != '/') {
            ++i;
        }
        if (i > start) {
            parts.push_back(path.substr(start, i - start));
        }
    }
    return parts;
}

std::vector<std::string> lowercasedPathComponents(std::string_view path) {
    std::vector<std::string> out;
    const std::string normal = normalizePath(path);
    for (std::string_view component : pathComponents(normal)) {
        out.push_back(lowercased(component));
    }
    return out;
}

std::string normalizePath(std::string_view path) {
    if (isNormalPath(path)) {
        return std::string(path);
    }
    std::string absolute;
    // An empty path becomes the current folder itself.
    if (path.empty() || path.front() != '/') {
        absolute = currentDirectory();
        absolute += '/';
    }
    absolute += path;

    std::vector<std::string_view> kept;
    for (std::string_view part : pathComponents(absolute)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // At the root ".." has nothing to remove: "/../a" gives "/a".
            if (!kept.empty()) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(part);
    }
    if (kept.empty()) {
        return "/";
    }
    std::string out;
    out.reserve(absolute.size());
    for (std::string_view part : kept) {
        out += '/';
        out += part;
    }
    return out;
}

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    if (path == "/") {
        return path;
    }
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view pathExtension(std::string_view path) {
    const std::string_view name = lastPathComponent(path);
    const size_t dot = name.rfind('.');
    // A dot at 0 starts a hidden name and marks no extension; with "a." the extension is empty as
    // well.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

std::string_view lastPathComponentWithoutExtension(std::string_view path) {
    const std::string_view name = lastPathComponent(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string parentPath(std::string_view path) {
    std::string normal = normalizePath(path);
    size_t slash = normal.rfind('/');
    if (slash == 0 || slash == std::string::npos) {
        return "/";
    }
    return normal.substr(0, slash);
}

std::string appendingPathComponent(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

bool isSameOrInside(std::string_view path, std::string_view folder) {
    // Handled apart, because the root already ends in the separator that the last test expects
    // after the folder: for "/a" in "/" that test would look at "a".
    if (folder == "/") {
        return !path.empty() && path.front() == '/';
    }
    if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) {
        return false;
    }
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string abbreviatedPath(std::string_view path, std::string_view home) {
    if (home.empty() || home.front() != '/') {
        return std::string(path);
    }
    // The home is normalised so that "/home/al/" matches as "/home/al"; path is compared as given.
    const std::string folder = normalizePath(home);
    if (folder == "/" || !isSameOrInside(path, folder)) {
        return std::string(path);
    }
    return "~" + std::string(path.substr(folder.size()));
}

bool isStrictlyInside(std::string_view path, std::string_view folder) {
    return path != folder && isSameOrInside(path, folder);
}

bool isDirectChild(std::string_view path, std::string_view folder) {
    // The search starts past the separator after the folder: in "/a/b" with "/a" it begins at 3
    // and finds nothing, in "/a/b/c" it finds the slash at 4.
    return isStrictlyInside(path, folder) && path.find('/', folder == "/" ? 1 : folder.size() + 1) == std::string_view::npos;
}

std::string resolvingSymlinks(std::string_view path) {
    std::string normal = normalizePath(path);
    // Find the longest leading part that exists, resolve it, keep the rest.
    std::string head = normal;
    std::string tail;
    // Each failed realpath moves the last component of head to the front of tail. If only "/a" of
    // "/a/b/c" exists, tail grows to "c", then "b/c", and is put after what "/a" resolves to. head
    // shortens each round, so the loop ends at "/" at the latest.
    while (true) {
        char resolved[PATH_MAX];
        if (realpath(head.c_str(), resolved) != nullptr) {
            std::string out(resolved);
            if (!tail.empty()) {
                out = appendingPathComponent(out, tail);
            }
            return normalizePath(out);
        }
        if (head == "/") {
            return normal;
        }
        std::string_view last = lastPathComponent(head);
        // last points into head, so tail must be built before head is replaced.
        tail = tail.empty() ? std::string(last) : std::string(last) + "/" + tail;
        head = parentPath(head);
    }
}

std::string resolvingParentSymlinks(std::string_view path) {
    std::string normal = normalizePath(path);
    if (normal == "/") {
        return normal;
    }
    return appendingPathComponent(resolvingSymlinks(parentPath(normal)), lastPathComponent(normal));
}

} // namespace dustmere

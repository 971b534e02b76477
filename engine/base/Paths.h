#pragma once

#include <string>
#include <string_view>
#include <vector>

// Path helpers shared by the whole engine. Paths are byte strings; nothing here
// decodes them or changes letter case.
namespace dustmere {

// The engine's one path normaliser: relative paths are taken from the current
// folder; ".", ".." and repeated separators are removed without reading the
// disk; a trailing "/" is dropped except for "/" itself.
std::string normalizePath(std::string_view path);
// Absolute, with no empty, "." or ".." component and no trailing "/": what
// most paths are already, and what normalizing them would give back.
bool isNormalPath(std::string_view path);

// The components of a path after the leading "/", empty ones skipped:
// "/a//b/" gives {"a", "b"}; "/" gives {}.
std::vector<std::string_view> pathComponents(std::string_view path);

// The components of the normalised path, each lower-cased on its own (so one
// name that is not valid UTF-8 does not stop the others from being lowered).
std::vector<std::string> lowercasedPathComponents(std::string_view path);

// The last component ("/a/b" gives "b", "/" gives "/").
std::string_view lastPathComponent(std::string_view path);

// The extension of the last component, without its dot ("/a/b.tar.gz" gives
// "gz"); empty when the name has no dot or only begins with one (".bashrc").
std::string_view pathExtension(std::string_view path);

// The last component without its extension and dot ("/a/Code.app" gives "Code").
std::string_view lastPathComponentWithoutExtension(std::string_view path);

// The folder that holds a path ("/a/b" gives "/a", "/a" gives "/", "/" gives "/").
std::string parentPath(std::string_view path);

// folder + "/" + name, without doubling the separator.
std::string appendingPathComponent(std::string_view folder, std::string_view name);

// Whole-component containment of normalised paths, byte for byte (a folder
// spelled in other letter case is another folder): "/a/b" is inside "/a" and
// "/a" is the same as "/a", but "/a/bc" is not inside "/a/b".
bool isSameOrInside(std::string_view path, std::string_view folder);
bool isStrictlyInside(std::string_view path, std::string_view folder);
// One component below the folder: "/a/b" is a direct child of "/a", "/a/b/c" is not.
bool isDirectChild(std::string_view path, std::string_view folder);

// A path written for people: "~" for the home folder itself, "~/…" for what
// lies inside it, any other path unchanged. Only a leading home ending at "/"
// or at the end counts, compared byte for byte: with the home "/home/al",
// "/home/alice/x" and "/x/home/al" stay as they are. A home of "/" or one
// that is not absolute abbreviates nothing.
std::string abbreviatedPath(std::string_view path, std::string_view home);

// Resolves the symbolic links of the part of the path that exists and keeps the
// rest as written; the result is normalised. Never fails.
std::string resolvingSymlinks(std::string_view path);

// The path with the symbolic links of its parent folders resolved and its last
// component kept as written, so that a link is judged by where it lies, never
// by what it points to. "/" comes back unchanged.
std::string resolvingParentSymlinks(std::string_view path);

} // namespace dustmere

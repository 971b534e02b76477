#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustmere {

// The group an item belongs to, chosen once from its name.
enum class FileKind : uint8_t {
    folder,
    application,
    image,
    video,
    audio,
    document,
    archive,
    diskImage,
    code,
    system,
    other,
};

inline constexpr std::array<FileKind, 11> allFileKinds{
    FileKind::folder, FileKind::application, FileKind::image,     FileKind::video,
    FileKind::audio,  FileKind::document,    FileKind::archive,   FileKind::diskImage,
    FileKind::code,   FileKind::system,      FileKind::other,
};

std::string_view toString(FileKind kind);
// Raw values are exact: "Folder" or "" give nothing.
std::optional<FileKind> fileKindFromString(std::string_view raw);
// The group name the screens show ("Disk Images", "System & Data").
std::string_view title(FileKind kind);

// The kind of an item from the lower-cased extension of its name.
FileKind classifyFileKind(std::string_view name, bool isDirectory, bool isPackage);

} // namespace dustmere

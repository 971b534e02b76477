/*
 * Assigns items to groups by the extension of their name. One constant table holds each group's
 * raw value, title and extensions; the first classification builds hash lookups from it, which
 * later calls share and only read. Conversions between kinds and text use the constant table
 * directly and need no lookups.
 */
#include "scan/FileKind.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace dustmere {
namespace {

struct KindInfo {
    FileKind kind;
    std::string_view raw;
    std::string_view title;
    std::string_view extensions;
};

// Rows stand in the order of the enumerators, because toString and title use the enum value as an
// index. A new kind needs its row at the same position here.
constexpr std::array<KindInfo, 11> kindTable{{
    {FileKind::folder, "folder", "Folders", ""},
    {FileKind::application, "application", "Apps", "app appex framework bundle plugin kext prefpane xpc"},
    {FileKind::image, "image", "Images",
     "jpg jpeg png gif heic heif tif tiff bmp webp raw cr2 cr3 nef arw dng psd ai svg ico icns sketch"},
    {FileKind::video, "video", "Video", "mov mp4 m4v avi mkv webm wmv flv mpg mpeg 3gp mts braw prproj fcpbundle"},
    {FileKind::audio, "audio", "Audio", "mp3 m4a aac wav aiff aif flac ogg opus caf alac mid midi logicx band"},
    {FileKind::document, "document", "Documents",
     "pdf doc docx xls xlsx ppt pptx key pages numbers txt rtf rtfd md csv epub odt ods odp tex"},
    {FileKind::archive, "archive", "Archives", "zip tar gz tgz bz2 xz 7z rar zst lz4 pkg xip cpio"},
    {FileKind::diskImage, "diskImage", "Disk Images",
     "dmg iso img sparseimage sparsebundle vmdk vdi qcow2 vhd vhdx utm pvm"},
    {FileKind::code, "code", "Code",
     "swift m h c cc cpp hpp js mjs ts tsx jsx py rb go rs java kt json yml yaml xml html css scss sh zsh plist "
     "xcodeproj xcworkspace playground ipynb sql"},
    {FileKind::system, "system", "System & Data",
     "db sqlite sqlite3 log cache tmp dylib a o so vm sleepimage photoslibrary musiclibrary"},
    {FileKind::other, "other", "Other", ""},
}};

// Folders with these extensions count as single items even without the package flag. Each also
// appears in kindTable, which gives the kind: a "Talk.key" folder becomes a document.
constexpr std::array<std::string_view, 22> bundleExtensions{
    "app",      "appex",    "framework",     "bundle",       "plugin",    "kext",  "prefpane", "xpc",
    "photoslibrary", "musiclibrary", "rtfd", "xcodeproj", "xcworkspace", "playground", "logicx", "fcpbundle",
    "key",      "pages",    "numbers",       "sparsebundle", "utm",       "pvm",
};

// The keys are views into the constant tables' literals, which live as long as the program, so no
// text is copied.
struct Tables {
    std::unordered_map<std::string_view, FileKind> byExtension;
    std::unordered_set<std::string_view> bundles;

    Tables() {
        for (const KindInfo& info : kindTable) {
            std::string_view rest = info.extensions;
            while (!rest.empty()) {
                size_t space = rest.find(' ');
                std::string_view ext = rest.substr(0, space);
                if (!ext.empty()) {
                    // The first row to list an extension keeps it; emplace ignores a later repeat.
                    byExtension.emplace(ext, info.kind);
                }
                if (space == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(space + 1);
            }
        }
        bundles.insert(bundleExtensions.begin(), bundleExtensions.end());
    }
};

// Built once; a function-local static is safe under concurrent first use.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

} // namespace

std::string_view toString(FileKind kind) { return kindTable[static_cast<size_t>(kind)].raw; }

std::string_view title(FileKind kind) { return kindTable[static_cast<size_t>(kind)].title; }

std::optional<FileKind> fileKindFromString(std::string_view raw) {
    for (const KindInfo& info : kindTable) {
        if (info.raw == raw) {
            return info.kind;
        }
    }
    return std::nullopt;
}

FileKind classifyFileKind(std::string_view name, bool isDirectory, bool isPackage) {
    // Extensions are short; lower-case into a small buffer (non-ASCII bytes
    // never occur in the table, so ASCII lower-casing is exact here).
    std::string extension;
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".zip" has none, while "a.tar.gz"
    // yields "gz".
    if (dot != std::string_view::npos && dot != 0) {
        std::string_view raw = name.substr(dot + 1);
        if (raw.size() <= 16) {
            extension.reserve(raw.size());
            for (char c : raw) {
                extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        } else {
            extension = "\x01"; // longer than any table entry: matches nothing
        }
    }
    const Tables& t = tables();
    // A plain folder stays a folder whatever its suffix, so a directory "chart.js" is not code.
    if (!isPackage && isDirectory && !t.bundles.contains(extension)) {
        return FileKind::folder;
    }
    if (auto it = t.byExtension.find(extension); it != t.byExtension.end()) {
        return it->second;
    }
    // A directory that gets here is a package with an unlisted extension or none, and is shown as
    // an application.
    return isDirectory ? FileKind::application : FileKind::other;
}

} // namespace dustmere

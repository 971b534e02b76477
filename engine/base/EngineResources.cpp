#include "base/EngineResources.h"

#include "base/Paths.h"

#include <filesystem>
#include <system_error>

namespace dustmere {
namespace {

constexpr std::string_view bundleName = "DustmereKit_DustmereKit.bundle";

std::optional<std::string> locateBundle() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    const std::string folder = parentPath(executable.string());
    for (const std::string& candidate : {appendingPathComponent(parentPath(folder), "share/dustmere"), folder}) {
        std::string bundle = appendingPathComponent(candidate, bundleName);
        if (std::filesystem::is_directory(bundle, error)) {
            return bundle;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> engineResourceFolder() {
    static const std::optional<std::string> folder = locateBundle();
    return folder;
}

std::optional<std::string> engineResourcePath(std::string_view name, std::string_view extension) {
    std::optional<std::string> folder = engineResourceFolder();
    if (!folder) {
        return std::nullopt;
    }
    std::string path = appendingPathComponent(*folder, std::string(name) + "." + std::string(extension));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

} // namespace dustmere

/*
 * Gathers the image files behind the disk images mounted now and answers whether a given file is
 * one of them. Loop devices, FUSE mounts and the disk-image tool's output each give a set of their
 * own, and current() merges the three. Paths go in through add() in two spellings and are looked
 * up in two spellings, so a link on either side can still match. A source that gives nothing
 * readable adds nothing and reports no error, so an answer of false means no more than that no
 * source named the file.
 */
#include "installers/MountedDiskImages.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/PropertyList.h"
#include "sys/FileStat.h"
#include "sys/ProcessRunner.h"

#include <system_error>

namespace dustmere {
namespace {

constexpr ProcessRunner::Seconds toolTimeout{15.0};
// A backing file's path is at most a page.
constexpr size_t backingFileLimit = 4096;

} // namespace

void MountedDiskImages::add(std::string_view path) {
    paths.insert(normalizePath(path));
    paths.insert(resolvingSymlinks(path));
}

void MountedDiskImages::merge(const MountedDiskImages& other) {
    paths.insert(other.paths.begin(), other.paths.end());
    fileNames.insert(other.fileNames.begin(), other.fileNames.end());
}

// The link-resolved spelling is worked out only when the normalised one does not match. The last
// test ignores the folder: with "Tool.AppImage" in fileNames, "/home/ann/Downloads/Tool.AppImage"
// counts as mounted.
bool MountedDiskImages::isMounted(std::string_view itemPath) const {
    const std::string item = normalizePath(itemPath);
    return paths.contains(item) || paths.contains(resolvingSymlinks(item)) ||
           fileNames.contains(std::string(lastPathComponent(item)));
}

MountedDiskImages MountedDiskImages::fromToolOutput(std::string_view output) {
    MountedDiskImages mounted;
    const std::optional<PropertyList> list = PropertyList::parse(output);
    const PropertyList* images = list ? list->find("images") : nullptr;
    const PropertyList::Array* entries = images ? images->array() : nullptr;
    if (!entries) {
        return mounted;
    }
    for (const PropertyList& entry : *entries) {
        const PropertyList* path = entry.find("image-path");
        if (const std::string* text = path ? path->string() : nullptr; text && !text->empty()) {
            mounted.add(*text);
        }
    }
    return mounted;
}

MountedDiskImages MountedDiskImages::fromLoopDevices(const std::filesystem::path& sysBlock) {
    MountedDiskImages mounted;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the devices found so far are kept.
    for (std::filesystem::directory_iterator it(sysBlock, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->path().filename().string().starts_with("loop")) {
            continue;
        }
        std::optional<std::string> text =
            readFileAtMost((it->path() / "loop/backing_file").string(), backingFileLimit);
        if (!text) {
            continue; // a loop device with nothing attached
        }
        while (!text->empty() && text->back() == '\n') {
            text->pop_back();
        }
        // The kernel marks a backing file that was deleted since.
        constexpr std::string_view deleted = " (deleted)";
        // "/home/ann/a.iso (deleted)" is stored as "/home/ann/a.iso", so a file that now lies at
        // that path counts as mounted.
        if (text->ends_with(deleted)) {
            text->resize(text->size() - deleted.size());
        }
        if (text->starts_with('/')) {
            mounted.add(*text);
        }
    }
    return mounted;
}

MountedDiskImages MountedDiskImages::fromMounts(std::span<const MountEntry> mounts) {
    MountedDiskImages mounted;
    for (const MountEntry& mount : mounts) {
        if (mount.fileSystemType != "fuse" && !mount.fileSystemType.starts_with("fuse.")) {
            continue;
        }
        // An absolute source must be a regular file, because a FUSE source can also be a folder or
        // a device. Otherwise the type must repeat the source: source "Tool.AppImage" with type
        // "fuse.Tool.AppImage" is kept as a file name, while a source that differs from its type's
        // suffix is dropped.
        if (mount.source.starts_with('/')) {
            const std::optional<FileStat> status = FileStat::stat(mount.source);
            if (status && status->isRegularFile()) {
                mounted.add(mount.source);
            }
        } else if (!mount.source.empty() && mount.fileSystemType == "fuse." + mount.source) {
            // libfuse names a mount after its program when told nothing else,
            // and a self-mounting image is its own program.
            mounted.fileNames.insert(mount.source);
        }
    }
    return mounted;
}

MountedDiskImages MountedDiskImages::current(const std::filesystem::path& toolPath,
                                             const std::filesystem::path& sysBlock) {
    MountedDiskImages mounted = fromLoopDevices(sysBlock);
    mounted.merge(fromMounts(MountTable::read()));
    // Without this check a system that lacks the tool would try to start it on each call.
    if (FileStat::stat(toolPath.string())) {
        const std::vector<std::string> toolArguments(arguments.begin(), arguments.end());
        if (auto output = ProcessRunner::run(toolPath, toolArguments, toolTimeout)) {
            mounted.merge(fromToolOutput(output->standardOutput));
        }
    }
    return mounted;
}

} // namespace dustmere

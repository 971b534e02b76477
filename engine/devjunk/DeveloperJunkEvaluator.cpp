/*
 * Turns catalog rows and simulator inventories into sections that list what takes up space. A row
 * is first looked up on disk; a report-only path then becomes one measured item, and a folder of
 * contents becomes one item per child that passes the filters. Many rows can be spread over the
 * pool, each job filling its own slot. Simulator sections take their sizes from a map, which has
 * to be filled before they are built.
 */
#include "devjunk/DeveloperJunkEvaluator.h"

#include "base/Paths.h"
#include "base/ShellQuoting.h"
#include "devjunk/DirectorySize.h"
#include "devjunk/ToolchainDefaults.h"
#include "scan/MeasurementPool.h"

#include <functional>

namespace dustmere {
namespace {

// Android keeps an .ini file beside each emulator's folder, and this suffix tells the two apart.
constexpr std::string_view emulatorSuffix = ".avd";

// A missing key and a negative size both count as 0, so a section can be built from an incomplete
// map.
int64_t sizeIn(const std::map<std::string, int64_t>& sizes, const std::string& key) {
    auto found = sizes.find(key);
    return found == sizes.end() ? 0 : std::max<int64_t>(found->second, 0);
}

// Also matches a longer name that continues with "-": the default "stable" holds back
// "stable-aarch64-apple-darwin", but "3.1" doesn't match "3.12". Without a default nothing
// matches.
bool isDefaultVersion(std::string_view name, const std::optional<std::string>& defaultName) {
    return defaultName &&
           (name == *defaultName || (name.starts_with(*defaultName) && name.substr(defaultName->size()).starts_with('-')));
}

} // namespace

// The pool is kept as a plain pointer here and handed to the walker, so it has to outlive the
// evaluator.
DeveloperJunkEvaluator::DeveloperJunkEvaluator(PlatformLocations locations, MeasurementPool* pool, FileSystemCalls calls)
    : locations_(std::move(locations)), pool_(pool),
      walker_(FolderSizeWalker::Options(), pool, std::move(calls)) {}

DeveloperJunkSection DeveloperJunkEvaluator::evaluate(const DeveloperJunkLocation& row,
                                                      const IsCancelled& isCancelled) const {
    const Location place = locations_.look(row.location(locations_));
    DeveloperJunkSection section = DeveloperJunkSection::forLocation(row, place.path, false);
    // A missing place and a link both return before exists is set. Following a link would measure,
    // and offer, files that live somewhere else.
    switch (place.state) {
    case Location::State::missing:
        return section;
    case Location::State::link:
        section.isLink = true; // reported, never measured or offered
        return section;
    case Location::State::file:
    case Location::State::folder:
        break;
    }
    section.exists = true;
    if (row.scope == DeveloperJunkLocation::Scope::reportOnly) {
        const FolderSize size = walker_.measure(place.path, isCancelled);
        section.unreadableCount = size.unreadable;
        // A cancelled walk reports 0 bytes instead of a partial total that would look final.
        section.items.emplace_back(place.path, size.cancelled ? 0 : size.bytes, row.level, row.reason,
                                   DirectorySize::modificationDate(place.path), true, std::nullopt, row.command);
        return section;
    }
    if (place.state != Location::State::folder) {
        return section; // a file where a folder belongs
    }
    return measureContents(row, std::move(section), isCancelled);
}

DeveloperJunkSection DeveloperJunkEvaluator::measureContents(const DeveloperJunkLocation& row,
                                                             DeveloperJunkSection section,
                                                             const IsCancelled& isCancelled) const {
    // Needs a section whose location is set, as evaluate() provides; the optional is not checked
    // here.
    const std::string& folder = *section.location;
    FolderSizeWalker::Children children = walker_.measureChildren(folder, isCancelled);
    section.unreadableCount = children.unreadable;
    // Partial results are dropped, so the section stays empty, but the count of unreadable entries
    // is kept.
    if (!children.listed || children.cancelled) {
        return section;
    }
    const bool isEmulators = row.id == DeveloperJunkCatalog::androidEmulatorsID;
    const std::optional<std::string> defaultName = ToolchainDefaults::defaultVersion(row.id, folder, home());
    std::vector<DeveloperJunkItem> items;
    for (const FolderSizeWalker::Child& child : children.children) {
        // An empty folder or file frees nothing worth a line, though du
        // counts a folder's own blocks.
        if (child.size.contentBytes() <= 0) {
            continue;
        }
        if (isEmulators && !child.name.ends_with(emulatorSuffix)) {
            continue;
        }
        const bool isDefault = isDefaultVersion(child.name, defaultName);
        std::optional<std::string> displayName;
        if (isEmulators) {
            // "Pixel.avd" has 9 characters and the suffix 4, so the first 5, "Pixel", are shown.
            // The filter above guarantees that the suffix is there to cut.
            displayName = child.name.substr(0, child.name.size() - emulatorSuffix.size());
        }
        // Passing isDefault as the report-only flag is what holds the default version back while
        // still showing its size. The reference is good only until the next emplace_back, so the
        // note is set at once.
        DeveloperJunkItem& item = items.emplace_back(appendingPathComponent(folder, child.name), child.size.bytes,
                                                     row.level, row.reason, child.stat.modified, isDefault,
                                                     std::move(displayName));
        if (isDefault) {
            item.note = std::string(DeveloperJunkTexts::defaultVersionNote);
        }
    }
    DeveloperJunkSection::sortItems(items);
    section.items = std::move(items);
    return section;
}

std::vector<DeveloperJunkSection> DeveloperJunkEvaluator::evaluate(const std::vector<DeveloperJunkLocation>& rows,
                                                                   const IsCancelled& isCancelled) const {
    // The slots exist before any job starts and the vector is not resized, so jobs can write to
    // different slots without a lock, and the order stays that of the rows however the jobs
    // finish.
    std::vector<std::optional<DeveloperJunkSection>> sections(rows.size());
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The index is captured by value because it changes with each turn of the loop. The rest
        // is captured by reference, so every job must have finished before this function moves on
        // to collect the slots.
        jobs.emplace_back([&, i] { sections[i] = evaluate(rows[i], isCancelled); });
    }
    if (pool_) {
        pool_->runAll(std::move(jobs));
    } else {
        for (std::function<void()>& job : jobs) {
            job();
        }
    }
    std::vector<DeveloperJunkSection> result;
    result.reserve(rows.size());
    for (std::optional<DeveloperJunkSection>& section : sections) {
        result.push_back(std::move(*section));
    }
    return result;
}

DeveloperJunkSection
DeveloperJunkEvaluator::unavailableSimulatorsSection(const SimulatorInventory& inventory,
                                                     const std::map<std::string, int64_t>& sizeByUDID) const {
    const std::string reason(DeveloperJunkTexts::unavailableSimulatorReason);
    std::vector<DeveloperJunkItem> items;
    for (const SimulatorDevice& device : inventory.unavailableDevices()) {
        // The command deletes all unavailable devices at once, which is why every item carries the
        // same one.
        items.emplace_back(SimulatorInventory::deviceFolder(device.udid, home()), sizeIn(sizeByUDID, device.udid),
                           SafetyLevel::review, reason, std::nullopt, false,
                           device.name + " (" + SimulatorInventory::runtimeDisplayName(device.runtimeIdentifier) + ")",
                           "xcrun simctl delete unavailable");
    }
    return DeveloperJunkSection("unavailable-simulators", "Unavailable Simulators", "iphone.slash",
                                DeveloperJunkLocation::Group::simulators, SafetyLevel::review, reason,
                                appendingPathComponent(home(), "Library/Developer/CoreSimulator/Devices"), true,
                                std::move(items), false);
}

DeveloperJunkSection
DeveloperJunkEvaluator::unusedRuntimesSection(const SimulatorInventory& inventory,
                                              const std::map<std::string, int64_t>& sizeByIdentifier) {
    const std::string reason(DeveloperJunkTexts::unusedRuntimeReason);
    std::vector<DeveloperJunkItem> items;
    for (const SimulatorRuntime& runtime : SimulatorInventory::unusedRuntimes(inventory.devices, inventory.runtimes)) {
        // Without a bundle path, the runtime "iOS 17.5" is shown at
        // "/Library/Developer/CoreSimulator/Volumes/iOS 17.5".
        const std::string url =
            runtime.bundlePath ? *runtime.bundlePath : "/Library/Developer/CoreSimulator/Volumes/" + runtime.name;
        // The identifier is quoted because the command is text meant for a shell.
        items.emplace_back(url, sizeIn(sizeByIdentifier, runtime.identifier), SafetyLevel::review, reason,
                           std::nullopt, true, runtime.name,
                           "xcrun simctl runtime delete " + shellQuoted(runtime.identifier));
    }
    return DeveloperJunkSection("unused-runtimes", "Unused Simulator Runtimes", "cpu",
                                DeveloperJunkLocation::Group::simulators, SafetyLevel::review, reason, std::nullopt,
                                true, std::move(items), false);
}

std::vector<DeveloperJunkSection> DeveloperJunkEvaluator::simulatorSections(const SimulatorInventory& inventory,
                                                                            const IsCancelled& isCancelled) const {
    std::map<std::string, int64_t> sizes;
    for (const SimulatorDevice& device : inventory.unavailableDevices()) {
        const FolderSize size = walker_.measure(SimulatorInventory::deviceFolder(device.udid, home()), isCancelled);
        // A device without a folder, or one whose walk was cancelled, is entered as 0 rather than
        // with a misleading size.
        sizes[device.udid] = size.kind == FolderSize::Kind::folder && !size.cancelled ? size.bytes : 0;
    }
    // The empty map makes every runtime's size 0.
    return {unavailableSimulatorsSection(inventory, sizes), unusedRuntimesSection(inventory, {})};
}

} // namespace dustmere

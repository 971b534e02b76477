/*
 * SimulatorListing::read runs the tool and hands its output to SimulatorInventory::parse, which
 * builds device and runtime lists sorted by identifier. The remaining functions work on such
 * values in memory, picking devices that are unavailable and runtimes that no available device
 * refers to, or turning identifiers into names and paths. Input that is unreadable as a whole
 * throws ParseError, which read turns into an empty result, while a single malformed entry is
 * dropped and the parse goes on.
 */
#include "devjunk/SimulatorInventory.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "sys/FileStat.h"
#include "sys/ProcessRunner.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace dustmere {
namespace {

using nlohmann::json;

// An absent key and a value of another type, null included, both give nothing, so callers need
// only one fallback.
std::optional<std::string> stringAt(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Only a real boolean counts; anything else leaves the default.
bool boolAt(const json& object, const char* key, bool fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

bool isNonEmptyObject(const json& value) { return value.is_object() && !value.empty(); }

// deviceFolder appends the UDID and normalises the result, so ".." would name the CoreSimulator
// folder itself and "a/b" a folder one level too deep.
bool isPlainFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string upperCasedAscii(std::string text) {
    // Taken as unsigned char because toupper is undefined for the negative values a plain char can
    // hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        // After the last piece, end is the text's size, so start goes one past it and the loop
        // stops. Split at '.', "a..b" gives a and b, as the empty piece between the dots is
        // dropped.
        start = end + 1;
    }
    return pieces;
}

} // namespace

SimulatorInventory SimulatorInventory::parse(std::string_view listing) {
    json top;
    try {
        top = json::parse(listing);
    } catch (const json::parse_error& error) {
        throw ParseError(ParseError::Reason::notJson, error.what());
    }
    if (!top.is_object()) {
        throw ParseError(ParseError::Reason::notAnObject, "The data couldn't be read because it isn't in the correct format.");
    }
    SimulatorInventory inventory;
    // A section that is missing or of the wrong type leaves its list empty and is no error.
    if (auto devices = top.find("devices"); devices != top.end() && devices->is_object()) {
        // Devices are grouped under the identifier of their runtime, so the key supplies what the
        // entries themselves are not asked for.
        for (const auto& [runtime, list] : devices->items()) {
            if (!list.is_array()) {
                continue;
            }
            for (const json& entry : list) {
                if (!isNonEmptyObject(entry)) {
                    continue;
                }
                std::optional<std::string> udid = stringAt(entry, "udid");
                if (!udid || !isPlainFolderName(*udid)) {
                    continue;
                }
                SimulatorDevice device;
                device.udid = upperCasedAscii(*udid);
                // The fallback name keeps the listing's own spelling, unlike the upper-cased UDID.
                device.name = stringAt(entry, "name").value_or(*udid);
                device.runtimeIdentifier = runtime;
                // Without the flag a device counts as available, which keeps it out of
                // unavailableDevices and keeps its runtime in use.
                device.isAvailable = boolAt(entry, "isAvailable", true);
                device.state = stringAt(entry, "state").value_or("");
                device.availabilityError = stringAt(entry, "availabilityError");
                inventory.devices.push_back(std::move(device));
            }
        }
    }
    if (auto runtimes = top.find("runtimes"); runtimes != top.end() && runtimes->is_array()) {
        for (const json& entry : *runtimes) {
            if (!isNonEmptyObject(entry)) {
                continue;
            }
            std::optional<std::string> identifier = stringAt(entry, "identifier");
            // A runtime without an identifier could be neither sorted nor matched to its devices.
            if (!identifier) {
                continue;
            }
            SimulatorRuntime runtime;
            runtime.identifier = *identifier;
            runtime.name = stringAt(entry, "name").value_or(*identifier);
            runtime.version = stringAt(entry, "version").value_or("");
            runtime.isAvailable = boolAt(entry, "isAvailable", true);
            runtime.bundlePath = stringAt(entry, "bundlePath");
            inventory.runtimes.push_back(std::move(runtime));
        }
    }
    // Code point order of the composed texts: UTF-8 bytes compare as code points.
    std::stable_sort(inventory.devices.begin(), inventory.devices.end(),
                     [](const SimulatorDevice& a, const SimulatorDevice& b) { return nfc(a.udid) < nfc(b.udid); });
    // The sort is stable and removes no duplicates, so runtimes with equal identifiers stay in
    // listing order.
    std::stable_sort(inventory.runtimes.begin(), inventory.runtimes.end(),
                     [](const SimulatorRuntime& a, const SimulatorRuntime& b) {
                         return nfc(a.identifier) < nfc(b.identifier);
                     });
    return inventory;
}

std::vector<SimulatorDevice> SimulatorInventory::unavailableDevices() const {
    std::vector<SimulatorDevice> result;
    for (const SimulatorDevice& device : devices) {
        // A device whose state was not given has an empty one and so counts as not booted.
        if (!device.isAvailable && lowercased(device.state) != "booted") {
            result.push_back(device);
        }
    }
    return result;
}

std::set<std::string> SimulatorInventory::runtimeIdentifiersInUse(const std::vector<SimulatorDevice>& devices) {
    std::set<std::string> inUse;
    for (const SimulatorDevice& device : devices) {
        // An unavailable device does not hold its runtime: if it is the only one made for that
        // runtime, unusedRuntimes returns the runtime.
        if (device.isAvailable) {
            inUse.insert(device.runtimeIdentifier);
        }
    }
    return inUse;
}

std::vector<SimulatorRuntime> SimulatorInventory::unusedRuntimes(const std::vector<SimulatorDevice>& devices,
                                                                 const std::vector<SimulatorRuntime>& runtimes) {
    const std::set<std::string> inUse = runtimeIdentifiersInUse(devices);
    std::vector<SimulatorRuntime> unused;
    for (const SimulatorRuntime& runtime : runtimes) {
        // Identifiers must match exactly. With no devices at all, every runtime is returned.
        if (!inUse.contains(runtime.identifier)) {
            unused.push_back(runtime);
        }
    }
    return unused;
}

std::string SimulatorInventory::runtimeDisplayName(std::string_view identifier) {
    const std::vector<std::string_view> pieces = nonEmptyPieces(identifier, '.');
    // Text with no pieces, such as "..", is given back as it came.
    if (pieces.empty()) {
        return std::string(identifier);
    }
    const std::vector<std::string_view> parts = nonEmptyPieces(pieces.back(), '-');
    if (parts.empty()) {
        return std::string(identifier);
    }
    std::string name(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        // From "iOS-17-2" the parts are iOS, 17 and 2: a space goes before the first number and
        // dots before later ones, giving "iOS 17.2".
        name += i == 1 ? ' ' : '.';
        name += parts[i];
    }
    return name;
}

std::string SimulatorInventory::deviceFolder(std::string_view udid, std::string_view home) {
    // Expects a UDID that passed the folder name check in parse, since nothing is checked again
    // here.
    return normalizePath(appendingPathComponent(
        appendingPathComponent(normalizePath(home), "Library/Developer/CoreSimulator/Devices"), udid));
}

std::optional<SimulatorInventory> SimulatorListing::read(std::string_view home) const {
    const std::string folder = appendingPathComponent(normalizePath(home), "Library/Developer/CoreSimulator");
    // Checked first so that the tool is not started for a home without simulators.
    const std::optional<FileStat> stat = FileStat::stat(folder);
    if (!stat || !stat->isDirectory) {
        return std::nullopt;
    }
    const std::optional<ProcessRunner::Output> output = ProcessRunner::run(
        xcrun, {"simctl", "list", "-j", "devices", "runtimes"}, ProcessRunner::Seconds(timeoutSeconds));
    // Output of a run that ended with an error status is ignored, even if it would parse.
    if (!output || output->status != 0) {
        return std::nullopt;
    }
    try {
        return SimulatorInventory::parse(output->standardOutput);
    } catch (const SimulatorInventory::ParseError&) {
        return std::nullopt;
    }
}

} // namespace dustmere

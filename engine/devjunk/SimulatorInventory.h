#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One simulator device of the developer tools' listing.
struct SimulatorDevice {
    std::string udid; // upper case
    std::string name;
    std::string runtimeIdentifier; // the runtime it was made for
    bool isAvailable = true;
    std::string state; // "Shutdown", "Booted", …; empty when not given
    std::optional<std::string> availabilityError;

    bool operator==(const SimulatorDevice&) const = default;
};

// One installed simulator runtime.
struct SimulatorRuntime {
    std::string identifier; // such as com.apple.CoreSimulator.SimRuntime.iOS-17-2
    std::string name;       // such as iOS 17.2
    std::string version;
    bool isAvailable = true;
    std::optional<std::string> bundlePath;

    bool operator==(const SimulatorRuntime&) const = default;
};

// The simulators and runtimes the developer tools know, read from their JSON
// listing. Pure functions of their input: nothing is read or run here.
struct SimulatorInventory {
    std::vector<SimulatorDevice> devices;   // by udid
    std::vector<SimulatorRuntime> runtimes; // by identifier

    // Why a listing could not be read.
    class ParseError : public std::runtime_error {
    public:
        enum class Reason {
            notJson,     // the bytes are no JSON at all
            notAnObject, // the top level is no object (the property-list-read-corrupt error, 3840)
        };
        ParseError(Reason reason, const std::string& message) : std::runtime_error(message), reason(reason) {}
        Reason reason;
    };

    // Reads the listing leniently: entries of the wrong shape are skipped and
    // missing keys take their defaults. A device whose UDID is not a plain
    // folder name (empty, ".", "..", or holding "/" or a zero byte) is
    // skipped too: it names the folder that may be swept. Throws ParseError.
    static SimulatorInventory parse(std::string_view listing);

    // The unavailable devices that are not booted, in inventory order.
    std::vector<SimulatorDevice> unavailableDevices() const;
    // The runtimes of the available devices.
    static std::set<std::string> runtimeIdentifiersInUse(const std::vector<SimulatorDevice>& devices);
    // The runtimes, in their order, that no available device uses.
    static std::vector<SimulatorRuntime> unusedRuntimes(const std::vector<SimulatorDevice>& devices,
                                                        const std::vector<SimulatorRuntime>& runtimes);
    // com.apple.CoreSimulator.SimRuntime.iOS-17-2 reads "iOS 17.2".
    static std::string runtimeDisplayName(std::string_view identifier);
    // The device's folder under the home: Library/Developer/CoreSimulator/Devices/<udid>.
    static std::string deviceFolder(std::string_view udid, std::string_view home);

    bool operator==(const SimulatorInventory&) const = default;
};

// Runs the developer tools' simulator listing and reads it. Here the tools
// are absent, so simulators read as unavailable; a listing that is not one
// reads the same, never as an inventory without simulators.
struct SimulatorListing {
    std::filesystem::path xcrun = "/usr/bin/xcrun";
    double timeoutSeconds = 30;

    // Nothing when the home has no simulator folder, the tool is missing or
    // fails, or its output cannot be read.
    std::optional<SimulatorInventory> read(std::string_view home) const;
};

} // namespace dustmere

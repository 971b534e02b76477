/*
 * Checks how a simulator listing in JSON becomes an inventory of devices and runtimes, and which
 * of these count as no longer needed. Parsing gives sorted lists, forgiving odd entries but
 * throwing when the whole is no JSON object, and the queries then work on those lists alone.
 * SimulatorListing sits in front: it runs a tool, only if the simulator folder exists, and gives
 * no value rather than an empty inventory when no listing can be had. Its tests run a small shell
 * script as the tool.
 */
#include "devjunk/SimulatorInventory.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

using namespace dustmere;
namespace fs = std::filesystem;
using ParseError = SimulatorInventory::ParseError;

namespace {

std::string recordedListing() { return test::readFile(test::besideExecutable(DUSTMERE_TEST_DATA) / "simctl-list.json"); }

std::vector<std::string> udids(const std::vector<SimulatorDevice>& devices) {
    std::vector<std::string> result;
    for (const SimulatorDevice& device : devices) {
        result.push_back(device.udid);
    }
    return result;
}

std::vector<std::string> identifiers(const std::vector<SimulatorRuntime>& runtimes) {
    std::vector<std::string> result;
    for (const SimulatorRuntime& runtime : runtimes) {
        result.push_back(runtime.identifier);
    }
    return result;
}

// A stand-in for xcrun that checks its arguments and prints `output`.
fs::path fakeXcrun(const std::string& output, int status = 0) {
    // The output goes through a file, so quotes in it, as in the error text of a later test, need
    // no escaping in the script.
    const fs::path data = test::currentTestHome().scratch() / "xcrun-output";
    test::writeFile(data, output);
    const fs::path tool = test::currentTestHome().scratch() / "xcrun";
    // "$*" joins the arguments with spaces, so any other command line ends in status 64 and reads
    // as a failing tool. The chosen status comes after the output, which lets a tool print a valid
    // listing and still fail.
    test::writeFile(tool, "#!/bin/sh\n"
                          "[ \"$*\" = \"simctl list -j devices runtimes\" ] || exit 64\n"
                          "cat '" + data.string() + "'\n"
                          "exit " + std::to_string(status) + "\n");
    fs::permissions(tool, fs::perms::owner_all);
    return tool;
}

} // namespace

TEST(SimulatorInventory, ReadsARecordedListing) {
    const SimulatorInventory inventory = SimulatorInventory::parse(recordedListing());
    EXPECT_EQ(udids(inventory.devices),
              (std::vector<std::string>{"0A3D5F1E-2B4C-4D6E-8F90-1A2B3C4D5E6F", "6C1E8A52-7E1B-4F0E-9D52-0B3C0E1F2A11",
                                        "A1B2C3D4-0000-4000-8000-00000000000A", "B7E2C1D0-3F4A-4B5C-9D8E-7F6A5B4C3D2E",
                                        "C0FFEE00-1111-2222-3333-444455556666"}))
        << "upper-cased, by UDID; a UDID that is no folder name is left out";
    const SimulatorDevice& iPhone14 = inventory.devices[3];
    EXPECT_EQ(iPhone14.name, "iPhone 14");
    EXPECT_EQ(iPhone14.runtimeIdentifier, "com.apple.CoreSimulator.SimRuntime.iOS-16-4");
    EXPECT_FALSE(iPhone14.isAvailable);
    EXPECT_EQ(iPhone14.state, "Shutdown");
    EXPECT_EQ(iPhone14.availabilityError, "runtime profile not found using \"System\" match policy");

    EXPECT_EQ(identifiers(inventory.runtimes),
              (std::vector<std::string>{"com.apple.CoreSimulator.SimRuntime.iOS-17-2",
                                        "com.apple.CoreSimulator.SimRuntime.watchOS-10-0",
                                        "com.apple.CoreSimulator.SimRuntime.xrOS-1-0"}));
    EXPECT_EQ(inventory.runtimes[1].bundlePath, std::nullopt);
    // Taken from the listing's own name: runtimeDisplayName would make "xrOS 1.0" of this
    // identifier.
    EXPECT_EQ(inventory.runtimes[2].name, "visionOS 1.0");

    EXPECT_EQ(udids(inventory.unavailableDevices()),
              (std::vector<std::string>{"A1B2C3D4-0000-4000-8000-00000000000A", "B7E2C1D0-3F4A-4B5C-9D8E-7F6A5B4C3D2E"}))
        << "a booted device is never offered";
    // The iPhone 14's iOS-16-4 is not among the runtimes read, so it cannot turn up here either:
    // the result is a selection from the second argument.
    EXPECT_EQ(identifiers(SimulatorInventory::unusedRuntimes(inventory.devices, inventory.runtimes)),
              (std::vector<std::string>{"com.apple.CoreSimulator.SimRuntime.watchOS-10-0",
                                        "com.apple.CoreSimulator.SimRuntime.xrOS-1-0"}))
        << "a runtime of unavailable devices only is unused";
}

TEST(SimulatorInventory, TakesEntriesOfTheWrongShapeLeniently) {
    // Of the seven entries under rt.A only the two with a text udid survive, and of the five
    // runtimes the two with an identifier. One bad entry costs itself and not its neighbours; a
    // value that is no array, as under rt.B, costs its whole group.
    const SimulatorInventory inventory = SimulatorInventory::parse(R"({
        "devices": {
            "rt.A": [
                {"udid": "abc"},
                {"udid": "def", "isAvailable": "no", "state": 3, "name": 7},
                {"name": "no udid"},
                {"udid": 12},
                {},
                "a string",
                [1, 2]
            ],
            "rt.B": {"udid": "not in an array"},
            "rt.C": null
        },
        "runtimes": [
            {"identifier": "rt.Z", "isAvailable": false},
            {"identifier": "rt.Y", "name": null, "version": 17, "bundlePath": "/x"},
            {"name": "no identifier"},
            {},
            42
        ],
        "other": true
    })");
    ASSERT_EQ(inventory.devices.size(), 2u);
    EXPECT_EQ(inventory.devices[0].udid, "ABC");
    EXPECT_EQ(inventory.devices[0].name, "abc") << "named by its UDID as written";
    // This default errs on the side of keeping: a device has to be marked with a real false before
    // unavailableDevices can return it.
    EXPECT_TRUE(inventory.devices[0].isAvailable) << "available when not said";
    EXPECT_EQ(inventory.devices[0].state, "");
    EXPECT_TRUE(inventory.devices[1].isAvailable) << "a string is no boolean";
    EXPECT_EQ(inventory.devices[1].name, "def");
    ASSERT_EQ(inventory.runtimes.size(), 2u);
    EXPECT_EQ(inventory.runtimes[0].identifier, "rt.Y");
    EXPECT_EQ(inventory.runtimes[0].name, "rt.Y");
    // The number 17 is not turned into text; a field of the wrong type counts as absent.
    EXPECT_EQ(inventory.runtimes[0].version, "");
    EXPECT_EQ(inventory.runtimes[0].bundlePath, "/x");
    EXPECT_FALSE(inventory.runtimes[1].isAvailable);

    const SimulatorInventory empty = SimulatorInventory::parse("{}");
    EXPECT_TRUE(empty.devices.empty());
    EXPECT_TRUE(empty.runtimes.empty());
    // Both containers have the wrong type, yet the outer value is an object, so this is an empty
    // inventory and no error.
    EXPECT_TRUE(SimulatorInventory::parse(R"({"devices": [], "runtimes": {}})").devices.empty());
}

TEST(SimulatorInventory, AListingThatIsNoObjectIsAnError) {
    struct Case {
        const char* listing;
        ParseError::Reason reason;
    };
    // The reasons split at whether the text is JSON at all: 42 is valid JSON of the wrong kind,
    // while empty text, an error message, a cut-off object and a string with the byte 0xFF, which
    // is not UTF-8, are not.
    for (const Case& c : {Case{"[]", ParseError::Reason::notAnObject}, Case{"42", ParseError::Reason::notAnObject},
                          Case{"\"text\"", ParseError::Reason::notAnObject}, Case{"", ParseError::Reason::notJson},
                          Case{"simctl: error: unable to locate", ParseError::Reason::notJson},
                          Case{"{\"devices\": {", ParseError::Reason::notJson},
                          Case{"{\"devices\": \"\xff\"}", ParseError::Reason::notJson}}) {
        SCOPED_TRACE(c.listing);
        try {
            SimulatorInventory::parse(c.listing);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& error) {
            EXPECT_EQ(error.reason, c.reason);
        }
    }
    // Nesting deep enough to exhaust a recursive reader's stack.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // The reason is left open: the outermost value is an array, so notAnObject would fit as well
    // as a refusal to read that deep.
    EXPECT_THROW(SimulatorInventory::parse(deep), ParseError);
}

TEST(SimulatorInventory, UnusedRuntimesLookOnlyAtAvailableDevices) {
    // The true and false are the runtimes' own availability. rt.B counts as unused when there are
    // no devices and as used when an available device names it, so this flag plays no part.
    const std::vector<SimulatorRuntime> runtimes{{"rt.A", "A", "", true, {}}, {"rt.B", "B", "", false, {}}};
    EXPECT_EQ(identifiers(SimulatorInventory::unusedRuntimes({}, runtimes)), (std::vector<std::string>{"rt.A", "rt.B"}))
        << "no device at all: every runtime";
    const std::vector<SimulatorDevice> devices{{"1", "one", "rt.B", true, "Shutdown", {}},
                                               {"2", "two", "rt.A", false, "Shutdown", {}}};
    EXPECT_EQ(identifiers(SimulatorInventory::unusedRuntimes(devices, runtimes)), (std::vector<std::string>{"rt.A"}));
    EXPECT_EQ(SimulatorInventory::runtimeIdentifiersInUse(devices), (std::set<std::string>{"rt.B"}));
    SimulatorInventory inventory;
    // All three are unavailable. The first two are held back because the state is compared without
    // regard to case; Creating is not booted, so 3 remains.
    inventory.devices = {{"1", "one", "rt", false, "BOOTED", {}}, {"2", "two", "rt", false, "bOoTeD", {}},
                         {"3", "three", "rt", false, "Creating", {}}};
    EXPECT_EQ(udids(inventory.unavailableDevices()), (std::vector<std::string>{"3"}));
}

TEST(SimulatorInventory, RuntimeIdentifiersReadAsNames) {
    // The last dotted part that is not empty is split at dashes: the first piece is the name, the
    // others are joined with dots. In "a.iOS--17--2-" the empty pieces fall away, leaving iOS, 17
    // and 2, so "iOS 17.2". With no piece left, as in "dashes.---", the identifier comes back
    // unchanged.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "iOS 17.2"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-10-0", "watchOS 10.0"},
        {"com.apple.CoreSimulator.SimRuntime.xrOS-1-0", "xrOS 1.0"},
        {"com.apple.CoreSimulator.SimRuntime.tvOS", "tvOS"},
        {"nodots-1-2", "nodots 1.2"},
        {"ends.in.a.dot.", "dot"},
        {"dashes.---", "dashes.---"},
        {"...", "..."},
        {"", ""},
        {"a.iOS--17--2-", "iOS 17.2"},
    };
    for (const auto& [identifier, name] : cases) {
        EXPECT_EQ(SimulatorInventory::runtimeDisplayName(identifier), name) << identifier;
    }
}

TEST(SimulatorInventory, DeviceFoldersLieUnderTheHome) {
    EXPECT_EQ(SimulatorInventory::deviceFolder("ABC", "/home/a/./"), "/home/a/Library/Developer/CoreSimulator/Devices/ABC");
}

TEST(SimulatorListing, ReadsTheToolsListingOnlyWhereTheSimulatorFolderExists) {
    const std::string home = test::currentTestHome().home().string();
    SimulatorListing listing;
    // The tool works from the start and creating the folder is the only change between the two
    // reads, so the first empty answer can only come from the folder's absence.
    listing.xcrun = fakeXcrun(recordedListing());
    EXPECT_EQ(listing.read(home), std::nullopt) << "no simulator folder: the tool is not run";

    fs::create_directories(test::currentTestHome().home() / "Library/Developer/CoreSimulator");
    const std::optional<SimulatorInventory> inventory = listing.read(home);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(*inventory, SimulatorInventory::parse(recordedListing()));
}

TEST(SimulatorListing, IsUnavailableWhenTheToolIsMissingFailsOrPrintsNoListing) {
    const std::string home = test::currentTestHome().home().string();
    // Without this folder read would stop early, and every case would pass without the tool being
    // run.
    fs::create_directories(test::currentTestHome().home() / "Library/Developer/CoreSimulator");
    struct Case {
        const char* name;
        std::string output;
        int status;
    };
    // The failing tool prints {}, which by itself parses as an empty inventory; only its status 72
    // tells that there is no answer. The other three exit with 0 and are caught by parsing.
    for (const Case& c : {Case{"not JSON", "xcrun: error: unable to find utility \"simctl\"", 0},
                          Case{"an array", "[]", 0}, Case{"nothing", "", 0},
                          Case{"a failing tool", "{}", 72}}) {
        SCOPED_TRACE(c.name);
        SimulatorListing listing;
        listing.xcrun = fakeXcrun(c.output, c.status);
        EXPECT_EQ(listing.read(home), std::nullopt) << "never an inventory that reads as no simulators";
    }
    SimulatorListing missing;
    missing.xcrun = test::currentTestHome().scratch() / "no-such-tool";
    EXPECT_EQ(missing.read(home), std::nullopt);
    EXPECT_EQ(SimulatorListing().xcrun, "/usr/bin/xcrun");
}

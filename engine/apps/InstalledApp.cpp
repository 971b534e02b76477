/*
 * Turns an application bundle or an already parsed desktop entry into one common record. A
 * bundle's property list is read from disk here, and what it lacks falls back to the bundle's file
 * name or stays unset; a desktop entry only has its fields carried over. Both ways end in the
 * constructor that normalises the url. The names to search under are worked out from the finished
 * record on demand.
 */
#include "apps/InstalledApp.h"

#include "apps/DesktopEntry.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/PropertyList.h"
#include "base/Text.h"

#include <algorithm>

namespace dustmere {
namespace {

// An Info.plist is a few kilobytes; a larger file is not read.
constexpr size_t infoPlistLimit = 8 * 1024 * 1024;

// A string value of the dictionary, trimmed; missing when it is absent, not
// a string or only white space.
std::optional<std::string> text(const PropertyList& info, std::string_view key) {
    const PropertyList* value = info.find(key);
    const std::string* string = value ? value->string() : nullptr;
    if (!string) {
        return std::nullopt;
    }
    const std::string_view trimmed = trimmedWhitespace(*string);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

} // namespace

// Within the parentheses a name means the parameter, outside them the member. A
// default-constructed record skips the normalisation.
InstalledApp::InstalledApp(std::string_view url, std::string name, std::optional<std::string> bundleName,
                           std::optional<std::string> bundleID, std::optional<std::string> version)
    : url(normalizePath(url)), name(std::move(name)), bundleName(std::move(bundleName)),
      bundleID(std::move(bundleID)), version(std::move(version)) {}

std::optional<InstalledApp> InstalledApp::fromBundle(std::string_view bundlePath) {
    const std::string bundle = normalizePath(bundlePath);
    if (lowercased(pathExtension(bundle)) != "app") {
        return std::nullopt;
    }
    const std::optional<std::string> bytes =
        readFileAtMost(appendingPathComponent(bundle, "Contents/Info.plist"), infoPlistLimit);
    std::optional<PropertyList> parsed = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    // An unread file, a failed parse and a root that is not a dictionary all become an empty
    // dictionary, so the lookups below find nothing and the fallbacks apply.
    const PropertyList info = parsed && parsed->dictionary() ? std::move(*parsed) : PropertyList(PropertyList::Dictionary{});
    std::optional<std::string> version = text(info, "CFBundleShortVersionString");
    return InstalledApp(bundle, text(info, "CFBundleDisplayName").value_or(std::string(lastPathComponentWithoutExtension(bundle))),
                        text(info, "CFBundleName"), text(info, "CFBundleIdentifier"),
                        version ? version : text(info, "CFBundleVersion"));
}

InstalledApp InstalledApp::fromDesktopEntry(const DesktopEntry& entry, std::string desktopFileID,
                                            std::string_view localeId) {
    return InstalledApp(entry.path.string(), entry.name(localeId), std::nullopt, std::move(desktopFileID),
                        std::nullopt);
}

// With the name "Foo", the bundle name "foo" and a url ending in "/Foo.app" only "Foo" comes out:
// comparison ignores case and the first spelling stays.
std::vector<std::string> InstalledApp::nameCandidates() const {
    std::vector<std::string> candidates;
    std::vector<std::string> seen; // lower-cased
    auto add = [&](const std::string& candidate) {
        std::string lower = lowercased(candidate);
        if (std::find(seen.begin(), seen.end(), lower) == seen.end()) {
            seen.push_back(std::move(lower));
            candidates.push_back(candidate);
        }
    };
    add(name);
    if (bundleName) {
        add(*bundleName);
    }
    add(std::string(lastPathComponentWithoutExtension(url)));
    return candidates;
}

} // namespace dustmere

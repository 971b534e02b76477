#pragma once

#include "base/IsoDate.h"
#include "base/LoadReport.h"
#include "base/SmartScanPlan.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dustmere {

// Which cleaner a "Don't Suggest Again" rule silences; `all` silences every one.
enum class IgnoreScope { all, smartScan, quickClean, developerJunk, orphans, duplicates, uninstaller };

inline constexpr std::array<IgnoreScope, 7> allIgnoreScopes{
    IgnoreScope::all,     IgnoreScope::smartScan,  IgnoreScope::quickClean, IgnoreScope::developerJunk,
    IgnoreScope::orphans, IgnoreScope::duplicates, IgnoreScope::uninstaller,
};

std::string_view toString(IgnoreScope scope);
std::optional<IgnoreScope> ignoreScopeFromString(std::string_view raw);
// The heading of the scope's group in the settings.
std::string_view title(IgnoreScope scope);

struct IgnoreRule {
    struct Target {
        enum class Kind { path, bundleID };
        Kind kind = Kind::path;
        std::string value; // a normalised path (case kept), or a lower-cased bundle identifier

        bool operator==(const Target&) const = default;
    };

    IgnoreScope scope = IgnoreScope::all;
    Target target;
    TimePoint added;

    static IgnoreRule forPath(std::string_view path, IgnoreScope scope, TimePoint added = std::chrono::system_clock::now());
    static IgnoreRule forBundleID(std::string_view bundleID, IgnoreScope scope,
                                  TimePoint added = std::chrono::system_clock::now());

    const std::string& value() const { return target.value; }
    // "<scope>|path|<lower-cased path>" or "<scope>|app|<identifier>".
    std::string id() const;

    bool operator==(const IgnoreRule&) const = default;
};

// The user's "Don't Suggest Again" choices, in the order they were made.
struct IgnoreList {
    struct Group {
        IgnoreScope scope;
        std::vector<IgnoreRule> rules;
        bool operator==(const Group&) const = default;
    };

    std::vector<IgnoreRule> rules;

    IgnoreList() = default;
    // Keeps the first rule of each identity.
    explicit IgnoreList(const std::vector<IgnoreRule>& rules);

    bool add(IgnoreRule rule);
    void removeID(std::string_view id);
    void removeScope(IgnoreScope scope);
    std::vector<Group> groups() const;

    bool ignores(std::string_view path, IgnoreScope scope) const;

    // The path rules of one scope (and of scope all) prepared once, for
    // asking about thousands of paths: the same answers as `ignores`, each
    // in a few lookups whatever the number of rules.
    class PathMatcher {
    public:
        PathMatcher() = default;
        PathMatcher(const IgnoreList& list, IgnoreScope scope);
        bool ignores(std::string_view path) const;

    private:
        std::unordered_set<std::string> rulePaths_; // lower-cased components joined by "/"
        bool ignoresEverything_ = false;           // a rule without components
    };
    bool ignoresBundleID(std::optional<std::string_view> bundleID, IgnoreScope scope) const;

    template <class Item>
    struct Partition {
        std::vector<Item> kept;
        std::vector<Item> ignored;
    };
    template <class Item>
    Partition<Item> partition(const std::vector<Item>& items, IgnoreScope scope,
                              const std::function<std::string(const Item&)>& pathOf) const {
        Partition<Item> out;
        for (const Item& item : items) {
            (ignores(pathOf(item), scope) ? out.ignored : out.kept).push_back(item);
        }
        return out;
    }
    std::pair<SmartScanPlan, std::vector<SmartScanCandidate>> partitionSmartScanCandidates(const SmartScanPlan& plan) const;

    static std::string encode(const IgnoreList& list);
    // Never fails: text that is not a list gives the empty list, and a rule
    // that can't be read is dropped while the others are kept. The report
    // counts the dropped rules, and marks a value that was no list.
    static Loaded<IgnoreList> decodeWithReport(const std::optional<std::string>& data);
    static IgnoreList decode(const std::optional<std::string>& data) { return decodeWithReport(data).value; }

    bool operator==(const IgnoreList&) const = default;
};

} // namespace dustmere

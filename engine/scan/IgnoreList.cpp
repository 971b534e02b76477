#include "scan/IgnoreList.h"

#include "base/Json.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace dustmere {
namespace {

struct ScopeInfo {
    IgnoreScope scope;
    std::string_view raw;
    std::string_view title;
};

constexpr std::array<ScopeInfo, 7> scopeTable{{
    {IgnoreScope::all, "all", "All Cleaners"},
    {IgnoreScope::smartScan, "smartScan", "Smart Scan"},
    {IgnoreScope::quickClean, "quickClean", "Quick Clean"},
    {IgnoreScope::developerJunk, "developerJunk", "Developer Junk"},
    {IgnoreScope::orphans, "orphans", "Orphaned Leftovers"},
    {IgnoreScope::duplicates, "duplicates", "Duplicates"},
    {IgnoreScope::uninstaller, "uninstaller", "Uninstaller"},
}};

// Smart Scan also honours what the user silenced in the two cleaners it draws from.
bool applies(IgnoreScope ruleScope, IgnoreScope asked) {
    if (ruleScope == IgnoreScope::all || ruleScope == asked) {
        return true;
    }
    return asked == IgnoreScope::smartScan &&
           (ruleScope == IgnoreScope::quickClean || ruleScope == IgnoreScope::developerJunk);
}

bool startsWithComponents(const std::vector<std::string_view>& whole, const std::vector<std::string_view>& prefix) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

std::optional<IgnoreRule> decodeIgnoreRule(const nlohmann::json& item) {
    if (!item.is_object()) {
        return std::nullopt;
    }
    auto added = item.find("added");
    auto scopeText = item.find("scope");
    auto target = item.find("target");
    if (added == item.end() || !added->is_string() || scopeText == item.end() || !scopeText->is_string() ||
        target == item.end() || !target->is_object()) {
        return std::nullopt;
    }
    auto scope = ignoreScopeFromString(scopeText->get<std::string>());
    auto date = parseIso8601(added->get<std::string>());
    bool hasPath = target->contains("path");
    bool hasBundle = target->contains("bundleID");
    if (!scope || !date || hasPath == hasBundle) {
        return std::nullopt;
    }
    const nlohmann::json& payload = (*target)[hasPath ? "path" : "bundleID"];
    if (!payload.is_object() || !payload.contains("_0") || !payload["_0"].is_string()) {
        return std::nullopt;
    }
    // Stored values are taken as they are: no normalising or lower-casing again.
    IgnoreRule rule;
    rule.scope = *scope;
    rule.target = {hasPath ? IgnoreRule::Target::Kind::path : IgnoreRule::Target::Kind::bundleID,
                   decodeStoredString(payload["_0"].get<std::string>())};
    rule.added = *date;
    return rule;
}

} // namespace

std::string_view toString(IgnoreScope scope) { return scopeTable[static_cast<size_t>(scope)].raw; }
std::string_view title(IgnoreScope scope) { return scopeTable[static_cast<size_t>(scope)].title; }

std::optional<IgnoreScope> ignoreScopeFromString(std::string_view raw) {
    for (const ScopeInfo& info : scopeTable) {
        if (info.raw == raw) {
            return info.scope;
        }
    }
    return std::nullopt;
}

IgnoreRule IgnoreRule::forPath(std::string_view path, IgnoreScope scope, TimePoint added) {
    return {scope, {Target::Kind::path, normalizePath(path)}, added};
}

IgnoreRule IgnoreRule::forBundleID(std::string_view bundleID, IgnoreScope scope, TimePoint added) {
    return {scope, {Target::Kind::bundleID, lowercased(bundleID)}, added};
}

std::string IgnoreRule::id() const {
    std::string out(toString(scope));
    if (target.kind == Target::Kind::path) {
        out += "|path|";
        out += lowercased(target.value);
    } else {
        out += "|app|";
        out += target.value;
    }
    return out;
}

IgnoreList::IgnoreList(const std::vector<IgnoreRule>& given) {
    std::unordered_set<std::string> seen;
    for (const IgnoreRule& rule : given) {
        if (seen.insert(rule.id()).second) {
            rules.push_back(rule);
        }
    }
}

bool IgnoreList::add(IgnoreRule rule) {
    std::string identity = rule.id();
    if (std::any_of(rules.begin(), rules.end(), [&](const IgnoreRule& r) { return r.id() == identity; })) {
        return false;
    }
    rules.push_back(std::move(rule));
    return true;
}

void IgnoreList::removeID(std::string_view id) {
    std::erase_if(rules, [&](const IgnoreRule& r) { return r.id() == id; });
}

void IgnoreList::removeScope(IgnoreScope scope) {
    std::erase_if(rules, [&](const IgnoreRule& r) { return r.scope == scope; });
}

std::vector<IgnoreList::Group> IgnoreList::groups() const {
    std::vector<Group> out;
    for (IgnoreScope scope : allIgnoreScopes) {
        Group group{scope, {}};
        std::copy_if(rules.begin(), rules.end(), std::back_inserter(group.rules),
                     [scope](const IgnoreRule& r) { return r.scope == scope; });
        std::stable_sort(group.rules.begin(), group.rules.end(),
                         [](const IgnoreRule& a, const IgnoreRule& b) { return naturalLess(a.value(), b.value()); });
        if (!group.rules.empty()) {
            out.push_back(std::move(group));
        }
    }
    return out;
}

bool IgnoreList::ignores(std::string_view path, IgnoreScope scope) const {
    std::string asked = lowercased(normalizePath(path));
    std::vector<std::string_view> askedParts = pathComponents(asked);
    for (const IgnoreRule& rule : rules) {
        if (rule.target.kind != IgnoreRule::Target::Kind::path || !applies(rule.scope, scope)) {
            continue;
        }
        std::string rulePath = lowercased(rule.target.value);
        if (startsWithComponents(askedParts, pathComponents(rulePath))) {
            return true;
        }
    }
    return false;
}

IgnoreList::PathMatcher::PathMatcher(const IgnoreList& list, IgnoreScope scope) {
    for (const IgnoreRule& rule : list.rules) {
        if (rule.target.kind != IgnoreRule::Target::Kind::path || !applies(rule.scope, scope)) {
            continue;
        }
        const std::string rulePath = lowercased(rule.target.value);
        std::string joined;
        for (std::string_view part : pathComponents(rulePath)) {
            joined.append(joined.empty() ? "" : "/").append(part);
        }
        if (joined.empty()) {
            ignoresEverything_ = true;
        }
        rulePaths_.insert(std::move(joined));
    }
}

bool IgnoreList::PathMatcher::ignores(std::string_view path) const {
    if (ignoresEverything_) {
        return true;
    }
    if (rulePaths_.empty()) {
        return false;
    }
    const std::string asked = lowercased(normalizePath(path));
    std::string prefix;
    for (std::string_view part : pathComponents(asked)) {
        prefix.append(prefix.empty() ? "" : "/").append(part);
        if (rulePaths_.contains(prefix)) {
            return true;
        }
    }
    return false;
}

bool IgnoreList::ignoresBundleID(std::optional<std::string_view> bundleID, IgnoreScope scope) const {
    if (!bundleID) {
        return false;
    }
    std::string asked = lowercased(*bundleID);
    if (asked.empty()) {
        return false;
    }
    return std::any_of(rules.begin(), rules.end(), [&](const IgnoreRule& r) {
        return r.target.kind == IgnoreRule::Target::Kind::bundleID && applies(r.scope, scope) &&
               r.target.value == asked;
    });
}

std::pair<SmartScanPlan, std::vector<SmartScanCandidate>>
IgnoreList::partitionSmartScanCandidates(const SmartScanPlan& plan) const {
    auto split = partition<SmartScanCandidate>(plan.items, IgnoreScope::smartScan,
                                               [](const SmartScanCandidate& c) { return c.url; });
    return {SmartScanPlan(std::move(split.kept), plan.home), std::move(split.ignored)};
}

std::string IgnoreList::encode(const IgnoreList& list) {
    nlohmann::json rules = nlohmann::json::array();
    for (const IgnoreRule& rule : list.rules) {
        std::string_view member = rule.target.kind == IgnoreRule::Target::Kind::path ? "path" : "bundleID";
        rules.push_back({
            {"added", formatIso8601(rule.added)},
            {"scope", toString(rule.scope)},
            {"target", {{member, {{"_0", encodeStoredString(rule.target.value)}}}}},
        });
    }
    return encodeStoredJson({{"rules", std::move(rules)}});
}

Loaded<IgnoreList> IgnoreList::decodeWithReport(const std::optional<std::string>& data) {
    if (!data || data->empty()) {
        return {};
    }
    nlohmann::json document = nlohmann::json::parse(*data, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("rules") ||
        !document["rules"].is_array()) {
        Loaded<IgnoreList> unread;
        unread.report.damagedValue = true;
        return unread;
    }
    // Rule by rule: losing the whole list to one damaged rule would let
    // Smart Scan sweep what the user said never to suggest.
    Loaded<IgnoreList> loaded;
    for (const nlohmann::json& item : document["rules"]) {
        if (auto rule = decodeIgnoreRule(item)) {
            loaded.value.rules.push_back(std::move(*rule));
        } else {
            ++loaded.report.skippedRecords;
        }
    }
    return loaded;
}

} // namespace dustmere

/*
 * Keeps the user's exclusion rules, checks typed text and converts the list to and from stored
 * JSON. A rule's identity is its kind and lower-cased value, and adding, switching, removing and
 * loading all find rules by it. Adding stores the value as it comes, so typed text goes through
 * the validators first. Scans get a matcher built from the enabled rules alone.
 */
#include "scan/ExclusionList.h"

#include "base/Json.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace dustmere {

namespace {

// A stored rule, exactly as stored, when it can be read and validates.
std::optional<ExclusionRule> decodeExclusionRule(const nlohmann::json& item) {
    if (!item.is_object()) {
        return std::nullopt;
    }
    auto enabled = item.find("enabled");
    auto kindText = item.find("kind");
    auto value = item.find("value");
    // The types are checked first because get throws on a wrong one, and the catch below takes
    // only validation errors.
    if (enabled == item.end() || !enabled->is_boolean() || kindText == item.end() || !kindText->is_string() ||
        value == item.end() || !value->is_string()) {
        return std::nullopt;
    }
    auto kind = exclusionKindFromString(kindText->get<std::string>());
    if (!kind) {
        return std::nullopt;
    }
    ExclusionRule rule{*kind, decodeStoredString(value->get<std::string>()), enabled->get<bool>()};
    try {
        if (rule.kind == ExclusionRule::Kind::name) {
            // Called only to learn whether it throws; the trimmed text it returns is not used.
            ExclusionList::validateName(rule.value);
        } else {
            // Without a home folder a stored "~/Music" is not expanded and fails as not absolute.
            ExclusionList::validateFolder(rule.value, std::nullopt);
        }
    } catch (const ExclusionValidationError&) {
        return std::nullopt;
    }
    return rule;
}

} // namespace

std::string_view toString(ExclusionRule::Kind kind) { return kind == ExclusionRule::Kind::name ? "name" : "folder"; }

std::optional<ExclusionRule::Kind> exclusionKindFromString(std::string_view raw) {
    if (raw == "name") {
        return ExclusionRule::Kind::name;
    }
    if (raw == "folder") {
        return ExclusionRule::Kind::folder;
    }
    return std::nullopt;
}

ExclusionRule ExclusionRule::named(std::string pattern, bool enabled) {
    return {Kind::name, std::move(pattern), enabled};
}

ExclusionRule ExclusionRule::folder(std::string_view path, bool enabled) {
    // Normalised so that spellings of one folder that normalise alike share an id.
    return {Kind::folder, normalizePath(path), enabled};
}

std::string ExclusionRule::id(Kind kind, std::string_view value) {
    // The name "Node_Modules" gives "name:node_modules"; the prefix keeps it apart from a folder
    // rule with the same text.
    return std::string(toString(kind)) + ":" + lowercased(value);
}

std::string ExclusionRule::id() const { return id(kind, value); }

ExclusionValidationError::ExclusionValidationError(Reason reason)
    : std::runtime_error("invalid exclusion"), reason_(reason) {}

// The order here is also the order in which decodeWithReport puts missing rules back.
const std::vector<ExclusionRule>& ExclusionList::suggestedRules() {
    static const std::vector<ExclusionRule> rules{
        {ExclusionRule::Kind::name, "node_modules", false},
        {ExclusionRule::Kind::name, ".git", false},
    };
    return rules;
}

const ExclusionList& ExclusionList::defaultList() {
    static const ExclusionList list{suggestedRules()};
    return list;
}

bool ExclusionList::isSuggestedRule(ExclusionRule::Kind kind, std::string_view value) {
    std::string identity = ExclusionRule::id(kind, value);
    // These ids repeat suggestedRules: a rule added there needs its id here too, or remove would
    // delete it.
    return identity == "name:node_modules" || identity == "name:.git";
}

std::optional<std::string_view> ExclusionList::suggestionNote(std::string_view value) {
    if (value == "node_modules") {
        return "JavaScript dependencies (reinstallable with npm / pnpm / yarn)";
    }
    if (value == ".git") {
        return "Git object stores inside repositories";
    }
    return std::nullopt;
}

// Returns whether the list changed. A known rule keeps its place and spelling and only takes the
// new switch: adding "*.ISO" enabled when "*.iso" is off turns the old rule on and returns true,
// and doing it again returns false.
bool ExclusionList::add(ExclusionRule::Kind kind, std::string value, bool enabled) {
    std::string identity = ExclusionRule::id(kind, value);
    auto found = std::find_if(rules.begin(), rules.end(), [&](const ExclusionRule& r) { return r.id() == identity; });
    if (found != rules.end()) {
        if (found->enabled == enabled) {
            return false;
        }
        found->enabled = enabled;
        return true;
    }
    rules.push_back({kind, std::move(value), enabled});
    return true;
}

// False means that nothing was removed, for an unknown id as well as for a built-in rule.
bool ExclusionList::remove(std::string_view id) {
    auto found = std::find_if(rules.begin(), rules.end(), [&](const ExclusionRule& r) { return r.id() == id; });
    if (found == rules.end() || isSuggestedRule(found->kind, found->value)) {
        return false;
    }
    rules.erase(found);
    return true;
}

// An unknown id is ignored, and isEnabled reads it as off.
void ExclusionList::setEnabled(bool enabled, std::string_view id) {
    auto found = std::find_if(rules.begin(), rules.end(), [&](const ExclusionRule& r) { return r.id() == id; });
    if (found != rules.end()) {
        found->enabled = enabled;
    }
}

bool ExclusionList::isEnabled(std::string_view id) const {
    auto found = std::find_if(rules.begin(), rules.end(), [&](const ExclusionRule& r) { return r.id() == id; });
    return found != rules.end() && found->enabled;
}

std::vector<ExclusionRule> ExclusionList::enabledRules() const {
    std::vector<ExclusionRule> out;
    std::copy_if(rules.begin(), rules.end(), std::back_inserter(out), [](const ExclusionRule& r) { return r.enabled; });
    return out;
}

ExclusionMatcher ExclusionList::matcher() const { return ExclusionMatcher(enabledRules()); }

std::string ExclusionList::validateName(std::string_view text) {
    using Reason = ExclusionValidationError::Reason;
    std::string_view pattern = trimmedWhitespace(text);
    // Tested first, since empty text would otherwise be reported as wildcardOnly below.
    if (pattern.empty()) {
        throw ExclusionValidationError(Reason::empty);
    }
    // A pattern is compared with one path component, which can't hold a slash.
    if (pattern.find('/') != std::string_view::npos) {
        throw ExclusionValidationError(Reason::containsSlash);
    }
    if (pattern == "." || pattern == "..") {
        throw ExclusionValidationError(Reason::dotsOnly);
    }
    if (pattern.find_first_not_of("*?") == std::string_view::npos) {
        throw ExclusionValidationError(Reason::wildcardOnly);
    }
    return std::string(pattern);
}

std::string ExclusionList::validateFolder(std::string_view text, std::optional<std::string_view> home) {
    using Reason = ExclusionValidationError::Reason;
    std::string path(trimmedWhitespace(text));
    if (path.empty()) {
        throw ExclusionValidationError(Reason::empty);
    }
    if (home && (path == "~" || path.starts_with("~/"))) {
        // With home "/home/a", "~/Music" becomes "/home/a/Music". "~bob" is left alone and fails
        // the next test.
        path = std::string(*home) + path.substr(1);
    }
    if (path.front() != '/') {
        throw ExclusionValidationError(Reason::notAbsolute);
    }
    std::string normal = normalizePath(path);
    // Compared after normalising, so that other spellings of the root are caught too.
    if (normal == "/") {
        throw ExclusionValidationError(Reason::rootFolder);
    }
    return normal;
}

std::optional<std::string> ExclusionList::encode(const ExclusionList& list) {
    nlohmann::json rules = nlohmann::json::array();
    for (const ExclusionRule& rule : list.rules) {
        // nlohmann/json turns a list of pairs that each start with a string into an object, hence
        // the nested braces.
        rules.push_back(
            {{"enabled", rule.enabled}, {"kind", toString(rule.kind)}, {"value", encodeStoredString(rule.value)}});
    }
    return encodeStoredJson({{"rules", std::move(rules)}});
}

// Absent data is a first use and gives the default list with an empty report; unreadable data
// gives the same list but is marked as damaged.
Loaded<ExclusionList> ExclusionList::decodeWithReport(const std::optional<std::string>& data) {
    if (!data) {
        return {defaultList(), {}};
    }
    // The last argument makes a syntax error yield a discarded value instead of a throw.
    nlohmann::json document = nlohmann::json::parse(*data, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("rules") ||
        !document["rules"].is_array()) {
        Loaded<ExclusionList> unread{defaultList(), {}};
        unread.report.damagedValue = true;
        return unread;
    }
    // Rule by rule: one damaged rule must not cost the user every other rule
    // (the next save would then write the loss back for good).
    Loaded<ExclusionList> loaded;
    ExclusionList& list = loaded.value;
    for (const nlohmann::json& item : document["rules"]) {
        std::optional<ExclusionRule> rule = decodeExclusionRule(item);
        if (!rule) {
            ++loaded.report.skippedRecords;
            continue;
        }
        std::string identity = rule->id();
        bool repeated = std::any_of(list.rules.begin(), list.rules.end(),
                                    [&](const ExclusionRule& kept) { return kept.id() == identity; });
        // The first of several rules with one id wins; a repeat is dropped without being counted
        // as skipped.
        if (!repeated) {
            list.rules.push_back(std::move(*rule));
        }
    }
    const std::vector<ExclusionRule>& builtIn = suggestedRules();
    for (size_t position = 0; position < builtIn.size(); ++position) {
        std::string identity = builtIn[position].id();
        bool present = std::any_of(list.rules.begin(), list.rules.end(),
                                   [&](const ExclusionRule& r) { return r.id() == identity; });
        if (!present) {
            // Each missing rule returns to its own position: a stored list of just "*.iso" gets
            // node_modules at 0, then .git at 1, and "*.iso" ends up last. Going in ascending
            // order keeps the earlier insertions in place.
            auto at = list.rules.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.rules.size()));
            list.rules.insert(at, builtIn[position]);
        }
    }
    return loaded;
}

} // namespace dustmere

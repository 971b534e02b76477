#pragma once

#include "base/LoadReport.h"
#include "scan/ExclusionMatcher.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One exclusion: a name pattern ("*.iso", "node_modules") or a folder with
// everything below it.
struct ExclusionRule {
    enum class Kind { name, folder };

    Kind kind = Kind::name;
    std::string value; // the pattern as typed (trimmed), or a normalised folder path
    bool enabled = true;

    static ExclusionRule named(std::string pattern, bool enabled);
    static ExclusionRule folder(std::string_view path, bool enabled);

    // "name:" or "folder:" and the lower-cased value: rules that differ only
    // in letter case are one rule.
    std::string id() const;
    static std::string id(Kind kind, std::string_view value);

    bool operator==(const ExclusionRule&) const = default;
};

std::string_view toString(ExclusionRule::Kind kind);
std::optional<ExclusionRule::Kind> exclusionKindFromString(std::string_view raw);

// Why a pattern or folder typed by the user cannot be a rule.
class ExclusionValidationError : public std::runtime_error {
public:
    enum class Reason { empty, containsSlash, dotsOnly, wildcardOnly, notAbsolute, rootFolder, duplicate };

    explicit ExclusionValidationError(Reason reason);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The user's exclusions, in display order. The two built-in name rules are
// always present (switched off until the user turns them on) and can't be removed.
struct ExclusionList {
    std::vector<ExclusionRule> rules;

    bool add(ExclusionRule::Kind kind, std::string value, bool enabled);
    bool remove(std::string_view id);
    void setEnabled(bool enabled, std::string_view id);
    bool isEnabled(std::string_view id) const;
    std::vector<ExclusionRule> enabledRules() const;
    ExclusionMatcher matcher() const;

    static bool isSuggestedRule(ExclusionRule::Kind kind, std::string_view value);
    static std::optional<std::string_view> suggestionNote(std::string_view value);
    // Both throw ExclusionValidationError.
    static std::string validateName(std::string_view text);
    static std::string validateFolder(std::string_view text, std::optional<std::string_view> home);

    // The stored form: {"rules":[{"enabled":…,"kind":…,"value":…}]}.
    static std::optional<std::string> encode(const ExclusionList& list);
    // Never fails. Rules that can't be read or don't validate are dropped one
    // by one (the rest are kept), and the built-in rules are put back. The
    // report counts the dropped rules, and marks a value that was no list.
    static Loaded<ExclusionList> decodeWithReport(const std::optional<std::string>& data);
    static ExclusionList decode(const std::optional<std::string>& data) { return decodeWithReport(data).value; }

    static const std::vector<ExclusionRule>& suggestedRules();
    static const ExclusionList& defaultList();

    bool operator==(const ExclusionList&) const = default;
};

} // namespace dustmere

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct ExclusionRule;

// The enabled exclusions compiled for one scan or search. Everything per rule
// is done once here (lower-casing, normalising, resolving links), so a test
// per directory entry only lower-cases the entry and walks two short lists.
// A value: copies share the lists, and every task of a scan reads it at once.
class ExclusionMatcher {
public:
    ExclusionMatcher();
    ExclusionMatcher(const std::vector<std::string>& namePatterns, const std::vector<std::string>& folderPaths);
    explicit ExclusionMatcher(const std::vector<ExclusionRule>& rules);

    // The matcher that excludes nothing.
    static const ExclusionMatcher& none();

    const std::vector<std::string>& namePatterns() const { return lists_->namePatterns; }
    const std::vector<std::string>& folderPaths() const { return lists_->folderPaths; }

    bool isEmpty() const { return namePatterns().empty() && folderPaths().empty(); }
    bool hasFolderRules() const { return !folderPaths().empty(); }
    // Whether one file or folder name matches a pattern, ignoring case.
    bool matchesName(std::string_view name) const;
    // Whether a path is one of the folders or lies below one, ignoring case.
    bool excludesPath(std::string_view path) const;
    bool excludesURL(std::string_view path) const;
    // The matcher for a scan of `root`: a folder the user picks is always
    // scanned, even when it is excluded or lies inside an excluded folder.
    ExclusionMatcher forRoot(std::string_view root) const;
    // Identifies the active exclusions: "n:" lines for patterns, then "f:" lines.
    std::string fingerprint() const;

    bool operator==(const ExclusionMatcher& other) const;

private:
    struct Pattern {
        std::string text;
        bool hasWildcards = false;
    };
    struct Lists {
        std::vector<std::string> namePatterns;
        std::vector<std::string> folderPaths;
        std::vector<Pattern> compiled;
    };
    explicit ExclusionMatcher(std::shared_ptr<const Lists> lists) : lists_(std::move(lists)) {}
    static std::shared_ptr<const Lists> makeLists(std::vector<std::string> patterns, std::vector<std::string> folders);

    std::shared_ptr<const Lists> lists_;
};

// Wildcard match of one lower-cased name against one lower-cased pattern, on
// user-perceived characters: "*" any run (empty included), "?" exactly one.
bool globMatch(std::string_view pattern, std::string_view name);

} // namespace dustmere

/*
 * Tells whether a name or path is excluded, comparing lower-cased text. The constructors reduce
 * the rules to sorted lists without repeats, held through a pointer to const so that several
 * matchers can share them. Narrowing for a scan root therefore makes a new matcher instead of
 * changing one. The fingerprint and equality rely on the sorted order, so the order in which rules
 * were given doesn't matter.
 */
#include "scan/ExclusionMatcher.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "scan/ExclusionList.h"

#include <algorithm>
#include <memory>
#include <set>

namespace dustmere {
namespace {

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

} // namespace

// The pattern must cover the whole name, and letter case counts here: matchesName lower-cases both
// sides beforehand.
bool globMatch(std::string_view patternText, std::string_view nameText) {
    if (!hasWildcards(patternText)) {
        return patternText == nameText;
    }
    std::vector<std::string_view> pattern = userCharacters(patternText);
    std::vector<std::string_view> name = userCharacters(nameText);
    size_t p = 0;
    size_t s = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    // The usual backtracking wildcard match. A "*" in the pattern is always a
    // wildcard, even where the name holds a "*" too.
    while (s < name.size()) {
        if (p < pattern.size() && pattern[p] == "?") {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == "*") {
            // The star first stands for nothing; its place and the current name position are kept
            // for a retry.
            star = p;
            resume = s;
            ++p;
        } else if (p < pattern.size() && pattern[p] == name[s]) {
            ++p;
            ++s;
        } else if (star != std::string_view::npos) {
            // On a mismatch the latest star takes in one more character. For "*ab" against "aab",
            // the star first takes nothing, "a" matches and "b" fails on the second "a"; resume
            // becomes 1, and "ab" then matches the rest.
            ++resume;
            s = resume;
            p = star + 1;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may remain: "a*" matches "a", but "a?" does not.
    while (p < pattern.size() && pattern[p] == "*") {
        ++p;
    }
    return p == pattern.size();
}

// Patterns are lower-cased here, but folders must arrive normalised and lower-cased.
std::shared_ptr<const ExclusionMatcher::Lists> ExclusionMatcher::makeLists(std::vector<std::string> patterns,
                                                                           std::vector<std::string> folders) {
    auto lists = std::make_shared<Lists>();
    std::set<std::string> uniquePatterns;
    for (const std::string& pattern : patterns) {
        uniquePatterns.insert(lowercased(pattern));
    }
    std::set<std::string> uniqueFolders(folders.begin(), folders.end());
    // The root would contain every path and so exclude everything.
    uniqueFolders.erase("/");
    lists->namePatterns.assign(uniquePatterns.begin(), uniquePatterns.end());
    lists->folderPaths.assign(uniqueFolders.begin(), uniqueFolders.end());
    for (const std::string& pattern : lists->namePatterns) {
        lists->compiled.push_back({pattern, hasWildcards(pattern)});
    }
    return lists;
}

ExclusionMatcher::ExclusionMatcher() : lists_(none().lists_) {}

ExclusionMatcher::ExclusionMatcher(const std::vector<std::string>& namePatterns,
                                   const std::vector<std::string>& folderPaths) {
    std::vector<std::string> folders;
    for (const std::string& path : folderPaths) {
        std::string normal = normalizePath(path);
        folders.push_back(lowercased(normal));
        // Each folder is listed as written and with links resolved, so that a path in either form
        // is caught. Links are resolved before lower-casing, because the disk needs the real
        // spelling.
        folders.push_back(lowercased(normalizePath(resolvingSymlinks(normal))));
    }
    lists_ = makeLists(namePatterns, std::move(folders));
}

namespace {
std::vector<std::string> enabledValues(const std::vector<ExclusionRule>& rules, ExclusionRule::Kind kind) {
    std::vector<std::string> values;
    for (const ExclusionRule& rule : rules) {
        if (rule.enabled && rule.kind == kind) {
            values.push_back(rule.value);
        }
    }
    return values;
}
} // namespace

ExclusionMatcher::ExclusionMatcher(const std::vector<ExclusionRule>& rules)
    : ExclusionMatcher(enabledValues(rules, ExclusionRule::Kind::name),
                       enabledValues(rules, ExclusionRule::Kind::folder)) {}

const ExclusionMatcher& ExclusionMatcher::none() {
    // Built from ready lists: the default constructor calls none() and would re-enter this
    // static's initialisation.
    static const ExclusionMatcher empty(makeLists({}, {}));
    return empty;
}

bool ExclusionMatcher::matchesName(std::string_view name) const {
    if (lists_->compiled.empty()) {
        return false;
    }
    std::string lower = lowercased(name);
    return std::any_of(lists_->compiled.begin(), lists_->compiled.end(), [&](const Pattern& pattern) {
        return pattern.hasWildcards ? globMatch(pattern.text, lower) : pattern.text == lower;
    });
}

bool ExclusionMatcher::excludesPath(std::string_view path) const {
    if (lists_->folderPaths.empty()) {
        return false;
    }
    // The query is not resolved through links; only the listed folders were.
    std::string query = lowercased(normalizePath(path));
    return std::any_of(lists_->folderPaths.begin(), lists_->folderPaths.end(),
                       [&](const std::string& folder) { return isSameOrInside(query, folder); });
}

bool ExclusionMatcher::excludesURL(std::string_view path) const {
    // Only the item's own name is tested: a name rule for "node_modules" does not match
    // "/a/node_modules/x" here.
    return matchesName(lastPathComponent(path)) || excludesPath(path);
}

ExclusionMatcher ExclusionMatcher::forRoot(std::string_view root) const {
    if (lists_->folderPaths.empty()) {
        return *this;
    }
    std::string plain = lowercased(normalizePath(root));
    std::string resolved = lowercased(normalizePath(resolvingSymlinks(root)));
    std::vector<std::string> kept;
    for (const std::string& folder : lists_->folderPaths) {
        // A rule goes when the root is its folder or lies inside it. For root "/data/photos",
        // "/data" is dropped and "/data/photos/raw" is kept.
        if (!isSameOrInside(plain, folder) && !isSameOrInside(resolved, folder)) {
            kept.push_back(folder);
        }
    }
    if (kept.size() == lists_->folderPaths.size()) {
        return *this;
    }
    // Copied before the change, since other matchers may share the old lists.
    auto lists = std::make_shared<Lists>(*lists_);
    lists->folderPaths = std::move(kept);
    return ExclusionMatcher(std::shared_ptr<const Lists>(std::move(lists)));
}

// One line per entry, names first, such as "n:*.iso" and then "f:/data"; equal matchers give equal
// text, and one without rules gives an empty string.
std::string ExclusionMatcher::fingerprint() const {
    std::string out;
    auto line = [&out](std::string_view prefix, const std::string& value) {
        if (!out.empty()) {
            out += '\n';
        }
        out += prefix;
        out += value;
    };
    for (const std::string& pattern : lists_->namePatterns) {
        line("n:", pattern);
    }
    for (const std::string& folder : lists_->folderPaths) {
        line("f:", folder);
    }
    return out;
}

bool ExclusionMatcher::operator==(const ExclusionMatcher& other) const {
    // Matchers that share their lists are equal without comparing the contents.
    return lists_ == other.lists_ ||
           (namePatterns() == other.namePatterns() && folderPaths() == other.folderPaths());
}

} // namespace dustmere

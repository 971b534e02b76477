/*
 * Turns the places where local model tools keep their files into lists of models with display
 * names, reduces model names to families, and measures a path's size and latest access. The
 * candidate roots come from PlatformLocations, and existingRoots cuts them down to folders that
 * are there. The listing functions then take one root at a time and read it through children, so
 * they share its rules on hidden entries, links and order. Apart from the word and pattern tables,
 * built on first use, nothing is kept between calls.
 */
#include "devjunk/LocalModelStores.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/OllamaStore.h"
#include "locations/PlatformLocations.h"
#include "sys/FileStat.h"
#include "cleaners/FolderEntries.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <unordered_set>

namespace dustmere {

namespace {

void append(std::vector<std::string>& into, std::vector<std::string> more) {
    into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Looks at the item itself, so a link to a folder is no folder here, while existingRoots follows
// links.
bool isDirectory(const std::string& path) {
    std::optional<FileStat> status = FileStat::lstat(path);
    return status && status->isDirectory;
}

// Empty pieces are kept, so n separators give n + 1 pieces and a text without any comes back
// whole. `separator` must not be empty, or the loop would find it at the same place forever.
std::vector<std::string> splitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// Unicode digits and other numbers count, as in "llama３" or "qwen²".
bool isNumberOrDot(UChar32 c) {
    if (c == '.') {
        return true;
    }
    const int8_t type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Walks back by code points, as a byte-wise walk would cut into a digit of several bytes:
// "qwen2.5" gives "qwen", and "3.1" gives an empty text.
std::string droppingTrailingNumbers(const std::string& token) {
    int32_t end = static_cast<int32_t>(token.size());
    while (end > 0) {
        int32_t before = end;
        UChar32 c = 0;
        U8_PREV(token.data(), 0, before, c);
        // A negative `c` marks malformed UTF-8; the walk stops there and those bytes stay.
        if (c < 0 || !isNumberOrDot(c)) {
            break;
        }
        end = before;
    }
    return token.substr(0, static_cast<size_t>(end));
}

// Counts code points, not bytes, so a single accented or Chinese letter can count as one
// character.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
        UChar32 c = 0;
        U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
        ++count;
    }
    return count;
}

// Compared as whole tokens in lower case; modelFamily lowers the name before it asks.
const std::unordered_set<std::string_view>& noiseTokens() {
    static const std::unordered_set<std::string_view> tokens{
        "instruct", "chat", "it",   "base", "latest", "gguf", "mlx",  "awq",  "gptq",    "fp16",       "bf16",
        "fp32",     "fp8",  "int4", "int8", "hf",     "exl2", "preview", "uncensored", "text", "vision", "distill"};
    return tokens;
}

// Sizes (7b, 1.5b), mixtures (8x7b), quantisations (q4, iq3), bit widths,
// versions (v0.2) and plain numbers. ICU, so that \d means any decimal digit.
const std::vector<std::unique_ptr<icu::RegexPattern>>& noisePatterns() {
    static const auto patterns = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> compiled;
        // A quantisation such as "q4_k_m" reaches these as "q4", "k" and "m": the third pattern
        // takes "q4", and isNoiseToken drops the other two for being one character long.
        for (const char* source : {R"(^\d+(\.\d+)?[bmk]$)", R"(^\d+x\d+(\.\d+)?[bm]$)", R"(^(i?q)\d.*$)",
                                   R"(^\d+bit$)", R"(^v\d+(\.\d+)*$)", R"(^e\d+b$)", R"(^\d+(\.\d+)*$)"}) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError error;
            compiled.emplace_back(
                icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, error, status));
        }
        return compiled;
    }();
    return patterns;
}

} // namespace

std::vector<std::string> LocalModelStores::lmStudioRoots(const PlatformLocations& locations) {
    std::vector<std::string> roots = locations.candidates("lmstudio-models");
    append(roots, locations.candidates("lmstudio-cache-models"));
    return roots;
}

std::vector<std::string> LocalModelStores::huggingFaceRoots(const PlatformLocations& locations) {
    return locations.candidates("huggingface-hub");
}

// The order matters to existingRoots, which keeps the earlier of two candidates that lead to the
// same folder.
std::vector<std::string> LocalModelStores::roots(const PlatformLocations& locations) {
    std::vector<std::string> roots = locations.candidates("ollama-models");
    append(roots, lmStudioRoots(locations));
    append(roots, huggingFaceRoots(locations));
    return roots;
}

std::vector<std::string> LocalModelStores::roots(std::string_view home) {
    return roots(PlatformLocations::forHome(home));
}

std::vector<std::string> LocalModelStores::existingRoots(const std::vector<std::string>& candidates) {
    std::vector<std::string> roots;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    for (const std::string& candidate : candidates) {
        // A store reached through a link (a models folder on another disk)
        // is still the store; the same folder under two names counts once.
        std::optional<FileStat> status = FileStat::stat(candidate);
        // Inode numbers repeat between volumes, so the device is part of the key. The candidate is
        // kept as spelled, with its link unresolved.
        if (status && status->isDirectory && seen.emplace(status->device, status->inode).second) {
            roots.push_back(candidate);
        }
    }
    return roots;
}

// An entry whose status is absent is not taken for a link and stays in. Sorting makes the result
// independent of the order in which the folder is read.
std::vector<std::string> LocalModelStores::children(std::string_view folder) {
    std::vector<std::string> paths;
    for (const folderentries::Entry& entry : folderentries::list(normalizePath(folder))) {
        if (entry.isHidden() || (entry.status && entry.status->isSymlink)) {
            continue;
        }
        paths.push_back(entry.path);
    }
    std::ranges::sort(paths);
    return paths;
}

// Reads two levels: a file directly in the root is a model under its own name, while a folder
// gives one model for each child, file or folder, named "folder/child". An empty folder gives
// none.
std::vector<LocalModelFolder> LocalModelStores::lmStudioModels(std::string_view root) {
    std::vector<LocalModelFolder> models;
    for (const std::string& entry : children(root)) {
        const std::string entryName(lastPathComponent(entry));
        if (!isDirectory(entry)) {
            models.push_back({entry, entryName});
            continue;
        }
        for (const std::string& model : children(entry)) {
            models.push_back({model, entryName + "/" + std::string(lastPathComponent(model))});
        }
    }
    return models;
}

// "models--org--name" becomes "org/name", and "datasets--org--name" becomes "org/name (dataset)".
// The kind must match exactly, letter case included.
std::optional<std::string> LocalModelStores::huggingFaceName(std::string_view folderName) {
    std::vector<std::string> pieces = splitOn(folderName, "--");
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const std::string kind = pieces.front();
    if (kind != "models" && kind != "datasets" && kind != "spaces") {
        return std::nullopt;
    }
    std::string name;
    for (size_t i = 1; i < pieces.size(); ++i) {
        name += (i > 1 ? "/" : "") + pieces[i];
    }
    if (kind == "datasets") {
        name += " (dataset)";
    } else if (kind == "spaces") {
        name += " (space)";
    }
    return name;
}

std::vector<LocalModelFolder> LocalModelStores::huggingFaceModels(std::string_view root) {
    std::vector<LocalModelFolder> models;
    for (const std::string& entry : children(root)) {
        std::optional<std::string> name = huggingFaceName(lastPathComponent(entry));
        if (name && isDirectory(entry)) {
            models.push_back({entry, std::move(*name)});
        }
    }
    return models;
}

bool LocalModelStores::isNoiseToken(std::string_view token) {
    if (noiseTokens().contains(token)) {
        return true;
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(token.data(), token.size()));
    for (const auto& pattern : noisePatterns()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
        // `find` accepts a match anywhere in the token; the ^ and $ in each pattern make it cover
        // the whole, which a new pattern must keep. The matcher holds the state of one search, so
        // it is made anew while the patterns are shared.
        if (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
            return true;
        }
    }
    return characterCount(token) == 1;
}

// "org/Llama-3.1-8B-Instruct:latest" becomes "llama-3.1-8b-instruct", whose tokens after the first
// are all noise, which leaves "llama"; "qwen2.5-coder-7b" gives "qwen-coder".
std::string LocalModelStores::modelFamily(std::string_view name) {
    std::string base = lowercased(name);
    // The part up to the last slash goes before the colon is sought: in "host:8080/qwen:7b" the
    // first colon would otherwise leave "host" instead of "qwen".
    if (size_t slash = base.rfind('/'); slash != std::string::npos) {
        base.erase(0, slash + 1);
    }
    if (size_t colon = base.find(':'); colon != std::string::npos) {
        base.erase(colon);
    }
    std::vector<std::string> tokens;
    std::string current;
    auto finish = [&] {
        if (!current.empty()) {
            tokens.push_back(std::move(current));
        }
        // A moved-from string has no promised content, so it is emptied before the next token.
        current.clear();
    };
    for (char c : base) {
        if (c == '-' || c == '_' || c == ' ') {
            finish();
        } else {
            current += c;
        }
    }
    finish();

    std::string family;
    for (size_t position = 0; position < tokens.size(); ++position) {
        // The first token is never noise, so "text-embed-3" keeps its "text" and gives
        // "text-embed".
        if (position > 0 && isNoiseToken(tokens[position])) {
            continue;
        }
        const std::string shortened = droppingTrailingNumbers(tokens[position]);
        // Catches what only becomes short once its number is gone: "r1" in "deepseek-r1" is no
        // noise token, but shrinks to "r" and is dropped.
        if (shortened.empty() || (position > 0 && characterCount(shortened) <= 1)) {
            continue;
        }
        family += (family.empty() ? "" : "-") + shortened;
    }
    // A name made of numbers alone, such as "3.1", loses every token and stands as its own family.
    return family.empty() ? base : family;
}

// One walk gives both values, as the latest access is requested along with the size.
FolderUsageResult FolderUsage::measure(std::string_view path, const FolderSizeWalker::IsCancelled& isCancelled) {
    FolderSizeWalker::Options options;
    options.latestAccess = true;
    const FolderSize size = FolderSizeWalker(options).measure(path, isCancelled);
    return {size.bytes, size.latestAccess};
}

} // namespace dustmere

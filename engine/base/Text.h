#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers for names and paths. Names are raw bytes that need not be valid
// UTF-8; every helper here keeps bytes it cannot decode exactly as they are.
namespace dustmere {

bool isValidUtf8(std::string_view text);
bool isAscii(std::string_view text);

// Locale-independent Unicode lower-casing followed by NFC, so that canonically
// equivalent spellings compare equal. Invalid UTF-8 is lower-cased in ASCII only.
std::string lowercased(std::string_view text);

// What one pass over a name finds: whether it is all ASCII, and whether it
// holds a "." or a "/".
struct NameShape {
    bool ascii = true;
    bool hasDot = false;
    bool hasSlash = false;

    static NameShape of(std::string_view name) {
        // Without early exits, so that the loop runs on whole words.
        unsigned char bits = 0;
        bool dot = false;
        bool slash = false;
        for (char c : name) {
            bits |= static_cast<unsigned char>(c);
            dot |= c == '.';
            slash |= c == '/';
        }
        return {bits < 0x80, dot, slash};
    }
};

// A name lower-cased as `lowercased` does it, kept inline when it is short
// ASCII: for checks that run once per name of a large tree.
class LowercasedName {
public:
    explicit LowercasedName(std::string_view text);
    LowercasedName(const LowercasedName&) = delete;
    LowercasedName& operator=(const LowercasedName&) = delete;

    std::string_view view() const { return inlineSize_ ? std::string_view(inline_, inlineSize_ - 1) : heap_; }

private:
    static constexpr size_t inlineCapacity = 64;
    char inline_[inlineCapacity];
    size_t inlineSize_ = 0; // its length + 1 when inline, else 0
    std::string heap_;
};

// The text split into user-perceived characters (extended grapheme
// clusters). ASCII and text that is not valid UTF-8 split byte by byte.
std::vector<std::string_view> userCharacters(std::string_view text);

// Canonical composition (NFC); invalid UTF-8 comes back unchanged.
std::string nfc(std::string_view text);

// Text for display: invalid sequences become U+FFFD. Never use the result to
// reach a file again.
std::string displayText(std::string_view text);

// The text without ASCII white space and line breaks at either end.
std::string_view trimmedWhitespace(std::string_view text);

// The pieces between separators: "a\nb\n" gives "a" and "b", "a\n\nb" keeps
// the empty piece between, and an empty text gives none.
std::vector<std::string_view> splitText(std::string_view text, char separator);

// The text without spaces and tabs at either end.
std::string_view trimmedSpacesAndTabs(std::string_view text);

// The lines of a text, split at every line break (LF, VT, FF, CR, NEL, LINE
// SEPARATOR, PARAGRAPH SEPARATOR), empty ones dropped.
std::vector<std::string_view> splitLines(std::string_view text);

// Splits at the first "=" that ends a non-empty piece, as a split into at
// most two pieces that drops empty ones does: "=a=b" gives "a" and "b", "=="
// gives nothing.
std::vector<std::string_view> splitAtFirstEquals(std::string_view line);

// The value of one hexadecimal digit, or -1.
int hexDigitValue(char c);

// Every byte for which `kept` is false as "%XX" (upper-case hexadecimal).
std::string percentEncode(std::string_view text, bool (*kept)(unsigned char byte));

// Every "%XX" as the byte it stands for; nothing when an escape is malformed.
std::optional<std::string> percentDecode(std::string_view text);

// The file browser's order: case-insensitive, runs of digits by numeric value,
// following the natural-order locale. Gives <0, 0 or >0.
int naturalCompare(std::string_view a, std::string_view b);

inline bool naturalLess(std::string_view a, std::string_view b) { return naturalCompare(a, b) < 0; }

// Appends a natural-order key of `text` made without the collator, where the
// text is ASCII and the locale's ASCII order is simple (most locales): two
// such keys compare as string_views (zero bytes included) as naturalCompare
// compares their texts. They do not compare with the keys of
// appendNaturalSortKey. Gives false, appending nothing, otherwise.
bool appendQuickNaturalSortKey(std::string_view text, std::string& key);

// Appends the natural-order sort key of `text` to `key`: a zero-terminated byte
// string without other zero bytes, so that two keys compare with strcmp as
// naturalCompare compares their texts. Gives false, appending nothing, for
// text that is not valid UTF-8 (compare it with naturalCompare instead).
bool appendNaturalSortKey(std::string_view text, std::string& key);

// Sets the locale that naturalCompare follows (an ICU identifier such as "de_DE").
// Each thread picks the new collator up on its next comparison.
void setNaturalOrderLocale(const std::string& localeId);

} // namespace dustmere

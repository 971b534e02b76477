/*
 * Provides text helpers over UTF-8 bytes: case folding, normalisation, splitting, percent coding
 * and locale-aware ordering. Many take a short path for ASCII and go to ICU for the rest, and
 * those that meet invalid UTF-8 have a fallback of their own. Natural ordering rests on shared
 * state: a locale id and a generation number, from which each thread builds its own collator and
 * notices when it is out of date. The splitting and trimming functions return views into the
 * caller's text, which must outlive them.
 */
#include "base/Text.h"

#include "base/AsciiCollationOrder.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace dustmere {
namespace {

// Bytes from 0x80 up pass through untouched, so this is also usable on text that is not valid
// UTF-8.
std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        // If ICU cannot supply the normaliser, the text goes on as it was rather than being lost.
        return text;
    }
    icu::UnicodeString out = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

// The natural-order collator: one clone per thread, rebuilt when the locale changes.
std::mutex naturalLocaleMutex; // guards naturalLocaleId and the changes of naturalLocaleGeneration
std::string naturalLocaleId;   // empty: ICU's default locale
// Starts at 1 while each thread starts at 0, so a thread's first use finds a mismatch and builds
// its collator.
std::atomic<unsigned> naturalLocaleGeneration{1};

struct NaturalLocale {
    std::string id;
    unsigned generation = 0;
};

NaturalLocale currentNaturalLocale() {
    std::lock_guard lock(naturalLocaleMutex);
    return {naturalLocaleId, naturalLocaleGeneration.load()};
}

std::unique_ptr<icu::Collator> makeNaturalCollator(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = localeId.empty() ? icu::Locale::getDefault() : icu::Locale(localeId.c_str());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        // ICU calls do nothing when handed a failed status, so it must be cleared before the root
        // locale is tried. The result is null only if that fails too.
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (collator) {
        status = U_ZERO_ERROR;
        // Runs of digits compare by value, so "file2" comes before "file10". Secondary strength
        // ignores case but still tells accented letters apart.
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        collator->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
    }
    return collator;
}

// The ASCII order of a locale's collator, worked out once for all threads
// (it takes some milliseconds) and kept until the locale changes.
std::optional<AsciiCollationOrder> asciiOrderOf(unsigned generation, const icu::Collator& collator) {
    static std::mutex mutex; // guards the two below
    static unsigned knownGeneration = 0;
    static std::optional<AsciiCollationOrder> known;
    // Held while the order is worked out, so threads arriving together wait for one result instead
    // of each computing it. The result is returned as a copy, so no caller reads the shared one
    // unlocked.
    std::lock_guard lock(mutex);
    if (knownGeneration != generation) {
        known = AsciiCollationOrder::of(collator);
        knownGeneration = generation;
    }
    return known;
}

// This thread's collator, and the order it gives ASCII text when that can be
// followed without it.
struct NaturalCollation {
    std::unique_ptr<icu::Collator> collator;
    std::optional<AsciiCollationOrder> ascii;
};

const NaturalCollation& threadCollation() {
    thread_local unsigned generation = 0;
    thread_local NaturalCollation collation;
    // The acquire load pairs with the release in setNaturalOrderLocale. A missing collator also
    // leads here, so a failed creation is tried again on the next call.
    if (generation != naturalLocaleGeneration.load(std::memory_order_acquire) || !collation.collator) {
        // The locale and its generation are read together, so that the
        // shared ASCII order of a generation is made from that generation's locale.
        NaturalLocale locale = currentNaturalLocale();
        collation.collator = makeNaturalCollator(locale.id);
        collation.ascii = collation.collator ? asciiOrderOf(locale.generation, *collation.collator) : std::nullopt;
        // Records the generation read together with the id, not the one loaded in the test above,
        // which a locale change in between could have made stale.
        generation = locale.generation;
    }
    return collation;
}

icu::Collator* threadCollator() { return threadCollation().collator.get(); }

} // namespace

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

LowercasedName::LowercasedName(std::string_view text) {
    if (text.size() < inlineCapacity && isAscii(text)) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            inline_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        // The length is stored plus one, so an empty name gives 1 and not 0.
        inlineSize_ = text.size() + 1;
    } else {
        heap_ = lowercased(text);
    }
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        // Moves i past the whole sequence and gives a negative value when the bytes are
        // ill-formed.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        return asciiLowercased(text);
    }
    if (!isValidUtf8(text)) {
        return asciiLowercased(text);
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // The root locale keeps the result independent of the user's language: under Turkish rules "I"
    // would become a dotless "ı".
    unicode.toLower(icu::Locale::getRoot());
    // Composing afterwards makes both spellings of a letter agree: "E" followed by U+0301 and the
    // single character "É" both end as U+00E9.
    return toUtf8(composed(unicode));
}

std::string nfc(std::string_view text) {
    // ASCII is already in composed form, and invalid text is returned byte for byte.
    if (isAscii(text) || !isValidUtf8(text)) {
        return std::string(text);
    }
    return toUtf8(composed(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))));
}

std::string displayText(std::string_view text) {
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    // fromUTF8 replaces every ill-formed sequence with U+FFFD.
    return toUtf8(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))));
}

// Empty pieces are kept except after a final separator: "a,,b," split at commas gives "a", "" and
// "b". Empty text gives no pieces.
std::vector<std::string_view> splitText(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return pieces;
}

std::string_view trimmedWhitespace(std::string_view text) {
    constexpr std::string_view whitespace = " \t\n\r\v\f";
    const size_t start = text.find_first_not_of(whitespace);
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(whitespace) - start + 1);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string percentEncode(std::string_view text, bool (*kept)(unsigned char byte)) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Without the unsigned cast, a byte such as 0xC3 could be negative and index outside the
        // digits. Here it gives 12 and 3, written "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (kept(byte)) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

// A "%" without two hex digits after it fails the whole text instead of being copied. The decoded
// bytes may include zero or form invalid UTF-8; neither is checked here.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: in "%2F" the test is 2 < 3 and the result 2 << 4 | 15 = 47, a
        // slash, while "%2" fails at 2 < 2.
        const int high = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(text[i + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

// Callers should use only the sign of the result, since the byte comparisons it falls back on need
// not return exactly -1 or 1.
int naturalCompare(std::string_view a, std::string_view b) {
    const NaturalCollation& collation = threadCollation();
    icu::Collator* collator = collation.collator.get();
    if (!collator) {
        return a.compare(b);
    }
    if (collation.ascii) {
        // No value means the ASCII order cannot decide this pair, and the collator takes over.
        if (std::optional<int> fast = collation.ascii->compare(a, b)) {
            return *fast;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                                    icu::StringPiece(b.data(), int32_t(b.size())), status);
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool appendQuickNaturalSortKey(std::string_view text, std::string& key) {
    const NaturalCollation& collation = threadCollation();
    return collation.ascii && collation.ascii->appendKey(text, key);
}

// Appends after whatever the key already holds, and when it returns false the key is back at its
// earlier contents. Keys made by the same collator compare byte by byte in its order.
bool appendNaturalSortKey(std::string_view text, std::string& key) {
    icu::Collator* collator = threadCollator();
    if (!collator || text.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    // A file name fits the stack buffer; longer text converts on the heap.
    constexpr int32_t stackUnits = 512;
    UChar stackBuffer[stackUnits];
    std::u16string heapBuffer;
    const UChar* units = stackBuffer;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(stackBuffer, stackUnits, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    // On overflow ICU still reports the full length, so the second conversion gets exactly the
    // room it needs. The missing terminator is only a warning, as the length is passed along
    // explicitly.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        heapBuffer.resize(static_cast<size_t>(length));
        status = U_ZERO_ERROR;
        u_strFromUTF8(heapBuffer.data(), length, &length, text.data(), static_cast<int32_t>(text.size()), &status);
        units = heapBuffer.data();
    }
    if (U_FAILURE(status)) {
        return false; // not valid UTF-8: such names are compared one pair at a time
    }
    const size_t start = key.size();
    int32_t room = 64;
    for (;;) {
        key.resize(start + static_cast<size_t>(room));
        const int32_t needed =
            collator->getSortKey(units, length, reinterpret_cast<uint8_t*>(key.data() + start), room);
        if (needed <= 0) {
            key.resize(start);
            return false;
        }
        // getSortKey gives the full size even when the key does not fit. A key of 90 bytes fails
        // the first round of 64, and the next round has room for 90.
        if (needed <= room) {
            key.resize(start + static_cast<size_t>(needed)); // ends with its zero byte
            return true;
        }
        room = needed;
    }
}

void setNaturalOrderLocale(const std::string& localeId) {
    std::lock_guard lock(naturalLocaleMutex);
    naturalLocaleId = localeId;
    // Changed under the same lock as the id, so no reader can pair a new id with an old number.
    // Other threads rebuild their collators at their next use.
    naturalLocaleGeneration.fetch_add(1, std::memory_order_release);
}

// Splits into what a reader sees as characters: "e" followed by U+0301 is one piece of three
// bytes. Invalid UTF-8 is cut into single bytes, as it is when ICU has no iterator to offer.
std::vector<std::string_view> userCharacters(std::string_view text) {
    std::vector<std::string_view> out;
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !isValidUtf8(text)) {
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            out.push_back(text.substr(i, 1));
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        utext_close(utext);
        for (size_t i = 0; i < text.size(); ++i) {
            out.push_back(text.substr(i, 1));
        }
        return out;
    }
    iterator->setText(utext, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        // Boundaries in a UText opened on UTF-8 are byte offsets, so they can cut the original
        // text directly.
        out.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    utext_close(utext);
    return out;
}

// Unlike trimmedWhitespace, this leaves line breaks in place.
std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Gives at most two pieces and leaves out empty ones: "a=b=c" gives "a" and "b=c", but "a=" gives
// just "a". Leading equals signs are passed over, so "=x=y" gives "x" and "y". A single piece
// therefore does not show whether there was a sign.
std::vector<std::string_view> splitAtFirstEquals(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < line.size() && pieces.empty(); ++i) {
        if (line[i] == '=') {
            if (i > start) {
                pieces.push_back(line.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    if (start < line.size()) {
        pieces.push_back(line.substr(start));
    }
    return pieces;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> result;
    size_t start = 0;
    auto endLine = [&](size_t end, size_t next) {
        // Empty lines are dropped, which also makes CR LF act as one break: in "a\r\nb" the CR
        // ends "a", and the LF finds nothing between itself and the new start.
        if (end > start) {
            result.push_back(text.substr(start, end - start));
        }
        start = next;
    };
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x0A && byte <= 0x0D) { // LF, VT, FF, CR
            endLine(i, i + 1);
            i += 1;
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) { // NEL
            endLine(i, i + 2);
            i += 2;
        } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) { // LINE and PARAGRAPH SEPARATOR
            endLine(i, i + 3);
            i += 3;
        } else {
            ++i;
        }
    }
    // The last line may have no break after it; if the text ended with one, this adds nothing.
    endLine(text.size(), text.size());
    return result;
}

} // namespace dustmere

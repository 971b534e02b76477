/*
 * Turns English keys into the text shown to the user. For the program's own sentences,
 * localizedText() tries a translation from the "Default" context, then a built-in English plural
 * pattern, then the key itself, made into a pattern when there are arguments. Qt's translate()
 * hands back its source text when it finds nothing, so a result equal to the key is read as a
 * missing entry, both there and for known locations. Engine texts take a shorter path: they are
 * looked up and returned without being formatted.
 */
#include "core/TextTables.h"

#include <QCoreApplication>

#include <map>
#include <string_view>

namespace dustmere::app {
namespace {

// English needs a table of its own only where a count changes the words.
// The singular is chosen for exactly 1, whatever the formatting locale's own
// plural rules are: the words are English even where the numbers are not.
const std::map<std::string_view, std::string_view>& englishPatterns() {
    // Keys must match the caller's text byte for byte, including "·" and the curly quotes, and
    // each may stand here once, since the map holds one value per key. Both sides are views, which
    // works because string literals live as long as the program; text built at run time would
    // dangle. In a pattern, {n, plural, …} picks its branch by the argument at position n, counted
    // from 0 in the key's order, and # prints that number.
    static const std::map<std::string_view, std::string_view> patterns{
        {"%lld smaller items", "{0, plural, =1 {# smaller item} other {# smaller items}}"},
        {"%lld files", "{0, plural, =1 {# file} other {# files}}"},
        {"Deleted %lld items", "{0, plural, =1 {Deleted # item} other {Deleted # items}}"},
        {"%lld days", "{0, plural, =1 {# day} other {# days}}"},
        {"%lld years", "{0, plural, =1 {# year} other {# years}}"},
        {"%lld items · %@", "{0, plural, =1 {# item · {1}} other {# items · {1}}}"},
        {"swept to the Trash · %lld items",
         "{0, plural, =1 {swept to the Trash · # item} other {swept to the Trash · # items}}"},
        {"Moved %lld items to the Trash",
         "{0, plural, =1 {Moved # item to the Trash} other {Moved # items to the Trash}}"},
        {"Moved %lld items to the Trash · %@ will be freed when you empty it",
         "{0, plural, =1 {Moved # item to the Trash · {1} will be freed when you empty it} "
         "other {Moved # items to the Trash · {1} will be freed when you empty it}}"},
        {"Move %lld downloads to the Trash?",
         "{0, plural, =1 {Move # download to the Trash?} other {Move # downloads to the Trash?}}"},
        {"%lld items · grouped by where they came from",
         "{0, plural, =1 {# item · grouped by where it came from} other {# items · grouped by where they came from}}"},
        {"Move %lld items to the Trash?",
         "{0, plural, =1 {Move # item to the Trash?} other {Move # items to the Trash?}}"},
        {"Put back %lld items", "{0, plural, =1 {Put back # item} other {Put back # items}}"},
        {"Removed %lld downloads · kept in iCloud",
         "{0, plural, =1 {Removed # download · kept in iCloud} other {Removed # downloads · kept in iCloud}}"},
        {"%lld more links were not opened: Dustmere opens at most %lld at a time.",
         "{0, plural, =1 {# more link was not opened: Dustmere opens at most {1} at a time.} "
         "other {# more links were not opened: Dustmere opens at most {1} at a time.}}"},
        {"%@ and %lld more", "{1, plural, =1 {{0} and # more} other {{0} and # more}}"},
        {"%@ disappeared in the last %lld minutes.",
         "{1, plural, =1 {{0} disappeared in the last # minute.} other {{0} disappeared in the last # minutes.}}"},
        {"Sweep %lld developer items to the Trash?",
         "{0, plural, =1 {Sweep # developer item to the Trash?} other {Sweep # developer items to the Trash?}}"},
        {"%@ · %lld commits on no branch",
         "{1, plural, =1 {{0} · # commit on no branch} other {{0} · # commits on no branch}}"},
        {"%@ · %lld uncommitted changes",
         "{1, plural, =1 {{0} · # uncommitted change} other {{0} · # uncommitted changes}}"},
        {"%lld of the worktrees have uncommitted changes, which go to the Trash with the folder.",
         "{0, plural, =1 {# of the worktrees has uncommitted changes, which go to the Trash with the folder.} "
         "other {# of the worktrees have uncommitted changes, which go to the Trash with the folder.}}"},
        {"%lld of the worktrees have commits on no branch, which are lost once the worktree's record is pruned.",
         "{0, plural, =1 {# of the worktrees has commits on no branch, which are lost once the worktree's record is "
         "pruned.} other {# of the worktrees have commits on no branch, which are lost once the worktree's record "
         "is pruned.}}"},
        {"%lld items", "{0, plural, =1 {# item} other {# items}}"},
        {"%lld items in the Collector · caches, logs and build products that come back on their own. Everything goes "
         "to the Trash.",
         "{0, plural, =1 {# item in the Collector · caches, logs and build products that come back on their own. "
         "Everything goes to the Trash.} other {# items in the Collector · caches, logs and build products that come "
         "back on their own. Everything goes to the Trash.}}"},
        {"%@ is open · %lld held back", "{1, plural, other {{0} is open · # held back}}"},
        {"%@ are open · %lld held back", "{1, plural, other {{0} are open · # held back}}"},
        {"%lld kept (hold data)", "{0, plural, other {# kept (hold data)}}"},
        {"%lld ignored items hidden", "{0, plural, other {# ignored items hidden}}"},
        {"Disk images and packages whose app is already installed, downloaded more than %lld days ago.",
         "{0, plural, =1 {Disk images and packages whose app is already installed, downloaded more than # day ago.} "
         "other {Disk images and packages whose app is already installed, downloaded more than # days ago.}}"},
        {"The last %lld scans per folder are kept on this computer, in %@. Nothing leaves your computer.",
         "{0, plural, =1 {The last scan per folder is kept on this computer, in {1}. Nothing leaves your computer.} "
         "other {The last # scans per folder are kept on this computer, in {1}. Nothing leaves your computer.}}"},
        {"%lld folders", "{0, plural, =1 {# folder} other {# folders}}"},
        {"%lld unreadable folders", "{0, plural, =1 {# unreadable folder} other {# unreadable folders}}"},
        {"%lld more items not shown", "{0, plural, =1 {# more item not shown} other {# more items not shown}}"},
        {"%lld more", "{0, plural, other {# more}}"},
        {"%lld selected", "{0, plural, other {# selected}}"},
        {"%lld other locations checked · nothing to clean",
         "{0, plural, =1 {# other location checked · nothing to clean} "
         "other {# other locations checked · nothing to clean}}"},
        {"%@ · %lld versions · %@", "{0} · {1, plural, =1 {# version} other {# versions}} · {2}"},
        {"%lld system folders need administrator access",
         "{0, plural, =1 {# system folder needs administrator access} "
         "other {# system folders need administrator access}}"},
        {"%lld folders were skipped because your account isn't allowed to read them, so the sizes shown leave them "
         "out. Change their permissions, then rescan for complete results.",
         "{0, plural, =1 {# folder was skipped because your account isn't allowed to read it, so the sizes shown "
         "leave it out. Change its permissions, then rescan for complete results.} "
         "other {# folders were skipped because your account isn't allowed to read them, so the sizes shown leave "
         "them out. Change their permissions, then rescan for complete results.}}"},
        {"%lld logged cleanups couldn't be read.",
         "{0, plural, =1 {# logged cleanup couldn't be read.} other {# logged cleanups couldn't be read.}}"},
        {"Remove %lld Items from Collector",
         "{0, plural, =1 {Remove # Item from Collector} other {Remove # Items from Collector}}"},
        {"Permanently delete %lld items (%@)?",
         "{0, plural, =1 {Permanently delete # item ({1})?} other {Permanently delete # items ({1})?}}"},
        {"Put back %lld items that can't be checked?",
         "{0, plural, =1 {Put back # item that can't be checked?} other {Put back # items that can't be checked?}}"},
        {"%@: %@ (%lld bytes) · %@",
         "{2, plural, =1 {{0}: {1} (# byte) · {3}} other {{0}: {1} (# bytes) · {3}}}"},
        {"Folders down to %lld levels deep; changes under %@ are left out. “New” folders may have been under %@ "
         "before.",
         "{0, plural, =1 {Folders down to # level deep; changes under {1} are left out. “New” folders may have "
         "been under {2} before.} other {Folders down to # levels deep; changes under {1} are left out. “New” "
         "folders may have been under {2} before.}}"},
        {"Each scan keeps only its %lld largest folders, so folders of %@ or less that one scan lacks are left out.",
         "{0, plural, =1 {Each scan keeps only its # largest folder, so folders of {1} or less that one scan lacks "
         "are left out.} other {Each scan keeps only its # largest folders, so folders of {1} or less that one "
         "scan lacks are left out.}}"},
    };
    // Example: "%@ · %lld versions · %@" with a name, 1 and a size. The count is the second
    // placeholder, so the plural reads argument 1, takes the =1 branch and gives "name · 1 version
    // · size"; a count of 0 or 2 takes the other branch and gives "versions".
    return patterns;
}

// The key as a message pattern: placeholders numbered in order, and the
// characters the pattern syntax reserves quoted.
std::string patternOfKey(std::string_view key) {
    // No byte of a multi-byte UTF-8 character equals an ASCII one, so going byte by byte copies a
    // "·" through unchanged.
    std::string pattern;
    // Both kinds of placeholder share this counter, so the numbers follow the order of the
    // arguments: "%@ and %lld more" becomes "{0} and {1} more".
    int next = 0;
    auto placeholder = [&] {
        pattern += '{';
        pattern += std::to_string(next++);
        pattern += '}';
    };
    for (size_t i = 0; i < key.size(); ++i) {
        if (key.substr(i).starts_with("%lld")) {
            placeholder();
            // Skips three of the four characters of "%lld"; the loop's own ++i takes the last.
            i += 3;
        } else if (key.substr(i).starts_with("%@")) {
            placeholder();
            i += 1;
        } else if (key[i] == '\'') {
            // In an ICU pattern an apostrophe directly before a brace opens quoted text, so '%@'
            // turned into '{0}' would print {0} instead of the argument. Doubled, it prints as one
            // plain apostrophe.
            pattern += "''";
        } else if (key[i] == '{' || key[i] == '}') {
            pattern += '\'';
            pattern += key[i];
            pattern += '\'';
        } else {
            pattern += key[i];
        }
    }
    return pattern;
}

// The length is passed along because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

QString localizedText(std::string_view key) { return localizedText(key, {}); }

QString localizedText(std::string_view key, const std::vector<MessageArgument>& arguments) {
    // translate() takes a null-terminated string, which the view does not promise, hence the copy.
    const std::string keyText(key);
    const QString translated = QCoreApplication::translate("Default", keyText.c_str());
    // A translation spelled exactly like its key is taken for a missing one and goes on to the
    // English steps, which start from the same words.
    if (translated != fromUtf8(keyText)) {
        // A translation is formatted even without arguments, so its apostrophes and braces always
        // follow the pattern rules.
        return fromUtf8(formatMessage(translated.toStdString(), arguments));
    }
    // Has to come before the general pattern: for "%lld files" and 1 this gives "1 file", while
    // patternOfKey() would make "{0} files" and so "1 files".
    if (auto english = englishPatterns().find(key); english != englishPatterns().end()) {
        return fromUtf8(formatMessage(english->second, arguments));
    }
    // With nothing to fill in, the text is returned as written and not read as a pattern, so its
    // apostrophes and braces need no quoting. At this point it equals the key.
    if (arguments.empty()) {
        return translated;
    }
    return fromUtf8(formatMessage(patternOfKey(key), arguments));
}

QString localizedKitText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    // The result does not pass through formatMessage(), so braces, apostrophes or a "%@" in an
    // engine text or its translation appear as they stand.
    return QCoreApplication::translate("Kit", text.toUtf8().constData());
}

QString localizedKitText(std::string_view text) { return localizedKitText(fromUtf8(text)); }

std::optional<QString> localizedKitTextOptional(const std::optional<QString>& text) {
    // An absent text stays absent instead of becoming an empty string, so callers can still tell
    // the two apart.
    return text ? std::optional<QString>(localizedKitText(*text)) : std::nullopt;
}

QString knownLocationText(const QString& id, const QString& field, const QString& fallback) {
    const QByteArray key = (id + QLatin1Char('.') + field).toUtf8();
    const QString translated = QCoreApplication::translate("KnownLocations", key.constData());
    // For id "a" and field "title" a missing entry comes back as "a.title"; without this
    // comparison the user would read that key. The fallback is returned as given, without a lookup
    // of its own.
    return translated == QString::fromUtf8(key) ? fallback : translated;
}

} // namespace dustmere::app

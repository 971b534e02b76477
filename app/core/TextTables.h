#pragma once

#include "base/LocalizedFormat.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// Every text shown to the user goes through one of three string tables, keyed
// by its English text: "Default" for the program's own sentences, "Kit" for
// texts the engine produced (reasons, rule titles, notes) and
// "KnownLocations" for the known-location catalog. Translations arrive as Qt
// translators whose contexts are these table names; a missing table or key
// gives the English text. In the program's own sentences a number is written
// "%lld" and a text "%@"; a translation (or the built-in English one, for
// the plural forms) is an ICU message pattern with {0}, {1}, … in their place.
namespace dustmere::app {

// A sentence of the program's own, in the formatting locale.
QString localizedText(std::string_view key);
QString localizedText(std::string_view key, const std::vector<MessageArgument>& arguments);

// An engine text through the "Kit" table; an empty text stays empty.
QString localizedKitText(const QString& text);
QString localizedKitText(std::string_view text);
std::optional<QString> localizedKitTextOptional(const std::optional<QString>& text);

// The "<id>.<field>" entry of the "KnownLocations" table, else `fallback`.
QString knownLocationText(const QString& id, const QString& field, const QString& fallback);

} // namespace dustmere::app

/*
 * Turns raw byte and file counts into display strings through shared formatting helpers, keeping
 * no state of its own.
 */
#include "map/MapTexts.h"

#include "core/ByteSizeText.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"

namespace dustmere::app::MapTexts {

QString size(int64_t bytes) { return byteSizeText(bytes); }

QString share(int64_t part, int64_t whole) { return QString::fromStdString(ByteSize::percentString(part, whole)); }

QString files(int64_t count) { return localizedText("%lld files", {count}); }

} // namespace dustmere::app::MapTexts

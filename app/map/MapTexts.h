#pragma once

#include <QString>

#include <cstdint>

// Sizes, shares and counts as the map's readouts write them.
namespace dustmere::app::MapTexts {

QString size(int64_t bytes);
QString share(int64_t part, int64_t whole);
// "1,234 files", with the locale's grouping.
QString files(int64_t count);

} // namespace dustmere::app::MapTexts

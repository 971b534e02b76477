#pragma once

#include "scan/FileKind.h"

#include <QString>

namespace dustmere::app {

// The symbol that stands for a kind of item in rows and lists (a KorvelSymbol
// name).
QString symbolName(FileKind kind);

} // namespace dustmere::app

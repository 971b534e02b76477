#pragma once

#include "base/ByteSize.h"

#include <QString>

#include <cstdint>

namespace dustmere::app {

// A byte count as the screens write it ("5.1 MB"), in the user's locale.
inline QString byteSizeText(int64_t bytes) { return QString::fromStdString(ByteSize::string(bytes)); }

} // namespace dustmere::app

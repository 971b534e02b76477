#pragma once

#include <string>

namespace dustmere::bench {

// Chooses the Qt Quick renderer of a benchmark before its application
// starts: "software" (offscreen unless a platform is given) or "opengl"
// (which needs a display). Anything else is refused with a message naming
// the benchmark.
bool selectQuickBackend(const std::string& backend, const char* benchmark);

} // namespace dustmere::bench

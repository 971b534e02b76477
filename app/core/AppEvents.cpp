/*
 * Fetches the shared AppEvents object through the applicationShared template.
 */
#include "core/AppEvents.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

AppEvents& AppEvents::shared() { return applicationShared<AppEvents>(); }

} // namespace dustmere::app

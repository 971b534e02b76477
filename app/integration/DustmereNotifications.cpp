#include "integration/DustmereNotifications.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

DustmereNotifications& DustmereNotifications::shared() { return applicationShared<DustmereNotifications>(); }

} // namespace dustmere::app

#include "integration/DustmereServicesProvider.h"

#include "core/ApplicationShared.h"

namespace dustmere::app {

DustmereServicesProvider& DustmereServicesProvider::shared() { return applicationShared<DustmereServicesProvider>(); }

} // namespace dustmere::app

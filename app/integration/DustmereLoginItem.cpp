#include "integration/DustmereLoginItem.h"

#include <utility>

namespace dustmere::app {

void DustmereLoginItem::detectLoginLaunch(const QStringList& arguments) {
    launchedAtLogin_ = arguments.mid(1).contains(argument);
    closePending_ = launchedAtLogin_;
}

bool DustmereLoginItem::takeMainWindowClose() { return std::exchange(closePending_, false); }

} // namespace dustmere::app

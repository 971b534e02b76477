#pragma once

class QAction;
class QMenu;

namespace korvel {

class KorvelUpdater;

// The two menu entries that announce an update waiting after a scheduled
// check: "Update Available (1.4.2)…", which runs the updater's check even
// while it reports it cannot check, and a separator. Both are hidden while
// nothing waits, and follow the updater from then on.
class UpdateAvailableMenuItems {
public:
    struct Entries {
        QAction* update = nullptr;
        QAction* separator = nullptr;
    };

    // Appends the entries to `menu`; they belong to it.
    static Entries addTo(QMenu& menu, KorvelUpdater& updater);
};

} // namespace korvel

/*
 * Adds an action and a separator to a menu and keeps their text and visibility in step with the
 * updater's pending title, read once at the start and again on each change signal.
 */
#include "UpdateAvailableMenuItems.h"

#include "KorvelUpdater.h"

#include <QAction>
#include <QMenu>

namespace korvel {

UpdateAvailableMenuItems::Entries UpdateAvailableMenuItems::addTo(QMenu& menu, KorvelUpdater& updater) {
    Entries entries;
    entries.update = menu.addAction(QString());
    entries.separator = menu.addSeparator();
    QAction* update = entries.update;
    QAction* separator = entries.separator;
    const auto follow = [update, separator, &updater] {
        const std::optional<QString> title = updater.pendingUpdateTitle();
        // A single "&" in an action's text marks a shortcut letter, so it is doubled to show as
        // itself: "A & B" is set as "A && B".
        update->setText(title.value_or(QString()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        update->setVisible(title.has_value());
        separator->setVisible(title.has_value());
    };
    follow();
    // The action is the connection's context, so destroying it ends the updates.
    QObject::connect(&updater, &KorvelUpdater::changed, update, follow);
    QObject::connect(update, &QAction::triggered, &updater, &KorvelUpdater::checkForUpdates);
    return entries;
}

} // namespace korvel

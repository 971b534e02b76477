/*
 * Turns a list of links into a menu whose items carry their URL as data. Choosing an item hands it
 * to open(), which reads the URL back, so the list isn't needed once the menu is built.
 */
#include "KorvelHelpMenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>

namespace korvel {

std::unique_ptr<QMenu> KorvelHelpMenu::menuItem(const QString& title, const QList<KorvelHelpLink>& links) {
    auto menu = std::make_unique<QMenu>(title);
    for (const KorvelHelpLink& link : links) {
        if (link.startsSection) {
            menu->addSeparator();
        }
        // A single "&" in an action's text marks a mnemonic, so "Q&A" goes in as "Q&&A" and shows
        // as written.
        QAction* item = menu->addAction(QString(link.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(link.url);
        QObject::connect(item, &QAction::triggered, item, [item] { open(item); });
    }
    return menu;
}

void KorvelHelpMenu::open(const QAction* item) {
    // Checked by stored type, because an item without data has an invalid QVariant.
    if (!item || item->data().typeId() != QMetaType::QUrl) {
        return;
    }
    const QUrl url = item->data().toUrl();
    if (url.isValid()) {
        QDesktopServices::openUrl(url);
    }
}

} // namespace korvel

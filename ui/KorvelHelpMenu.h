#pragma once

#include "KorvelLinks.h"

#include <QList>
#include <QString>

#include <memory>

class QAction;
class QMenu;

namespace korvel {

// The help links as a desktop menu: a submenu titled `title` holding one
// item per link, a separator before each link that starts a section. An item
// opens its link in the user's browser.
class KorvelHelpMenu {
public:
    // The submenu; add it to a menu bar or menu (its menuAction() carries
    // the title).
    static std::unique_ptr<QMenu> menuItem(const QString& title, const QList<KorvelHelpLink>& links);

    // What every item does: opens the URL the item carries as its data, and
    // nothing when it carries none.
    static void open(const QAction* item);
};

} // namespace korvel

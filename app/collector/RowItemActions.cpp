/*
 * Turns a list row's file URL into a local path and hands it to the file manager or to the
 * application model's Quick Look and Collector.
 */
#include "collector/RowItemActions.h"

#include "collector/ItemReveal.h"
#include "core/AppModel.h"
#include "core/PathUrl.h"

namespace dustmere::app {

void revealRowItem(const QUrl& item, QObject* context, const AppModel* app) {
    if (std::optional<std::string> path = localPath(item)) {
        // A null model still reveals: a default-constructed OpenUrl takes the place of its own.
        revealItems({*path}, context, app ? app->openUrl() : OpenUrl());
    }
}

void quickLookRowItem(const QUrl& item, AppModel* app) {
    if (app) {
        app->setQuickLookURL(localPath(item));
    }
}

void collectRowItem(const QUrl& item, qint64 size, AppModel* app) {
    if (std::optional<std::string> path = localPath(item); path && app) {
        app->collectURL(*path, size);
    }
}

} // namespace dustmere::app

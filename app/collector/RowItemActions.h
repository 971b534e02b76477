#pragma once

#include <QtGlobal>

class QObject;
class QUrl;

// What a cleaner's list row does with its item, given by its file URL: the
// same three actions on every screen. A URL that names no local path, or a
// row with no application model, does nothing.
namespace dustmere::app {

class AppModel;

// Selects the item in a file-manager window (its folder opens when no file
// manager answers); `context` bounds the wait for the answer.
void revealRowItem(const QUrl& item, QObject* context, const AppModel* app);
void quickLookRowItem(const QUrl& item, AppModel* app);
void collectRowItem(const QUrl& item, qint64 size, AppModel* app);

} // namespace dustmere::app

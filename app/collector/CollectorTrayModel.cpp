/*
 * Feeds the sidebar tray from the application model and passes its actions back there. The rows
 * follow the same model through `entries_`, while counts and sweeping come from the base class.
 * Each action checks app() first, so a tray without a model does nothing.
 */
#include "collector/CollectorTrayModel.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CollectorRowViews.h"
#include "core/AppModel.h"
#include "core/TextTables.h"

namespace dustmere::app {

CollectorTrayModel::CollectorTrayModel(QObject* parent)
    : CollectorViewModel(parent),
      entries_(std::nullopt, [](const CollectorBin::Entry& entry) { return QVariant::fromValue(CollectorEntryView::of(entry)); },
               this) {}

// The rows get the new model first, because the base class then emits the signals on which views
// read again.
void CollectorTrayModel::appDidChange() {
    entries_.setApp(app());
    CollectorViewModel::appDidChange();
}

QString CollectorTrayModel::countText() const { return localizedText("%lld", {int64_t{count()}}); }

bool CollectorTrayModel::showsUndo() const { return app() && app()->smartScanBytes() > 0; }

bool CollectorTrayModel::drop(const QList<QUrl>& urls) {
    // Other URLs are dropped quietly: two files and a web link collect the two files.
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files << url;
        }
    }
    if (files.isEmpty() || !app()) {
        return false;
    }
    app()->collectURLs(files);
    return true;
}

void CollectorTrayModel::clear() {
    if (app()) {
        app()->clearCollector();
    }
}

void CollectorTrayModel::undo() {
    // What Smart Scan's own undo does to the Collector; Smart Scan's model
    // also closes its confirmation.
    if (app()) {
        app()->removeSmartScanItems();
    }
    if (smart()) {
        smart()->setShowsConfirm(false);
    }
}

void CollectorTrayModel::reportFrame(const QRectF& frame) {
    if (app()) {
        // The property is set by name, so the compiler won't notice if that name changes.
        app()->setProperty("collectorFrame", frame);
    }
}

} // namespace dustmere::app

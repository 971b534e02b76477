/*
 * Makes the ready-to-show values for a tray entry, a review row and a review group, turning paths,
 * sizes and ratings into text and colours. A group builds its rows through the row's own factory
 * and keeps their order. Ids all come from collectorEntryID, which lets the panel's model compare
 * them as plain strings across clicks, selection and list.
 */
#include "collector/CollectorRowViews.h"

#include "core/AppColors.h"
#include "core/ByteSizeText.h"
#include "core/PathUrl.h"
#include "core/SafetyBadge.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/SmartScanPlan.h"

namespace dustmere::app {

QString collectorEntryID(const std::string& path) { return fileUrl(path).toString(QUrl::FullyEncoded); }

CollectorEntryView CollectorEntryView::of(const CollectorBin::Entry& entry) {
    CollectorEntryView view;
    view.id = collectorEntryID(entry.url);
    view.url = fileUrl(entry.url);
    view.name = displayString(lastPathComponent(entry.url));
    view.path = displayString(entry.url);
    view.sizeText = byteSizeText(entry.size);
    // An entry without an origin tag compares unequal, so it is not marked.
    view.isSmartScan = entry.origin == SmartScanPlan::origin;
    view.removeLabel = localizedText("Remove %@ from Collector", {view.name.toStdString()});
    return view;
}

CollectorReviewRowView CollectorReviewRowView::of(const ReviewRow& row, const std::string& home) {
    CollectorReviewRowView view;
    view.id = collectorEntryID(row.entry.url);
    view.url = fileUrl(row.entry.url);
    view.name = displayString(lastPathComponent(row.entry.url));
    view.location = reviewLocation(row.entry.url, home);
    view.path = displayString(row.entry.url);
    view.sizeText = byteSizeText(row.entry.size);
    view.dotColor = categoryColor(0, row.category);
    view.isSmartScan = row.entry.origin == SmartScanPlan::origin;
    // Collects the spoken parts in reading order: name, Smart Scan if tagged, location, rating if
    // there is one, size. Optional parts are left out entirely, so the joined text has no empty
    // places between commas.
    QStringList spoken{view.name};
    if (view.isSmartScan) {
        spoken << localizedText("Smart Scan");
    }
    spoken << view.location;
    // Without a rating, hasRating stays false and the title, symbol and colour keep their empty
    // defaults.
    if (row.rating) {
        const SafetyBadge badge = SafetyBadge::of(*row.rating);
        view.hasRating = true;
        view.ratingTitle = badge.title;
        view.ratingSymbol = badge.symbol;
        view.ratingColor = badge.color;
        spoken << badge.title;
    }
    spoken << view.sizeText;
    view.accessibleText = spoken.join(QStringLiteral(", "));
    return view;
}

CollectorReviewGroupView CollectorReviewGroupView::of(const ReviewGroup& group, const std::string& home) {
    CollectorReviewGroupView view;
    view.id = QString::fromStdString(group.id);
    view.title = group.title;
    view.color = group.color;
    view.secondaryColor = group.secondaryColor;
    view.symbol = group.symbol;
    view.totalText = byteSizeText(group.totalSize());
    for (const ReviewRow& row : group.rows) {
        view.rows << QVariant::fromValue(CollectorReviewRowView::of(row, home));
    }
    return view;
}

} // namespace dustmere::app

/*
 * Runs the review panel: the arrangement lives in the app's settings, the groups are rebuilt from
 * the Collector at each read, and the selection is a list of entry ids held here. Clicks, removals
 * and Collector changes all end in setSelection, which drops ids that are no longer collected.
 * Range selection takes its order from the same groups the list shows, so the two agree. Sweeping
 * first decides where to go, then asks the panel to close, and acts in a later turn of the event
 * loop.
 */
#include "collector/CollectorReviewPanelModel.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CollectorRowViews.h"
#include "core/AppModel.h"
#include "core/TextTables.h"

#include "base/Paths.h"

#include <QTimer>

#include <set>

namespace dustmere::app {
namespace {

// {value, title} of each choice, for a menu.
template <class Choice>
QVariantList optionsOf(std::initializer_list<Choice> choices) {
    QVariantList options;
    for (Choice choice : choices) {
        // The value is the word the setters parse back, so a menu can return it unchanged. Any
        // enum used here needs its own overloads of toString and title.
        const std::string_view value = toString(choice);
        options << QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value.data(), qsizetype(value.size()))},
                               {QStringLiteral("title"), title(choice)}};
    }
    return options;
}

} // namespace

CollectorReviewPanelModel::CollectorReviewPanelModel(QObject* parent) : CollectorViewModel(parent) {
    connect(this, &CollectorViewModel::collectorChanged, this, &CollectorReviewPanelModel::collectorDidChange);
    // Sort and grouping are read from the app's settings, so another app can mean another
    // arrangement.
    connect(this, &CollectorViewModel::appChanged, this, &CollectorReviewPanelModel::arrangementChanged);
}

ReviewSort CollectorReviewPanelModel::sort() const {
    const std::optional<QString> stored = app() ? app()->defaults().string(sortKey) : std::nullopt;
    // No app, no stored value and an unknown stored word all end at size.
    return stored ? reviewSortFromString(stored->toStdString()).value_or(ReviewSort::size) : ReviewSort::size;
}

ReviewGrouping CollectorReviewPanelModel::grouping() const {
    const std::optional<QString> stored = app() ? app()->defaults().string(groupingKey) : std::nullopt;
    return stored ? reviewGroupingFromString(stored->toStdString()).value_or(ReviewGrouping::category)
                  : ReviewGrouping::category;
}

QVariantList CollectorReviewPanelModel::sortOptions() const { return optionsOf({ReviewSort::size, ReviewSort::name}); }

QVariantList CollectorReviewPanelModel::groupingOptions() const {
    return optionsOf({ReviewGrouping::category, ReviewGrouping::origin});
}

void CollectorReviewPanelModel::setSort(const QString& value) {
    // An unknown word is dropped before it reaches the settings, where sort() would read it as
    // size.
    if (!app() || !reviewSortFromString(value.toStdString())) {
        return;
    }
    app()->defaults().setString(sortKey, value);
    // Two signals are needed: the first refreshes the chosen sort, the second the groups, which
    // now come out in another order.
    emit arrangementChanged();
    emit groupsChanged();
}

void CollectorReviewPanelModel::setGrouping(const QString& value) {
    if (!app() || !reviewGroupingFromString(value.toStdString())) {
        return;
    }
    app()->defaults().setString(groupingKey, value);
    emit arrangementChanged();
    emit groupsChanged();
}

std::vector<ReviewGroup> CollectorReviewPanelModel::groups() const {
    if (!app()) {
        return {};
    }
    return reviewGroups(reviewRows(app()->collector(), app()->safetyRater(), app()->collectorFingerprints()), sort(),
                        grouping());
}

QVariantList CollectorReviewPanelModel::groupViews() const {
    QVariantList views;
    // Normalised once for all rows, because reviewLocation expects it that way.
    const std::string home = app() ? normalizePath(app()->home()) : std::string();
    for (const ReviewGroup& group : groups()) {
        views << QVariant::fromValue(CollectorReviewGroupView::of(group, home));
    }
    return views;
}

QString CollectorReviewPanelModel::countText() const { return localizedText("%lld items", {int64_t{count()}}); }

QStringList CollectorReviewPanelModel::orderedIDs() const {
    QStringList ids;
    for (const ReviewGroup& group : groups()) {
        for (const ReviewRow& row : group.rows) {
            ids << collectorEntryID(row.entry.url);
        }
    }
    return ids;
}

void CollectorReviewPanelModel::click(const QString& id, bool toggle, bool extend) {
    QStringList selection;
    // A range replaces the selection, ignores toggle and leaves the anchor alone, so the next
    // extended click spans from the same row. With the anchor at 5 and a click at 2, mid starts at
    // 2 and takes |2 - 5| + 1 = 4 rows.
    if (extend && !anchor_.isEmpty()) {
        const QStringList ids = orderedIDs();
        const qsizetype from = ids.indexOf(anchor_);
        const qsizetype to = ids.indexOf(id);
        // indexOf gives -1 for a row that has left the list; the click then counts as an ordinary
        // one and sets a new anchor.
        if (from >= 0 && to >= 0) {
            selection = ids.mid(std::min(from, to), std::abs(to - from) + 1);
            setSelection(selection);
            return;
        }
    }
    // A toggling click moves the anchor too, even when it deselects the row.
    anchor_ = id;
    if (toggle) {
        selection = selection_;
        // removeOne reports false when the id was not selected, and only then is it added.
        if (!selection.removeOne(id)) {
            selection << id;
        }
    } else {
        selection = {id};
    }
    setSelection(selection);
}

void CollectorReviewPanelModel::setSelection(const QStringList& ids) {
    // Only what is collected can be selected.
    QStringList kept;
    for (const std::string& path : collectedPaths(ids)) {
        kept << collectorEntryID(path);
    }
    // Signals only on a difference, and a different order of the same ids counts as one.
    if (kept != selection_) {
        selection_ = kept;
        emit selectionChanged();
    }
}

QStringList CollectorReviewPanelModel::contextTargets(const QString& id) const {
    const QStringList ids = selection_.contains(id) ? selection_ : QStringList{id};
    QStringList targets;
    for (const std::string& path : collectedPaths(ids)) {
        targets << collectorEntryID(path);
    }
    return targets;
}

QString CollectorReviewPanelModel::removeTitle(const QStringList& ids) const {
    // Counts what is still collected, not the ids passed in; zero takes the plural text.
    const size_t count = collectedPaths(ids).size();
    if (count == 1) {
        return localizedText("Remove from Collector");
    }
    return localizedText("Remove %lld Items from Collector", {int64_t(count)});
}

void CollectorReviewPanelModel::removeEntries(const QStringList& ids) {
    remove(ids);
    // Works on a copy because removeSelection passes selection_ itself as ids, and that list must
    // not shrink while it is being walked.
    QStringList selection = selection_;
    for (const QString& id : ids) {
        selection.removeAll(id);
    }
    setSelection(selection);
}

bool CollectorReviewPanelModel::previewSelection() {
    if (selection_.isEmpty()) {
        return false;
    }
    quickLook(selection_);
    return true;
}

void CollectorReviewPanelModel::sweepAndClose() {
    if (!canSweep()) {
        return;
    }
    // Decided on the Collector as it is now, handed over once the panel has
    // started to close.
    const bool toSmartScan = sweepGoesToSmartScan(app()->collector(), app()->smartScanBytes());
    // The lambda captures guarded pointers and not the panel's model, which may be gone once the
    // panel closes. A guarded pointer turns null when its object is destroyed, hence the checks
    // before use.
    QPointer<AppModel> app = this->app();
    QPointer<SmartScanModel> smart = this->smart();
    emit dismissRequested();
    // A zero timer fires after control returns to the event loop, so the handlers of
    // dismissRequested that run directly are done first. With the app as context, the call is
    // dropped if the app is destroyed.
    QTimer::singleShot(0, app.data(), [app, smart, toSmartScan] {
        if (toSmartScan) {
            if (smart) {
                smart->setShowsConfirm(true);
            }
        } else if (app) {
            app->sweepCollector();
        }
    });
}

void CollectorReviewPanelModel::collectorDidChange() {
    // Removed or swept entries never stay selected.
    setSelection(selection_);
    emit groupsChanged();
}

} // namespace dustmere::app

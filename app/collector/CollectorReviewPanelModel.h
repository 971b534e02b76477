#pragma once

#include "collector/CollectorReview.h"
#include "collector/CollectorViewModel.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace dustmere::app {

// The Collector's review panel: every entry with its location, size, space
// category and safety rating, grouped and sorted as the user chose (kept in
// the settings), a selection of its own, and the sweep, which closes the
// panel first. One per opening of the panel: the selection starts empty.
class CollectorReviewPanelModel : public CollectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sort READ sortValue NOTIFY arrangementChanged)
    Q_PROPERTY(QString grouping READ groupingValue NOTIFY arrangementChanged)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QVariantList groupingOptions READ groupingOptions CONSTANT)
    Q_PROPERTY(QVariantList groups READ groupViews NOTIFY groupsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY collectorChanged)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY selectionChanged)

public:
    static inline const QString sortKey = QStringLiteral("dustmere.collectorReview.sort");
    static inline const QString groupingKey = QStringLiteral("dustmere.collectorReview.grouping");

    explicit CollectorReviewPanelModel(QObject* parent = nullptr);

    // From the settings: size and category unless set to something known.
    ReviewSort sort() const;
    ReviewGrouping grouping() const;
    QString sortValue() const { return QString::fromUtf8(toString(sort()).data()); }
    QString groupingValue() const { return QString::fromUtf8(toString(grouping()).data()); }
    // {value, title} of each choice, in order.
    QVariantList sortOptions() const;
    QVariantList groupingOptions() const;
    Q_INVOKABLE void setSort(const QString& value);
    Q_INVOKABLE void setGrouping(const QString& value);

    // The rows built, sorted and grouped from the Collector as it is now.
    std::vector<ReviewGroup> groups() const;
    QVariantList groupViews() const;
    // "3 items"
    QString countText() const;

    QStringList selection() const { return selection_; }
    bool canRemove() const { return !selection_.isEmpty(); }
    // A click: alone it selects the row; with `toggle` (Ctrl) it adds or
    // takes it away; with `extend` (Shift) it selects the rows from the last
    // one clicked, in the list's order.
    Q_INVOKABLE void click(const QString& id, bool toggle, bool extend);
    Q_INVOKABLE void setSelection(const QStringList& ids);
    // What a context menu on a row works on: the selection when the row is
    // in it, else the row alone; nothing for what is no longer collected.
    Q_INVOKABLE QStringList contextTargets(const QString& id) const;
    // "Remove from Collector", or "Remove 3 Items from Collector".
    Q_INVOKABLE QString removeTitle(const QStringList& ids) const;
    // Takes the entries out and out of the selection.
    Q_INVOKABLE void removeEntries(const QStringList& ids);
    Q_INVOKABLE void removeSelection() { removeEntries(selection_); }
    // Space: previews the selection; false (the key goes on) without one.
    Q_INVOKABLE bool previewSelection();
    // Closes the panel, then hands the sweep over once it has closed.
    Q_INVOKABLE void sweepAndClose();

signals:
    void arrangementChanged();
    void groupsChanged();
    void selectionChanged();
    // The panel is to close.
    void dismissRequested();

private:
    void collectorDidChange();
    // Every id of the list, in the list's order.
    QStringList orderedIDs() const;

    QStringList selection_;
    QString anchor_; // the row last clicked
};

} // namespace dustmere::app

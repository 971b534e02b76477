#pragma once

#include "collector/CollectorRows.h"
#include "collector/CollectorViewModel.h"

#include <QList>
#include <QRectF>
#include <QUrl>

namespace dustmere::app {

// The Collector tray at the bottom of the sidebar: what is gathered, what
// sweeping it would free, the short list, Clear or Undo, Sweep, and the drop
// target that collects files dragged onto it.
class CollectorTrayModel : public CollectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    // CollectorEntryView of every entry, in the Collector's order.
    Q_PROPERTY(dustmere::app::CollectorRows* entries READ entries CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY collectorChanged)
    Q_PROPERTY(bool showsUndo READ showsUndo NOTIFY collectorChanged)

public:
    explicit CollectorTrayModel(QObject* parent = nullptr);

    CollectorRows* entries() { return &entries_; }
    QString countText() const;
    // Smart Scan's items are worth more than nothing: "Undo" takes them out
    // instead of "Clear" emptying everything.
    bool showsUndo() const;

    // Collects the local files among dropped URLs; false (nothing changes)
    // when there is none.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);
    // Empties the Collector, no question asked.
    Q_INVOKABLE void clear();
    // Takes Smart Scan's items back out.
    Q_INVOKABLE void undo();
    // Where the tray is in the window, for Smart Scan's fly-in.
    Q_INVOKABLE void reportFrame(const QRectF& frame);

protected:
    void appDidChange() override;

private:
    CollectorRows entries_;
};

} // namespace dustmere::app

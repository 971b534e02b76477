#pragma once

#include "collector/AppModelClient.h"

#include "trash/TrashSummary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// "Permanently delete 12 items (1.2 GB)?"
QString emptyTrashTitle(const TrashSummary& summary);
// The Trash folders' share when more than one holds something, that it
// cannot be undone, and that the home Trash is left out when it could not be
// read.
QString emptyTrashMessage(const TrashSummary& summary);

// The question before the Trash is emptied, shown while the application
// model holds a measured Trash waiting for it. "Empty Trash" deletes what was
// measured; either answer, or closing the dialog, drops the measurement.
class EmptyTrashConfirmationModel : public AppModelClient {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY pendingChanged)
    Q_PROPERTY(QString title READ title NOTIFY pendingChanged)
    Q_PROPERTY(QString message READ message NOTIFY pendingChanged)

public:
    explicit EmptyTrashConfirmationModel(QObject* parent = nullptr) : AppModelClient(parent) {}

    bool shown() const;
    // Empty while nothing waits.
    QString title() const;
    QString message() const;

    Q_INVOKABLE void confirm();
    // Cancel, or the dialog closed some other way.
    Q_INVOKABLE void close();

signals:
    void pendingChanged();

protected:
    void watch(AppModel& app) override;
    void appDidChange() override { emit pendingChanged(); }
};

} // namespace dustmere::app

#pragma once

#include "trash/TrashSummary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class AppModel;

// "Permanently delete 12 items (1.2 GB)?"
QString emptyTrashTitle(const TrashSummary& summary);
// The Trash folders' share when more than one holds something, that it
// cannot be undone, and that the home Trash is left out when it could not be
// read.
QString emptyTrashMessage(const TrashSummary& summary);

// The question before the Trash is emptied, shown while the application
// model holds a measured Trash waiting for it. "Empty Trash" deletes what was
// measured; either answer, or closing the dialog, drops the measurement.
class EmptyTrashConfirmationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY pendingChanged)
    Q_PROPERTY(QString title READ title NOTIFY pendingChanged)
    Q_PROPERTY(QString message READ message NOTIFY pendingChanged)
    Q_MOC_INCLUDE("core/AppModel.h")

public:
    explicit EmptyTrashConfirmationModel(QObject* parent = nullptr) : QObject(parent) {}

    AppModel* app() const { return app_.data(); }
    void setApp(AppModel* app);

    bool shown() const;
    // Empty while nothing waits.
    QString title() const;
    QString message() const;

    Q_INVOKABLE void confirm();
    // Cancel, or the dialog closed some other way.
    Q_INVOKABLE void close();

signals:
    void appChanged();
    void pendingChanged();

private:
    QPointer<AppModel> app_;
};

} // namespace dustmere::app

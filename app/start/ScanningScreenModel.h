#pragma once

#include "core/NodeRef.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class AppModel;

// What the scanning screen reads of the application model: the partial tree
// of the running scan (none until the first is built) with its version, and
// the bar's title. The running figures are not here: the bar reads them from
// the progress model itself, so that they redraw nothing else.
class ScanningScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::NodeRef liveTree READ liveTree NOTIFY liveTreeChanged)
    Q_PROPERTY(bool hasLiveTree READ hasLiveTree NOTIFY liveTreeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_MOC_INCLUDE("core/AppModel.h")

public:
    using QObject::QObject;

    AppModel* model() const { return model_; }
    void setModel(AppModel* model);

    NodeRef liveTree() const;
    bool hasLiveTree() const;
    // "Scanning “Home”"
    QString title() const;

signals:
    void modelChanged();
    void liveTreeChanged();
    void titleChanged();

private:
    QPointer<AppModel> model_;
};

} // namespace dustmere::app

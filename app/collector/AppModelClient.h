#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class AppModel;

// A view model over the application model, which QML hands it: it follows
// the model's signals while it holds it.
class AppModelClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    Q_MOC_INCLUDE("core/AppModel.h")

public:
    explicit AppModelClient(QObject* parent = nullptr) : QObject(parent) {}

    AppModel* app() const { return app_.data(); }
    void setApp(AppModel* app);

signals:
    void appChanged();

protected:
    // Connects to the signals of a newly held model.
    virtual void watch(AppModel& app) = 0;
    // After every change of the model held, none included.
    virtual void appDidChange() {}

private:
    QPointer<AppModel> app_;
};

} // namespace dustmere::app

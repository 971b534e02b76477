#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The Smart Scan model. (The least the application core needs: whether the
// confirmation sheet is shown; Smart Scan brings the rest.)
class SmartScanModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showsConfirm READ showsConfirm WRITE setShowsConfirm NOTIFY showsConfirmChanged)

public:
    // Not default-constructible, so that QML asks create() for the application's instance.
    explicit SmartScanModel(QObject* parent) : QObject(parent) {}
    static SmartScanModel* create(QQmlEngine* engine, QJSEngine* js);

    bool showsConfirm() const { return showsConfirm_; }
    void setShowsConfirm(bool value) {
        if (showsConfirm_ != value) {
            showsConfirm_ = value;
            emit showsConfirmChanged();
        }
    }

signals:
    void showsConfirmChanged();

private:
    bool showsConfirm_ = false;
};

} // namespace dustmere::app

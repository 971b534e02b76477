#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The hidden-space model: space in use that the scan found in no file. (The
// least the map's menus need: asking the results screen for the sheet that
// explains it; the storage screens bring the rest.)
class HiddenSpaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showsSheet READ showsSheet WRITE setShowsSheet NOTIFY showsSheetChanged)

public:
    explicit HiddenSpaceModel(QObject* parent) : QObject(parent) {}
    // The application's one hidden-space model, made on first use.
    static HiddenSpaceModel& shared();
    static HiddenSpaceModel* create(QQmlEngine*, QJSEngine*);

    bool showsSheet() const { return showsSheet_; }
    void setShowsSheet(bool shows) {
        if (showsSheet_ != shows) {
            showsSheet_ = shows;
            emit showsSheetChanged();
        }
    }

signals:
    void showsSheetChanged();

private:
    bool showsSheet_ = false;
};

} // namespace dustmere::app

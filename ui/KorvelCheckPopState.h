#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "KorvelFlat.h"

namespace korvel {

// When a check mark shows: every change of `trigger` after creation shows it
// and hides it 1.2 s later. Each change schedules its own hide and none is
// cancelled, so a second change within 1.2 s is hidden with the first.
class KorvelCheckPopState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    using QObject::QObject;

    int trigger() const { return trigger_; }
    void setTrigger(int trigger);
    bool shown() const { return shown_; }

    void classBegin() override {}
    void componentComplete() override { complete_ = true; }

signals:
    void triggerChanged();
    void shownChanged();

private:
    void setShown(bool shown);

    int trigger_ = 0;
    bool shown_ = false;
    bool complete_ = false; // the first value is not a change
};

} // namespace korvel

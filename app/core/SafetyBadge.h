#pragma once

#include "base/SafetyLevel.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// How a safety level is labelled: its word (through the "Kit" table), its
// symbol and its colour.
struct SafetyBadge {
    Q_GADGET
    QML_VALUE_TYPE(safetyBadge)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString title;
    QString symbol;
    QColor color;

    static SafetyBadge of(SafetyLevel level);
    // "Safe to sweep: apps recreate it.", …
    static QString helpText(SafetyLevel level);

    bool operator==(const SafetyBadge&) const = default;
};

// Safety labels for QML, which names levels by their raw values ("review").
class SafetyLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // An unknown level reads as risky, the cautious answer.
    Q_INVOKABLE dustmere::app::SafetyBadge badge(const QString& level) const;
    Q_INVOKABLE QString helpText(const QString& level) const;
};

} // namespace dustmere::app

#pragma once

#include "SoftSurface.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// How the SoftGlass capsule and icon buttons look in each state. The QML
// buttons only bind to these rules.
namespace SoftButtonRules {

enum class Prominence { primary, accent, secondary };
enum class Size { small, regular, large };
std::optional<Prominence> prominenceFromString(const QString& raw);
std::optional<Size> sizeFromString(const QString& raw);

struct SizeMetrics {
    double fontSize;
    double horizontalPadding;
    double height;
};
SizeMetrics metrics(Size size);

// A button shows hover only while enabled.
bool hovering(bool pointerInside, bool enabled);

// The neutral fill of a secondary capsule (primary and accent capsules are ink or tint).
SoftFillRole secondaryFill(bool pressed, bool hovering);
double capsuleScale(bool pressed, bool reduceMotion);
double capsuleOpacity(bool enabled, bool pressed, bool reduceMotion);
// Primary: white on light, #151515 on dark; accent: white at 0.95; secondary:
// black or white at 0.75 while hovering, else 0.55.
SoftRGBA capsuleForeground(Prominence prominence, bool isDark, bool hovering);

// No fill at rest unless the button shows a resting fill.
std::optional<SoftFillRole> iconFill(bool pressed, bool hovering, bool showsRestingFill);
double iconScale(bool pressed, bool reduceMotion);
double iconOpacity(bool enabled);
double iconGlyphOpacity(bool pressed, bool hovering, bool increasedContrast);

} // namespace SoftButtonRules

// The rules for QML: `SoftButtons.capsuleOpacity(enabled, pressed, reduceMotion)`.
class SoftButtonStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftButtons)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double fontSize(const QString& size) const;
    Q_INVOKABLE double horizontalPadding(const QString& size) const;
    Q_INVOKABLE double height(const QString& size) const;
    Q_INVOKABLE bool hovering(bool pointerInside, bool enabled) const;
    Q_INVOKABLE QString secondaryFill(bool pressed, bool hovering) const;
    Q_INVOKABLE double capsuleScale(bool pressed, bool reduceMotion) const;
    Q_INVOKABLE double capsuleOpacity(bool enabled, bool pressed, bool reduceMotion) const;
    Q_INVOKABLE QColor capsuleForeground(const QString& prominence, bool dark, bool hovering) const;
    // "" for no fill.
    Q_INVOKABLE QString iconFill(bool pressed, bool hovering, bool showsRestingFill) const;
    Q_INVOKABLE double iconScale(bool pressed, bool reduceMotion) const;
    Q_INVOKABLE double iconOpacity(bool enabled) const;
    Q_INVOKABLE double iconGlyphOpacity(bool pressed, bool hovering, bool increasedContrast) const;
};

} // namespace korvel

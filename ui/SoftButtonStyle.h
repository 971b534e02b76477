#pragma once

#include "SoftMotion.h"
#include "SoftSurface.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// How the SoftGlass capsule and icon buttons look in each state. The QML
// buttons only bind to these rules.
//
// A button animates two amounts from 0 to 1: `hover` (the pointer is over an
// enabled button) and `press`. Its looks are functions of the two, so a fill
// passes smoothly from rest to hover to pressed; at 0 and 1 they are exactly
// the looks of the states. Pressed wins over hover.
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

// How `press` moves: on pressing an ease-out, on release the hover spring;
// under Reduce Motion one short ease-in-out both ways.
SoftMotionCurve pressCurve(bool towardPressed, bool reduceMotion);
// How `hover` moves: a short ease-out.
SoftMotionCurve hoverCurve();

// The neutral fill of a secondary capsule (primary and accent capsules are ink or tint).
SoftFillRole secondaryFill(bool pressed, bool hovering);
// Primary: the ink, its hover ink under the pointer; accent: the tint,
// brightened by 0.05 under the pointer; secondary: the neutral fill.
SoftRGBA capsuleFill(Prominence prominence, const SoftRGBA& tint, bool isDark, bool increasedContrast,
                     double hover, double press);
// Primary and accent capsules cast two shadows; a secondary one none.
SoftShadow capsuleShadow(Prominence prominence, bool isDark);
// Only a secondary capsule has a rim, and only under increased contrast.
std::optional<SoftHairline> capsuleRim(Prominence prominence, bool isDark, bool increasedContrast);
double capsuleScale(double press, bool reduceMotion);
// Under Reduce Motion a pressed capsule dims instead of shrinking.
double capsuleOpacity(bool enabled, double press, bool reduceMotion);
// Primary: white on light, #151515 on dark; accent: white at 0.95; secondary:
// black or white at 0.75 while hovering, else 0.55.
SoftRGBA capsuleForeground(Prominence prominence, bool isDark, double hover);

// No fill at rest unless the button shows a resting fill.
std::optional<SoftFillRole> iconFill(bool pressed, bool hovering, bool showsRestingFill);
SoftRGBA iconFillColor(bool showsRestingFill, bool isDark, bool increasedContrast, double hover, double press);
double iconScale(double press, bool reduceMotion);
double iconOpacity(bool enabled);
double iconGlyphOpacity(double press, double hover, bool increasedContrast);

} // namespace SoftButtonRules

// The rules for QML: `SoftButtons.capsuleOpacity(enabled, press, reduceMotion)`.
// Prominences, sizes and fill roles are named by their raw values.
class SoftButtonStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftButtons)
    QML_SINGLETON
    Q_PROPERTY(korvel::SoftAnimation hoverMotion READ hoverMotion CONSTANT)

public:
    using QObject::QObject;
    static SoftAnimation hoverMotion();

    Q_INVOKABLE double fontSize(const QString& size) const;
    Q_INVOKABLE double horizontalPadding(const QString& size) const;
    Q_INVOKABLE double height(const QString& size) const;
    Q_INVOKABLE bool hovering(bool pointerInside, bool enabled) const;
    Q_INVOKABLE korvel::SoftAnimation pressMotion(bool towardPressed, bool reduceMotion) const;
    Q_INVOKABLE QString secondaryFill(bool pressed, bool hovering) const;
    Q_INVOKABLE QColor capsuleFill(const QString& prominence, const QColor& tint, bool dark, bool increasedContrast,
                                   double hover, double press) const;
    Q_INVOKABLE korvel::SoftShadow capsuleShadow(const QString& prominence, bool dark) const;
    // A hairline without colours where there is no rim.
    Q_INVOKABLE korvel::SoftHairline capsuleRim(const QString& prominence, bool dark, bool increasedContrast) const;
    Q_INVOKABLE double capsuleScale(double press, bool reduceMotion) const;
    Q_INVOKABLE double capsuleOpacity(bool enabled, double press, bool reduceMotion) const;
    Q_INVOKABLE QColor capsuleForeground(const QString& prominence, bool dark, double hover) const;
    // "" for no fill.
    Q_INVOKABLE QString iconFill(bool pressed, bool hovering, bool showsRestingFill) const;
    Q_INVOKABLE QColor iconFillColor(bool showsRestingFill, bool dark, bool increasedContrast, double hover,
                                     double press) const;
    Q_INVOKABLE double iconScale(double press, bool reduceMotion) const;
    Q_INVOKABLE double iconOpacity(bool enabled) const;
    Q_INVOKABLE double iconGlyphOpacity(double press, double hover, bool increasedContrast) const;
};

} // namespace korvel

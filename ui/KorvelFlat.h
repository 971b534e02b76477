#pragma once

#include "SoftMotion.h"
#include "SoftSurface.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The flat brand components' tokens and state rules, and the brand springs.
namespace KorvelFlatRules {

SoftRGBA surface(bool dark);
SoftRGBA subtleSurface(bool dark);
SoftRGBA hairline(bool dark, bool increasedContrast);
SoftRGBA strongHairline(bool dark, bool increasedContrast);
inline constexpr double hairlineWidth = 0.5;
double strokeWidth(bool increasedContrast);
SoftRGBA quietFill(bool dark, bool hovered);
// Near and far black shadows; an inactive shadow is still there, at opacity 0.
SoftShadow shadow(bool dark, bool active);

enum class ButtonKind { prominent, quiet };
// Hover changes a disabled button's fill and highlight not at all.
bool buttonHovered(bool hovering, bool enabled);
double prominentHighlightOpacity(bool hovering, bool enabled, bool increasedContrast);
bool buttonHasBorder(ButtonKind kind, bool increasedContrast);
bool buttonShadowActive(ButtonKind kind, bool enabled);
double buttonScale(bool pressed, bool reduceMotion);
double buttonOpacity(bool enabled);

// A pill's capsule: its ink (the accent's deep tone when tinted, the label
// colour otherwise) at 0.12.
SoftRGBA pillFill(const SoftRGBA& ink);

bool cardLifted(bool hovering, bool lifts);
double cardOffset(bool lifted, bool reduceMotion);

// Each list position appears 40 ms after the one before; 12 and beyond together.
double appearDelay(int index);

inline constexpr SoftSpring quick{0.28, 0.72};
inline constexpr SoftSpring gentle{0.42, 0.9};
inline constexpr SoftSpring pop{0.5, 0.58};
// How long a popped check stays before it hides.
inline constexpr double checkPopHold = 1.2;

} // namespace KorvelFlatRules

// For QML: `KorvelFlat.surface(dark)`, `KorvelFlat.motion("quick")`, …
class KorvelFlatStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KorvelFlat)
    QML_SINGLETON
    Q_PROPERTY(double hairlineWidth READ hairlineWidth CONSTANT)

public:
    using QObject::QObject;
    static double hairlineWidth() { return KorvelFlatRules::hairlineWidth; }

    Q_INVOKABLE QColor surface(bool dark) const;
    Q_INVOKABLE QColor subtleSurface(bool dark) const;
    Q_INVOKABLE QColor hairline(bool dark, bool increasedContrast) const;
    Q_INVOKABLE QColor strongHairline(bool dark, bool increasedContrast) const;
    Q_INVOKABLE double strokeWidth(bool increasedContrast) const;
    Q_INVOKABLE QColor quietFill(bool dark, bool hovered) const;
    Q_INVOKABLE korvel::SoftShadow shadow(bool dark, bool active) const;
    Q_INVOKABLE bool buttonHovered(bool hovering, bool enabled) const;
    Q_INVOKABLE double prominentHighlightOpacity(bool hovering, bool enabled, bool increasedContrast) const;
    Q_INVOKABLE bool buttonHasBorder(const QString& kind, bool increasedContrast) const;
    Q_INVOKABLE bool buttonShadowActive(const QString& kind, bool enabled) const;
    Q_INVOKABLE double buttonScale(bool pressed, bool reduceMotion) const;
    Q_INVOKABLE double buttonOpacity(bool enabled) const;
    Q_INVOKABLE QColor pillFill(bool tinted, const QColor& accentDark, const QColor& label) const;
    Q_INVOKABLE bool cardLifted(bool hovering, bool lifts) const;
    Q_INVOKABLE double cardOffset(bool lifted, bool reduceMotion) const;
    Q_INVOKABLE double appearDelay(int index) const;
    // "quick", "gentle" or "pop".
    Q_INVOKABLE korvel::SoftAnimation motion(const QString& preset) const;
};

} // namespace korvel

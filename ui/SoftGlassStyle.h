/*
 * Declares the QML singleton through which the interface reads its tokens. Fixed numbers are
 * constant properties holding maps, while whatever depends on the scheme, contrast, transparency
 * or motion settings is an invokable method taking those settings as arguments. The object has no
 * change signals, so a binding updates only because the properties passed as arguments change.
 */
#pragma once

#include "SoftGlass.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The SoftGlass tokens for QML: `SoftGlass.radius.xl`, `SoftGlass.fill("hover",
// dark, increasedContrast)`, `SoftGlass.animation("appear", reduceMotion)`.
// Kinds, elevations, roles and materials are named by their raw values.
class SoftGlassStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftGlass)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap radius READ radius CONSTANT)
    Q_PROPERTY(QVariantMap spacing READ spacing CONSTANT)
    Q_PROPERTY(QVariantMap size READ size CONSTANT)
    Q_PROPERTY(QVariantMap typography READ typography CONSTANT)
    Q_PROPERTY(QVariantMap motion READ motion CONSTANT)
    Q_PROPERTY(bool liquidGlassAvailable READ liquidGlassAvailable CONSTANT)

public:
    using QObject::QObject;

    // These back properties marked CONSTANT, which QML may read once and keep, so their values
    // must not change while the program runs.
    static QVariantMap radius();
    static QVariantMap spacing();
    static QVariantMap size();
    static QVariantMap typography();
    static QVariantMap motion();
    static bool liquidGlassAvailable() { return SoftSurface::liquidGlassAvailable; }

    // Colours come back for the scheme passed in; the object doesn't know the current one.
    Q_INVOKABLE QColor canvas(bool dark) const;
    Q_INVOKABLE QColor surface(bool dark) const;
    Q_INVOKABLE QColor ink(bool dark) const;
    Q_INVOKABLE QColor inkHover(bool dark) const;
    Q_INVOKABLE QColor green(bool dark) const;
    Q_INVOKABLE QColor tintWash(const QColor& tint) const;
    Q_INVOKABLE QColor catalogBackdrop(bool dark) const;
    // The translucent fill that stands in for a blurred platform material.
    Q_INVOKABLE QColor material(const QString& material, bool dark) const;
    // Gives a transparent colour when the role isn't recognised.
    Q_INVOKABLE QColor fill(const QString& role, bool dark, bool increasedContrast) const;

    Q_INVOKABLE QString surfaceKind(bool reduceTransparency, bool allowsLiquidGlass) const;
    // Compares `kind` with "liquidGlass" and "solid" and takes anything else as a material. The
    // return type is written with its namespace because moc records type names as they are spelled
    // here.
    Q_INVOKABLE korvel::SoftHairline hairline(const QString& kind, bool dark, bool increasedContrast) const;
    Q_INVOKABLE korvel::SoftShadow shadow(const QString& elevation, bool dark) const;
    Q_INVOKABLE QColor insetDockFill(bool dark, bool reduceTransparency) const;
    Q_INVOKABLE korvel::SoftShadow insetDockShadow(bool dark) const;
    Q_INVOKABLE korvel::SoftHairline insetDockHairline(bool dark, bool increasedContrast, bool reduceTransparency) const;

    // The result holds both duration and easing. Use them together, since a spring's easing is
    // computed for its own duration.
    Q_INVOKABLE korvel::SoftAnimation animation(const QString& role, bool reduceMotion) const;
    Q_INVOKABLE double enterScale(bool reduceMotion) const;
    Q_INVOKABLE double pressScale(bool reduceMotion) const;
    // Limits the scale to between 1 and 1.02, and gives 1 under Reduce Motion.
    Q_INVOKABLE double hoverScale(double scale, bool reduceMotion) const;
    Q_INVOKABLE double nestedRadius(double outer, double inset, double minimum) const;
};

} // namespace korvel

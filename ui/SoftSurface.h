#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <optional>

namespace korvel {

struct SoftRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    static SoftRGBA fromHex(std::uint32_t hex, double opacity);
    static SoftRGBA fromColor(const QColor& color);
    static SoftRGBA black(double opacity) { return {0, 0, 0, opacity}; }
    static SoftRGBA white(double opacity) { return {1, 1, 1, opacity}; }
    QColor color() const;
    // The colour a fraction t of the way to `other` (t is held to 0…1).
    SoftRGBA mixed(const SoftRGBA& other, double t) const;

    bool operator==(const SoftRGBA&) const = default;
};

enum class SoftSurfaceKind { liquidGlass, material, solid };
QString toString(SoftSurfaceKind kind);

namespace SoftSurface {
// The system glass material does not exist on this desktop.
inline constexpr bool liquidGlassAvailable = false;
SoftSurfaceKind resolve(bool reduceTransparency, bool allowsLiquidGlass, bool liquidGlassAvailable);
} // namespace SoftSurface

enum class SoftGlassMaterial { regular, thin, clear };
std::optional<SoftGlassMaterial> glassMaterialFromString(const QString& raw);

// A surface's edge: an inner stroke just inside the shape, an outer one just outside.
struct SoftHairline {
    Q_GADGET
    QML_VALUE_TYPE(softHairline)
    Q_PROPERTY(double width READ strokeWidth)
    Q_PROPERTY(bool hasInner READ hasInner)
    Q_PROPERTY(QColor innerColor READ innerColor)
    Q_PROPERTY(bool hasOuter READ hasOuter)
    Q_PROPERTY(QColor outerColor READ outerColor)

public:
    double width = 0.5;
    std::optional<SoftRGBA> inner;
    std::optional<SoftRGBA> outer;

    static SoftHairline resolved(SoftSurfaceKind kind, bool isDark, bool increasedContrast);
    // The rim a control (a secondary capsule, the segment pill) draws just
    // inside its edge: the increased-contrast row of the table above, and no
    // rim at normal contrast.
    static std::optional<SoftHairline> controlRim(bool isDark, bool increasedContrast);

    double strokeWidth() const { return width; }
    bool hasInner() const { return inner.has_value(); }
    bool hasOuter() const { return outer.has_value(); }
    QColor innerColor() const { return inner ? inner->color() : QColor(Qt::transparent); }
    QColor outerColor() const { return outer ? outer->color() : QColor(Qt::transparent); }

    bool operator==(const SoftHairline&) const = default;
};

struct SoftShadowLayer {
    Q_GADGET
    QML_VALUE_TYPE(softShadowLayer)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(double y MEMBER y)

public:
    double opacity = 0;
    double radius = 0;
    double y = 0;

    static SoftShadowLayer none() { return {}; }
    bool operator==(const SoftShadowLayer&) const = default;
};

struct SoftShadow {
    Q_GADGET
    QML_VALUE_TYPE(softShadow)
    Q_PROPERTY(korvel::SoftShadowLayer contact MEMBER contact)
    Q_PROPERTY(korvel::SoftShadowLayer ambient MEMBER ambient)
    Q_PROPERTY(bool isVisible READ isVisible)

public:
    SoftShadowLayer contact;
    SoftShadowLayer ambient;

    static SoftShadow none() { return {}; }
    bool isVisible() const { return contact.opacity > 0 || ambient.opacity > 0; }
    bool operator==(const SoftShadow&) const = default;
};

enum class SoftElevation { flat, card, panel, floating };
inline constexpr std::array<SoftElevation, 4> allElevations{
    SoftElevation::flat, SoftElevation::card, SoftElevation::panel, SoftElevation::floating};
std::optional<SoftElevation> elevationFromString(const QString& raw);
SoftShadow shadow(SoftElevation elevation, bool isDark);

enum class SoftFillRole { track, rest, hover, pressed };
inline constexpr std::array<SoftFillRole, 4> allFillRoles{
    SoftFillRole::track, SoftFillRole::rest, SoftFillRole::hover, SoftFillRole::pressed};
std::optional<SoftFillRole> fillRoleFromString(const QString& raw);
double opacity(SoftFillRole role, bool isDark, bool increasedContrast);

// What a view does under the pointer.
struct SoftHoverEffect {
    enum class Kind { lift, fill, liftAndFill };
    Kind kind = Kind::lift;
    double scale = 1.02;  // lift and liftAndFill
    double radius = 0;    // fill and liftAndFill

    static SoftHoverEffect lift(double scale) { return {Kind::lift, scale, 0}; }
    static SoftHoverEffect fill(double radius) { return {Kind::fill, 1.0, radius}; }
    static SoftHoverEffect liftAndFill(double scale, double radius) {
        return {Kind::liftAndFill, scale, radius};
    }
    bool showsFill() const { return kind != Kind::lift; }
    // The scale the effect asks for while active (fill alone never scales).
    double requestedScale() const { return kind == Kind::fill ? 1.0 : scale; }

    bool operator==(const SoftHoverEffect& other) const;
};

} // namespace korvel

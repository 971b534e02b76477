/*
 * Describes an accent colour as a small value type that C++ and QML can both hold, copy and
 * compare. A QML singleton beside it offers the same presets as constant properties and forwards
 * the fill calculation, so the colours and opacities are defined in one place, on the value type.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The brand accent: a light and a deep tone. Every component draws with the
// deep one (`dark`); the light one travels with the value.
struct KorvelAccent {
    // The macro leaves the access level at private, which is why a struct needs the `public:`
    // further down.
    Q_GADGET
    QML_VALUE_TYPE(korvelAccent)
    Q_PROPERTY(QColor light MEMBER light)
    Q_PROPERTY(QColor dark MEMBER dark)

public:
    // A default-made accent holds two invalid colours until they are assigned.
    QColor light;
    QColor dark;

    static KorvelAccent pink();
    static KorvelAccent indigo();
    static KorvelAccent teal();
    static KorvelAccent blue();
    static KorvelAccent orange();
    static KorvelAccent green();
    static KorvelAccent red();
    static KorvelAccent purple();

    // The soft wash behind an accent-coloured glyph.
    QColor tintedFill(bool darkScheme, bool increasedContrast) const;

    // QColor compares the colour model as well as the components, so the same shade given as HSV
    // does not equal one given as RGB.
    bool operator==(const KorvelAccent& other) const {
        return light == other.light && dark == other.dark;
    }
};

// The presets for QML: `KorvelAccents.green`.
class KorvelAccents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(korvel::KorvelAccent pink READ pink CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent indigo READ indigo CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent teal READ teal CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent blue READ blue CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent orange READ orange CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent green READ green CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent red READ red CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent purple READ purple CONSTANT)

public:
    using QObject::QObject;
    // These accessors only forward. A new preset needs its function on the value type, an accessor
    // here and a property above.
    static KorvelAccent pink() { return KorvelAccent::pink(); }
    static KorvelAccent indigo() { return KorvelAccent::indigo(); }
    static KorvelAccent teal() { return KorvelAccent::teal(); }
    static KorvelAccent blue() { return KorvelAccent::blue(); }
    static KorvelAccent orange() { return KorvelAccent::orange(); }
    static KorvelAccent green() { return KorvelAccent::green(); }
    static KorvelAccent red() { return KorvelAccent::red(); }
    static KorvelAccent purple() { return KorvelAccent::purple(); }

    // The value type's own function is not invokable, so QML goes through this one. `dark` says
    // which scheme is in use; it does not choose the tone, which is the deep one either way.
    Q_INVOKABLE QColor tintedFill(const korvel::KorvelAccent& accent, bool dark,
                                  bool increasedContrast) const {
        return accent.tintedFill(dark, increasedContrast);
    }
};

} // namespace korvel

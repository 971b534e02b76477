#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The theme catalog for QML: the themes in order, their swatch colours and
// explicit token lookups.
class KorvelThemeCatalog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KorvelThemes)
    QML_SINGLETON
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)

public:
    using QObject::QObject;

    // Each theme as {id, name, singleScheme}, in catalog order.
    static QVariantList themes();
    // Each appearance mode as {value, title}.
    static QVariantList modes();

    Q_INVOKABLE QString name(const QString& themeID) const;
    // "dark" for a dark-only theme, "light" for a light-only one, else empty.
    Q_INVOKABLE QString singleSchemeWord(const QString& themeID) const;
    // The preview of a theme's palette for a scheme: bg, surface, text and
    // accent, platform colours of the palette's own scheme standing in.
    Q_INVOKABLE QVariantMap swatch(const QString& themeID, bool dark) const;
    // A swatch's border: 2 points of the tint when selected, else 1 point of
    // the label colour at 0.12. As {width, color}.
    Q_INVOKABLE QVariantMap swatchBorder(bool selected, const QColor& tint, const QColor& label) const;
    // A theme's accent for a scheme, or undefined where its palette has none
    // (themed views then keep the platform's tint).
    Q_INVOKABLE QVariant accentTint(const QString& themeID, bool dark) const;
    Q_INVOKABLE QColor color(const QString& token, const QString& themeID, bool dark,
                             bool increasedContrast) const;
    // The theme's colour for a token, or the caller's fallback where the
    // theme's palette has none.
    Q_INVOKABLE QColor colorOr(const QString& token, const QColor& fallback, const QString& themeID,
                               bool dark) const;
};

} // namespace korvel

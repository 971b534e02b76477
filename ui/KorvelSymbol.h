#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// Symbol names ("tray.full", "sparkles", …) drawn with Material Icons
// ligatures. A name missing from the table draws a visible question mark.
class KorvelSymbol : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    static QString fontFamily() { return QStringLiteral("Material Icons"); }
    static QString fallbackGlyph() { return QStringLiteral("help"); }
    static std::optional<QString> find(const QString& name);
    static QStringList names();

    Q_INVOKABLE QString glyph(const QString& name) const;
};

} // namespace korvel

#pragma once

#include "KorvelAccent.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// The nine colour tokens, resolved for one place in a view tree.
struct KorvelThemeColors {
    Q_GADGET
    QML_VALUE_TYPE(korvelThemeColors)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor sidebar MEMBER sidebar)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor elevated MEMBER elevated)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary)
    Q_PROPERTY(QColor separator MEMBER separator)
    Q_PROPERTY(QColor accent MEMBER accent)

public:
    QColor background, sidebar, surface, elevated, text, textSecondary, textTertiary, separator, accent;

    static KorvelThemeColors resolve(const QString& themeID, bool dark, bool increasedContrast);
};

// The view environment: values set on an item (or window) hold for it and
// everything below it, until an item further down sets its own. In QML:
// `Korvel.dark: true` sets, `Korvel.colors.text` reads. Where nothing above
// sets a value, the desktop's (KorvelAppearance) or the default holds.
class KorvelEnvironment : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Korvel)
    QML_UNCREATABLE("Korvel is an attached property")
    QML_ATTACHED(KorvelEnvironment)
    Q_PROPERTY(bool dark READ dark WRITE setDark RESET resetDark NOTIFY darkChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast
                   RESET resetIncreasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion RESET resetReduceMotion
                   NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency
                   RESET resetReduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool allowsLiquidGlass READ allowsLiquidGlass WRITE setAllowsLiquidGlass
                   RESET resetAllowsLiquidGlass NOTIFY allowsLiquidGlassChanged)
    Q_PROPERTY(QString themeID READ themeID WRITE setThemeID RESET resetThemeID NOTIFY themeIDChanged)
    Q_PROPERTY(korvel::KorvelAccent accent READ accent WRITE setAccent RESET resetAccent
                   NOTIFY accentChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint RESET resetTint NOTIFY tintChanged)
    Q_PROPERTY(korvel::KorvelThemeColors colors READ colors NOTIFY colorsChanged)

public:
    explicit KorvelEnvironment(QObject* attachee);
    static KorvelEnvironment* qmlAttachedProperties(QObject* attachee);
    // The environment of an item or window (created when it has none yet).
    static KorvelEnvironment* of(QObject* object);

    bool dark() const;
    bool increasedContrast() const;
    bool reduceMotion() const;
    bool reduceTransparency() const;
    bool allowsLiquidGlass() const;
    QString themeID() const;
    KorvelAccent accent() const;
    // The tint set here or above, where setting an accent sets the tint to
    // its deep tone (the nearest of the two wins; a tint set beside an accent
    // on the same item wins over it); else the platform accent of this scheme.
    QColor tint() const;
    KorvelThemeColors colors() const;

    void setDark(bool value) { set(Field::dark, dark_, value); }
    void resetDark() { set(Field::dark, dark_, std::optional<bool>{}); }
    void setIncreasedContrast(bool value) { set(Field::increasedContrast, increasedContrast_, value); }
    void resetIncreasedContrast() { set(Field::increasedContrast, increasedContrast_, std::optional<bool>{}); }
    void setReduceMotion(bool value) { set(Field::reduceMotion, reduceMotion_, value); }
    void resetReduceMotion() { set(Field::reduceMotion, reduceMotion_, std::optional<bool>{}); }
    void setReduceTransparency(bool value) { set(Field::reduceTransparency, reduceTransparency_, value); }
    void resetReduceTransparency() { set(Field::reduceTransparency, reduceTransparency_, std::optional<bool>{}); }
    void setAllowsLiquidGlass(bool value) { set(Field::allowsLiquidGlass, allowsLiquidGlass_, value); }
    void resetAllowsLiquidGlass() { set(Field::allowsLiquidGlass, allowsLiquidGlass_, std::optional<bool>{}); }
    void setThemeID(const QString& value) { set(Field::themeID, themeID_, value); }
    void resetThemeID() { set(Field::themeID, themeID_, std::optional<QString>{}); }
    void setAccent(const KorvelAccent& value) { set(Field::accent, accent_, value); }
    void resetAccent() { set(Field::accent, accent_, std::optional<KorvelAccent>{}); }
    void setTint(const QColor& value) { set(Field::tint, tint_, value); }
    void resetTint() { set(Field::tint, tint_, std::optional<QColor>{}); }

    enum class Field {
        dark, increasedContrast, reduceMotion, reduceTransparency, allowsLiquidGlass, themeID, accent, tint,
    };

signals:
    void darkChanged();
    void increasedContrastChanged();
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void allowsLiquidGlassChanged();
    void themeIDChanged();
    void accentChanged();
    void tintChanged();
    void colorsChanged();

private:
    template <typename T, typename V> void set(Field name, std::optional<T>& field, V value);
    void resolveParent();
    // Announces a change of a field and of what derives from it.
    void emitChanged(Field field);
    void onParentChanged(Field field);
    bool isSetHere(Field field) const;
    std::optional<QColor> explicitTint() const;

    QPointer<KorvelEnvironment> parent_;
    bool resolved_ = false;
    std::optional<bool> dark_;
    std::optional<bool> increasedContrast_;
    std::optional<bool> reduceMotion_;
    std::optional<bool> reduceTransparency_;
    std::optional<bool> allowsLiquidGlass_;
    std::optional<QString> themeID_;
    std::optional<KorvelAccent> accent_;
    std::optional<QColor> tint_;
};

template <typename T, typename V>
inline void KorvelEnvironment::set(Field name, std::optional<T>& field, V value) {
    const std::optional<T> next(std::move(value));
    if (field != next) {
        field = next;
        emitChanged(name);
    }
}

} // namespace korvel

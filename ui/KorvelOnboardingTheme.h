/*
 * Declares the attached object through which QML dresses the first-run window. Every property is a
 * slot in one array of QVariants indexed by Field, where an invalid variant means "not set here".
 * Getters search the slots upwards and then use a default, while setters and resets write only
 * their own object's slot. A single `changed` signal serves all properties, so one write makes
 * every binding on them run again.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstddef>

namespace korvel {

// A declaration is enough, because the class appears here only in a QPointer and as a returned
// reference.
class KorvelEnvironment;

// The look of the first-run window: colours, metrics and the button dressing.
// Set on an item (`KorvelOnboardingTheme.cardRadius: 14`), a value holds for
// it and everything below it; a value nobody set is the default, worked out
// from the view environment (its colours, tint and scheme). Colours left
// "none" by default read as what stands in for them; `hasIconTile` and
// `hasSeparator` say whether those were set.
class KorvelOnboardingTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KorvelOnboardingTheme)
    QML_UNCREATABLE("KorvelOnboardingTheme is an attached property")
    QML_ATTACHED(KorvelOnboardingTheme)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent RESET resetAccent NOTIFY changed)
    Q_PROPERTY(QColor background READ background WRITE setBackground RESET resetBackground NOTIFY changed)
    Q_PROPERTY(QColor icon READ icon WRITE setIcon RESET resetIcon NOTIFY changed)
    Q_PROPERTY(QColor iconTile READ iconTile WRITE setIconTile RESET resetIconTile NOTIFY changed)
    Q_PROPERTY(bool hasIconTile READ hasIconTile NOTIFY changed)
    Q_PROPERTY(qreal iconTileRadius READ iconTileRadius WRITE setIconTileRadius RESET resetIconTileRadius NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText WRITE setSecondaryText RESET resetSecondaryText NOTIFY changed)
    Q_PROPERTY(QColor cardFill READ cardFill WRITE setCardFill RESET resetCardFill NOTIFY changed)
    Q_PROPERTY(QColor cardBorder READ cardBorder WRITE setCardBorder RESET resetCardBorder NOTIFY changed)
    Q_PROPERTY(qreal cardRadius READ cardRadius WRITE setCardRadius RESET resetCardRadius NOTIFY changed)
    Q_PROPERTY(qreal hairline READ hairline WRITE setHairline RESET resetHairline NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator WRITE setSeparator RESET resetSeparator NOTIFY changed)
    Q_PROPERTY(bool hasSeparator READ hasSeparator NOTIFY changed)
    Q_PROPERTY(QColor tipIcon READ tipIcon WRITE setTipIcon RESET resetTipIcon NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning WRITE setWarning RESET resetWarning NOTIFY changed)
    Q_PROPERTY(QColor success READ success WRITE setSuccess RESET resetSuccess NOTIFY changed)
    Q_PROPERTY(QColor currentDot READ currentDot WRITE setCurrentDot RESET resetCurrentDot NOTIFY changed)
    Q_PROPERTY(QColor otherDot READ otherDot WRITE setOtherDot RESET resetOtherDot NOTIFY changed)
    // Draws every button of the window: made with `text` and `primary` set,
    // it emits `clicked`. None: the design module's button.
    Q_PROPERTY(QQmlComponent* styleButton READ styleButton WRITE setStyleButton RESET resetStyleButton NOTIFY changed)

public:
    // The values index setHere_, so they must run from zero without gaps. A new field goes before
    // styleButton, which fieldCount relies on being last.
    enum class Field {
        accent, background, icon, iconTile, iconTileRadius, secondaryText, cardFill, cardBorder, cardRadius,
        hairline, separator, tipIcon, warning, success, currentDot, otherDot, styleButton,
    };
    // styleButton is 16, which gives 17 slots.
    static constexpr std::size_t fieldCount = std::size_t(Field::styleButton) + 1;

    // The attachee becomes the QObject parent. The theme therefore goes with it, and
    // resolveParent() finds the item again through parent().
    explicit KorvelOnboardingTheme(QObject* attachee);
    // Called by the QML engine when an object first needs its theme; the engine keeps the result.
    // C++ code goes through of(), since a direct call would make a second, separate object.
    static KorvelOnboardingTheme* qmlAttachedProperties(QObject* attachee);
    // Gives the theme attached to `object`, creating it if there is none yet.
    static KorvelOnboardingTheme* of(QObject* object);

    // The colour getters that need the environment or another colour for their default are defined
    // in the .cpp.
    QColor accent() const;
    QColor background() const;
    QColor icon() const;
    QColor iconTile() const;
    // True also when the tile was set on an ancestor, or was set to a transparent colour.
    bool hasIconTile() const { return lookup(Field::iconTile).isValid(); }
    // The 8 applies only while nobody set a radius; a radius set to 0 stays 0.
    qreal iconTileRadius() const { return number(Field::iconTileRadius, 8); }
    QColor secondaryText() const;
    QColor cardFill() const;
    QColor cardBorder() const;
    qreal cardRadius() const { return number(Field::cardRadius, 10); }
    qreal hairline() const { return number(Field::hairline, 1); }
    QColor separator() const;
    // separator() gives the environment's colour when unset, so only this tells a chosen colour
    // from the default.
    bool hasSeparator() const { return lookup(Field::separator).isValid(); }
    QColor tipIcon() const;
    QColor warning() const;
    QColor success() const;
    QColor currentDot() const;
    QColor otherDot() const;
    // An invalid variant converts to a null pointer, which stands for no component.
    QQmlComponent* styleButton() const { return lookup(Field::styleButton).value<QQmlComponent*>(); }

    // The setters write to this object only. The value hides an ancestor's for this item and those
    // below it.
    void setAccent(const QColor& v) { set(Field::accent, v); }
    // `{}` is an invalid QVariant: it empties the slot, so the ancestor's value or the default
    // shows again. QML calls a reset when the property is assigned undefined.
    void resetAccent() { set(Field::accent, {}); }
    void setBackground(const QColor& v) { set(Field::background, v); }
    void resetBackground() { set(Field::background, {}); }
    void setIcon(const QColor& v) { set(Field::icon, v); }
    void resetIcon() { set(Field::icon, {}); }
    void setIconTile(const QColor& v) { set(Field::iconTile, v); }
    void resetIconTile() { set(Field::iconTile, {}); }
    void setIconTileRadius(qreal v) { set(Field::iconTileRadius, v); }
    void resetIconTileRadius() { set(Field::iconTileRadius, {}); }
    void setSecondaryText(const QColor& v) { set(Field::secondaryText, v); }
    void resetSecondaryText() { set(Field::secondaryText, {}); }
    void setCardFill(const QColor& v) { set(Field::cardFill, v); }
    void resetCardFill() { set(Field::cardFill, {}); }
    void setCardBorder(const QColor& v) { set(Field::cardBorder, v); }
    void resetCardBorder() { set(Field::cardBorder, {}); }
    void setCardRadius(qreal v) { set(Field::cardRadius, v); }
    void resetCardRadius() { set(Field::cardRadius, {}); }
    void setHairline(qreal v) { set(Field::hairline, v); }
    void resetHairline() { set(Field::hairline, {}); }
    void setSeparator(const QColor& v) { set(Field::separator, v); }
    void resetSeparator() { set(Field::separator, {}); }
    void setTipIcon(const QColor& v) { set(Field::tipIcon, v); }
    void resetTipIcon() { set(Field::tipIcon, {}); }
    void setWarning(const QColor& v) { set(Field::warning, v); }
    void resetWarning() { set(Field::warning, {}); }
    void setSuccess(const QColor& v) { set(Field::success, v); }
    void resetSuccess() { set(Field::success, {}); }
    void setCurrentDot(const QColor& v) { set(Field::currentDot, v); }
    void resetCurrentDot() { set(Field::currentDot, {}); }
    void setOtherDot(const QColor& v) { set(Field::otherDot, v); }
    void resetOtherDot() { set(Field::otherDot, {}); }
    // A null pointer wrapped in a variant would still be valid and would hide an ancestor's
    // component, so null is stored as unset.
    void setStyleButton(QQmlComponent* v) { set(Field::styleButton, v ? QVariant::fromValue(v) : QVariant()); }
    void resetStyleButton() { set(Field::styleButton, {}); }

signals:
    // Also emitted when the theme above changes, when the item gets another theme above it, and
    // when the environment's colours, tint or scheme change.
    void changed();

private:
    // Set here, else above; invalid when nobody set it.
    QVariant lookup(Field field) const;
    // The caller works out the fallback before the search, so it costs the same whether or not it
    // is used.
    QColor color(Field field, const QColor& fallback) const;
    qreal number(Field field, qreal fallback) const;
    // Stores the value in this object's slot and emits `changed` only if it differs.
    void set(Field field, QVariant value);
    // Finds the theme one step up and moves the `changed` connection to it; does nothing if it is
    // the same one.
    void resolveParent();
    // Dereferences environment_, so it must not be null.
    KorvelEnvironment& environment() const;

    // An invalid entry sends lookup() on to parent_.
    std::array<QVariant, fieldCount> setHere_;
    // Not owned. If the theme above is destroyed first this turns null, and lookup() ends here.
    QPointer<KorvelOnboardingTheme> parent_;
    // Not owned; fetched once, in the constructor.
    QPointer<KorvelEnvironment> environment_;
};

} // namespace korvel

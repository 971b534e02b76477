/*
 * Resolves each theme value in three steps: the one set on this object, the nearest one set above
 * it, then a default drawn from the environment. Each theme object links to the one above it in
 * the visual tree and passes on its `changed` signal, so a change high up reaches the bindings
 * below. Moving an item rebuilds that link.
 */
#include "KorvelOnboardingTheme.h"

#include "KorvelEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace korvel {

namespace {

// Scales the alpha the colour already has: 0.5 at opacity 0.10 gives 0.05.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Status colours that stay legible as label text on either scheme's background.
QColor onboardingStatusColor(KorvelOnboardingTheme::Field field, bool dark) {
    using Field = KorvelOnboardingTheme::Field;
    switch (field) {
    case Field::tipIcon: return QColor(dark ? 0xFFD60A : 0xD19F00);
    case Field::warning: return QColor(dark ? 0xFF9F0A : 0xC25400);
    // Serves Field::success, the one other field the getters below pass in.
    default: return QColor(dark ? 0x30D158 : 0x1F8A3C);
    }
}

} // namespace

KorvelOnboardingTheme::KorvelOnboardingTheme(QObject* attachee) : QObject(attachee) {
    // A new parent item or window changes which themes lie above. An attachee that is no item,
    // such as a window, gets no parent theme and ends the chain.
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &KorvelOnboardingTheme::resolveParent);
        connect(item, &QQuickItem::windowChanged, this, &KorvelOnboardingTheme::resolveParent);
    }
    // The defaults follow the colours, tint and scheme of the place.
    environment_ = KorvelEnvironment::of(attachee);
    if (environment_) {
        // The defaults are computed on each read, so passing these signals on as `changed` is
        // enough to refresh them.
        for (auto signal : {&KorvelEnvironment::colorsChanged, &KorvelEnvironment::tintChanged,
                            &KorvelEnvironment::darkChanged}) {
            connect(environment_, signal, this, &KorvelOnboardingTheme::changed);
        }
    }
    // Comes after environment_ is set: finding a parent emits `changed`, and a getter run by it
    // may need the environment for its default.
    resolveParent();
}

KorvelOnboardingTheme* KorvelOnboardingTheme::qmlAttachedProperties(QObject* attachee) {
    return new KorvelOnboardingTheme(attachee);
}

KorvelOnboardingTheme* KorvelOnboardingTheme::of(QObject* object) {
    // `true` creates the attached object when it is missing. Its constructor then asks for the one
    // above, so a single call can build the chain up to the window.
    return qobject_cast<KorvelOnboardingTheme*>(qmlAttachedPropertiesObject<KorvelOnboardingTheme>(object, true));
}

void KorvelOnboardingTheme::resolveParent() {
    KorvelOnboardingTheme* next = nullptr;
    // The QObject parent is the attachee given to the constructor.
    if (auto* item = qobject_cast<QQuickItem*>(QObject::parent())) {
        // The visual parent comes first. An item without one, such as a window's content item,
        // continues at the window.
        if (QQuickItem* parentItem = item->parentItem()) {
            next = of(parentItem);
        } else if (QQuickWindow* window = item->window()) {
            next = of(window);
        }
    }
    if (next == parent_) {
        return;
    }
    if (parent_) {
        // Without this, changes in the branch the item has left would still be signalled here.
        disconnect(parent_, nullptr, this, nullptr);
    }
    parent_ = next;
    if (parent_) {
        connect(parent_, &KorvelOnboardingTheme::changed, this, &KorvelOnboardingTheme::changed);
    }
    // Inherited values may differ under the new parent, even though nothing was set here.
    emit changed();
}

KorvelEnvironment& KorvelOnboardingTheme::environment() const { return *environment_; }

// The nearest setting wins: with cardRadius 14 on the root and 6 on a card, items inside the card
// read 6.
QVariant KorvelOnboardingTheme::lookup(Field field) const {
    const QVariant& here = setHere_[std::size_t(field)];
    if (here.isValid() || !parent_) {
        return here;
    }
    return parent_->lookup(field);
}

QColor KorvelOnboardingTheme::color(Field field, const QColor& fallback) const {
    const QVariant value = lookup(field);
    // Validity decides, not the value, so a transparent colour that was set does not fall back.
    return value.isValid() ? value.value<QColor>() : fallback;
}

qreal KorvelOnboardingTheme::number(Field field, qreal fallback) const {
    const QVariant value = lookup(field);
    return value.isValid() ? value.toReal() : fallback;
}

void KorvelOnboardingTheme::set(Field field, QVariant value) {
    QVariant& here = setHere_[std::size_t(field)];
    // Writing the value already held, or resetting an unset field, emits nothing, so bindings do
    // not run again for it.
    if (here == value && here.isValid() == value.isValid()) {
        return;
    }
    here = std::move(value);
    emit changed();
}

QColor KorvelOnboardingTheme::accent() const { return color(Field::accent, environment().tint()); }
QColor KorvelOnboardingTheme::background() const {
    return color(Field::background, environment().colors().background);
}
// Falls back to accent() rather than the tint, so setting the accent alone recolours the icons as
// well.
QColor KorvelOnboardingTheme::icon() const { return color(Field::icon, accent()); }
QColor KorvelOnboardingTheme::iconTile() const { return color(Field::iconTile, Qt::transparent); }
QColor KorvelOnboardingTheme::secondaryText() const {
    return color(Field::secondaryText, environment().colors().textSecondary);
}
QColor KorvelOnboardingTheme::cardFill() const {
    // Built from the text colour, so the card stays a faint contrast to the background in light
    // and dark schemes.
    return color(Field::cardFill, withOpacity(environment().colors().text, 0.04));
}
QColor KorvelOnboardingTheme::cardBorder() const {
    return color(Field::cardBorder, withOpacity(environment().colors().text, 0.10));
}
QColor KorvelOnboardingTheme::separator() const { return color(Field::separator, environment().colors().separator); }
QColor KorvelOnboardingTheme::tipIcon() const {
    return color(Field::tipIcon, onboardingStatusColor(Field::tipIcon, environment().dark()));
}
QColor KorvelOnboardingTheme::warning() const {
    return color(Field::warning, onboardingStatusColor(Field::warning, environment().dark()));
}
QColor KorvelOnboardingTheme::success() const {
    return color(Field::success, onboardingStatusColor(Field::success, environment().dark()));
}
// Follows the accent unless set, as icon() does.
QColor KorvelOnboardingTheme::currentDot() const { return color(Field::currentDot, accent()); }
QColor KorvelOnboardingTheme::otherDot() const {
    return color(Field::otherDot, withOpacity(environment().colors().textSecondary, 0.35));
}

} // namespace korvel

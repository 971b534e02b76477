/*
 * Resolves display settings for a place in the Qt Quick item tree: each attached object holds
 * optional values of its own and asks its parent environment for the rest. Getters walk up the
 * chain on every read and cache nothing, ending at KorvelAppearance or a fixed default. Changes
 * travel down: a setter ends in emitChanged, and each child hears the signal in onParentChanged
 * and repeats it unless it sets that field itself. resolveParent builds these links and rebuilds
 * them when an item moves, so the chain follows the tree.
 */
#include "KorvelEnvironment.h"

#include "KorvelAppearance.h"
#include "KorvelTheme.h"
#include "KorvelThemeColor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace korvel {

KorvelThemeColors KorvelThemeColors::resolve(const QString& themeID, bool dark, bool increasedContrast) {
    using Token = KorvelThemeColor::Token;
    auto color = [&](Token token) { return KorvelThemeColor::resolve(token, themeID, dark, increasedContrast); };
    // The values are assigned by position, so their order must match the member order in the
    // struct.
    return {color(Token::background), color(Token::sidebar), color(Token::surface),
            color(Token::elevated), color(Token::text), color(Token::textSecondary),
            color(Token::textTertiary), color(Token::separator), color(Token::accent)};
}

KorvelEnvironment::KorvelEnvironment(QObject* attachee) : QObject(attachee) {
    // Only items can move in the tree. An attachee of another type, such as a window, has no
    // parent looked up and stays at the top of its chain.
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &KorvelEnvironment::resolveParent);
        connect(item, &QQuickItem::windowChanged, this, &KorvelEnvironment::resolveParent);
    }
    resolveParent();
}

KorvelEnvironment* KorvelEnvironment::qmlAttachedProperties(QObject* attachee) {
    return new KorvelEnvironment(attachee);
}

KorvelEnvironment* KorvelEnvironment::of(QObject* object) {
    // Passing true creates a missing environment. Its constructor resolves its own parent in turn,
    // so asking for one deep item builds the whole chain up to the window without gaps.
    return qobject_cast<KorvelEnvironment*>(qmlAttachedPropertiesObject<KorvelEnvironment>(object, true));
}

void KorvelEnvironment::resolveParent() {
    KorvelEnvironment* next = nullptr;
    if (auto* item = qobject_cast<QQuickItem*>(QObject::parent())) {
        if (QQuickItem* parentItem = item->parentItem()) {
            next = of(parentItem);
        } else if (QQuickWindow* window = item->window()) {
            next = of(window);
        }
    }
    // resolved_ tells the first run from an unchanged parent. Without it, a new environment at the
    // top would find null equal to null and return before connecting to KorvelAppearance.
    if (resolved_ && next == parent_) {
        return;
    }
    if (parent_) {
        // The old source must be cut off first, or its changes would still be announced here after
        // the move.
        disconnect(parent_, nullptr, this, nullptr);
    }
    disconnect(&KorvelAppearance::shared(), nullptr, this, nullptr);
    resolved_ = true;
    parent_ = next;
    // Changes above reach here; at the top, the desktop's changes do.
    const std::pair<void (KorvelEnvironment::*)(), Field> forwarded[] = {
        {&KorvelEnvironment::darkChanged, Field::dark},
        {&KorvelEnvironment::increasedContrastChanged, Field::increasedContrast},
        {&KorvelEnvironment::reduceMotionChanged, Field::reduceMotion},
        {&KorvelEnvironment::reduceTransparencyChanged, Field::reduceTransparency},
        {&KorvelEnvironment::allowsLiquidGlassChanged, Field::allowsLiquidGlass},
        {&KorvelEnvironment::themeIDChanged, Field::themeID},
        {&KorvelEnvironment::accentChanged, Field::accent},
        {&KorvelEnvironment::tintChanged, Field::tint},
    };
    // colorsChanged is not forwarded, because each environment emits it itself when its dark,
    // contrast or theme changes. Forwarding it too would announce the colours twice.
    if (parent_) {
        for (const auto& [signal, field] : forwarded) {
            // The field is copied into the lambda, which outlives this loop.
            connect(parent_, signal, this, [this, field = field] { onParentChanged(field); });
        }
    } else {
        connect(&KorvelAppearance::shared(), &KorvelAppearance::appearanceChanged, this, [this] {
            // Only these four fields fall back on the desktop; the other defaults are fixed. A
            // tint that follows the scheme is announced through dark and increasedContrast.
            for (Field field : {Field::dark, Field::increasedContrast, Field::reduceMotion, Field::reduceTransparency}) {
                onParentChanged(field);
            }
        });
    }
    // After a move any inherited value may differ, so each field not set here is announced without
    // comparing old and new values.
    for (const auto& [signal, field] : forwarded) {
        onParentChanged(field);
    }
}

bool KorvelEnvironment::isSetHere(Field field) const {
    switch (field) {
    case Field::dark: return dark_.has_value();
    case Field::increasedContrast: return increasedContrast_.has_value();
    case Field::reduceMotion: return reduceMotion_.has_value();
    case Field::reduceTransparency: return reduceTransparency_.has_value();
    case Field::allowsLiquidGlass: return allowsLiquidGlass_.has_value();
    case Field::themeID: return themeID_.has_value();
    case Field::accent: return accent_.has_value();
    case Field::tint: return tint_.has_value() || accent_.has_value(); // an accent here sets the tint too
    }
    return false;
}

void KorvelEnvironment::onParentChanged(Field field) {
    if (!isSetHere(field)) {
        emitChanged(field);
    }
}

void KorvelEnvironment::emitChanged(Field field) {
    switch (field) {
    case Field::dark: emit darkChanged(); break;
    case Field::increasedContrast: emit increasedContrastChanged(); break;
    case Field::reduceMotion: emit reduceMotionChanged(); return;
    case Field::reduceTransparency: emit reduceTransparencyChanged(); return;
    case Field::allowsLiquidGlass: emit allowsLiquidGlassChanged(); return;
    case Field::themeID: emit themeIDChanged(); emit colorsChanged(); return;
    case Field::accent:
        emit accentChanged();
        // A tint set on this same object wins over the accent, so a new accent leaves it
        // unchanged.
        if (!tint_) {
            emit tintChanged();
        }
        return;
    case Field::tint: emit tintChanged(); return;
    }
    // The scheme and the contrast change the colours and the platform tint.
    emit colorsChanged();
    if (!tint_) {
        emit tintChanged();
    }
}

bool KorvelEnvironment::dark() const {
    // The test is for presence, not for true: an explicit false here ends the walk even under a
    // dark parent.
    return dark_ ? *dark_ : parent_ ? parent_->dark() : KorvelAppearance::shared().dark();
}

bool KorvelEnvironment::increasedContrast() const {
    return increasedContrast_ ? *increasedContrast_
        : parent_             ? parent_->increasedContrast()
                              : KorvelAppearance::shared().increasedContrast();
}

bool KorvelEnvironment::reduceMotion() const {
    return reduceMotion_ ? *reduceMotion_
        : parent_        ? parent_->reduceMotion()
                         : KorvelAppearance::shared().reduceMotion();
}

bool KorvelEnvironment::reduceTransparency() const {
    return reduceTransparency_ ? *reduceTransparency_
        : parent_              ? parent_->reduceTransparency()
                               : KorvelAppearance::shared().reduceTransparency();
}

bool KorvelEnvironment::allowsLiquidGlass() const {
    return allowsLiquidGlass_ ? *allowsLiquidGlass_ : parent_ ? parent_->allowsLiquidGlass() : true;
}

QString KorvelEnvironment::themeID() const {
    return themeID_ ? *themeID_ : parent_ ? parent_->themeID() : KorvelTheme::systemID;
}

KorvelAccent KorvelEnvironment::accent() const {
    return accent_ ? *accent_ : parent_ ? parent_->accent() : KorvelAccent::indigo();
}

std::optional<QColor> KorvelEnvironment::explicitTint() const {
    if (tint_) {
        return tint_;
    }
    // The accent is checked before going up, so an accent here beats a tint set on a parent.
    if (accent_) {
        return accent_->dark; // every consumer of the accent takes its deep tone
    }
    return parent_ ? parent_->explicitTint() : std::nullopt;
}

QColor KorvelEnvironment::tint() const {
    if (auto tint = explicitTint()) {
        return *tint;
    }
    // The fallback uses the scheme of this place, not of the top. An item set dark inside a light
    // window therefore gets the accent for dark, which is why explicitTint returns nothing instead
    // of choosing a default itself.
    return KorvelThemeColor::systemColor(KorvelThemeColor::Token::accent, dark(), increasedContrast());
}

KorvelThemeColors KorvelEnvironment::colors() const {
    return KorvelThemeColors::resolve(themeID(), dark(), increasedContrast());
}

} // namespace korvel

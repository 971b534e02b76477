/*
 * Turns a permission's state into the strings the permissions page shows and packs a row into a
 * QVariantMap for QML. row() calls the state mappings and showsAction() as it builds the map, so a
 * state changed later needs a new map.
 */
#include "KorvelOnboardingPermission.h"

#include <QCoreApplication>

namespace korvel {

using State = KorvelOnboardingPermissionState;

QString toString(State state) {
    switch (state) {
    case State::granted: return QStringLiteral("granted");
    case State::notYet: return QStringLiteral("notYet");
    case State::askedOnFirstUse: return QStringLiteral("askedOnFirstUse");
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new state is left out.
    return {};
}

// Translated at each call, so the text follows the translator installed then. toString() stays
// untranslated and suits comparisons in QML.
QString label(State state) {
    switch (state) {
    case State::granted: return QCoreApplication::translate("KorvelOnboarding", "Granted");
    case State::notYet: return QCoreApplication::translate("KorvelOnboarding", "Not yet");
    case State::askedOnFirstUse: return QCoreApplication::translate("KorvelOnboarding", "Asked on first use");
    }
    return {};
}

QString symbol(State state) {
    switch (state) {
    case State::granted: return QStringLiteral("checkmark.circle.fill");
    case State::notYet: return QStringLiteral("circle.dashed");
    case State::askedOnFirstUse: return QStringLiteral("clock");
    }
    return {};
}

// notYet without an action gives false, and so does granted with one.
bool showsAction(State state, bool hasAction) { return state == State::notYet && hasAction; }

QVariantMap KorvelOnboardingPermission::row() const {
    // The callable itself is not in the map. A missing title becomes an empty string.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("systemImage"), systemImage},
        {QStringLiteral("state"), toString(state)},
        {QStringLiteral("stateLabel"), label(state)},
        {QStringLiteral("stateSymbol"), symbol(state)},
        {QStringLiteral("actionTitle"), actionTitle.value_or(QString())},
        {QStringLiteral("showsAction"), showsAction()},
    };
}

} // namespace korvel

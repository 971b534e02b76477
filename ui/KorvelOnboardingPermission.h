#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace korvel {

class KorvelOnboardingModel;

enum class KorvelOnboardingPermissionState { granted, notYet, askedOnFirstUse };

QString toString(KorvelOnboardingPermissionState state);
// "Granted", "Not yet", "Asked on first use".
QString label(KorvelOnboardingPermissionState state);
// The symbol beside the label.
QString symbol(KorvelOnboardingPermissionState state);
// Only a permission not yet given can offer its button, and only with an action.
bool showsAction(KorvelOnboardingPermissionState state, bool hasAction);

// One row of the permissions page: what it is, where it stands, and what its
// button does while it can still change something.
struct KorvelOnboardingPermission {
    using Action = std::function<void(KorvelOnboardingModel&)>;

    QString id; // the row's identity
    QString title;
    QString detail;
    QString systemImage;
    KorvelOnboardingPermissionState state = KorvelOnboardingPermissionState::notYet;
    std::optional<QString> actionTitle;
    Action action; // empty: none

    bool hasAction() const { return actionTitle.has_value() && bool(action); }
    bool showsAction() const { return korvel::showsAction(state, hasAction()); }
    // What the rows of the page bind: the fields, the state's label and
    // symbol, and whether the button shows.
    QVariantMap row() const;
};

} // namespace korvel

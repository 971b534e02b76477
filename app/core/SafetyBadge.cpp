/*
 * Turns a safety level into the title, symbol, colour and help sentence that present it.
 * SafetyLabels receives a level as text, converts it with levelNamed() and passes it to the static
 * functions of SafetyBadge, so both ways in give the same labels.
 */
#include "core/SafetyBadge.h"

#include "core/AppColors.h"
#include "core/TextTables.h"

namespace dustmere::app {
namespace {

SafetyLevel levelNamed(const QString& raw) {
    return safetyLevelFromString(raw.toStdString()).value_or(SafetyLevel::risky);
}

} // namespace

SafetyBadge SafetyBadge::of(SafetyLevel level) {
    // The qualified name is needed because a plain `title` in here means the variable being
    // declared.
    const QString title = localizedKitText(dustmere::title(level));
    switch (level) {
    case SafetyLevel::safe: return {title, QStringLiteral("checkmark.seal.fill"), AppColors::green()};
    case SafetyLevel::regenerates: return {title, QStringLiteral("arrow.triangle.2.circlepath"), AppColors::paleGreen()};
    case SafetyLevel::review: return {title, QStringLiteral("eye.fill"), AppColors::amber()};
    // Risky shares the return below with values outside the enum, so these get the red badge too.
    // Having no default case lets compilers warn here when a level is added.
    case SafetyLevel::risky: break;
    }
    return {title, QStringLiteral("hand.raised.fill"), AppColors::red()};
}

QString SafetyBadge::helpText(SafetyLevel level) {
    switch (level) {
    case SafetyLevel::safe: return localizedText("Safe to sweep: apps recreate it.");
    case SafetyLevel::regenerates: return localizedText("Rebuilds itself, at the cost of time or bandwidth.");
    case SafetyLevel::review: return localizedText("Have a look before you trash it.");
    case SafetyLevel::risky: break;
    }
    return localizedText("App or personal data: reveal only.");
}

SafetyBadge SafetyLabels::badge(const QString& level) const { return SafetyBadge::of(levelNamed(level)); }

QString SafetyLabels::helpText(const QString& level) const { return SafetyBadge::helpText(levelNamed(level)); }

} // namespace dustmere::app

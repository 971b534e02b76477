/*
 * Gives QML a stateless front to the pager, focus and motion rules. Each key call parses the key's
 * name, builds a temporary pager from the count and page passed in, and returns the action's name,
 * so the caller keeps the current page and carries out the action itself.
 */
#include "KorvelOnboarding.h"

#include "KorvelOnboardingKeyMonitor.h"
#include "KorvelOnboardingPager.h"

namespace korvel {

int KorvelOnboarding::clampedPage(int page, int pageCount) {
    return int(KorvelOnboardingPager::clampedPage(page, pageCount));
}

// Unlike shortcutAction(), this answers Return too, with "next" or "finish". An unknown key name
// gives "none".
QString KorvelOnboarding::keyAction(const QString& key, int page, int pageCount) {
    const auto parsed = onboardingKeyFromString(key);
    if (!parsed) {
        return toString(KorvelOnboardingPager::Action::none);
    }
    return toString(KorvelOnboardingPager(pageCount, page).action(*parsed));
}

QString KorvelOnboarding::shortcutAction(const QString& key, int page, int pageCount, QQuickItem* focusItem) {
    const auto parsed = onboardingKeyFromString(key);
    if (!parsed) {
        return toString(KorvelOnboardingPager::Action::none);
    }
    const bool suppressed = focusKeepsOnboardingKey(focusItem, *parsed);
    // The pager takes the count first and the page second, the reverse of this method's
    // parameters.
    return toString(KorvelOnboardingPager(pageCount, page).shortcutAction(*parsed, suppressed));
}

qreal KorvelOnboarding::insertionOffset(bool forward, bool reduceMotion) {
    using Direction = KorvelOnboardingPager::Direction;
    return KorvelOnboardingMotion::insertionOffset(forward ? Direction::forward : Direction::backward, reduceMotion);
}

SoftAnimation KorvelOnboarding::pageAnimation(bool reduceMotion) {
    return SoftAnimation::from(KorvelOnboardingMotion::pageAnimation(reduceMotion));
}

// With two actions pending on the permissions page this is false; at zero, or on another page, it
// is true.
bool KorvelOnboarding::continueIsPrimary(bool onPermissionsPage, int pendingActions) {
    return !onPermissionsPage || pendingActions <= 0;
}

QString KorvelOnboarding::pageLabel(int page, int pageCount) {
    // The pager clamps both numbers before they are shown: page 5 of 3 reads "Page 3 of 3", and a
    // count of 0 reads "Page 1 of 1".
    const KorvelOnboardingPager pager(pageCount, page);
    return tr("Page %1 of %2").arg(pager.page + 1).arg(pager.pageCount);
}

} // namespace korvel

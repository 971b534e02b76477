/*
 * Holds the paging rules: which page is shown, which way the last move went and what each key
 * means there. The constructor and move() clamp the page they are given, while the single steps
 * refuse at the ends. The key table only names an action and moves nothing, so the caller must
 * carry it out. Conversions to names and the motion of a page change follow the same types.
 */
#include "KorvelOnboardingPager.h"

#include <algorithm>

namespace korvel {

using Key = KorvelOnboardingPager::Key;
using Action = KorvelOnboardingPager::Action;
using Direction = KorvelOnboardingPager::Direction;

// A zero or negative count becomes one page, and clampedPage() applies the same limit, so the two
// fields agree.
KorvelOnboardingPager::KorvelOnboardingPager(int64_t count, int64_t shown)
    : pageCount(count < 2 ? 1 : count), page(clampedPage(shown, count)) {}

int64_t KorvelOnboardingPager::clampedPage(int64_t shown, int64_t count) {
    // Never below 0, since std::clamp needs its upper bound to be no less than its lower one. With
    // a count of 3 the last index is 2: 5 becomes 2 and -1 becomes 0.
    const int64_t last = count < 2 ? 0 : count - 1;
    return std::clamp<int64_t>(shown, 0, last);
}

bool KorvelOnboardingPager::moveForward() {
    if (!canGoForward()) {
        return false;
    }
    ++page;
    direction = Direction::forward;
    return true;
}

bool KorvelOnboardingPager::moveBack() {
    if (!canGoBack()) {
        return false;
    }
    --page;
    direction = Direction::backward;
    return true;
}

// Returns the page landed on, which may differ from the target. Moving to the page already shown
// leaves the direction as it was.
int64_t KorvelOnboardingPager::move(int64_t target) {
    const int64_t clamped = clampedPage(target, std::max<int64_t>(pageCount, 1));
    if (clamped != page) {
        direction = clamped < page ? Direction::backward : Direction::forward;
        page = clamped;
    }
    return clamped;
}

// The right arrow and Return differ only on the last page, where the arrow does nothing and Return
// finishes. Escape dismisses from any page.
Action KorvelOnboardingPager::action(Key key) const {
    switch (key) {
    case Key::leftArrow:
        return isFirstPage() ? Action::none : Action::back;
    case Key::rightArrow:
        return isLastPage() ? Action::none : Action::next;
    case Key::returnKey:
        return isLastPage() ? Action::finish : Action::next;
    case Key::escape:
        return Action::dismiss;
    }
    return Action::none;
}

Action KorvelOnboardingPager::shortcutAction(Key key, bool suppressed) const {
    // Return is left out here even when it is not suppressed; the other keys follow the table in
    // action().
    return suppressed || key == Key::returnKey ? Action::none : action(key);
}

QString toString(Key key) {
    switch (key) {
    case Key::leftArrow: return QStringLiteral("leftArrow");
    case Key::rightArrow: return QStringLiteral("rightArrow");
    case Key::returnKey: return QStringLiteral("returnKey");
    case Key::escape: return QStringLiteral("escape");
    }
    return {};
}

QString toString(Action action) {
    switch (action) {
    case Action::back: return QStringLiteral("back");
    case Action::next: return QStringLiteral("next");
    case Action::finish: return QStringLiteral("finish");
    case Action::dismiss: return QStringLiteral("dismiss");
    case Action::none: return QStringLiteral("none");
    }
    return {};
}

// Searches through toString(), so parsing and printing share one set of names. The match is exact:
// "Escape" is not "escape".
std::optional<Key> onboardingKeyFromString(const QString& raw) {
    for (Key key : KorvelOnboardingPager::allKeys) {
        if (toString(key) == raw) {
            return key;
        }
    }
    return std::nullopt;
}

namespace KorvelOnboardingMotion {

// The sign carries the direction: positive for forward, negative for backward, and zero under
// reduced motion.
double insertionOffset(Direction direction, bool reduceMotion) {
    if (reduceMotion) {
        return 0;
    }
    return direction == Direction::forward ? slideDistance : -slideDistance;
}

SoftMotionCurve pageAnimation(bool reduceMotion) {
    // Reduced motion gets a short ease in place of the spring, matching the zero offset above.
    return reduceMotion ? SoftMotionCurve::easeInOut(0.15) : SoftMotionCurve::springOf(SoftSpring{0.3, 0.85});
}

} // namespace KorvelOnboardingMotion

} // namespace korvel

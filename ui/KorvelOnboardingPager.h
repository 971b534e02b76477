#pragma once

#include "SoftMotion.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace korvel {

// Which page of a paged first-run window shows, which way the last move went,
// and what a key does there. A plain value: the shell rebuilds it from its
// page whenever it needs one.
struct KorvelOnboardingPager {
    enum class Direction { forward, backward };
    enum class Key { leftArrow, rightArrow, returnKey, escape };
    enum class Action { back, next, finish, dismiss, none };
    static constexpr std::array<Key, 4> allKeys{Key::leftArrow, Key::rightArrow, Key::returnKey, Key::escape};

    int64_t pageCount = 1;
    int64_t page = 0;
    Direction direction = Direction::forward;

    KorvelOnboardingPager() = default;
    // A count below 2 becomes 1; the page is clamped into it.
    KorvelOnboardingPager(int64_t pageCount, int64_t page);

    // 0 for a negative page, the last for one beyond it (0 with fewer than two pages).
    static int64_t clampedPage(int64_t page, int64_t pageCount);

    bool isFirstPage() const { return page == 0; }
    bool isLastPage() const { return page == pageCount - 1; }
    bool canGoBack() const { return page != 0; }
    bool canGoForward() const { return page != pageCount - 1; }

    // Each returns whether it moved; a refused move leaves the direction alone.
    bool moveForward();
    bool moveBack();
    // Clamps the target and moves there; gives the clamped target.
    int64_t move(int64_t target);

    // The key table: Return continues, and finishes on the last page.
    Action action(Key key) const;
    // For keyboard shortcuts: Return is the default button's, and a
    // suppressed shortcut does nothing.
    Action shortcutAction(Key key, bool suppressed) const;

    bool operator==(const KorvelOnboardingPager&) const = default;
};

QString toString(KorvelOnboardingPager::Key key);
QString toString(KorvelOnboardingPager::Action action);
std::optional<KorvelOnboardingPager::Key> onboardingKeyFromString(const QString& raw);

// How a page change moves: the incoming page slides in 24 points from the
// side it comes from and fades in, the leaving one fades out; under Reduce
// Motion a short cross-fade only.
namespace KorvelOnboardingMotion {
inline constexpr double slideDistance = 24;
double insertionOffset(KorvelOnboardingPager::Direction direction, bool reduceMotion);
SoftMotionCurve pageAnimation(bool reduceMotion);
} // namespace KorvelOnboardingMotion

} // namespace korvel

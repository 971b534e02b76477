#pragma once

#include "FlyIn.h"
#include "OverlayDots.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <vector>

// Where the dots of the Collector fly-ins are at a moment: pure functions of
// the seconds since the fly-in layer appeared. Points are in the main
// window's root coordinates, as the fly-ins' starts and the tray's frame are.
namespace dustmere::app::flyin {

inline constexpr int maxDots = 12;
inline constexpr double dotGap = 0.05;    // seconds between two dots' departures
inline constexpr double flightSeconds = 0.75;
inline constexpr double lifetimeSeconds = 1.3; // the list is emptied then

// 18 points below the middle of the tray's top edge; (0, 18) for a tray
// never measured.
QPointF endPoint(const QRectF& tray);
// The dots a fly-in draws: none for a start that is not a real point on any
// window, at most 12.
int dotCount(const FlyIn& flyIn);
// The dots in flight at t, fly-in by fly-in in list order, each in its
// fly-in's colour at 0.9.
std::vector<OverlayDot> dotsAt(const std::vector<FlyIn>& flyIns, const QRectF& tray, double t);
// When the last dot of the list lands (0 when there is none): no frame is
// needed after it.
double lastArrival(const std::vector<FlyIn>& flyIns);

} // namespace dustmere::app::flyin

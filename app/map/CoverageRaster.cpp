#include "map/CoverageRaster.h"

#include <cmath>

namespace dustmere::app {
namespace {

// std::floor and std::ceil of a coordinate, as whole numbers. The build
// targets the x86-64 baseline, which has no instruction for them: the
// library's general forms cost a third of an edge's work per row. These
// give the same results for every value a row can hold (within the clip,
// far inside the range of int, where a float that truncates to i
// compares with i exactly).
int floorOfCoordinate(float x) {
    const auto truncated = static_cast<int>(x);
    return x < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

int ceilOfCoordinate(float x) {
    const auto truncated = static_cast<int>(x);
    return x > static_cast<float>(truncated) ? truncated + 1 : truncated;
}

} // namespace

void CoverageRaster::begin(const QRect& clip) {
    clip_ = clip;
    stride_ = clip.width() + 2;
    const size_t needed = static_cast<size_t>(stride_) * static_cast<size_t>(std::max(clip.height(), 0));
    if (cells_.size() < needed) {
        cells_.resize(needed, 0.0f); // cells are always left at zero
    }
    firstColumn_.assign(static_cast<size_t>(std::max(clip.height(), 0)), clip.width() + 1);
    lastColumn_.assign(static_cast<size_t>(std::max(clip.height(), 0)), -1);
    firstRow_ = clip.height();
    lastRow_ = -1;
}

void CoverageRaster::addPolygon(std::span<const QPointF> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        addEdge(points[i], points[(i + 1) % points.size()]);
    }
}

void CoverageRaster::addQuad(QPointF a, QPointF b, QPointF c, QPointF d) {
    addEdge(a, b);
    addEdge(b, c);
    addEdge(c, d);
    addEdge(d, a);
}

void CoverageRaster::addEdge(QPointF from, QPointF to) {
    const auto width = static_cast<float>(clip_.width());
    const auto height = static_cast<float>(clip_.height());
    auto x0 = static_cast<float>(from.x() - clip_.left()), y0 = static_cast<float>(from.y() - clip_.top());
    auto x1 = static_cast<float>(to.x() - clip_.left()), y1 = static_cast<float>(to.y() - clip_.top());
    if (!(y0 != y1) || !std::isfinite(x0 + y0 + x1 + y1)) {
        return;
    }
    float direction = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -1;
    }
    if (y1 <= 0 || y0 >= height) {
        return;
    }
    const float slope = (x1 - x0) / (y1 - y0);
    const int firstRow = static_cast<int>(std::max(y0, 0.0f));
    const int lastRow = std::min(static_cast<int>(std::ceil(std::min(y1, height))) - 1, clip_.height() - 1);
    firstRow_ = std::min(firstRow_, firstRow);
    lastRow_ = std::max(lastRow_, lastRow);
    // What lies left of the clip counts at its left edge; what lies right
    // of it never shows. Most edges lie inside and need no clamping.
    const bool inside = std::min(x0, x1) >= 0 && std::max(x0, x1) <= width;
    float* cells = cells_.data() + static_cast<size_t>(firstRow) * static_cast<size_t>(stride_);
    int* rowFirst = firstColumn_.data() + firstRow;
    int* rowLast = lastColumn_.data() + firstRow;
    // Where the edge enters and leaves each row: it leaves a row where it
    // enters the next, at the same height worked out the same way, so each
    // point is worked out once.
    auto crossing = [&](float y) {
        const float x = x0 + (y - y0) * slope;
        return inside ? x : std::clamp(x, 0.0f, width);
    };
    float xb = crossing(std::max(static_cast<float>(firstRow), y0));
    for (int row = firstRow; row <= lastRow; ++row, cells += stride_, ++rowFirst, ++rowLast) {
        const float top = std::max(static_cast<float>(row), y0);
        const float bottom = std::min(static_cast<float>(row + 1), y1);
        const float cover = (bottom - top) * direction;
        const float xa = xb;
        xb = crossing(bottom);
        const float left = std::min(xa, xb);
        const float right = std::max(xa, xb);
        const int firstColumn = floorOfCoordinate(left);
        const auto leftFloor = static_cast<float>(firstColumn);
        const int lastColumn = std::max(ceilOfCoordinate(right), firstColumn + 1);
        if (lastColumn == firstColumn + 1) {
            // Within one column: the part of the pixel right of the edge's middle.
            const float inside = leftFloor + 1 - (left + right) * 0.5f;
            cells[firstColumn] += cover * inside;
            cells[firstColumn + 1] += cover * (1 - inside);
        } else {
            // A pixel's coverage is the mean, across it, of a ramp rising
            // from 0 where the edge enters the row to the full cover where
            // it leaves; each cell holds the step from its left neighbour:
            // a corner of the ramp in the first and last columns, and the
            // same step, its slope, in every column between.
            const float step = 1 / (right - left);
            const float enter = 1 - (left - leftFloor);
            const float leave = right - static_cast<float>(lastColumn) + 1;
            const float first = 0.5f * step * enter * enter;
            const float last = 0.5f * step * leave * leave;
            cells[firstColumn] += cover * first;
            if (lastColumn == firstColumn + 2) {
                cells[firstColumn + 1] += cover * (1 - first - last);
            } else {
                const float second = step * (enter + 0.5f); // the ramp's mean over the second column
                cells[firstColumn + 1] += cover * (second - first);
                const float middle = cover * step;
                for (int column = firstColumn + 2; column < lastColumn - 1; ++column) {
                    cells[column] += middle;
                }
                const float beforeLast = second + static_cast<float>(lastColumn - firstColumn - 3) * step;
                cells[lastColumn - 1] += cover * (1 - beforeLast - last);
            }
            cells[lastColumn] += cover * last;
        }
        *rowFirst = std::min(*rowFirst, firstColumn);
        *rowLast = std::max(*rowLast, lastColumn);
    }
}

} // namespace dustmere::app

namespace dustmere::app {

void CoverageRaster::addThinLine(QPointF from, QPointF to, float width) {
    const float half = width / 2;
    auto x0 = static_cast<float>(from.x() - clip_.left()), y0 = static_cast<float>(from.y() - clip_.top());
    auto x1 = static_cast<float>(to.x() - clip_.left()), y1 = static_cast<float>(to.y() - clip_.top());
    if (!(half > 0) || !std::isfinite(x0 + y0 + x1 + y1)) {
        return;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // The rows the line's box reaches, and its area in each by how much of
    // the box's height [y0 − half, y1 + half] the row holds.
    const float top = y0 - half;
    const float bottom = y1 + half;
    const auto height = static_cast<float>(clip_.height());
    if (bottom <= 0 || top >= height) {
        return; // most lines of a shape that reaches several bands lie in another one
    }
    const float length = std::hypot(x1 - x0, y1 - y0);
    if (length < 1e-6f) {
        return;
    }
    const float areaPerRow = width * length / (bottom - top);
    const float slope = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0;
    const auto clipWidth = static_cast<float>(clip_.width());
    const int firstRow = static_cast<int>(std::max(top, 0.0f));
    const int lastRow = std::min(static_cast<int>(std::ceil(std::min(bottom, height))) - 1, clip_.height() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const float rowTop = std::max(static_cast<float>(row), top);
        const float rowBottom = std::min(static_cast<float>(row + 1), bottom);
        const float area = areaPerRow * (rowBottom - rowTop);
        if (!(area > 0)) {
            continue;
        }
        // The part of the line whose box reaches the row, widened by half
        // the width either side; a level line lies all in its rows.
        const float xa = y1 > y0 ? x0 + (std::clamp(rowTop - half, y0, y1) - y0) * slope : x0;
        const float xb = y1 > y0 ? x0 + (std::clamp(rowBottom + half, y0, y1) - y0) * slope : x1;
        const float left = std::min(xa, xb) - half;
        const float right = std::max(xa, xb) + half;
        const float shownLeft = std::max(left, 0.0f);
        const float shownRight = std::min(right, clipWidth);
        if (!(shownRight > shownLeft)) {
            continue;
        }
        // Each pixel takes the share of the area over its part of [left, right];
        // a cell holds the step from its left neighbour.
        const float density = area / (right - left);
        const int first = static_cast<int>(shownLeft);
        const int last = std::max(ceilOfCoordinate(shownRight) - 1, first);
        float* cells = cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_);
        if (first == last) {
            const float amount = density * (shownRight - shownLeft);
            cells[first] += amount;
            cells[first + 1] -= amount;
        } else {
            const float firstAmount = density * (static_cast<float>(first + 1) - shownLeft);
            const float lastAmount = density * (shownRight - static_cast<float>(last));
            cells[first] += firstAmount;
            if (last == first + 1) {
                cells[last] += lastAmount - firstAmount;
            } else {
                cells[first + 1] += density - firstAmount;
                cells[last] += lastAmount - density;
            }
            cells[last + 1] -= lastAmount;
        }
        firstColumn_[static_cast<size_t>(row)] = std::min(firstColumn_[static_cast<size_t>(row)], first);
        lastColumn_[static_cast<size_t>(row)] = std::max(lastColumn_[static_cast<size_t>(row)], last + 1);
        firstRow_ = std::min(firstRow_, row);
        lastRow_ = std::max(lastRow_, row);
    }
}

} // namespace dustmere::app

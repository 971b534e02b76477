#include "map/CoverageRaster.h"

#include <cmath>

namespace dustmere::app {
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
    for (int row = firstRow; row <= lastRow; ++row, cells += stride_, ++rowFirst, ++rowLast) {
        const float top = std::max(static_cast<float>(row), y0);
        const float bottom = std::min(static_cast<float>(row + 1), y1);
        const float cover = (bottom - top) * direction;
        // Where the edge enters and leaves the row.
        float xa = x0 + (top - y0) * slope;
        float xb = x0 + (bottom - y0) * slope;
        if (!inside) {
            xa = std::clamp(xa, 0.0f, width);
            xb = std::clamp(xb, 0.0f, width);
        }
        const float left = std::min(xa, xb);
        const float right = std::max(xa, xb);
        const float leftFloor = std::floor(left);
        const int firstColumn = static_cast<int>(leftFloor);
        const int lastColumn = std::max(static_cast<int>(std::ceil(right)), firstColumn + 1);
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

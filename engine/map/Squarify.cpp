#include "map/Squarify.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dustmere::Squarify {
namespace {

// The rectangle still to be filled. Kept as plain doubles (not a TreemapRect)
// because its sides are floored explicitly after each row.
struct Remaining {
    double x, y, width, height;
};

// The worst aspect ratio of a row with area sum `sum`, largest area `largest`
// and smallest area `smallest`, laid along a side of length `side`.
double worst(double sum, double largest, double smallest, double side) {
    double side2 = side * side;
    double sum2 = sum * sum;
    return std::max(largest * side2 / sum2, sum2 / (smallest * side2));
}

// Lays the row (positions into `areas`, largest first) along
// the left edge or the top edge of `remaining` and shrinks it. When `fill` is
// set the row is the last one and takes all that remains.
void placeRow(std::span<const size_t> row, std::span<const double> areas, double rowSum, bool fill,
              Remaining& remaining, std::vector<TreemapRect>& out) {
    if (remaining.width >= remaining.height) {
        double thickness = fill ? remaining.width : std::min(rowSum / remaining.height, remaining.width);
        double cursor = remaining.y;
        for (size_t i = 0; i < row.size(); ++i) {
            bool last = i + 1 == row.size();
            // A zero thickness would make every item infinitely long: they get
            // no extent instead.
            double height = last ? remaining.y + remaining.height - cursor
                                 : (thickness > 0 ? areas[row[i]] / thickness : 0);
            out[row[i]] = TreemapRect(remaining.x, cursor, thickness, height);
            cursor += out[row[i]].height;
        }
        remaining.x += thickness;
        remaining.width = std::max(remaining.width - thickness, 0.0);
    } else {
        double thickness = fill ? remaining.height : std::min(rowSum / remaining.width, remaining.height);
        double cursor = remaining.x;
        for (size_t i = 0; i < row.size(); ++i) {
            bool last = i + 1 == row.size();
            double width = last ? remaining.x + remaining.width - cursor
                                : (thickness > 0 ? areas[row[i]] / thickness : 0);
            out[row[i]] = TreemapRect(cursor, remaining.y, width, thickness);
            cursor += out[row[i]].width;
        }
        remaining.y += thickness;
        remaining.height = std::max(remaining.height - thickness, 0.0);
    }
}

} // namespace

std::vector<size_t> sortedIndices(std::span<const double> values) {
    std::vector<size_t> order;
    order.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] > 0 && std::isfinite(values[i])) {
            order.push_back(i);
        }
    }
    auto larger = [&](size_t a, size_t b) { return values[a] > values[b]; };
    // A folder's children come largest first already: then sorting would keep the order.
    if (!std::is_sorted(order.begin(), order.end(), larger)) {
        std::stable_sort(order.begin(), order.end(), larger);
    }
    return order;
}

std::vector<TreemapRect> layout(std::span<const double> values, const TreemapRect& rect) {
    std::vector<TreemapRect> out(values.size(), TreemapRect(rect.x, rect.y, 0, 0));
    std::vector<size_t> order = sortedIndices(values);
    double sum = 0;
    for (size_t i : order) {
        sum += values[i];
    }
    if (order.empty() || !(sum > 0) || !std::isfinite(sum) || !(rect.width * rect.height > 0)) {
        return out;
    }
    double scale = rect.width * rect.height / sum;
    std::vector<double> areas(values.size(), 0.0);
    for (size_t i : order) {
        areas[i] = values[i] * scale;
    }

    Remaining remaining{rect.x, rect.y, rect.width, rect.height};
    size_t rowStart = 0;
    double rowSum = 0;
    double side = std::min(remaining.width, remaining.height);
    for (size_t k = 0; k < order.size(); ++k) {
        double area = areas[order[k]];
        if (k > rowStart) {
            double largest = areas[order[rowStart]];
            double smallest = areas[order[k - 1]];
            if (worst(rowSum + area, largest, area, side) > worst(rowSum, largest, smallest, side)) {
                placeRow(std::span(order).subspan(rowStart, k - rowStart), areas, rowSum, false, remaining, out);
                rowStart = k;
                rowSum = 0;
                side = std::min(remaining.width, remaining.height);
            }
        }
        rowSum += area;
    }
    placeRow(std::span(order).subspan(rowStart), areas, rowSum, true, remaining, out);
    return out;
}

} // namespace dustmere::Squarify

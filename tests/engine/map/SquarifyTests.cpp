/*
 * Tests the rectangle type and the squarified layout that divides a rectangle among values in
 * proportion to them. The layout works from the largest value down but returns its rectangles in
 * input order, so rects[i] belongs to values[i]. Hand-computed cases fix the direction of rows,
 * ties and values that take no part; a run over random values then checks area, bounds and
 * overlap.
 */
#include "map/Squarify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace dustmere;

namespace {

// Compares with a tolerance because the expected values contain thirds and sevenths, which doubles
// cannot hold exactly.
void expectRect(const TreemapRect& actual, const TreemapRect& expected, const char* what) {
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

} // namespace

TEST(TreemapRect, SidesAreNeverNegativeAndContainmentIsHalfOpen) {
    TreemapRect r(1, 2, -3, std::nan(""));
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
    TreemapRect box(10, 20, 30, 40);
    EXPECT_TRUE(box.contains(10, 20));
    EXPECT_FALSE(box.contains(40, 30)) << "the right edge belongs to the neighbour";
    EXPECT_FALSE(box.contains(20, 60)) << "the bottom edge belongs to the neighbour";
    // The arguments run top, left, bottom, right: x moves by 2 and y by 1, the width becomes 30 −
    // 2 − 4 = 24 and the height 40 − 1 − 3 = 36.
    EXPECT_EQ(box.inset(1, 2, 3, 4), TreemapRect(12, 21, 24, 36));
    // The corner still moves by the full inset even though both sides are cut to 0.
    EXPECT_EQ(box.inset(100), TreemapRect(110, 120, 0, 0));
    EXPECT_EQ(box.aspectRatio(), 40.0 / 30.0);
    EXPECT_TRUE(std::isinf(TreemapRect(0, 0, 0, 5).aspectRatio()));
}

// The worked example of the squarified treemap paper: 6, 6, 4, 3, 2, 2, 1 in a
// 6 × 4 rectangle.
TEST(Squarify, KnownRowsOfThePaperExample) {
    // The values add up to 24, the area of the rectangle, so each value is its own area. 6 and 6
    // fill a column 12 / 4 = 3 wide. 4 and 3 then fill a strip across the remaining width of 3,
    // which is 7 / 3 high. Below it 5 / 3 of height is left, so a 2 is 2 / (5 / 3) = 1.2 wide.
    std::vector<double> values{6, 6, 4, 3, 2, 2, 1};
    auto rects = Squarify::layout(values, TreemapRect(0, 0, 6, 4));
    ASSERT_EQ(rects.size(), 7u);
    double strip = 7.0 / 3.0;
    expectRect(rects[0], {0, 0, 3, 2}, "first column, top");
    expectRect(rects[1], {0, 2, 3, 2}, "first column, bottom");
    expectRect(rects[2], {3, 0, 4 / strip, strip}, "top strip, left");
    expectRect(rects[3], {3 + 4 / strip, 0, 3 - 4 / strip, strip}, "top strip, last reaches the edge");
    expectRect(rects[4], {3, strip, 1.2, 4 - strip}, "column of one");
    expectRect(rects[5], {4.2, strip, 1.2, 4 - strip}, "column of one");
    expectRect(rects[6], {5.4, strip, 0.6, 4 - strip}, "the last row fills what remains");
}

// Width and height are equal here, and the layout then treats the rectangle as a wide one: one
// item alone would be 2.5 × 10, two stacked are 5 × 5 each.
TEST(Squarify, ASquareStartsWithAColumnOnTheLeft) {
    auto rects = Squarify::layout(std::vector<double>{1, 1, 1, 1}, TreemapRect(0, 0, 10, 10));
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[1].x, 0) << "the second item stacks below the first";
    EXPECT_GT(rects[1].y, 0);
}

TEST(Squarify, AnExactTieJoinsTheRow) {
    // Two equal values in a square: the second makes the row no worse (a ratio
    // of 2 either way), so it joins the first and the row, a column filling
    // the square, stacks them; closing the row instead would set them side by side.
    auto rects = Squarify::layout(std::vector<double>{1, 1}, TreemapRect(0, 0, 10, 10));
    EXPECT_EQ(rects[0], TreemapRect(0, 0, 10, 5));
    EXPECT_EQ(rects[1], TreemapRect(0, 5, 10, 5));
}

TEST(Squarify, EqualValuesKeepTheirInputOrder) {
    EXPECT_EQ(Squarify::sortedIndices(std::vector<double>{1, 3, 1, 3}), (std::vector<size_t>{1, 3, 0, 2}));
    // The first 5 alone is a 10 × 10 square. Taking in the second would make both 20 × 5, so the
    // row closes and the second goes to the right.
    auto rects = Squarify::layout(std::vector<double>{5, 5}, TreemapRect(0, 0, 20, 10));
    EXPECT_LT(rects[0].x, rects[1].x);
}

TEST(Squarify, ValuesThatDoNotTakePartGetAnEmptyRectangleAtTheCorner) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN and infinite values are left out of the sum but keep their places in the
    // result, so indices still match the input. The 8 then gets the whole rectangle.
    std::vector<double> values{0, -4, nan, inf, 8};
    auto rects = Squarify::layout(values, TreemapRect(3, 4, 10, 10));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rects[i], TreemapRect(3, 4, 0, 0)) << i;
    }
    EXPECT_EQ(rects[4], TreemapRect(3, 4, 10, 10));

    for (TreemapRect degenerate : {TreemapRect(1, 1, 0, 10), TreemapRect(1, 1, 10, 0)}) {
        for (const TreemapRect& r : Squarify::layout(std::vector<double>{1, 2}, degenerate)) {
            EXPECT_EQ(r.area(), 0);
        }
    }
    EXPECT_TRUE(Squarify::layout({}, TreemapRect(0, 0, 5, 5)).empty());
}

TEST(Squarify, RowsFillTheRectangleInProportionWithoutOverlap) {
    // The fixed seed makes the engine produce the same sequence on each run, so a failure can be
    // repeated from the run and index in its message.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> share(0.001, 1000.0);
    for (int run = 0; run < 50; ++run) {
        std::vector<double> values(1 + run * 3);
        for (double& value : values) {
            value = share(random);
        }
        values.push_back(values.front() * 1e7); // one huge and many tiny
        TreemapRect rect(5, 7, 300 + run, 200 - run);
        auto rects = Squarify::layout(values, rect);
        double sum = 0;
        for (double value : values) {
            sum += value;
        }
        double covered = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            // Comparing by input index also proves that the results are back in input order after
            // sorting. The tolerance is a share of the whole area, about 0.06 for 300 × 200.
            EXPECT_NEAR(rects[i].area(), values[i] / sum * rect.area(), 1e-6 * rect.area()) << run << ":" << i;
            EXPECT_GE(rects[i].x, rect.x - 1e-9);
            EXPECT_GE(rects[i].y, rect.y - 1e-9);
            EXPECT_LE(rects[i].maxX(), rect.maxX() + 1e-9);
            EXPECT_LE(rects[i].maxY(), rect.maxY() + 1e-9);
            covered += rects[i].area();
        }
        EXPECT_NEAR(covered, rect.area(), 1e-6 * rect.area());
        // No two rectangles overlap by more than rounding.
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // The extent shared on one axis, negative when the two lie apart. Neighbours share
                // an edge, so only a positive extent on both axes is an overlap.
                double w = std::min(rects[i].maxX(), rects[j].maxX()) - std::max(rects[i].x, rects[j].x);
                double h = std::min(rects[i].maxY(), rects[j].maxY()) - std::max(rects[i].y, rects[j].y);
                EXPECT_FALSE(w > 1e-6 && h > 1e-6) << run << ": " << i << " overlaps " << j;
            }
        }
    }
}

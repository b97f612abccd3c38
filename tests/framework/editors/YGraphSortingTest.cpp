/*
 * Checks the grid lookup and the two sorts on small fixed arrays, including values outside the
 * grid and equal values.
 */
#include "framework/editors/YGraphSorting.h"

#include <gtest/gtest.h>

namespace {

TEST(YFindGridSegment, FindsTheSegmentHoldingAValue)
{
    const double r[] = {0, 1, 2};
    struct Case
    {
        // Limits how much of the grid is seen: {2, 7, 0} knows only 0 and 1, and fewer than two
        // points form no segment, hence -1.
        int32_t count;
        double a;
        int32_t segment;
    } cases[] = {{3, 1.5, 1}, {3, -5, 0}, {3, 9, 1}, {3, 0, 0}, {3, 1, 1}, {3, 2, 1}, {2, 7, 0}, {1, 0, -1}, {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(YFindGridSegment(r, c.count, c.a), c.segment) << c.count << " " << c.a;
}

TEST(YSortPeaks, PutsTheLargestFirst)
{
    std::vector<YPeak> peaks = {{1, 0.5f}, {2, 3}, {3, -1}, {4, 3}, {5, 2}, {6, 0}, {7, 9}, {8, 1}, {9, 4}};
    YSortPeaks(peaks);
    for (size_t i = 1; i < peaks.size(); ++i)
        EXPECT_GE(peaks[i - 1].value, peaks[i].value) << i;
    EXPECT_EQ(peaks.front().index, 7);
    std::vector<double> grid = {3, -1, 2, 2, 0.5};
    YSortGridValues(grid);
    EXPECT_EQ(grid, (std::vector<double>{-1, 0.5, 2, 2, 3}));
}

} // namespace

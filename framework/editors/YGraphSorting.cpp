/*
 * Orders spectrum peaks and grid values, and finds by binary search the segment of an ascending
 * grid that holds a position.
 */
#include "framework/editors/YGraphSorting.h"

#include <algorithm>

void YSortPeaks(std::vector<YPeak>& peaks)
{
    std::sort(peaks.begin(), peaks.end(), [](const YPeak& a, const YPeak& b) { return a.value > b.value; });
}

void YSortGridValues(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
}

int32_t YFindGridSegment(const double* r, int32_t count, double a)
{
    constexpr double kSame = 1e-50;
    if (count < 2)
        return -1;
    const int32_t m = count - 1;
    if (count == 2 || a < r[0] - kSame)
        return 0;
    if (a > r[m] + kSame)
        return m - 1;
    // For 0, 1, 2, 3 and a = 1.5, low ends at 1 and high at 2. As mid never reaches m, a value
    // equal to the last one still gets the last segment.
    int32_t low = 0, high = m;  // r[low] <= a, and the answer lies below high
    while (high - low > 1) {
        const int32_t mid = (low + high) / 2;
        if (r[mid] <= a)
            low = mid;
        else
            high = mid;
    }
    return std::min(low, m - 1);
}

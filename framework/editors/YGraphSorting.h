#pragma once

#include <cstdint>
#include <vector>

// A measured peak of a spectrum: grid index and value.
struct YPeak
{
    int32_t index = 0;
    float value = 0;
};

// Largest value first; values within 1e-20 count as equal and keep no
// particular order among themselves.
void YSortPeaks(std::vector<YPeak>& peaks);
// Ascending.
void YSortGridValues(std::vector<double>& values);
// The segment r[k] ... r[k + 1] of sorted values that holds a: -1 for fewer
// than two values, 0 below the first, count - 2 above the last.
int32_t YFindGridSegment(const double* r, int32_t count, double a);

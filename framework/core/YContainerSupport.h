#pragma once

#include "framework/core/YAccentFolding.h"
#include "framework/core/YString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// Rules shared by the framework's containers: the capacity rule, the default
// item comparison and the sort and search algorithms.

// Wanted capacity for a count n: n itself for 0, 1 and 2, otherwise the
// smallest power of two at or above n.
constexpr int32_t YContainerCapacity(int32_t n)
{
    if (n <= 2)
        return n < 0 ? 0 : n;
    int32_t capacity = 4;
    while (capacity < n)
        capacity *= 2;
    return capacity;
}

// Default orderings: numbers as numbers (16-bit keys unsigned, 32-bit keys
// signed, as their types are), texts with accents and ASCII case ignored.
// Other item types provide an overload found by argument-dependent lookup:
//   int32_t YCompareItems(const Item& a, const Item& b);
// and, for YList::IndexOfName, const YString& YItemName(const Item& item).
template <typename T>
    requires std::is_arithmetic_v<T> || std::is_pointer_v<T>
constexpr int32_t YCompareItems(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

inline int32_t YCompareItems(const YString& a, const YString& b)
{
    return YString::CompareRegion(a, 0, b, 0, YStringUtil::WholeText);
}

struct YItemCompare
{
    template <typename T>
    int32_t operator()(const T& a, const T& b) const
    {
        return YCompareItems(a, b);
    }
};

namespace YContainerDetail {

// Elements below which a range is sorted by selection.
constexpr int32_t SelectionSortLimit = 8;

template <typename E, typename Compare>
void SelectionSort(E* items, int32_t first, int32_t last, Compare& compare)
{
    using std::swap;
    for (int32_t end = last; end > first; --end) {
        int32_t greatest = first;
        for (int32_t i = first + 1; i <= end; ++i)
            if (compare(items[i], items[greatest]) > 0)
                greatest = i;
        if (greatest != end)
            swap(items[greatest], items[end]);
    }
}

// Quicksort with median-of-three and a selection-sort cut-off; not stable.
// Both cursors are bounded by the range, so a range whose elements all
// compare at most equal to the pivot cannot run past its end.
template <typename E, typename Compare>
void QuickSort(E* items, int32_t first, int32_t last, Compare& compare)
{
    using std::swap;
    while (last - first + 1 >= SelectionSortLimit) {
        int32_t middle = (first + last) / 2;
        if (compare(items[first], items[last]) > 0)
            swap(items[first], items[last]);
        if (compare(items[first], items[middle]) > 0)
            swap(items[first], items[middle]);
        if (compare(items[middle], items[last]) > 0)
            swap(items[middle], items[last]);
        int32_t pivot = middle;
        int32_t lower = first;
        int32_t upper = last;
        for (;;) {
            while (lower <= last && compare(items[lower], items[pivot]) <= 0)
                ++lower;
            while (upper >= first && compare(items[upper], items[pivot]) > 0)
                --upper;
            if (lower > upper)
                break;
            swap(items[lower], items[upper]);
            if (pivot == lower)
                pivot = upper;
            else if (pivot == upper)
                pivot = lower;
        }
        // Elements equal to the pivot at the top of the lower part are in place.
        while (upper > first && compare(items[upper], items[pivot]) == 0)
            --upper;
        if (upper > first)
            QuickSort(items, first, upper, compare);
        first = lower;
    }
    if (last > first)
        SelectionSort(items, first, last, compare);
}

// Bisection over first..last inclusive for an element that compares equal;
// the lower of two middle elements is probed. -1 when none.
template <typename E, typename Key, typename Compare>
int32_t BinarySearch(const E* items, int32_t first, int32_t last, const Key& key, Compare&& compare)
{
    if (last < first)
        return -1;
    while (first <= last) {
        int32_t n = last - first + 1;
        if (n / 2 == 0)
            return compare(items[first], key) == 0 ? first : -1;
        int32_t middle = (n % 2) ? first + n / 2 : first + n / 2 - 1;
        int32_t result = compare(items[middle], key);
        if (result == 0)
            return middle;
        if (result < 0)
            first = middle + 1;
        else
            last = middle - 1;
    }
    return -1;
}

// Passes of adjacent exchanges, alternately forwards and backwards, until a
// pass exchanges nothing.
template <typename E, typename Compare>
void ShakerSort(E* items, int32_t count, Compare& compare)
{
    using std::swap;
    bool forwards = true;
    for (;;) {
        bool exchanged = false;
        if (forwards) {
            for (int32_t i = 1; i < count; ++i)
                if (compare(items[i - 1], items[i]) > 0) {
                    swap(items[i - 1], items[i]);
                    exchanged = true;
                }
        } else {
            for (int32_t i = count - 1; i >= 1; --i)
                if (compare(items[i - 1], items[i]) > 0) {
                    swap(items[i - 1], items[i]);
                    exchanged = true;
                }
        }
        if (!exchanged)
            return;
        forwards = !forwards;
    }
}

[[noreturn]] void ThrowIndexOutOfRange();
[[noreturn]] void ThrowOutOfMemory();
void* Reallocate(void* block, int32_t elements, size_t elementSize);

} // namespace YContainerDetail

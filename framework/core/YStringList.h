#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YString.h"

#include <cstdint>

// An array of strings; copying an element shares its text. Ordering and
// search compare with accents and ASCII case ignored.
class YStringList : public YArray<YString>
{
public:
    YStringList() = default;

    // Inserts a copy before the first string that compares greater than or
    // equal; returns its index.
    int32_t InsertSorted(const YString& text);
    // Sorts first..last inclusive.
    void Sort(int32_t first, int32_t last);
    void Sort() { Sort(0, Count() - 1); }
    // Index of a string in the sorted range that compares equal, -1 if none.
    int32_t BinarySearch(int32_t first, int32_t last, const YString& text) const;
    // The strings joined by separator; empty for an empty list.
    YString Join(const YString& separator) const;
    // A new list holding a copy of every string.
    YStringList Copy() const;
};

/*
 * Narrows the inherited array operations to strings by forwarding them to YArray<YString>, and
 * builds joining and copying on its element access and Assign.
 */
#include "framework/core/YStringList.h"

int32_t YStringList::InsertSorted(const YString& text)
{
    return YArray<YString>::InsertSorted(text);
}

void YStringList::Sort(int32_t first, int32_t last)
{
    YArray<YString>::Sort(first, last);
}

int32_t YStringList::BinarySearch(int32_t first, int32_t last, const YString& text) const
{
    return YArray<YString>::BinarySearch(first, last, text);
}

YString YStringList::Join(const YString& separator) const
{
    if (IsEmpty())
        return YString();
    // Starting from the first string puts separators only between elements: "a" and "b" with "-"
    // give "a-b".
    YString result = (*this)[0];
    for (int32_t i = 1; i < Count(); ++i) {
        result.Append(separator);
        result.Append((*this)[i]);
    }
    return result;
}

YStringList YStringList::Copy() const
{
    YStringList copy;
    copy.Assign(*this);
    return copy;
}

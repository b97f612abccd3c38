#pragma once

#include "framework/core/YContainerSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growable array of elements stored by value. Elements are constructed in
// place when they enter and destroyed in place when they leave; plain
// (trivially copyable) elements move as memory blocks.
//
// Storage grows by the capacity rule of YContainerCapacity when elements are
// added and is fitted exactly to that rule when elements are removed.
// Not thread-safe: guarded by the owner's lock, if any.
template <typename T>
class YArray
{
    static constexpr bool Plain = std::is_trivially_copyable_v<T>;

public:
    YArray() = default;
    YArray(const YArray& other) { AppendAll(other); }
    YArray(YArray&& other) noexcept
        : mCapacity(other.mCapacity), mItems(other.mItems), mCount(other.mCount)
    {
        other.Forget();
    }
    YArray& operator=(const YArray& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    YArray& operator=(YArray&& other) noexcept
    {
        if (this != &other) {
            Clear(false);
            mCapacity = other.mCapacity;
            mItems = other.mItems;
            mCount = other.mCount;
            other.Forget();
        }
        return *this;
    }
    ~YArray() { Clear(false); }

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }
    bool IsEmpty() const { return mCount == 0; }
    T* Items() { return mItems; }
    const T* Items() const { return mItems; }
    // Unchecked access for indices the caller has checked.
    T& operator[](int32_t index) { return mItems[index]; }
    const T& operator[](int32_t index) const { return mItems[index]; }
    // Checked access; throws "Index out of range.".
    T& At(int32_t index)
    {
        if (index < 0 || index >= mCount)
            YContainerDetail::ThrowIndexOutOfRange();
        return mItems[index];
    }
    const T& At(int32_t index) const { return const_cast<YArray*>(this)->At(index); }
    T* begin() { return mItems; }
    T* end() { return mItems + mCount; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mCount; }

    // Returns the new element's index.
    int32_t Append(const T& element)
    {
        if (Inside(element)) {
            T copy(element);
            return Append(copy);
        }
        Grow(mCount + 1);
        new (mItems + mCount) T(element);
        return mCount++;
    }

    // index is cut to 0..count; returns the index used.
    int32_t Insert(int32_t index, const T& element)
    {
        if (Inside(element)) {
            T copy(element);
            return Insert(index, copy);
        }
        index = index < 0 ? 0 : (index > mCount ? mCount : index);
        Grow(mCount + 1);
        if constexpr (Plain) {
            std::memmove(static_cast<void*>(mItems + index + 1), mItems + index,
                         sizeof(T) * static_cast<size_t>(mCount - index));
            new (mItems + index) T(element);
        } else if (index == mCount) {
            new (mItems + index) T(element);
        } else {
            new (mItems + mCount) T(std::move(mItems[mCount - 1]));
            std::move_backward(mItems + index, mItems + mCount - 1, mItems + mCount);
            mItems[index] = element;
        }
        ++mCount;
        return index;
    }

    // Inserts before the first element that compares greater than or equal.
    template <typename Compare = YItemCompare>
    int32_t InsertSorted(const T& element, Compare compare = Compare())
    {
        int32_t index = 0;
        while (index < mCount && compare(mItems[index], element) < 0)
            ++index;
        return Insert(index, element);
    }

    // Removes and destroys one element; throws "Index out of range." for an
    // index outside 0..count-1 and then leaves the array unchanged.
    void RemoveAt(int32_t index)
    {
        if (index < 0 || index >= mCount)
            YContainerDetail::ThrowIndexOutOfRange();
        if constexpr (Plain) {
            std::memmove(static_cast<void*>(mItems + index), mItems + index + 1,
                         sizeof(T) * static_cast<size_t>(mCount - index - 1));
        } else {
            std::move(mItems + index + 1, mItems + mCount, mItems + index);
            mItems[mCount - 1].~T();
        }
        --mCount;
        Fit();
    }

    // Only shrinks: a larger n does nothing, a negative one counts as 0.
    // Elements from n on are destroyed unless keep is set (for callers that
    // have taken their contents over).
    void SetCapacity(int32_t n, bool keep = false)
    {
        if (n > mCount)
            return;
        if (n < 0)
            n = 0;
        if (!keep)
            Destroy(n, mCount);
        mCount = n;
        Fit();
    }

    // Destroys every element unless keep is set, then frees the storage.
    void Clear(bool keep = false)
    {
        if (!keep)
            Destroy(0, mCount);
        std::free(mItems);
        Forget();
    }
    // Frees the storage without touching the elements.
    void Free() { Clear(true); }

    // For arrays of heap blocks: frees every non-null block, then the storage.
    void FreeAll()
        requires std::is_same_v<T, void*>
    {
        for (int32_t i = 0; i < mCount; ++i)
            std::free(mItems[i]);
        Clear(true);
    }

    // Appends n copies of element.
    void AppendRepeated(int32_t n, const T& element)
    {
        if (n <= 0)
            return;
        if (Inside(element)) {
            T copy(element);
            AppendRepeated(n, copy);
            return;
        }
        Grow(mCount + n);
        for (int32_t i = 0; i < n; ++i)
            new (mItems + mCount + i) T(element);
        mCount += n;
    }

    void Swap(int32_t a, int32_t b)
    {
        using std::swap;
        swap(mItems[a], mItems[b]);
    }

    // Sorts first..last inclusive (quicksort, not stable).
    template <typename Compare = YItemCompare>
    void Sort(int32_t first, int32_t last, Compare compare = Compare())
    {
        YContainerDetail::QuickSort(mItems, first, last, compare);
    }
    template <typename Compare = YItemCompare>
    void Sort(Compare compare = Compare())
    {
        Sort(0, mCount - 1, compare);
    }
    template <typename Compare = YItemCompare>
    void ShakerSort(Compare compare = Compare())
    {
        YContainerDetail::ShakerSort(mItems, mCount, compare);
    }

    // Index of an element in the sorted range first..last for which
    // compare (element, key) is 0; -1 if none.
    template <typename Key, typename Compare = YItemCompare>
    int32_t BinarySearch(int32_t first, int32_t last, const Key& key, Compare compare = Compare()) const
    {
        if (first < 0)
            first = 0;
        if (last >= mCount)
            last = mCount - 1;
        return YContainerDetail::BinarySearch(mItems, first, last, key, compare);
    }

    // Moves every element to the end of target, in order; this array ends
    // empty. An empty target takes over the storage block.
    void Transfer(YArray& target)
    {
        if (&target == this)
            return;
        if (target.mCount == 0) {
            target.Clear(false);
            target.mItems = mItems;
            target.mCapacity = mCapacity;
            target.mCount = mCount;
            Forget();
            return;
        }
        target.Grow(target.mCount + mCount);
        for (int32_t i = 0; i < mCount; ++i)
            new (target.mItems + target.mCount + i) T(std::move(mItems[i]));
        target.mCount += mCount;
        Clear(false);
    }

    // Becomes a copy of other, with the storage fitted to its count.
    void Assign(const YArray& other)
    {
        if (&other == this)
            return;
        Clear(false);
        AppendAll(other);
        Fit();
    }

    // Grows the storage, never shrinking it, to hold count elements.
    void Reserve(int32_t count) { Grow(count); }
    // Fits the storage to the current count.
    void Reallocate() { Fit(); }

    // For arrays of reals in ascending order: within first..last, the index
    // of the element equal to value within 1e-50, else of the element below
    // it (above it with upper set); a value outside the range gives first or
    // last; an empty range gives -1.
    int32_t FindNearest(int32_t first, int32_t last, double value, bool upper) const
        requires std::is_same_v<T, double>
    {
        constexpr double Tolerance = 1e-50;
        if (last < first)
            return -1;
        if (mItems[first] - value >= -Tolerance || last == first)
            return first;
        if (mItems[last] - value <= Tolerance)
            return last;
        for (;;) {
            int32_t n = last - first + 1;
            if (last == first + 1)
                return upper ? last : first;
            int32_t middle = first + n / 2 - ((n % 2) ? 0 : 1);
            double difference = mItems[middle] - value;
            if (difference < -Tolerance)
                first = middle;
            else if (difference > Tolerance)
                last = middle;
            else
                return middle;
        }
    }

private:
    bool Inside(const T& element) const { return &element >= mItems && &element < mItems + mCount; }

    void Forget()
    {
        mCapacity = 0;
        mItems = nullptr;
        mCount = 0;
    }

    void Destroy(int32_t from, int32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (int32_t i = from; i < to; ++i)
                mItems[i].~T();
    }

    void AppendAll(const YArray& other)
    {
        Grow(mCount + other.mCount);
        for (int32_t i = 0; i < other.mCount; ++i)
            new (mItems + mCount + i) T(other.mItems[i]);
        mCount += other.mCount;
    }

    void Resize(int32_t capacity)
    {
        if constexpr (Plain) {
            mItems = static_cast<T*>(YContainerDetail::Reallocate(mItems, capacity, sizeof(T)));
        } else {
            T* items = static_cast<T*>(YContainerDetail::Reallocate(nullptr, capacity, sizeof(T)));
            for (int32_t i = 0; i < mCount; ++i) {
                new (items + i) T(std::move(mItems[i]));
                mItems[i].~T();
            }
            std::free(mItems);
            mItems = items;
        }
        mCapacity = capacity;
    }

    void Grow(int32_t count)
    {
        int32_t wanted = YContainerCapacity(count);
        if (mCapacity < wanted)
            Resize(wanted);
    }

    void Fit()
    {
        int32_t wanted = YContainerCapacity(mCount);
        if (mCapacity != wanted)
            Resize(wanted);
    }

    int32_t mCapacity = 0;
    T* mItems = nullptr;
    int32_t mCount = 0;
};

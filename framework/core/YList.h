#pragma once

#include "framework/core/YContainerSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// A growable array of owned item pointers. The list deletes the items it
// holds when it is cleared, when an item is removed or when it is destroyed,
// unless the caller asks to keep them (and thereby becomes their owner).
// Slots may hold null, which deletion skips. Items are created with new and
// deleted with delete (virtual destructors dispatch as usual).
//
// Storage grows by the capacity rule of YContainerCapacity when items are
// added and is fitted exactly to that rule when items are removed.
// Not thread-safe: guarded by the owner's lock, if any.
//
// The second parameter 2 marks the owning list, the only kind there is.
template <typename T, int Ownership = 2>
class YList
{
    static_assert(Ownership == 2, "YList always owns its items");

public:
    YList() = default;
    YList(const YList& other) { AppendCopies(other); }
    YList(YList&& other) noexcept
        : mCapacity(other.mCapacity), mItems(other.mItems), mCount(other.mCount)
    {
        other.Forget();
    }
    YList& operator=(const YList& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    YList& operator=(YList&& other) noexcept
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
    ~YList() { Clear(false); }

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }
    bool IsEmpty() const { return mCount == 0; }
    // Unchecked slot access for indices the caller has checked.
    T* Get(int32_t index) const { return mItems[index]; }
    T* operator[](int32_t index) const { return mItems[index]; }
    // Checked slot access; throws "Index out of range.".
    T* At(int32_t index) const
    {
        if (index < 0 || index >= mCount)
            YContainerDetail::ThrowIndexOutOfRange();
        return mItems[index];
    }
    T* const* begin() const { return mItems; }
    T* const* end() const { return mItems + mCount; }

    // Takes ownership of item; returns its index.
    int32_t Append(T* item)
    {
        Grow(mCount + 1);
        mItems[mCount] = item;
        return mCount++;
    }

    // index is cut to 0..count; returns the index used.
    int32_t Insert(int32_t index, T* item)
    {
        index = index < 0 ? 0 : (index > mCount ? mCount : index);
        Grow(mCount + 1);
        std::memmove(mItems + index + 1, mItems + index, sizeof(T*) * static_cast<size_t>(mCount - index));
        mItems[index] = item;
        ++mCount;
        return index;
    }

    // Inserts before the first item that compares greater than or equal.
    template <typename Compare = YItemCompare>
    int32_t InsertSorted(T* item, Compare compare = Compare())
    {
        int32_t index = 0;
        while (index < mCount && compare(*mItems[index], *item) < 0)
            ++index;
        return Insert(index, item);
    }

    // Deletes the item unless keep is set; throws "Index out of range." for
    // an index outside 0..count-1 and then leaves the list unchanged.
    void Remove(int32_t index, bool keep = false)
    {
        if (index < 0 || index >= mCount)
            YContainerDetail::ThrowIndexOutOfRange();
        T* item = mItems[index];
        std::memmove(mItems + index, mItems + index + 1, sizeof(T*) * static_cast<size_t>(mCount - index - 1));
        --mCount;
        Fit();
        if (!keep)
            delete item;
    }
    void RemoveAtNoDelete(int32_t index) { Remove(index, true); }

    // Deletes every item unless keep is set, then frees the storage.
    void Clear(bool keep = false)
    {
        T** items = mItems;
        int32_t count = mCount;
        Forget();
        if (!keep)
            for (int32_t i = 0; i < count; ++i)
                delete items[i];
        std::free(items);
    }

    // Both indices are cut to 0..count-1; the items between shift by one.
    void Move(int32_t from, int32_t to)
    {
        if (mCount == 0)
            return;
        from = Cut(from);
        to = Cut(to);
        T* item = mItems[from];
        if (from < to)
            std::memmove(mItems + from, mItems + from + 1, sizeof(T*) * static_cast<size_t>(to - from));
        else if (from > to)
            std::memmove(mItems + to + 1, mItems + to, sizeof(T*) * static_cast<size_t>(from - to));
        mItems[to] = item;
    }

    void Swap(int32_t a, int32_t b)
    {
        T* item = mItems[a];
        mItems[a] = mItems[b];
        mItems[b] = item;
    }

    void Reverse()
    {
        for (int32_t i = 0; i < mCount - 1 - i; ++i)
            Swap(i, mCount - 1 - i);
    }

    // Index of the first item whose YItemName compares equal, -1 if none.
    int32_t IndexOfName(const YString& text) const
    {
        for (int32_t i = 0; i < mCount; ++i)
            if (mItems[i] && YStringUtil::Equal(YItemName(*mItems[i]), text))
                return i;
        return -1;
    }

    // Sorts the slots first..last inclusive (quicksort, not stable).
    template <typename Compare = YItemCompare>
    void Sort(int32_t first, int32_t last, Compare compare = Compare())
    {
        auto byItem = [&compare](T* a, T* b) { return compare(*a, *b); };
        YContainerDetail::QuickSort(mItems, first, last, byItem);
    }
    template <typename Compare = YItemCompare>
    void Sort(Compare compare = Compare())
    {
        Sort(0, mCount - 1, compare);
    }

    template <typename Compare = YItemCompare>
    void ShakerSort(Compare compare = Compare())
    {
        auto byItem = [&compare](T* a, T* b) { return compare(*a, *b); };
        YContainerDetail::ShakerSort(mItems, mCount, byItem);
    }

    // Moves every item to the end of target, in order; this list ends empty
    // and deletes nothing. An empty target takes over the storage block.
    void Transfer(YList& target)
    {
        if (&target == this)
            return;
        if (target.mCount == 0) {
            std::free(target.mItems);
            target.mItems = mItems;
            target.mCapacity = mCapacity;
            target.mCount = mCount;
            Forget();
            return;
        }
        target.Grow(target.mCount + mCount);
        std::memcpy(target.mItems + target.mCount, mItems, sizeof(T*) * static_cast<size_t>(mCount));
        target.mCount += mCount;
        Clear(true);
    }

    // Clears this list (deleting), then holds a copy of each item of other.
    void Assign(const YList& other)
    {
        if (&other == this)
            return;
        Clear(false);
        AppendCopies(other);
        Fit();
    }

    // Appends a copy of each item of other (null slots stay null).
    void AppendCopies(const YList& other)
    {
        int32_t count = other.mCount;
        Grow(mCount + count);
        for (int32_t i = 0; i < count; ++i) {
            T* source = other.mItems[i];
            mItems[mCount] = source ? new T(*source) : nullptr;
            ++mCount;
        }
    }

    // Grows the storage, never shrinking it, to hold count items.
    void Reserve(int32_t count) { Grow(count); }
    // Fits the storage to the current count.
    void Reallocate() { Fit(); }

private:
    int32_t Cut(int32_t index) const { return index < 0 ? 0 : (index >= mCount ? mCount - 1 : index); }

    void Forget()
    {
        mCapacity = 0;
        mItems = nullptr;
        mCount = 0;
    }

    void Grow(int32_t count)
    {
        int32_t wanted = YContainerCapacity(count);
        if (mCapacity >= wanted)
            return;
        mItems = static_cast<T**>(YContainerDetail::Reallocate(mItems, wanted, sizeof(T*)));
        mCapacity = wanted;
    }

    void Fit()
    {
        int32_t wanted = YContainerCapacity(mCount);
        if (mCapacity == wanted)
            return;
        mItems = static_cast<T**>(YContainerDetail::Reallocate(mItems, wanted, sizeof(T*)));
        mCapacity = wanted;
    }

    int32_t mCapacity = 0;
    T** mItems = nullptr;
    int32_t mCount = 0;
};

// Deletes the object held in slot, if any, and empties the slot.
template <typename T>
void YDestroyOwned(T*& slot)
{
    T* object = slot;
    slot = nullptr;
    delete object;
}

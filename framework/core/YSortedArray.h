#pragma once

#include "framework/core/YAccentFolding.h"
#include "framework/core/YArray.h"
#include "framework/core/YString.h"

#include <cstdint>
#include <utility>

// An array of (key, value) entries kept sorted by key, compared with
// accents and ASCII case ignored: keys that differ only in these count as
// equal. Insertion is linear, search bisects. Nothing is replaced: equal
// keys may be held several times, a new one in front of the others.
// Not locked: a table is filled before it is searched, or by its one thread.
template <typename V>
struct YSortedEntry
{
    YString key;
    V value;
};

template <typename V>
class YSortedArray : public YArray<YSortedEntry<V>>
{
    using Base = YArray<YSortedEntry<V>>;

public:
    using Entry = YSortedEntry<V>;

    // Inserts before the first entry whose key is not smaller; returns the
    // new entry's index.
    int32_t InsertSorted(const Entry& entry)
    {
        int32_t index = 0;
        while (index < this->Count() && CompareKeys((*this)[index].key, entry.key) < 0)
            ++index;
        return Base::Insert(index, entry);
    }
    int32_t InsertSorted(const YString& key, const V& value) { return InsertSorted(Entry{key, value}); }

    // Index of an entry in start..end (inclusive) whose key compares equal;
    // any one of several equal entries; -1 if none or the range is empty.
    int32_t BinarySearch(int32_t start, int32_t end, const YString& key) const
    {
        return Base::BinarySearch(start, end, key,
                                  [](const Entry& entry, const YString& k) { return CompareKeys(entry.key, k); });
    }
    int32_t BinarySearch(const YString& key) const { return BinarySearch(0, this->Count() - 1, key); }

private:
    static int32_t CompareKeys(const YString& a, const YString& b)
    {
        return YString::CompareRegion(a, 0, b, 0, YStringUtil::WholeText);
    }
};

// A name table of sorted buckets (32 unless told, a power of two) chosen by
// the low bits of the key's YString::HashNoCase, with an entry count.
template <typename V, int32_t Buckets = 32>
class YHashedNameTable
{
public:
    static constexpr int32_t BucketCount = Buckets;
    static_assert(Buckets > 0 && (Buckets & (Buckets - 1)) == 0);

    // Returns the new entry's index in its bucket.
    int32_t Insert(const YString& key, const V& value)
    {
        int32_t index = Bucket(key).InsertSorted(key, value);
        ++mCount;
        return index;
    }

    // The value of an entry whose key compares equal, null if none. The
    // pointer stays valid until an entry is added to the same bucket.
    const V* Find(const YString& key) const
    {
        const YSortedArray<V>& bucket = Bucket(key);
        int32_t index = bucket.BinarySearch(key);
        return index < 0 ? nullptr : &bucket[index].value;
    }
    V* Find(const YString& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }

    // Releases every entry and the buckets' storage.
    void Clear()
    {
        for (YSortedArray<V>& bucket : mBuckets)
            bucket.Clear();
        mCount = 0;
    }

    int32_t Count() const { return mCount; }
    const YSortedArray<V>& BucketAt(int32_t index) const { return mBuckets[index]; }

private:
    YSortedArray<V>& Bucket(const YString& key) { return mBuckets[key.HashNoCase() & (BucketCount - 1)]; }
    const YSortedArray<V>& Bucket(const YString& key) const
    {
        return mBuckets[key.HashNoCase() & (BucketCount - 1)];
    }

    YSortedArray<V> mBuckets[BucketCount];
    int32_t mCount = 0;
};

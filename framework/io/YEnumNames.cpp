/*
 * Looks up names by hash in a table as long as the name list, with the hashed prefix chosen to
 * suit that list. Build picks the prefix length, then fills the slot and link arrays handed to the
 * constructor. Find and PrefixLength go through BuildOnce first; BucketOf does not, and NameOf
 * reads the name array without needing the table.
 */
#include "framework/io/YEnumNames.h"

#include "framework/core/YAccentFolding.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

int32_t YEnumNameTable::Hash(const YString& text, int32_t prefixLength)
{
    int32_t n = std::min(prefixLength, text.Length());
    uint32_t h = 1;
    for (int32_t k = 0; k < n; ++k) {
        char16_t c = text.UnitAt(k);
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        int32_t x = static_cast<int8_t>(static_cast<uint8_t>(c & 0xFF));
        h ^= static_cast<uint32_t>(x * (k + 5));
    }
    return static_cast<int32_t>(h);
}

int32_t YEnumNameTable::BucketOf(const YString& text) const
{
    // The unsigned cast matters: a negative hash would give a negative remainder and so no valid
    // slot.
    return static_cast<int32_t>(static_cast<uint32_t>(Hash(text, mPrefixLength)) % static_cast<uint32_t>(mCount));
}

void YEnumNameTable::Build()
{
    const int32_t n = mCount;
    std::vector<YString> names;
    names.reserve(static_cast<size_t>(n));
    int32_t longest = 0;
    for (int32_t i = 0; i < n; ++i) {
        names.emplace_back(mNames[i]);
        longest = std::max(longest, names.back().Length());
    }
    // The prefix length: the first that leaves at most two names in any
    // bucket, else the one with the fewest collisions by the cost rule.
    int32_t best = INT_MAX;
    int32_t chosen = 1;
    std::vector<int32_t> counts(static_cast<size_t>(n));
    for (int32_t c = 1; c <= longest; ++c) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const YString& name : names)
            ++counts[static_cast<uint32_t>(Hash(name, c)) % static_cast<uint32_t>(n)];
        int32_t d = 0;
        int32_t e = 0;
        for (int32_t count : counts) {
            d = std::max(d, count);
            if (count >= 1)
                e += count - 1;
        }
        // The test uses the full c but the stored bar uses c / 4. With c = 4, d = 3 and e = 2, 10
        // is tested and 7 stored, so c = 5 then wins only if d * e is at most 1.
        if (c + d * e < best) {
            chosen = c;
            if (d <= 2)
                break;
            best = c / 4 + d * e;
        }
    }
    mPrefixLength = chosen;
    // Coalesced chaining: home slots first, then overflow slots from a
    // cursor that only moves upward.
    std::vector<bool> used(static_cast<size_t>(n), false);
    std::vector<int32_t> bucket(static_cast<size_t>(n));
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int32_t i = 0; i < n; ++i) {
        mNext[i] = n;
        bucket[i] = BucketOf(names[i]);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!used[bucket[i]]) {
            used[bucket[i]] = true;
            mSlots[bucket[i]] = i;
            placed[i] = true;
        }
    }
    int32_t cursor = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (placed[i])
            continue;
        while (used[cursor])
            ++cursor;
        int32_t b = bucket[i];
        used[cursor] = true;
        // Links the name in right behind its home slot. With three names all in bucket 1, the
        // slots fill in the order 1, 0, 2 and the chain reads 1, 2, 0, then 3 as the end mark.
        mNext[cursor] = mNext[b];
        mNext[b] = cursor;
        mSlots[cursor] = i;
    }
}

void YEnumNameTable::BuildOnce()
{
    std::call_once(mBuilt, [this] { Build(); });
}

int32_t YEnumNameTable::PrefixLength()
{
    BuildOnce();
    return mPrefixLength;
}

int32_t YEnumNameTable::Find(const YString& text)
{
    BuildOnce();
    int32_t s = BucketOf(text);
    while (s != mCount) {
        int32_t index = mSlots[s];
        // A bucket with no name of its own can hold another bucket's overflow name, so the text
        // itself must be compared.
        if (YString::CompareRegion(text, 0, YString(mNames[index]), 0) == 0)
            return index;
        s = mNext[s];
    }
    return -1;
}

int32_t YEnumNameTable::Parse(const YString& text)
{
    if (text.IsEmpty())
        return 0;
    return Find(text);
}

const char* YEnumNameTable::NameOf(int32_t value) const
{
    return value >= 0 && value < mCount ? mNames[value] : "";
}

/*
 * Keeps translations in hashed buckets and publishes one dictionary for the process. A pair's
 * case-blind hashes choose its bucket; Add keeps that bucket in ComparePair order, and Lookup
 * relies on the same order for its binary search. Installing only swaps a pointer, so the
 * dictionary must be filled beforehand and must outlive its use.
 */
#include "framework/core/YTextDictionary.h"

#include "framework/core/YAccentFolding.h"

#include <atomic>

namespace {

std::atomic<const YTextDictionary*> Installed{nullptr};

// Text first, then context.
int32_t ComparePair(const YTextDictionary::Entry& entry, const YString& text, const YString& context)
{
    int32_t result = YStringUtil::Compare(entry.text, text);
    return result != 0 ? result : YStringUtil::Compare(entry.context, context);
}

} // namespace

int32_t YTextDictionary::BucketOf(const YString& text, const YString& context)
{
    // XOR makes the order of the two hashes irrelevant, and the mask keeps the index within
    // 0..255.
    return static_cast<int32_t>((context.HashNoCase() ^ text.HashNoCase()) & (BucketCount - 1));
}

void YTextDictionary::Add(const YString& text, const YString& context, const YString& translation)
{
    YList<Entry>& bucket = mBuckets[BucketOf(text, context)];
    int32_t index = 0;
    // Stopping at the first entry that is not smaller keeps the bucket sorted and puts a new pair
    // ahead of its equals.
    while (index < bucket.Count() && ComparePair(*bucket[index], text, context) < 0)
        ++index;
    bucket.Insert(index, new Entry{text, context, translation});
    ++mCount;
}

YString YTextDictionary::Lookup(const YString& text, const YString& context) const
{
    const YList<Entry>& bucket = mBuckets[BucketOf(text, context)];
    int32_t first = 0;
    int32_t last = bucket.Count() - 1;
    while (first <= last) {
        int32_t middle = first + (last - first) / 2;
        int32_t result = ComparePair(*bucket[middle], text, context);
        if (result == 0)
            return bucket[middle]->translation;
        if (result < 0)
            first = middle + 1;
        else
            last = middle - 1;
    }
    return text;
}

void YTextDictionary::Clear()
{
    for (YList<Entry>& bucket : mBuckets)
        bucket.Clear();
    mCount = 0;
}

const YTextDictionary* YInstalledTextDictionary()
{
    return Installed.load(std::memory_order_acquire);
}

const YTextDictionary* YInstallTextDictionary(const YTextDictionary* dictionary)
{
    // The release half publishes the filled entries to threads that load the pointer with acquire.
    return Installed.exchange(dictionary, std::memory_order_acq_rel);
}

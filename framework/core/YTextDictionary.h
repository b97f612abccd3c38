#pragma once

#include "framework/core/YList.h"
#include "framework/core/YString.h"

#include <cstdint>

// The user-interface text dictionary: translations of (text, context)
// pairs in 256 buckets chosen by the low 8 bits of
// HashNoCase (context) XOR HashNoCase (text); each bucket is sorted by text,
// then context, both compared with accents and ASCII case ignored.
// Filled before it is searched; not locked.
class YTextDictionary
{
public:
    static constexpr int32_t BucketCount = 256;

    struct Entry
    {
        YString text;
        YString context;
        YString translation;
    };

    YTextDictionary() = default;
    YTextDictionary(const YTextDictionary&) = delete;
    YTextDictionary& operator=(const YTextDictionary&) = delete;

    // Adds a translation in front of any equal pair already held.
    void Add(const YString& text, const YString& context, const YString& translation);
    // The translation of the pair, or the text itself (shared) when there is none.
    YString Lookup(const YString& text, const YString& context) const;
    // Removes every entry.
    void Clear();
    int32_t Count() const { return mCount; }

    static int32_t BucketOf(const YString& text, const YString& context);

private:
    YList<Entry> mBuckets[BucketCount];
    int32_t mCount = 0;
};

// The dictionary that the translation lookup consults, null while none is
// installed. The installer (the module) owns it and keeps it alive while
// installed; install it before other threads translate texts.
const YTextDictionary* YInstalledTextDictionary();
// Installs dictionary (null removes it) and returns the previous one.
const YTextDictionary* YInstallTextDictionary(const YTextDictionary* dictionary);

#include "framework/io/YXmlStringTable.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t WordUnits = 4;

uint64_t Word(const char16_t* units)
{
    uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// A hash of the length and the first and last four units: enough to tell
// a document's frequent names and values apart in few steps.
uint64_t HashUnits(const char16_t* units, int32_t length)
{
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    constexpr int MixShift = 29;
    auto mix = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * Multiplier;
        return hash ^ (hash >> MixShift);
    };
    uint64_t hash = static_cast<uint64_t>(length) * Multiplier;
    if (length >= WordUnits)
        return mix(mix(hash, Word(units)), Word(units + length - WordUnits));
    uint64_t word = 0;
    for (int32_t i = 0; i < length; ++i)
        word = (word << 16) | units[i];
    return mix(hash, word);
}

bool SameUnits(const char16_t* a, const char16_t* b, int32_t length)
{
    int32_t i = 0;
    for (; i + WordUnits <= length; i += WordUnits)
        if (Word(a + i) != Word(b + i))
            return false;
    for (; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The units of any string: its own, or a literal's widened into storage.
const char16_t* UnitsOf(const YString& text, std::u16string& storage)
{
    if (const char16_t* units = text.Units())
        return units;
    storage.resize(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i)
        storage[static_cast<size_t>(i)] = text.UnitAt(i);
    return storage.data();
}

} // namespace

int32_t YXmlStringTable::Lookup(const char16_t* units, int32_t length, uint64_t& hash, bool& hit)
{
    hash = HashUnits(units, length);
    auto slot = static_cast<int32_t>(hash % static_cast<uint64_t>(Slots));
    const YString& held = mTexts[slot];
    hit = false;
    if (held.Length() == length) {
        const char16_t* heldUnits = held.Units();
        hit = length == 0 || (heldUnits && SameUnits(heldUnits, units, length));
    }
    if (hit && mCredit[slot] < MaxCredit)
        ++mCredit[slot];
    return slot;
}

bool YXmlStringTable::TakesOver(int32_t slot, uint64_t hash)
{
    bool missedBefore = mMissed[slot] == hash;
    mMissed[slot] = hash;
    if (mCredit[slot] > 0) {
        --mCredit[slot];
        return false;
    }
    if (!missedBefore && !mTexts[slot].IsEmpty())
        return false;
    mCredit[slot] = 1;
    return true;
}

YString YXmlStringTable::Share(const char16_t* units, int32_t length)
{
    uint64_t hash;
    bool hit;
    int32_t slot = Lookup(units, length, hash, hit);
    if (hit)
        return mTexts[slot];
    YString text = YString::YStringWide(units, length);
    if (TakesOver(slot, hash))
        mTexts[slot] = text;
    return text;
}

YString YXmlStringTable::Share(const YString& text)
{
    std::u16string storage;
    uint64_t hash;
    bool hit;
    int32_t slot = Lookup(UnitsOf(text, storage), text.Length(), hash, hit);
    if (hit)
        return mTexts[slot];
    if (TakesOver(slot, hash))
        mTexts[slot] = text;
    return text;
}

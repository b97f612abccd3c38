#include "framework/io/YXmlStringTable.h"

#include <bit>
#include <cstring>
#include <string>

namespace {

constexpr int32_t WordUnits = YXmlStringTable::WordUnits;
constexpr auto Word = &YXmlStringTable::Word;

constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t hash, uint64_t word)
{
    constexpr int MixShift = 29;
    hash = (hash ^ word) * Multiplier;
    return hash ^ (hash >> MixShift);
}

// A hash of the length and the first and last four units: enough to tell
// a document's frequent names and values apart in few steps.
uint64_t HashUnits(const char16_t* units, int32_t length)
{
    uint64_t hash = static_cast<uint64_t>(length) * Multiplier;
    if (length >= WordUnits)
        return Mix(Mix(hash, Word(units)), Word(units + length - WordUnits));
    uint64_t word = 0;
    for (int32_t i = 0; i < length; ++i)
        word = (word << 16) | units[i];
    return Mix(hash, word);
}

// A hash of every unit, taken on a miss only: numbers that differ in their
// middle digits alone share the slot hash. Each word is rotated by its own
// amount, so that a change within any one word changes the result.
uint64_t Fingerprint(const char16_t* units, int32_t length)
{
    constexpr int Rotation = 23;
    uint64_t print = static_cast<uint64_t>(length);
    int32_t i = 0;
    for (; i + WordUnits <= length; i += WordUnits)
        print = std::rotl(print, Rotation) ^ Word(units + i);
    uint64_t tail = 0;
    for (; i < length; ++i)
        tail = (tail << 16) | units[i];
    return Mix(std::rotl(print, Rotation), tail);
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

int32_t YXmlStringTable::Lookup(const char16_t* units, int32_t length, bool& hit)
{
    auto slot = static_cast<int32_t>(HashUnits(units, length) % static_cast<uint64_t>(Slots));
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

bool YXmlStringTable::TakesOver(int32_t slot, const char16_t* units, int32_t length)
{
    uint64_t print = Fingerprint(units, length);
    bool missedBefore = mMissed[slot] == print;
    mMissed[slot] = print;
    if (mCredit[slot] > 0) {
        --mCredit[slot];
        return false;
    }
    if (!missedBefore && !mTexts[slot].IsEmpty())
        return false;
    mCredit[slot] = 1;
    return true;
}

YString YXmlStringTable::Missed(int32_t slot, const char16_t* units, int32_t length)
{
    YString text = YString::YStringWide(units, length);
    if (TakesOver(slot, units, length))
        mTexts[slot] = text;
    return text;
}

YString YXmlStringTable::Share(const char16_t* units, int32_t length)
{
    bool hit;
    int32_t slot = Lookup(units, length, hit);
    if (hit)
        return mTexts[slot];
    return Missed(slot, units, length);
}

YString YXmlStringTable::ShareMissingHint(const char16_t* units, int32_t length, YString& hint)
{
    bool hit;
    int32_t slot = Lookup(units, length, hit);
    if (!hit)
        return Missed(slot, units, length);
    hint = mTexts[slot];
    return hint;
}

YString YXmlStringTable::ShareMissingHint(const char16_t* units, int32_t length, YString& hint, uint8_t& misses)
{
    if (misses >= SkippingMisses) {
        if (++misses == UINT8_MAX)
            misses = SkippingMisses - 1;
        return YString::YStringWide(units, length);
    }
    bool hit;
    int32_t slot = Lookup(units, length, hit);
    if (!hit) {
        ++misses;
        return Missed(slot, units, length);
    }
    misses = 0;
    hint = mTexts[slot];
    return hint;
}

YString YXmlStringTable::Share(const YString& text)
{
    std::u16string storage;
    const char16_t* units = UnitsOf(text, storage);
    bool hit;
    int32_t slot = Lookup(units, text.Length(), hit);
    if (hit)
        return mTexts[slot];
    if (TakesOver(slot, units, text.Length()))
        mTexts[slot] = text;
    return text;
}

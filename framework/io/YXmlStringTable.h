#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <cstring>

// Strings seen recently while reading one document, so that repeated names
// and values share one block. A slot goes to a new string only after the
// one it holds has missed a few times in a row, and then only to a string
// that has just missed there before (an empty slot takes any), so that
// strings seen once neither push out the frequent ones nor churn the slot.
class YXmlStringTable
{
public:
    // The held string equal to the units, or a new one.
    YString Share(const char16_t* units, int32_t length);
    // The held string equal to text, or text itself.
    YString Share(const YString& text);
    // As Share, first trying hint: what this caller was given last for the
    // same place (an element's name, its third attribute's value), so that
    // texts repeating in place are found without the hash. A held string
    // found becomes the hint; a text seen once leaves it.
    YString Share(const char16_t* units, int32_t length, YString& hint)
    {
        if (Holds(hint, units, length))
            return hint;
        return ShareMissingHint(units, length, hint);
    }
    // As the hinted Share for a place whose texts rarely repeat: misses
    // counts the place's texts in a row that the table did not hold; from
    // SkippingMisses on, only the hint is tried and a text that misses it is
    // made without the table, which is asked again now and then.
    static constexpr uint8_t SkippingMisses = 16;
    YString Share(const char16_t* units, int32_t length, YString& hint, uint8_t& misses)
    {
        if (Holds(hint, units, length)) {
            misses = 0;
            return hint;
        }
        return ShareMissingHint(units, length, hint, misses);
    }

    // Four units at a time, as one word.
    static constexpr int32_t WordUnits = 4;
    static uint64_t Word(const char16_t* units)
    {
        uint64_t word;
        std::memcpy(&word, units, sizeof word);
        return word;
    }
    // Whether two runs of units are equal, a word at a time.
    static bool SameUnits(const char16_t* a, const char16_t* b, int32_t length)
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

private:
    // Whether the string has units of its own equal to these.
    static bool Holds(const YString& text, const char16_t* units, int32_t length)
    {
        const char16_t* held = text.Units();
        return text.Length() == length && held && SameUnits(held, units, length);
    }
    // The hinted forms once the hint did not hold the units.
    YString ShareMissingHint(const char16_t* units, int32_t length, YString& hint);
    YString ShareMissingHint(const char16_t* units, int32_t length, YString& hint, uint8_t& misses);

    static constexpr int32_t Slots = 128;
    static constexpr uint8_t MaxCredit = 3;

    // The slot for the units; hit tells whether it holds them.
    int32_t Lookup(const char16_t* units, int32_t length, bool& hit);
    // After a miss of the units: whether the slot goes to them.
    bool TakesOver(int32_t slot, const char16_t* units, int32_t length);
    // A new string of the units after a miss at the slot, which it may take.
    YString Missed(int32_t slot, const char16_t* units, int32_t length);

    YString mTexts[Slots];
    uint8_t mCredit[Slots] = {};
    // Fingerprint of the text that missed last at each slot.
    uint64_t mMissed[Slots] = {};
};

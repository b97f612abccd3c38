#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Strings seen recently while reading one document, so that repeated names
// and values share one block. A slot goes to a new string only after the
// one it holds has missed a few times in a row, so that strings seen once
// do not push out the frequent ones.
class YXmlStringTable
{
public:
    // The held string equal to the units, or a new one.
    YString Share(const char16_t* units, int32_t length);
    // The held string equal to text, or text itself.
    YString Share(const YString& text);

private:
    static constexpr int32_t Slots = 128;
    static constexpr uint8_t MaxCredit = 3;

    // The slot for the units; hit tells whether it holds them.
    int32_t Lookup(const char16_t* units, int32_t length, bool& hit);
    // After a miss: whether the slot goes to the new string.
    bool TakesOver(int32_t slot);

    YString mTexts[Slots];
    uint8_t mCredit[Slots] = {};
};

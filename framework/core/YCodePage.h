#pragma once

#include <cstdint>

// A single-byte code page: its names and the UTF-16 unit of each byte
// 0x80..0xFF (U+FFFD where the page leaves a byte undefined). Constant data.
struct YCodePage
{
    static constexpr int32_t MaxAliases = 6;
    static constexpr int32_t TableSize = 128;

    const char* name;
    // Packed from the first; the rest are null.
    const char* aliases[MaxAliases];
    uint16_t table[TableSize];
};

constexpr int32_t YCodePageCount = 28;

// The 28 pages in their fixed order (KOI8-R first, roman8 last).
const YCodePage* YCodePages();

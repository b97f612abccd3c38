#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <string>

// The text's units as 8-bit characters (the effects' texts are ASCII).
inline std::string YNarrowText(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.UnitAt(i));
    return out;
}

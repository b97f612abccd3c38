// A text as UTF-8, for comparisons in tests (the one form every test
// support header shares).
#pragma once

#include "framework/core/YString.h"

#include <string>

inline std::string Text(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

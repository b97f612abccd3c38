#pragma once

#include "framework/core/YColor.h"

#include <cstdint>

// A small gradient of N colours (ARGB), index 0 for the lowest values; the
// analyser's sonogram maps its values through one of five colours.
template <int32_t N>
struct YValueToColor
{
    static constexpr int32_t Count = N;
    YColor colors[N];
};

#pragma once

#include "framework/core/YColor.h"

#include <cstdint>

class YXmlItem;

// A small gradient of N colours (ARGB), index 0 for the lowest values; the
// analyser's sonogram maps its values through one of five colours.
template <int32_t N>
struct YValueToColor
{
    static constexpr int32_t Count = N;
    YColor colors[N];
};

// Stores the colours as the attributes "Color0" ... "Color<N-1>" (eight
// hexadecimal digits each); loading leaves a colour whose attribute is
// missing as it was.
void YSerializeColorMap(YColor* colours, int32_t count, YXmlItem& item, bool store);

template <int32_t N>
void YSerializeColorMap(YValueToColor<N>& map, YXmlItem& item, bool store)
{
    YSerializeColorMap(map.colors, N, item, store);
}

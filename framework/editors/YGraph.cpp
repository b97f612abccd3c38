/*
 * Resolves a graph's paint colour.
 */
#include "framework/editors/YGraph.h"

#include <algorithm>
#include <cmath>

YColor YGraph::ColourFor(YColor style) const
{
    const YColor base = ownColour.Alpha() != 0 ? ownColour : style;
    const double alpha = std::clamp(base.Alpha() * opacity, 0.0, 255.0);
    // Never 0, which would read as no colour; 255 at opacity 0.5 gives 127.
    const uint32_t a = std::max<uint32_t>(1, static_cast<uint32_t>(alpha));
    return YColor((base.value & 0x00FFFFFFu) | (a << 24));
}

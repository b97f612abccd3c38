/*
 * Draws a selection rectangle over what the drawer already holds, blending a faint fill first and
 * the opaque outline last, so the fill cannot tint the edge.
 */
#include "framework/graphics/YSelectionRectangle.h"

#include "framework/graphics/YDrawer.h"

#include <algorithm>

namespace
{
constexpr uint32_t FillOpacity = 50;
constexpr uint32_t Opaque = 0xFF000000u;
} // namespace

void YDrawSelectionRectangle(YDrawer& drawer, YPoint first, YPoint second, int32_t colourIndex)
{
    const uint32_t colour = drawer.GetStdColor(colourIndex);
    // Sorting each axis separately accepts any drag direction.
    const YRect rect{std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
                     std::max(first.y, second.y)};
    drawer.FillRectangle(rect, YScaleColourAlpha(colour, FillOpacity), YColorOp::Alphablend);
    drawer.Rectangle(rect, colour | Opaque, YColorOp::Alphablend);
}

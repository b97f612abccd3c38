#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

class YBitmap;

// The system drawing paths of YDrawerToYBitmap. Each draws into the
// target's system DIB section inside the target's clip rectangle and
// answers true, or answers false when the system cannot draw it (no GDI on
// this platform, no DIB section, a source rectangle outside the source), so
// that the caller uses the software member. A failing GDI call raises
// "GDI operation error." (code 768).
namespace YDrawerGDI
{
// How an Alphablend copy lays the source over the destination.
enum class Layout
{
    Single,           // one copy, stretched when the sizes differ
    Tiled,            // the source repeated from the top-left corner
    BandsOfRows,      // bands of the source height, stretched horizontally
    BandsOfColumns,   // bands of the source width, stretched vertically
};

enum class Shape
{
    Frame,
    RoundFrame,
    RoundFill,
    Ellipse,
    Disc,
};

// Whether the system can draw into the target at all (AlphaBlend needs the
// source's premultiplied copy only then).
bool CanDrawInto(const YBitmap& target);
// Alphablend from the source's premultiplied copy with constant alpha.
bool AlphaBlend(YBitmap& target, const YRect& destination, const YBitmap& source, const YRect& sourceRect,
                uint8_t opacity, Layout layout);
// A plain stretched copy from the source's own DIB section.
bool CopyStretch(YBitmap& target, const YRect& destination, const YBitmap& source, const YRect& sourceRect);
// Solid one-pixel pen in the colour (alpha ignored); fills with a solid brush.
bool DrawShape(YBitmap& target, Shape shape, const YRect& rect, int32_t radius, uint32_t colour);
bool DrawPolyLine(YBitmap& target, const YPoint* points, int32_t count, uint32_t colour, bool filled);
} // namespace YDrawerGDI

#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

class YDrawer;

// A rich caption that the style draws in the caption band in place of the
// caption text. Controls hold it by shared reference; the widgets library
// makes it from a content. Never changed once made, so holders on any
// thread share it.
class YCaptionContent
{
public:
    virtual ~YCaptionContent() = default;
    // The width it takes on one line with the standard font.
    virtual int32_t GetWidth(YDrawer& drawer, int32_t font) const = 0;
    // Left-aligned and vertically centred in the rectangle with the
    // standard font and the colour (no standard-colour index), clipped to
    // the rectangle.
    virtual void Draw(YDrawer& drawer, const YRect& rect, int32_t font, uint32_t colour) const = 0;
};

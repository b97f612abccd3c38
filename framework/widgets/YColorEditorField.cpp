/*
 * Keeps one colour as hue, saturation and value bytes, shows two of them as a plane and the third
 * as a strip, and turns presses and drags into new components. OnEvent maps pixels to components
 * through ToComponent, stores them under the tree's write lock, renders the one bitmap it has to
 * and then posts the notify event. PaintContent puts the two cached bitmaps on the drawer and adds
 * the markers at the places ToPixel gives. A changed component therefore moves its marker at the
 * next paint, but the colours follow only once RenderStrip or RenderPlane has run.
 */
#include "framework/widgets/YColorEditorField.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>

namespace
{
// Sets the alpha byte to 255 whatever YSetHSV leaves there.
uint32_t Opaque(uint32_t h, uint32_t s, uint32_t v)
{
    return 0xFF000000u | YSetHSV(h, s, v);
}
} // namespace

YColorEditorField::YColorEditorField(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetControlType(YControlTypeNoBackground);
    SetFlag(FlagTabStop, false);
    // Both bitmaps have to exist before the first render, which writes straight into their pixels.
    plane.CreateSystemBitmap(PlaneSize, PlaneSize, true);
    strip.CreateSystemBitmap(StripWidth, PlaneSize, true);
    RenderStrip();
    RenderPlane();
}

void YColorEditorField::GetColor(YColor& colour) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    colour.SetHSV(hue, saturation, value);
}

void YColorEditorField::SetColor(const YColor& colour)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    uint32_t h = 0, s = 0, v = 0;
    colour.GetHSV(h, s, v);
    value = static_cast<uint8_t>(v);
    // Black says nothing about saturation or hue, and grey nothing about hue, so the earlier ones
    // stay. After hue 85 and saturation 200, setting black changes just the value to 0, and the
    // hue and saturation markers keep their places.
    if (v != 0)
    {
        saturation = static_cast<uint8_t>(s);
        if (s != 0)
            hue = static_cast<uint8_t>(h);
    }
    // The renders take the read lock while this method holds the write lock, so the tree lock has
    // to let its holder in again.
    RenderStrip();
    RenderPlane();
    Invalidate();
}

void YColorEditorField::SetHSV(uint8_t h, uint8_t s, uint8_t v)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    hue = h;
    saturation = s;
    value = v;
}

void YColorEditorField::SetSliderMode(int32_t mode)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    sliderMode = std::clamp(mode, 0, 2);
    RenderStrip();
    RenderPlane();
    Invalidate();
}

// Gives a reference to the field itself, so OnEvent can assign through it; a caller that writes
// must hold the write lock.
uint8_t& YColorEditorField::SliderComponent()
{
    return sliderMode == 0 ? hue : (sliderMode == 1 ? saturation : value);
}

void YColorEditorField::RenderStrip()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    uint32_t* pixels = strip.Pixels();
    for (uint32_t i = 0; i < PlaneSize; ++i)
    {
        // The hue strip uses full saturation and value, which keeps its hues visible even when the
        // current colour is dark or grey.
        const uint32_t colour = sliderMode == 0   ? Opaque(i, 255, 255)
                                : sliderMode == 1 ? Opaque(hue, i, value)
                                                  : Opaque(hue, saturation, i);
        // Component 0 fills the bottom row and 255 the top one: i = 255 writes row 0.
        std::fill_n(pixels + static_cast<size_t>(PlaneSize - 1 - i) * StripWidth, StripWidth, colour);
    }
    YDrawerToYBitmap().UpdateBitmap(strip);
    ++stripRenders;
}

void YColorEditorField::RenderPlane()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    uint32_t* pixels = plane.Pixels();
    for (uint32_t y = 0; y < PlaneSize; ++y)
    {
        // Flipped like the strip: the top row, y = 0, shows component 255.
        const uint32_t j = PlaneSize - 1 - y;
        uint32_t* row = pixels + static_cast<size_t>(y) * PlaneSize;
        for (uint32_t x = 0; x < PlaneSize; ++x)
            row[x] = sliderMode == 0 ? Opaque(hue, x, j) : (sliderMode == 1 ? Opaque(x, saturation, j) : Opaque(x, j, value));
    }
    YDrawerToYBitmap().UpdateBitmap(plane);
    ++planeRenders;
}

void YColorEditorField::GetContentSize(int32_t& width, int32_t& height)
{
    // The 16 units after the strip leave room for the tick of 8 units on its right.
    width = ScaleX(StripLeft + StripWidth + 16);
    height = ScaleY(PlaneSize);
}

int32_t YColorEditorField::ToPixel(int32_t component, bool vertical) const
{
    // The middle of the component's pixels at the style's scale.
    const int32_t length = vertical ? ScaleY(PlaneSize) : ScaleX(PlaneSize);
    // With a length of 512, component 10 covers pixels 20 and 21 and gives 21 * 512 / 512 = 21;
    // with 256 it gives 10.
    return (2 * component + 1) * length / (2 * PlaneSize);
}

int32_t YColorEditorField::ToComponent(int32_t pixel, bool vertical) const
{
    const int32_t length = std::max(vertical ? ScaleY(PlaneSize) : ScaleX(PlaneSize), 1);
    // Undoes ToPixel: pixel 21 of 512 gives 10 again. The clamp holds a drag that leaves the plane
    // at its edge, and the lower bound of 1 on the length avoids a division by zero.
    return std::clamp(pixel * PlaneSize / length, 0, PlaneSize - 1);
}

YPoint YColorEditorField::Marker() const
{
    // The point is in components, not scaled pixels, so it can index the plane bitmap directly and
    // goes through ToPixel for drawing.
    switch (sliderMode)
    {
    case 0: return YPoint{saturation, 255 - value};
    case 1: return YPoint{hue, 255 - value};
    default: return YPoint{hue, 255 - saturation};
    }
}

void YColorEditorField::PaintContent(YDrawer& drawer)
{
    YControl::PaintContent(drawer);
    // At a larger size factor the bitmaps are stretched over the scaled
    // plane and strip; the components keep their 256 steps.
    const int32_t planeWidth = ScaleX(PlaneSize), planeHeight = ScaleY(PlaneSize);
    const int32_t stripLeft = ScaleX(StripLeft), stripWidth = ScaleX(StripWidth);
    const bool unscaled = planeWidth == PlaneSize && planeHeight == PlaneSize;
    if (unscaled)
        drawer.BitBlt(YRect{0, 0, PlaneSize - 1, PlaneSize - 1}, plane, 0, 0, 255, YColorOp::Copy);
    else
        drawer.StretchBlt(YRect{0, 0, planeWidth - 1, planeHeight - 1}, plane, YRect{0, 0, PlaneSize - 1, PlaneSize - 1},
                          255, YColorOp::Copy);
    const YPoint marker = Marker();
    const YColor under(plane.GetPixel(marker.x, marker.y));
    // The weights are 0.299, 0.587 and 0.114 in 1/65536 and add up to 65535, so the sum stays
    // below 2^24 and bit 23 tells whether it reaches 2^23. Grey 129 counts as light and gets a
    // black circle, grey 128 a white one.
    const bool light = ((under.Red() * 19595 + under.Green() * 38469 + under.Blue() * 7471) & (1u << 23)) != 0;
    drawer.Circle(ToPixel(marker.x, false), ToPixel(marker.y, true), ScaleX(4), light ? 0xFF000000u : 0xFFFFFFFFu,
                  YColorOp::Alphablend);
    if (unscaled && stripWidth == StripWidth)
        drawer.BitBlt(YRect{StripLeft, 0, StripLeft + StripWidth - 1, PlaneSize - 1}, strip, 0, 0, 255, YColorOp::Copy);
    else
        drawer.StretchBlt(YRect{stripLeft, 0, stripLeft + stripWidth - 1, planeHeight - 1}, strip,
                          YRect{0, 0, StripWidth - 1, PlaneSize - 1}, 255, YColorOp::Copy);
    const int32_t y = ToPixel(255 - SliderComponent(), true);
    const int32_t tick = ScaleX(8);
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    drawer.MoveTo(YPoint{stripLeft - tick, y});
    drawer.LineTo(YPoint{stripLeft - 1, y}, shape, YColorOp::Alphablend);
    drawer.MoveTo(YPoint{stripLeft + stripWidth, y});
    drawer.LineTo(YPoint{stripLeft + stripWidth + tick, y}, shape, YColorOp::Alphablend);
}

intptr_t YColorEditorField::OnEvent(const YSystemEvent& event)
{
    if (event.type != YSystemEvent::LeftButtonDown && event.type != YSystemEvent::MouseMove)
        return YControl::OnEvent(event);
    // The flag is only read here, so it must already be set when the press itself arrives. Moves
    // without it change nothing.
    if (!GetFlag(FlagLeftPressed))
        return 1;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t x = event.x - GetWindowX();
        const auto y = static_cast<uint8_t>(ToComponent(event.y - GetWindowY(), true));
        if (x >= ScaleX(StripSide))
        {
            SliderComponent() = static_cast<uint8_t>(255 - y);
            // The strip runs through all values of this component already; only the plane depends
            // on the one chosen.
            RenderPlane();
        }
        else
        {
            const auto px = static_cast<uint8_t>(ToComponent(x, false));
            const auto py = static_cast<uint8_t>(255 - y);
            if (sliderMode == 0)
                saturation = px, value = py;
            else if (sliderMode == 1)
                hue = px, value = py;
            else
                hue = px, saturation = py;
            RenderStrip();
        }
        Invalidate();
    }
    // Posted after the block has given back the write lock.
    PostNotify();
    return 1;
}

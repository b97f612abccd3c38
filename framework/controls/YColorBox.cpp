#include "framework/controls/YColorBox.h"

#include "framework/graphics/YDrawer.h"

namespace
{
// (a + 1) x scale >> 8 on the alpha byte.
uint32_t ScaleAlpha(uint32_t colour, uint32_t scale)
{
    const uint32_t alpha = (((colour >> 24) + 1) * (scale & 0xFFu)) >> 8;
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}
} // namespace

YColorBox::YColorBox(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetControlType(TypeNoBackground);
    MakePassiveBlock();
}

void YColorBox::GetContentSize(int32_t& width, int32_t& height)
{
    width = 1;
    height = 1;
}

void YColorBox::PaintContent(YDrawer& drawer)
{
    // Never drawn inverted by the style's colour-inversion rule.
    SetFlag(FlagInvertColorsSecond, false);
    const YRect& active = GetActiveRect();
    const YRect r{active.left + inset, active.top + inset, active.right - inset, active.bottom - inset};
    uint32_t colour = styleColorOpacity != 0 ? ScaleAlpha(drawer.GetStdColor(colorIndex), styleColorOpacity)
                                             : explicitColor;
    colour = ScaleAlpha(colour, static_cast<uint32_t>(drawer.GetStateAlpha()));
    if (cornerRadius != 0)
        drawer.FillRoundRectangle(r, cornerRadius, colour, YColorOp::Alphablend);
    else
        drawer.FillRectangle(r, colour, YColorOp::Alphablend);
}

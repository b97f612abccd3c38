/*
 * Paints one flat colour into the control's active rectangle, with the colour, radius and inset
 * read from public fields at paint time, so a changed field shows at the next paint.
 */
#include "framework/controls/YColorBox.h"

#include "framework/graphics/YDrawer.h"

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
    // Rectangles are inclusive: an active range of 0 to 9 with inset 2 fills 2 to 7, six pixels.
    const YRect r{active.left + inset, active.top + inset, active.right - inset, active.bottom - inset};
    uint32_t colour = styleColorOpacity != 0 ? YScaleColourAlpha(drawer.GetStdColor(colorIndex), styleColorOpacity)
                                             : explicitColor;
    // Applied to both colour sources, so the explicit colour follows the state alpha too.
    colour = YScaleColourAlpha(colour, static_cast<uint32_t>(drawer.GetStateAlpha()));
    if (cornerRadius != 0)
        drawer.FillRoundRectangle(r, cornerRadius, colour, YColorOp::Alphablend);
    else
        drawer.FillRectangle(r, colour, YColorOp::Alphablend);
}

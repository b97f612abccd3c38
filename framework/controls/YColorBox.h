#pragma once

#include "framework/controls/YControl.h"

// Shows one colour as a filled rectangle, or with round corners. The creator
// sets the fields directly.
class YColorBox : public YControl
{
public:
    static constexpr int32_t TypeNoBackground = 1;

    explicit YColorBox(YControl* parent, const YString& identifier = YString());

    // Always 1 x 1.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Fills the active rectangle less the inset: the style colour of the
    // index with its alpha scaled by the opacity (or, at opacity 0, the
    // explicit colour), then by the drawer's state alpha.
    void PaintContent(YDrawer& drawer) override;

    // The style colour shown (YStdColor index).
    int32_t colorIndex = 1;
    // Scales the style colour's alpha; 0 shows the explicit colour instead.
    uint8_t styleColorOpacity = 255;
    uint32_t explicitColor = 0;
    // 0 draws a plain rectangle.
    int32_t cornerRadius = 0;
    // Distance of the fill from the active rectangle on every side.
    int32_t inset = 0;
};

#pragma once

#include "framework/controls/YControl.h"
#include "framework/styles/YTexturedStyle.h"

// Places a control of a widgetshot page at a position and size in style units.
inline void Put(YTexturedStyle& style, YControl* control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control->SetPosition(style.ScaleX(x), style.ScaleY(y));
    control->SetSizeX(style.ScaleX(width));
    control->SetSizeY(style.ScaleY(height));
}

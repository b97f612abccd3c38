#pragma once

#include "framework/controls/YWindow.h"

// Moves a window so that it shows at a screen point, shifted (never
// flipped) to stay on the work area of the monitor there.
void YMoveWindowOnScreen(YWindow& window, int32_t x, int32_t y);

// A window with the menu look that holds any controls: no caption, no
// state file, not centred, and it ends its modal loop with 2 as soon as the
// keyboard focus moves to a window it does not own.
class YWindowMenu : public YWindow
{
public:
    explicit YWindowMenu(const YString& identifier);
};

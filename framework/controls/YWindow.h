#pragma once

#include "framework/controls/YControl.h"

// The control at the top of a tree: no parent, the reader/writer lock that
// guards the whole tree, a back buffer of its own, control type "window".
// The native window is the window system's business; a tree under a
// YWindow without native window sizes, places and paints all the same.
class YWindow : public YControl
{
public:
    explicit YWindow(const YString& identifier = YString());
};

#pragma once

#include "framework/controls/YControl.h"

// A group of child controls, with the style's panel frame (control type
// "panel") or without one ("empty"). Passive and no tab stop; it starts at
// the style's default size for its type with no minimal size of its own.
class YPanel : public YControl
{
public:
    YPanel(YControl* parent, const YString& identifier = YString(), bool framed = true);
};

// The unframed panel that groups controls for layouts only.
class YContainer : public YPanel
{
public:
    explicit YContainer(YControl* parent, const YString& identifier = YString())
        : YPanel(parent, identifier, false)
    {
    }
};

// An empty control that keeps a client area of at least the given size in a
// layout and never stretches (layout ratios 0).
class YSpacer : public YControl
{
public:
    YSpacer(YControl* parent, const YString& identifier, YPoint size);
};

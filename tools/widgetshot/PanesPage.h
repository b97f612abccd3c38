#pragma once

#include "framework/core/YColor.h"
#include "framework/dsp/YDSPUtilities.h"

class YTexturedStyle;
class YControl;
class YWindow;

// The third page of widgetshot: a captioned window with its caption buttons
// (one of them added by the program), a splitter with two panes, the colour
// editor's field, colour buttons, a vector editor, a zoomer and a button
// with info.
class PanesPage
{
public:
    explicit PanesPage(YTexturedStyle& style) : style(style) {}
    void Build(YWindow& window);
    // The same controls without the caption, in a panel of a larger page.
    void Fill(YControl& page);

private:
    YTexturedStyle& style;
    bool pinned = true;
    YColor accent{0xFF, 0x80, 0x20, 0xFF};
    YVector2D direction{0.6, -0.8};
    int32_t top = 0;
};

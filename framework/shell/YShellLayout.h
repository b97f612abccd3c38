// Layout steps the shell's windows share.
#pragma once

#include "framework/controls/YPanel.h"
#include "framework/styles/YStyledControl.h"

class YControl;

// A panel whose caption the style draws with its text.
class YCaptionedPanel : public YPanel, public YStyledControl
{
public:
    YCaptionedPanel(YControl* parent, const YString& identifier, bool framed) : YPanel(parent, identifier, framed) {}
    YString GetCaptionText() override { return GetCaption(); }
};

// Every control below the root that the style sizes (not panels and
// containers, which take their layouts' sizes) without a size of its own
// takes the style's default size; its height, and the width of one that
// does not stretch, become its minimal size.
void YApplyStyleSizes(YControl& root);

// Keeps the control's layouts out of its caption band: a border layout of
// the band's height (as the control's style draws it) goes before them.
// Nothing without a caption or a style.
void YReserveCaptionBand(YControl& control);
// The panels and containers below the control size themselves from their
// layouts (they are passive and keep no minimal size otherwise).
void YComputeContainerSizes(YControl& control);

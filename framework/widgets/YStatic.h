#pragma once

#include "framework/widgets/YControlContent.h"

// A control that shows a content and does nothing else: labels, captions
// inside panels, titles and dialog texts. Passive (takes the parent's
// cursor), no tab stop, the style's default size for a static and no
// minimal size of its own. With keepRatioX false it keeps its own width in
// a layout (layout ratio x 0) instead of stretching.
class YStatic : public YControlContent
{
public:
    YStatic(YControl* parent, const YString& identifier, const YContent& content, bool keepRatioX = true);
};

// A static whose text always wraps (the single-line bit of the format is
// cleared) and which stretches in both directions.
class YStaticMultiLine : public YStatic
{
public:
    YStaticMultiLine(YControl* parent, const YString& identifier, const YString& text, uint32_t textFormat = 8);
};

// Puts a new label with the content and the control side by side into the
// parent's last layout (a new two-column grid when the parent has none):
// the label, "<control id>Label", at its own size; the control stretched
// horizontally and the label's enabled partner. Returns the label.
YStatic* YAddLabeledControl(YControl& parent, const YContent& label, YControl& control);

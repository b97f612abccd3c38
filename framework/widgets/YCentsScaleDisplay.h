#pragma once

#include "framework/widgets/YRichTextDisplay.h"

#include <vector>

class YSTMLIndicator;
class YSTMLItem;

// A rich-text display of tuning bars (its markup's indicators): under the
// lowest bar a scale marks -50, 0 and +50 cents, each tick at that value's
// place on the bar's own mapping and its label centred under it. The markup
// leaves ScaleHeight style units free under that bar.
class YCentsScaleDisplay : public YRichTextDisplay
{
public:
    using YRichTextDisplay::YRichTextDisplay;
    void PaintContent(YDrawer& drawer) override;
    // The bars of the last paint, in the control's client coordinates.
    const std::vector<YRect>& Bars() const { return mBars; }
    // The indicators of the shown markup, in document order.
    std::vector<YSTMLIndicator*> Indicators();

    // The cent values the scale marks.
    static constexpr int32_t ScaleCents[] = {-50, 0, 50};
    // Style units: the ticks' length, the labels' line and the room both take.
    static constexpr int32_t ScaleTick = 4;
    static constexpr int32_t ScaleText = 14;
    static constexpr int32_t ScaleHeight = ScaleTick + ScaleText;

private:
    std::vector<YRect> mBars;
};

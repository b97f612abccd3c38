#pragma once

#include "framework/controls/YControl.h"
#include "framework/styles/YStyledControl.h"

class YXmlItem;

// Shows how far a value has come between a minimum and a maximum: the
// style fills the track, the control writes the whole percentage and "%"
// where the style leaves room for it, beside or above the bar. Takes no input. While the shown percentage stays the same a new
// position repaints only the strip between the old and the new end.
class YProgressBar : public YControl, public YStyledControl
{
public:
    YProgressBar(YControl* parent, const YString& identifier, double minimum, double maximum);

    // (x - minimum) / (maximum - minimum), not clamped; 1 for an empty range.
    double ValueToFraction(double x) const;
    double GetValue() const { return ValueToFraction(position); }
    double GetPosition() const { return position; }
    void SetValue(double x);
    // The percentage text, rounded half up.
    YString GetPercentText() const;

    // The base keys, then "mmin", "mmax" and "value" (reals); repaints nothing.
    void LoadProperties(YXmlItem& element) override;
    int32_t GetResizeFlags() override { return ResizeX; }
    void PaintContent(YDrawer& drawer) override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    double GetValueFraction() override { return GetValue(); }
    // The width of "100%" with its margins: the style keeps it beside the bar.
    int32_t GetValueTextWidth() override;

private:
    double minimum;
    double maximum;
    double position;
};

#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YBitmap;
struct YSystemEvent;

// What a style reads from a control while it paints and hit-tests it: the
// value of rotators, trackers and progress bars, the check state, the
// scroll-bar thumb and the caption text. Controls that show such values
// implement it next to YControl; a control without it paints as empty
// (value 0, unchecked, no caption text).
class YStyledControl
{
public:
    virtual ~YStyledControl() = default;

    // The value of a rotator or progress bar as a fraction 0..1.
    virtual double GetValueFraction() { return 0.0; }
    // The range a tracker shows, as fractions 0..1 (one value: 0 .. value).
    virtual void GetValueRange(double& low, double& high)
    {
        low = 0.0;
        high = GetValueFraction();
    }
    // Whether a tracker shows its value button.
    virtual bool ShowsValueButton() { return false; }
    // The width the control's value text takes, its margins included; 0
    // when it shows none. The style keeps that much beside the bar.
    virtual int32_t GetValueTextWidth() { return 0; }
    // 0 off, 1 on, 2 grayed.
    virtual int32_t GetCheckState() { return 0; }
    virtual bool IsInRadioGroup() { return false; }
    // The control's own icon for a check state, null for the style's.
    virtual YBitmap* GetCheckIcon(int32_t) { return nullptr; }
    // The thumb of a scroll bar along its length (inclusive), from the
    // style's arrow size and minimal thumb length.
    virtual void GetScrollThumb(int32_t arrowSize, int32_t minimalLength, int32_t& start, int32_t& end)
    {
        start = arrowSize;
        end = arrowSize + minimalLength - 1;
    }
    // The scroll bar's own mouse handling and cursor, given the arrow size.
    virtual int32_t ScrollBarMouseEvent(int32_t, const YSystemEvent&) { return 0; }
    virtual int32_t GetScrollBarCursor(int32_t, int32_t, int32_t, int32_t& data)
    {
        data = 0;
        return 0;
    }
    virtual YString GetCaptionText() { return YString(); }
};

#pragma once

#include "framework/controls/YLayout.h"

#include <array>

// A fixed margin: takes the given number of pixels (or style units, scaled
// with the owner's style whenever it is used) off each side of the owner's
// client rectangle and places no control.
class YLayoutOccupyBorder : public YLayout
{
public:
    explicit YLayoutOccupyBorder(YControl* owner, int32_t left = 0, int32_t top = 0, int32_t right = 0,
                                 int32_t bottom = 0);

    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t GetLeft() const { return mLeft; }
    int32_t GetTop() const { return mTop; }
    int32_t GetRight() const { return mRight; }
    int32_t GetBottom() const { return mBottom; }
    void SetMarginsInStyleUnits(bool units) { mStyleUnits = units; }

    // Also reads the margins "x1", "y1", "x2" and "y2" (absent: "y1").
    void LoadFromXML(YXmlItem& item) override;
    // Raises "Service "add control to occupy-space layout" is not
    // implemented." (code 1).
    void AppendControl(YControl* control) override;
    // Never narrower than one pixel column at the left margin (nor shorter
    // than one row at the top margin).
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;

private:
    // The margins in pixels for the owner: left, top, right, bottom.
    std::array<int32_t, 4> Pixels(const YControl* owner) const;

    bool mStyleUnits = false;
    int32_t mLeft;
    int32_t mTop;
    int32_t mRight;
    int32_t mBottom;
};

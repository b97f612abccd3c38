#pragma once

#include "framework/controls/YLayoutSideBase.h"

// A strip along one edge of the owner's client rectangle: a column of the
// widest control's width (left, right) or a row of the tallest control's
// height (top, bottom), with the controls stacked along it.
class YLayoutSide : public YLayoutSideBase, public YLayout
{
public:
    enum Direction : uint32_t
    {
        Left = 0,
        Top = 1,
        Right = 2,
        Bottom = 3,
    };

    YLayoutSide(YControl* owner, uint32_t direction);

    uint32_t GetDirection() const { return mDirection; }
    void SetDirection(uint32_t direction) { mDirection = direction; }

    // Reads the control's "space" (its extra space after it).
    void LoadControlPlacement(YControl* control, YXmlItem& item) override;
    // "Invalid side-layout direction." (code 0) for a direction outside 0
    // to 3 once the layout holds controls.
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;
    // A single plastic control first gets its minimal length from the
    // owner's minimal client size across the strip.
    void AccumulateMinimalSize(YControl* owner, SizeAccumulator& sizes) override;
    int32_t GetResizeFlags() override;

protected:
    const YLayout& Stacked() const override { return *this; }

private:
    bool IsColumn() const { return mDirection == Left || mDirection == Right; }
    // The single visible plastic control, or null.
    YControl* SinglePlastic() const;
    void CheckDirection() const;

    uint32_t mDirection;
};

class YLayoutLeft : public YLayoutSide
{
public:
    explicit YLayoutLeft(YControl* owner) : YLayoutSide(owner, Left) {}
};

class YLayoutTop : public YLayoutSide
{
public:
    explicit YLayoutTop(YControl* owner) : YLayoutSide(owner, Top) {}
};

class YLayoutRight : public YLayoutSide
{
public:
    explicit YLayoutRight(YControl* owner) : YLayoutSide(owner, Right) {}
};

class YLayoutBottom : public YLayoutSide
{
public:
    explicit YLayoutBottom(YControl* owner) : YLayoutSide(owner, Bottom) {}
};

#pragma once

#include "framework/controls/YLayoutSideBase.h"

// Fills the rest of the owner's client rectangle with its controls, side by
// side in one row (mode 0) or stacked in one column (any other mode), and
// leaves nothing for later layouts.
class YLayoutClient : public YLayoutSideBase, public YLayout
{
public:
    static constexpr int32_t Row = 0;
    static constexpr int32_t Column = 1;

    YLayoutClient(YControl* owner, int32_t mode);

    int32_t GetMode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }

    // Reads the control's "space" (its extra space after it).
    void LoadControlPlacement(YControl* control, YXmlItem& item) override;
    // The remaining rectangle is always empty.
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;
    int32_t GetResizeFlags() override;

protected:
    const YLayout& Stacked() const override { return *this; }

private:
    int32_t mMode;
};

class YLayoutHorizontal : public YLayoutClient
{
public:
    explicit YLayoutHorizontal(YControl* owner) : YLayoutClient(owner, Row) {}
};

class YLayoutVertical : public YLayoutClient
{
public:
    explicit YLayoutVertical(YControl* owner) : YLayoutClient(owner, Column) {}
};

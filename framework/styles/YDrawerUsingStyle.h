#pragma once

#include "framework/graphics/YDrawerToYBitmap.h"

#include <cstdint>
#include <utility>

class YControl;
class YStyle;

// A drawer that answers the style queries for one control (or none) in one
// draw state from a style; drawing goes to Base unchanged. The draw state
// starts as the control's and changes only through SetDrawState (lists,
// trees and menus set each item's state before drawing it). A control with
// the text-shadow flag gets the style's text shadow opacity for it, any
// other 0. Indexes outside the style's tables answer null (resources) or 0.
//
// Lives for one paint or one measuring; the control, the style and the
// target are not owned and must outlive it. Instantiated for
// YDrawerToYBitmap only.
template <class Base>
class YDrawerUsingStyle : public Base
{
public:
    // The remaining arguments construct Base (for YDrawerToYBitmap: the
    // target bitmap, null for measuring, and the GDI shapes switch).
    template <class... BaseArguments>
    YDrawerUsingStyle(YControl* control, YStyle& style, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...), control(control), style(style)
    {
        TakeControlState();
    }

    YBitmap* GetStdBitmap(int32_t index) override;
    YBitmap* GetStdIcon(int32_t index) override;
    // -1 is the control's own font (normal without a control).
    YFont* GetStdFont(int32_t index) override;
    // 0 for an index outside the style's colours.
    uint32_t GetStdColor(int32_t index) override;
    int32_t GetMetric(int32_t index) override;
    // "alphaenabled" with the enabled bit in the draw state, else "alphadisabled".
    int32_t GetStateAlpha() override;
    int32_t ScaleX(int32_t length) override;
    int32_t ScaleY(int32_t length) override;
    uint32_t GetDrawState() override { return drawState; }
    void SetDrawState(uint32_t state) override { drawState = state; }

    YControl* Control() const { return control; }
    YStyle& Style() const { return style; }

private:
    void TakeControlState();

    YControl* control;
    uint32_t drawState = 0;
    YStyle& style;
};

extern template class YDrawerUsingStyle<YDrawerToYBitmap>;

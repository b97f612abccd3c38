#pragma once

#include "framework/controls/YLayout.h"

// Stacked controls of which only the first visible one is placed (an
// overlay of alternatives); its size covers the largest of them all, so
// that switching between them does not change the owner's size.
class YLayoutSwitch : public YLayout
{
public:
    explicit YLayoutSwitch(YControl* owner) : YLayout(owner) {}

    // Makes the control (one of the layout's, or null for none) the only
    // visible one, without placing anything meanwhile; with update the
    // owner is laid out again. Nothing for a layout without controls.
    void Show(YControl* control, bool update);

    // Reads nothing: one child shows at a time, without spacing of its own.
    void LoadControlPlacement(YControl* control, YXmlItem& item) override;
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;
    // The OR of the flags of all its controls, visible or not.
    int32_t GetResizeFlags() override;
};

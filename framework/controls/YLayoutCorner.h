#pragma once

#include "framework/controls/YLayout.h"
#include "framework/controls/YLayoutClient.h"

#include <array>
#include <cstddef>

// Four corner controls and four edge layouts around the owner's client
// rectangle: a vertical column on the left and right edges and a horizontal
// row on the top and bottom edges, each as thick as its contents (or as the
// corner controls next to it) need.
class YLayoutCorner : public YLayout
{
public:
    enum Corner : int32_t
    {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3,
    };

    explicit YLayoutCorner(YControl* owner);

    // Puts a control into a corner, removing the one there; null empties it.
    void SetCorner(int32_t corner, YControl* control);
    // "Index out of range." for a corner outside 0 to 3.
    YControl* GetCorner(int32_t corner) const;
    YLayoutVertical& LeftEdge() { return mLeft; }
    YLayoutVertical& RightEdge() { return mRight; }
    YLayoutHorizontal& TopEdge() { return mTop; }
    YLayoutHorizontal& BottomEdge() { return mBottom; }

    // The child's required "target": "corner0" to "corner3" puts it into a
    // corner, centred in its cell; "left", "top", "right", "bottom" append
    // it to that edge (which then reads its placement); anything else
    // raises "Invalid target for corner layout." (code 0).
    void LoadControlPlacement(YControl* control, YXmlItem& item) override;
    // Does nothing: controls enter through a corner or an edge.
    void AppendControl(YControl* control) override;
    // Also empties the control's corner.
    void RemoveControl(YControl* control) override;
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;
    // The OR of the four edge layouts' flags.
    int32_t GetResizeFlags() override;

    // The global style's layout space plus the extra spacing, also without
    // controls.
    int32_t GetCornerSpacing() const;

    // Edge thicknesses and the inner needs across the edges.
    struct Thickness
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t crossWidth = 0, crossHeight = 0;
    };
    Thickness MeasureEdges(YControl* owner);

private:
    bool Has(Corner corner) const { return mCorners[corner] != nullptr; }

    YLayoutVertical mLeft{nullptr};
    YLayoutVertical mRight{nullptr};
    YLayoutHorizontal mTop{nullptr};
    YLayoutHorizontal mBottom{nullptr};
    std::array<YControl*, 4> mCorners{};
};

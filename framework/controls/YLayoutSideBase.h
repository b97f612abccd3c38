#pragma once

#include "framework/controls/YLayout.h"

// The stacking operations shared by the strip and client layouts: measure
// the visible controls of a column (or row), give each its share of a
// rectangle, and the smallest length the column needs. Only visible
// controls count. "Spacing" is the stacked layout's spacing.
class YLayoutSideBase
{
public:
    // What MeasureColumn and MeasureRow found.
    struct Measure
    {
        int32_t ratioSum = 0;
        int32_t fixedSum = 0;
        int32_t plasticWithRatio = 0;
        int32_t plasticWithoutRatio = 0;
        int32_t visibleCount = 0;
    };

    virtual ~YLayoutSideBase() = default;

    // The largest bordered width (height) of the visible controls; their
    // number through the count.
    int32_t MaxWidth(const YLayout::SizeComputer& computer, int32_t& visibleCount) const;
    int32_t MaxHeight(const YLayout::SizeComputer& computer, int32_t& visibleCount) const;

    // A column of the given width: plastic controls get the height they
    // need at it; fixed heights, ratio weights and spacings are summed.
    Measure MeasureColumn(int32_t width, const YLayout::SizeComputer& computer);
    // Stacks the visible controls top-down in the rectangle: fixed ones at
    // their height, the others sharing what the fixed total leaves by ratio
    // (the last one taking the remainder).
    void ArrangeColumn(const YRect& rect, int32_t fixedTotal, int32_t ratioSum);
    // The fixed total plus the height the ratio controls need so that none
    // gets less than its own height, less the one spacing too many.
    int32_t MinimalColumnHeight(int32_t fixedTotal, int32_t ratioSum, const YLayout::SizeComputer& computer) const;

    // The same along a row, with widths and the x properties.
    Measure MeasureRow(int32_t height, const YLayout::SizeComputer& computer);
    void ArrangeRow(const YRect& rect, int32_t fixedTotal, int32_t ratioSum);
    int32_t MinimalRowWidth(int32_t fixedTotal, int32_t ratioSum, const YLayout::SizeComputer& computer) const;

protected:
    // The layout whose controls are stacked.
    virtual const YLayout& Stacked() const = 0;

private:
    // One implementation per operation for both directions: column = true
    // stacks along y (heights, the y ratio; a collapsed control is fixed),
    // false along x.
    int32_t MaxAcross(bool column, const YLayout::SizeComputer& computer, int32_t& visibleCount) const;
    Measure MeasureLine(bool column, int32_t across, const YLayout::SizeComputer& computer);
    void ArrangeLine(bool column, const YRect& rect, int32_t fixedTotal, int32_t ratioSum);
    int32_t MinimalLength(bool column, int32_t fixedTotal, int32_t ratioSum,
                          const YLayout::SizeComputer& computer) const;
};

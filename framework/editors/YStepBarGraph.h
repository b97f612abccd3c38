#pragma once

#include "framework/editors/YGraph.h"
#include "framework/editors/YStepSequence.h"

#include <functional>

// The bars of a step sequence in a graph editor: one bar per step over the
// full width from the base value, even and odd bars in two shades, outlined
// one style unit wide while enabled; dragging with the left button held sets every bar the
// pointer passes. Bars narrower than 4 pixels are neither drawn nor edited.
class YStepBarGraph : public YGraph
{
public:
    YStepBarGraph(int32_t* count, float* values) : mCount(count), mValues(values) {}

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    bool OnMouse(YGraphArea& area, const YGraphMouse& event) override;

    double minimum = -1;
    double maximum = 1;
    double base = 0;
    // Stands for the bar graph's queued notify event.
    std::function<void()> onChange;

private:
    YStepBarGeometry Geometry(const YGraphArea& area) const;

    int32_t* mCount;
    float* mValues;
};

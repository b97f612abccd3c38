#pragma once

#include "framework/editors/YGraph.h"

#include <cstdint>
#include <functional>

class YGraphArea;

// A draggable vertical marker at a frequency kept by its model as the
// base-10 logarithm of hertz (null: nothing is drawn). Three decades, 20 Hz
// to 20 kHz, span the graph's 0 ... 1. The line runs across the graph
// rectangle in the graph colour at alpha (a + 1) x 120 / 256, one style unit
// wide (with Thick halved and three units wide). A left press within 4
// style units of the line drags it: the value follows the pointer, clamped to the
// range, onChange runs at each step and the value shows as the hint.
class YLineGraphVerticalLogFrequency : public YGraph
{
public:
    enum : uint32_t
    {
        Dragging = 16,
        Thick = 32,
    };
    static constexpr double LowestExponent = 1.3010299956639813;   // log10 20
    static constexpr double HighestExponent = 4.301029995663981;   // log10 20000
    static constexpr int32_t HitDistance = 4;  // style units

    explicit YLineGraphVerticalLogFrequency(double* value = nullptr) : value(value) {}

    // Value to the graph's normalised x, clamped to 0 ... 1.
    virtual double ValueToNormalised(double v) const;
    // Normalised x to a value, clamped to the frequency range.
    virtual double NormalisedToValue(double x) const;

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    bool OnMouse(YGraphArea& area, const YGraphMouse& mouse) override;
    int32_t GetCursor(int32_t x, int32_t y, uint32_t flags) override;

    // The line's pixel column in the area's view (rounded half up).
    int32_t LineColumn(const YGraphArea& area) const;
    bool IsDragging() const { return (flags & Dragging) != 0; }

    double* value;
    std::function<void(YLineGraphVerticalLogFrequency&)> onChange;

private:
    bool IsOnLine(const YGraphArea& area, int32_t x);

    // The line's column and hit distance in pixels at the last paint or
    // event, for the cursor query.
    int32_t lastColumn = 0;
    int32_t lastReach = HitDistance;
    bool hasColumn = false;
};

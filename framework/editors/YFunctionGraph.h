#pragma once

#include "framework/editors/YGraph.h"
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YGraphMapping.h"
#include "framework/graphics/YBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

// A graph of v = f(u) across the whole width of the graph rectangle, both
// in the graph's 0 ... 1 range: Source answers Value(u) (any value; the
// graph clamps it to 0 ... 1). Filled from the base line and drawn as a
// sub-pixel line by default. A Source with Prepare() has it called once
// before each paint (to copy, under the processing lock, the state that its
// values are computed from).
template <typename Source>
class YFunctionGraphT : public YGraph
{
public:
    template <typename... Arguments>
    explicit YFunctionGraphT(Arguments&&... arguments) : source(std::forward<Arguments>(arguments)...)
    {
    }

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override
    {
        const YRect& rect = area.GraphRect();
        if (rect.IsEmpty() || rect.right <= rect.left || rect.bottom <= rect.top)
            return;
        if constexpr (requires { source.Prepare(); })
            source.Prepare();
        YGraphMapping mapping;
        mapping.Set(area.view, rect);
        bitmap.SetClipRect(rect);
        YFunctionGraphStyle look = style;
        look.width = area.CurvePixels();
        YPaintFunctionGraph(bitmap, mapping, rect, colour, look,
                            [this](double u) { return std::clamp(source.Value(u), 0.0, 1.0); });
        bitmap.ResetClipRect();
    }

    Source source;
    YFunctionGraphStyle style;
};

// Up to N vertical marker lines at x values of the graph's 0 ... 1 range,
// from the top to the bottom of the graph rectangle, one style unit wide in
// the graph colour at alpha (a x 100 + 100) / 256. The values and the count are
// atomics, so the audio thread can move the markers while the user-interface
// thread paints them; a value outside the view draws nothing.
template <int32_t N>
class YVerticalLineGraph : public YGraph
{
public:
    static_assert(N > 0);

    YVerticalLineGraph()
    {
        for (auto& v : values)
            v.store(-1.0, std::memory_order_relaxed);
    }

    void SetValue(int32_t index, double value)
    {
        if (index >= 0 && index < N)
            values[index].store(value, std::memory_order_relaxed);
    }
    double Value(int32_t index) const { return values[index].load(std::memory_order_relaxed); }
    // How many of the lines are drawn (0 ... N).
    void SetCount(int32_t lines) { count.store(std::clamp(lines, 0, N), std::memory_order_relaxed); }
    int32_t Count() const { return count.load(std::memory_order_relaxed); }

    // The pixel column of a value in the area's current view.
    static double Column(const YGraphArea& area, double value)
    {
        const YRect& r = area.GraphRect();
        return r.left + (value - area.view.xStart) * (r.right - r.left) / (area.view.xEnd - area.view.xStart);
    }

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override
    {
        const YRect& r = area.GraphRect();
        if (r.IsEmpty())
            return;
        const uint32_t alpha = (colour.Alpha() * 100u + 100u) / 256u;
        const uint32_t c = (colour.value & 0x00FFFFFFu) | (alpha << 24);
        const int32_t lines = Count();
        const int32_t width = std::max(1, area.Margin(1));
        for (int32_t i = 0; i < lines; ++i) {
            const double v = Value(i);
            if (!(v >= area.view.xStart && v <= area.view.xEnd))
                continue;
            const double x = Column(area, v) - (width - 1) / 2;
            for (int32_t dx = 0; dx < width; ++dx)
                bitmap.DrawLineSubpixel<YColorOp::Alphablend>(x + dx, r.top, x + dx, r.bottom, c);
        }
    }

private:
    std::atomic<double> values[N];
    std::atomic<int32_t> count{N};
};

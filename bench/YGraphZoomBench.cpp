/*
 * Measures how the repaint cost of three graph editors changes with zoom. A factory per editor
 * builds a Painter, whose two callbacks hide the graph type and share ownership of the graph with
 * its data. Zoomed makes two painters from the same factory, sets one view on each before any
 * painting, times the zoomed one and then compares the pair.
 */
#include "bench/YBenchSupport.h"
#include "framework/editors/YAreasGraph.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YStepBarGraph.h"
#include "framework/graphics/YBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

// One repaint of each graph editor, zoomed in by 10^k on both axes (k from
// the argument) around a point of the curve well above the base line, and
// its time over the unzoomed repaint of the same graph ("vs unzoomed"; the
// goal is at most 2 for every factor up to 10^8, the zoomers' limit).

namespace {

constexpr int32_t Width = 446;
constexpr int32_t Height = 222;
constexpr int32_t CallsPerBatch = 20;
const YColor GraphColour(0xFF4080FFu);

struct Painter
{
    YGraphArea area;
    YBitmap bitmap{Width, Height};
    std::function<void(const YGraphArea&)> viewChanged;
    std::function<void(YBitmap&, YGraphArea&)> paint;

    // Both callbacks must be assigned before this is called, since an empty std::function throws.
    // The clamps keep the window inside 0 to 1: span 0.1 gives x 0.45 to 0.55 and y 0.65 to 0.75,
    // while span 1 would start y at 0.2 and is pulled back to 0.
    void View(double span)
    {
        const double x = std::clamp(0.5 - span / 2, 0.0, 1.0 - span);
        const double y = std::clamp(0.7 - span / 2, 0.0, 1.0 - span);
        area.view = YGraphView{x, x + span, y, y + span};
        viewChanged(area);
    }
    void Paint() { paint(bitmap, area); }
};

std::unique_ptr<Painter> EnvelopePainter()
{
    auto painter = std::make_unique<Painter>();
    auto graph = std::make_shared<YEnvelopeGraph>();
    // The point at (0.5, 0.7) is the centre View zooms on, so the curve stays in sight at every
    // factor.
    graph->GetEnvelope().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(0.3, 0.9), YEnvelopePoint(0.5, 0.7),
                                   YEnvelopePoint(0.8, 0.4), YEnvelopePoint(1, 0.6)};
    painter->area.Place(YRect{0, 0, Width - 1, Height - 1});
    painter->viewChanged = [graph](const YGraphArea& area) { graph->OnViewChanged(area); };
    painter->paint = [graph](YBitmap& bitmap, YGraphArea& area) { graph->Paint(bitmap, area, GraphColour); };
    return painter;
}

struct Steps
{
    int32_t count = 16;
    float values[32] = {};
};

std::unique_ptr<Painter> StepBarPainter()
{
    auto painter = std::make_unique<Painter>();
    auto steps = std::make_shared<Steps>();
    for (int32_t i = 0; i < 32; ++i)
        steps->values[i] = 0.5f + 0.4f * std::sin(i * 0.7f);
    // The graph is given raw pointers into steps, so the deleter holds a reference that keeps them
    // alive until the graph is gone.
    auto graph = std::shared_ptr<YStepBarGraph>(new YStepBarGraph(&steps->count, steps->values),
                                                [steps](YStepBarGraph* g) { delete g; });
    painter->area.Place(YRect{0, 0, Width - 1, Height - 1});
    // Does nothing, but must be set because View calls it unconditionally.
    painter->viewChanged = [](const YGraphArea&) {};
    painter->paint = [graph](YBitmap& bitmap, YGraphArea& area) { graph->Paint(bitmap, area, GraphColour); };
    return painter;
}

std::unique_ptr<Painter> AreasPainter()
{
    auto painter = std::make_unique<Painter>();
    auto set = std::make_shared<YAreaSet>();
    set->areas.resize(8);
    for (int32_t i = 0; i < 8; ++i) {
        set->areas[static_cast<size_t>(i)].row = i % 4;
        // Areas sharing a row stay apart: in row 0, area 0 spans 1.4 to 2.4 and area 4 spans 2.6
        // to 3.4.
        set->areas[static_cast<size_t>(i)].lowerLogFrequency = 1.4 + 0.3 * i;
        set->areas[static_cast<size_t>(i)].upperLogFrequency = 2.4 + 0.25 * i;
    }
    // The deleter's copy of set keeps the referenced areas alive as long as the graph.
    auto graph = std::shared_ptr<YAreasGraph>(new YAreasGraph(*set), [set](YAreasGraph* g) { delete g; });
    painter->area.Place(YRect{0, 0, Width - 1, Height - 1});
    painter->viewChanged = [](const YGraphArea&) {};
    painter->paint = [graph](YBitmap& bitmap, YGraphArea& area) { graph->Paint(bitmap, area, GraphColour); };
    return painter;
}

void Zoomed(benchmark::State& state, std::unique_ptr<Painter> (*make)())
{
    const double span = std::pow(10.0, -static_cast<double>(state.range(0)));
    std::unique_ptr<Painter> zoomed = make();
    // A second painter lets the ratio alternate views without changing either one.
    std::unique_ptr<Painter> unzoomed = make();
    zoomed->View(span);
    unzoomed->View(1.0);
    for (auto _ : state)
        zoomed->Paint();
    // Taken after the timed loop, so it adds nothing to the reported time.
    state.counters["vs unzoomed"] =
        YMedianRatio([&] { zoomed->Paint(); }, [&] { unzoomed->Paint(); }, CallsPerBatch);
    state.SetLabel("zoom 1e" + std::to_string(state.range(0)));
}

void EnvelopeGraphRepaint(benchmark::State& state)
{
    Zoomed(state, EnvelopePainter);
}

void StepBarGraphRepaint(benchmark::State& state)
{
    Zoomed(state, StepBarPainter);
}

void AreasGraphRepaint(benchmark::State& state)
{
    Zoomed(state, AreasPainter);
}

} // namespace

// Both ends are included, giving nine runs; at 0 the two views are equal, so the ratio should be
// near 1.
BENCHMARK(EnvelopeGraphRepaint)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepBarGraphRepaint)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreasGraphRepaint)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

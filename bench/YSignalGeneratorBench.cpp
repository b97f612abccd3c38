#include "bench/YBenchSupport.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/io/YXmlItem.h"

#include <benchmark/benchmark.h>

// A signal generator's state load: the state it already holds again (as a
// host restoring a project, or a settings window reloading), against states
// that change the shape (which render the table). The unchanged row carries
// its time over the changing one's as "vs_render"; goal: well below 0.1.

namespace {

// A smoothed, skewed shape whose render costs what a stored one does.
void SignalGeneratorBenchState(double shape, YXmlItem& state)
{
    YSignalGenerator g;
    g.shape = shape;
    g.smoothness = 0.5;
    g.operations.Skew = 0.25;
    g.Render();
    g.Store(state);
}

void BM_SignalGeneratorLoad(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    YXmlItem first("Shape"), second("Shape");
    SignalGeneratorBenchState(2, first);
    SignalGeneratorBenchState(7, second);
    YSignalGenerator g;
    g.Load(first);
    bool odd = false;
    auto load = [&](bool change) {
        odd = change ? !odd : odd;
        g.Load(odd ? second : first);
        benchmark::DoNotOptimize(g.Table()[100]);
    };
    for (auto _ : state)
        load(changing);
    if (!changing)
        state.counters["vs_render"] = YMedianRatio([&] { load(false); }, [&] { load(true); }, 20);
}
BENCHMARK(BM_SignalGeneratorLoad)->Arg(0)->Arg(1)->ArgNames({"changing"})->Unit(benchmark::kMicrosecond);

}  // namespace

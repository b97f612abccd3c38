#include "bench/YBenchDefaultStyle.h"
#include "framework/graphics/YBitmap.h"
#include "tools/stylesheet/StyleSheet.h"

#include <benchmark/benchmark.h>

#include <memory>

// Painting with the default style: the whole test sheet (every element kind
// in every draw state, with labels), and a 450 x 520 area of it full of
// skinned elements, and a long STML help page parsed, laid out and painted
// into that area, beside a plain rasteriser fill of the same area.
// Y_STYLE_DIR is the build's folder of rendered style packages.

namespace {

constexpr int32_t AreaWidth = 450;
constexpr int32_t AreaHeight = 520;

YTexturedStyle& Style()
{
    return YBenchDefaultStyle();
}

void PaintSheet(benchmark::State& state, int32_t width, int32_t height)
{
    StyleSheet sheet(Style());
    YBitmap target(width > 0 ? width : sheet.Width(), height > 0 ? height : sheet.Height());
    for (auto _ : state)
    {
        sheet.Paint(target);
        benchmark::DoNotOptimize(target.Pixels());
    }
    state.counters["pixels"] = static_cast<double>(target.Width()) * target.Height();
}

void BM_WholeSheet(benchmark::State& state)
{
    PaintSheet(state, 0, 0);
}

void BM_SkinnedArea450x520(benchmark::State& state)
{
    PaintSheet(state, AreaWidth, AreaHeight);
}

void BM_HelpPage450x520(benchmark::State& state)
{
    YBitmap target(AreaWidth, AreaHeight);
    for (auto _ : state)
    {
        StyleSheet::PaintHelpPage(Style(), target);
        benchmark::DoNotOptimize(target.Pixels());
    }
}

void BM_PlainFill450x520(benchmark::State& state)
{
    YBitmap target(AreaWidth, AreaHeight);
    for (auto _ : state)
    {
        target.FillRectClipped<YColorOp::Alphablend>(0, 0, AreaWidth - 1, AreaHeight - 1, 0xC0272B31u);
        benchmark::DoNotOptimize(target.Pixels());
    }
}

} // namespace

BENCHMARK(BM_WholeSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinnedArea450x520)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HelpPage450x520)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFill450x520)->Unit(benchmark::kMillisecond);

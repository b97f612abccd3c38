#include "bench/YBenchDefaultStyle.h"
#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YWidgetSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

// A list box of 100,000 string items in a 400 x 600 window, painted with the
// default style: one scrolled frame (a new top index, then the list's
// background and every shown row) and one search of an item by its text
// (the lookup behind the saved state and the string lists) that runs to the
// end of the list. Y_STYLE_DIR is the build's folder of rendered style packages.

namespace {

constexpr int32_t ItemCount = 100000;

YTexturedStyle& Style()
{
    return YBenchDefaultStyle();
}

struct Fixture
{
    Fixture()
    {
        YSetWidgetStyle(window, &Style());
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(400);
        window.SetSizeY(600);
        list = new YStringListBox(&window, "list");
        for (int32_t i = 0; i < ItemCount; ++i)
            list->CreateList().Append(
                new YStringListBoxItem(YString("Preset ") + YString::FromInt64(i, 10, 6, u'0')));
        list->SetPosition(0, 0);
        list->SetSizeX(400);
        list->SetSizeY(600);
        window.PlaceTree();
    }

    YWindow window;
    YStringListBox* list;
};

void BM_ScrolledFrame100k(benchmark::State& state)
{
    Fixture f;
    YBitmap target(400, 600);
    const int32_t span = ItemCount - f.list->GetPageCount();
    int32_t top = 0;
    for (auto _ : state)
    {
        top = (top + 7919) % span;
        f.list->SetTopIndex(top);
        YDrawerUsingStyle<YDrawerToYBitmap> base(f.list, Style(), &target);
        YDrawer drawer(&base, 0, 0);
        drawer.SetClipRect(YRect{0, 0, 399, 599});
        Style().PaintControl(*f.list, drawer);
        f.list->PaintContent(drawer);
        benchmark::DoNotOptimize(target.Pixels());
    }
    state.counters["rows"] = f.list->GetVisibleCount();
}

void BM_TextSearch100k(benchmark::State& state)
{
    Fixture f;
    const YString wanted("preset 099999");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.list->FindItemByText(wanted));
}

} // namespace

BENCHMARK(BM_ScrolledFrame100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSearch100k)->Unit(benchmark::kMicrosecond);

/*
 * Builds a fixed tree of filled rectangles, window over panels over boxes, and times two things on
 * it: painting the whole tree and routing pointer moves through it. Each benchmark makes its own
 * Tree, which sizes, flags and lays out the controls before timing starts. Painting needs only a
 * bitmap, while the pointer benchmark first creates a YWindows object and activates the window,
 * then takes everything down in reverse order.
 */
#include "framework/controls/YControl.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YWindows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// A window of several hundred controls: 24 panels (6 x 4) of 16 small
// controls (4 x 4), 409 controls in all, 960 x 640 pixels. "full repaint"
// is the window's paint pass over the whole tree into a window-sized bitmap;
// "hit-test storm" routes 10,000 pointer moves over a zigzag across the
// window through DispatchEvent (hit tests, hover changes, cursor updates)
// and reports the time per move.

namespace {

constexpr int32_t Width = 960;
constexpr int32_t Height = 640;
constexpr int32_t PanelColumns = 6;
constexpr int32_t PanelRows = 4;
constexpr int32_t Cells = 4;
constexpr int32_t Moves = 10000;

class Box : public YControl
{
public:
    Box(YControl* parent, uint32_t colour) : YControl(parent), colour(colour) {}
    void Paint(YDrawer& drawer) override
    {
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, colour, YColorOp::Copy);
    }
    uint32_t colour;
};

class Root : public YWindow
{
public:
    void Paint(YDrawer& drawer) override
    {
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, 0xFF101418u,
                             YColorOp::Copy);
    }
};

void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control.SetPosition(x, y);
    control.SetSizeX(width);
    control.SetSizeY(height);
}

// The sizes divide evenly: a panel slot is 160 x 160 and the panel in it 152 x 152, leaving a
// margin of 4. Cells are then 38 wide and high, with boxes of 34. Panel 7 is in column 1, row 1,
// at (164, 164).
struct Tree
{
    Tree()
    {
        Place(root, 0, 0, Width, Height);
        const int32_t panelWidth = Width / PanelColumns, panelHeight = Height / PanelRows;
        for (int32_t p = 0; p < PanelColumns * PanelRows; ++p) {
            auto* panel = new Box(&root, 0xFF30404Cu);
            Place(*panel, (p % PanelColumns) * panelWidth + 4, (p / PanelColumns) * panelHeight + 4,
                  panelWidth - 8, panelHeight - 8);
            const int32_t cellWidth = (panelWidth - 8) / Cells, cellHeight = (panelHeight - 8) / Cells;
            for (int32_t c = 0; c < Cells * Cells; ++c) {
                // Adding 0 to 15 changes only the lowest colour byte, 0x70 to 0x7F, with no carry
                // into the next.
                auto* box = new Box(panel, 0xFF506070u + static_cast<uint32_t>(c));
                Place(*box, (c % Cells) * cellWidth + 2, (c / Cells) * cellHeight + 2, cellWidth - 4,
                      cellHeight - 4);
                // Holds for c = 0, 3, 6, 9, 12 and 15, so 6 of the 16 boxes in a panel carry the
                // flag.
                if (c % 3 == 0)
                    box->SetFlag(YControl::FlagRaiseLeftPress, true);
            }
            // Starting from 1 for the window, 24 panels of 17 controls give 409.
            count += 1 + Cells * Cells;
        }
        root.SetFlag(YControl::FlagAdaptSizeDone, true);
        root.SetFlag(YControl::FlagAutoMinimalSize, false);
        // Runs once the tree is complete and the flags are set, so layout is not part of the
        // measured time.
        root.PlaceTree();
    }
    Root root;
    int32_t count = 1;
};

void BM_FullRepaint(benchmark::State& state)
{
    Tree tree;
    // Made once and painted over in each iteration, which keeps the allocation out of the timing.
    YBitmap target(Width, Height);
    for (auto _ : state) {
        tree.root.PaintTree(target);
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = static_cast<double>(tree.count);
    // Inverting 1e-6 times the iteration rate gives microseconds: a repaint of 0.0005 s shows as
    // 500.
    state.counters["us_per_repaint"] =
        benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HitTestStorm(benchmark::State& state)
{
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    {
        // The inner block destroys the tree before the YWindows object is deleted below.
        Tree tree;
        YSystemEvent activation;
        activation.type = YSystemEvent::Activation;
        activation.gained = 1;
        tree.root.DispatchEvent(activation);
        std::vector<YSystemEvent> moves(Moves);
        // The events are prepared ahead, so only dispatching is timed. x advances 7 pixels a move
        // and wraps at 960; y drops 13 every 137 moves, with a sawtooth of 0 to 49 on top. Move
        // 200 lands at (440, 13).
        for (int32_t i = 0; i < Moves; ++i) {
            moves[static_cast<size_t>(i)].type = YSystemEvent::MouseMove;
            moves[static_cast<size_t>(i)].x = (i * 7) % Width;
            moves[static_cast<size_t>(i)].y = ((i / (Width / 7)) * 13 + (i % 50)) % Height;
        }
        intptr_t handled = 0;
        for (auto _ : state) {
            for (const YSystemEvent& move : moves)
                handled += tree.root.DispatchEvent(move);
            benchmark::DoNotOptimize(handled);
        }
        state.counters["controls"] = static_cast<double>(tree.count);
        // One iteration is 10,000 moves, so the factor is 1e-5: a storm of 2 ms shows as 200 ns
        // per move.
        state.counters["ns_per_event"] = benchmark::Counter(1e-9 * Moves, benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
    }
    // The global pointer is cleared first, so it does not refer to a deleted object.
    YSetGlobalWindows(nullptr);
    delete windows;
}

} // namespace

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestStorm)->Unit(benchmark::kMillisecond);

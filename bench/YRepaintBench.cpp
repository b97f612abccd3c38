/*
 * Times one complete paint of a fixed control tree in two ways, as two separate benchmarks. Editor
 * builds the tree with fixed positions and sizes, and its Order() list drives both timed loops, so
 * they visit the same controls in the same order. The renderer variant needs a native window that
 * has been shown and has processed its messages; the direct one needs just a bitmap. Building and
 * tearing down stay outside the timed loops.
 */
#include "bench/YBenchSupport.h"
#include "framework/controls/YControl.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YFont.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// A full repaint of a 450 x 520 editor window through the renderer: 4
// panels of 8 buttons, each control with its own back buffer, painted
// through the drawing front end and copied into the window's drawer
// ("renderer"). The reference draws the same operations straight into one
// window-sized bitmap through translated views, without back buffers or
// copies ("direct"); the difference is the renderer's own cost.

namespace {

constexpr int32_t WindowWidth = 450;
constexpr int32_t WindowHeight = 520;
constexpr int32_t Panels = 4;
constexpr int32_t ButtonsPerPanel = 8;
constexpr int32_t ButtonWidth = 96;
constexpr int32_t ButtonHeight = 40;
constexpr double LabelPixels = 13.0;

// The label font, owned by the benchmark's editor.
void LoadFont(YFont& font)
{
    font.LoadFromDescriptor(YFontDescriptor(YString::YStringCopy8Bit(YBenchFontPath().c_str())));
    font.SetSize(-LabelPixels, -LabelPixels);
}

// What each control draws, in its own coordinates.
void PaintFace(YDrawer& drawer, int32_t width, int32_t height, uint32_t top, uint32_t bottom)
{
    // The edges are inclusive, hence width - 1: a 96 x 40 button fills 0..95 by 0..39, and its
    // outline, one pixel further in, spans 1..94 by 1..38.
    const YRect all{0, 0, width - 1, height - 1};
    drawer.FillRectangleGradient(all, top, bottom, 2, YColorOp::Alphablend);
    drawer.RoundRectangle(YRect{1, 1, width - 2, height - 2}, 4, 0xC0FFFFFFu, YColorOp::Alphablend);
}

void PaintLabel(YDrawer& drawer, YFont& font, int32_t width, int32_t height, const YString& label)
{
    drawer.AlignedTextOut(font, YRect{4, 4, width - 5, height - 5}, label, 1 | 8 | 16, 0xFFE8E8E8u,
                          YColorOp::Alphablend);
}

class Panel : public YControl
{
public:
    using YControl::YControl;
    void Paint(YDrawer& drawer) override
    {
        PaintFace(drawer, GetCurrentWidth(), GetCurrentHeight(), 0xFF30404Cu, 0xFF182028u);
    }
};

class Button : public YControl
{
public:
    Button(YControl* parent, YFont& font, int32_t index)
        : YControl(parent), font(font), label(YString::YStringCopy8Bit(("Button " + std::to_string(index)).c_str()))
    {
    }
    void Paint(YDrawer& drawer) override
    {
        PaintFace(drawer, GetCurrentWidth(), GetCurrentHeight(), 0xE0506070u, 0xE0283038u);
    }
    void PaintContent(YDrawer& drawer) override
    {
        PaintLabel(drawer, font, GetCurrentWidth(), GetCurrentHeight(), label);
    }
    // Refers to the editor's font, which must outlive the button; Editor declares the font first,
    // so it is destroyed last.
    YFont& font;
    YString label;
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

// The native window of the tree: the window system paints it once so that
// it has a back buffer behind its drawer.
class Client : public YWindowClient
{
public:
    intptr_t DispatchEvent(const YSystemEvent&) override { return 0; }
    void PaintDirty(YBitmap&) override {}
    YPoint GetEffectiveSize() override { return YPoint{WindowWidth, WindowHeight}; }
    bool SetSize(int32_t, int32_t) override { return false; }
    YWindowClient* TimerWindow() override { return this; }
    void OnTimer() override {}
};

void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Current, minimal and maximal size all get the same value, which leaves the layout no range
    // to stretch or shrink the control in. Change them together.
    control.SetPosition(x, y);
    control.SetSizeX(width);
    control.SetSizeY(height);
    control.SetMinimalWidth(width);
    control.SetMinimalHeight(height);
    control.SetMaximalSize(width, height);
    control.SetBackBufferMode(YControl::BackBufferCleared);
}

struct Editor
{
    Editor()
    {
        LoadFont(font);
        Place(root, 0, 0, WindowWidth, WindowHeight);
        // The 30 covers three gaps of 10. Panels become 210 x 245, at x = 10 and 230 and y = 10
        // and 265, and end at 440 and 510, 10 short of the window's edges.
        const int32_t panelWidth = (WindowWidth - 30) / 2;
        const int32_t panelHeight = (WindowHeight - 30) / 2;
        for (int32_t p = 0; p < Panels; ++p) {
            auto panel = std::make_unique<Panel>(&root);
            Place(*panel, 10 + (p % 2) * (panelWidth + 10), 10 + (p / 2) * (panelHeight + 10), panelWidth,
                  panelHeight);
            for (int32_t b = 0; b < ButtonsPerPanel; ++b) {
                // The index runs on across panels: b = 3 in p = 2 is number 19, in the label and
                // in the buttons vector, where Order() finds it by the same formula. The parent
                // pointer stays valid after the later move, which moves the unique_ptr and not the
                // panel.
                auto button = std::make_unique<Button>(panel.get(), font, p * ButtonsPerPanel + b);
                // Two columns and four rows: x is 8 or 112, y is 8, 60, 112 or 164. The last
                // button ends at 208 x 204, just inside the 210 x 245 panel.
                Place(*button, 8 + (b % 2) * (ButtonWidth + 8), 8 + (b / 2) * (ButtonHeight + 12), ButtonWidth,
                      ButtonHeight);
                buttons.push_back(std::move(button));
            }
            panels.push_back(std::move(panel));
        }
        root.SetFlag(YControl::FlagAdaptSizeDone, true);
        root.SetFlag(YControl::FlagAutoMinimalSize, false);
        root.PlaceTree();
        for (YControl* control : Order())
            control->SetDirtyRect(YRect{});
    }
    ~Editor()
    {
        // Children go before their parents: buttons, then panels, with root and font following as
        // members.
        buttons.clear();
        panels.clear();
    }
    // Parents before children, as the paint pass visits them.
    std::vector<YControl*> Order()
    {
        std::vector<YControl*> order{&root};
        for (size_t p = 0; p < panels.size(); ++p) {
            order.push_back(panels[p].get());
            for (int32_t b = 0; b < ButtonsPerPanel; ++b)
                order.push_back(buttons[p * ButtonsPerPanel + static_cast<size_t>(b)].get());
        }
        return order;
    }

    YFont font;
    Root root;
    std::vector<std::unique_ptr<Panel>> panels;
    std::vector<std::unique_ptr<Button>> buttons;
};

void BM_FullRepaintThroughRenderer(benchmark::State& state)
{
    YWindows windows(nullptr, nullptr, YCreateDefaultWindowSystem());
    YWindowSystem* system = windows.WindowSystem();
    Client client;
    system->CreateNativeWindow(&client, "Repaint", false, 0, 0, WindowWidth, WindowHeight, 0);
    system->ShowNativeWindow(&client);
    system->ProcessMessages(nullptr);
    {
        // This scope ends before DestroyNativeWindow, so the controls and the renderer are gone by
        // then. The renderer is declared after the editor and is therefore destroyed before it.
        Editor editor;
        YRenderer_YBitmap renderer;
        renderer.SetWindows(&windows);
        YSetRendererWindowClient(editor.root, &client);
        const std::vector<YControl*> order = editor.Order();
        // After SkipWithError the timed loop runs no iterations, but the function goes on, so the
        // controls are still released and the window destroyed.
        if (system->GetWindowDrawer(&client) == nullptr)
            state.SkipWithError("the window has no back buffer");
        for (auto _ : state) {
            for (YControl* control : order)
                renderer.PaintControl(*control, control->GetVisibleRect());
            benchmark::ClobberMemory();
        }
        state.counters["controls"] = static_cast<double>(order.size());
        // Counts the window's area once per pass, 450 * 520 = 234000 pixels, however often panels
        // and buttons cover it; the flag scales this by iterations over time.
        state.counters["pixels_per_s"] = benchmark::Counter(static_cast<double>(WindowWidth) * WindowHeight,
                                                            benchmark::Counter::kIsIterationInvariantRate);
        for (YControl* control : order)
            renderer.ReleaseControl(*control);
    }
    system->DestroyNativeWindow(&client);
}

void BM_SameDrawingDirect(benchmark::State& state)
{
    Editor editor;
    const std::vector<YControl*> order = editor.Order();
    YBitmap window(WindowWidth, WindowHeight, true);
    YDrawerToYBitmap target(&window);
    for (auto _ : state) {
        for (YControl* control : order) {
            YDrawer view(&target, control->GetWindowX(), control->GetWindowY());
            const YRect visible = control->GetVisibleRect();
            // The clip is set on the bitmap in window coordinates, while the visible rectangle is
            // in the control's own, so the window position is added: columns 0..95 of a control at
            // x = 18 become 18..113.
            window.SetClipRect(YRect{visible.left + control->GetWindowX(), visible.top + control->GetWindowY(),
                                     visible.right + control->GetWindowX(), visible.bottom + control->GetWindowY()});
            control->Paint(view);
            control->PaintContent(view);
        }
        window.ResetClipRect();
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = static_cast<double>(order.size());
}

BENCHMARK(BM_FullRepaintThroughRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameDrawingDirect)->Unit(benchmark::kMicrosecond);

} // namespace

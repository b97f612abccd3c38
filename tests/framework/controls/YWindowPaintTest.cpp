#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#endif

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A control that fills itself with its colour and counts its paints.
class Swatch : public YControl
{
public:
    Swatch(YControl* parent, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h)
        : YControl(parent), colour(colour)
    {
        SetPosition(x, y);
        SetSizeX(w);
        SetSizeY(h);
    }
    void Paint(YDrawer& drawer) override
    {
        ++paints;
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, colour, YColorOp::Copy);
    }
    uint32_t colour;
    int32_t paints = 0;
};

constexpr uint32_t Marker = 0xFF123456u;

// A 200 x 100 window with four swatches: three in a row, one below.
class WindowPaintTest : public ::testing::Test
{
protected:
    WindowPaintTest()
    {
        window.SetSizeX(200);
        window.SetSizeY(100);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        a = new Swatch(&window, 0xFFAA0000u, 10, 10, 40, 20);
        b = new Swatch(&window, 0xFF00AA00u, 60, 10, 40, 20);
        c = new Swatch(&window, 0xFF0000AAu, 110, 10, 40, 20);
        d = new Swatch(&window, 0xFFAAAA00u, 10, 50, 40, 20);
        window.PlaceTree();
        // The first paint takes all of it.
        EXPECT_EQ(window.PaintDirty(target), (std::vector<YRect>{YRect{0, 0, 199, 99}}));
        Reset();
    }
    void Reset()
    {
        for (Swatch* s : {a, b, c, d})
            if (s != nullptr)
                s->paints = 0;
    }
    std::vector<int32_t> Paints() const
    {
        std::vector<int32_t> counts;
        for (Swatch* s : {a, b, c, d})
            counts.push_back(s != nullptr ? s->paints : -1);
        return counts;
    }

    YWindow window;
    YBitmap target{200, 100};
    Swatch *a, *b, *c, *d;
};

TEST_F(WindowPaintTest, OnlyTheInvalidatedAreaIsPaintedAndTheRestOfTheBufferStays)
{
    target.SetPixel(80, 20, Marker); // inside b
    target.SetPixel(5, 5, Marker);   // the window's own background
    a->Invalidate();
    EXPECT_EQ(window.PaintDirty(target), (std::vector<YRect>{YRect{10, 10, 49, 29}}));
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(target.GetPixel(30, 20), a->colour);
    EXPECT_EQ(target.GetPixel(80, 20), Marker);
    EXPECT_EQ(target.GetPixel(5, 5), Marker);
    // Nothing dirty: nothing painted.
    EXPECT_TRUE(window.PaintDirty(target).empty());
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 0, 0, 0}));
    // Part of a control: the rest of it stays as it was.
    Reset();
    target.SetPixel(112, 12, Marker);
    c->InvalidateRect(YRect{20, 0, 39, 19});
    EXPECT_EQ(window.PaintDirty(target), (std::vector<YRect>{YRect{130, 10, 149, 29}}));
    EXPECT_EQ(target.GetPixel(112, 12), Marker);
    EXPECT_EQ(target.GetPixel(140, 20), c->colour);
    // The whole tree still paints all of it.
    Reset();
    window.PaintTree(target);
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(target.GetPixel(80, 20), b->colour);
}

TEST_F(WindowPaintTest, DirtyAreasMergeWhereTheyMeetAndStayApartElsewhere)
{
    struct Case
    {
        const char* name;
        std::vector<YControl*> controls;
        std::vector<YRect> regions;
    } cases[] = {
        {"apart", {a, d}, {{10, 10, 49, 29}, {10, 50, 49, 69}}},
        {"touching", {a, b, c}, {{10, 10, 149, 29}}},
        {"overlapping", {d, d}, {{10, 50, 49, 69}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        for (YControl* control : k.controls)
            control->Invalidate();
        // a, b and c are ten pixels apart; strips of the window join them.
        if (k.controls.size() == 3)
        {
            window.InvalidateRect(YRect{50, 10, 59, 29});
            window.InvalidateRect(YRect{100, 10, 109, 29});
        }
        EXPECT_EQ(window.PaintDirty(target), k.regions);
    }
    // More separate areas than kept: their bounds.
    std::vector<Swatch*> row;
    for (int32_t i = 0; i <= static_cast<int32_t>(YWindow::MaxDirtyRegions); ++i)
        row.push_back(new Swatch(&window, 0xFFFFFFFFu, i * 20, 90, 5, 5));
    window.PlaceTree();
    window.PaintDirty(target);
    for (Swatch* s : row)
        s->Invalidate();
    const std::vector<YRect> all = window.PaintDirty(target);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (YRect{0, 90, 20 * static_cast<int32_t>(YWindow::MaxDirtyRegions) + 4, 94}));
}

TEST_F(WindowPaintTest, HiddenAndDeletedControlsLeaveTheirAreaToTheWindow)
{
    // Hidden between the request and the paint: not painted, dirty no more,
    // and the window paints where it was.
    b->Invalidate();
    b->SetVisible(false);
    window.PaintDirty(target);
    EXPECT_EQ(Paints(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(b->IsDirty());
    EXPECT_EQ(target.GetPixel(80, 20), YRenderer_YBitmap::RootFillColour);
    b->SetVisible(true);
    window.PaintDirty(target);
    EXPECT_EQ(target.GetPixel(80, 20), b->colour);
    // Deleted: the area behind it is painted again.
    delete c;
    c = nullptr;
    window.PaintDirty(target);
    EXPECT_EQ(target.GetPixel(130, 20), YRenderer_YBitmap::RootFillColour);
    EXPECT_EQ(target.GetPixel(80, 20), b->colour);
}
#ifndef _WIN32
// The headless system's native paint: the buffer it keeps between paints.
TEST_F(WindowPaintTest, TheNativePaintRepaintsTheDirtyAreasAndAllOfANewBuffer)
{
    auto* system = new YWindowSystemHeadless();
    YWindows* windows = YWindows::Create(nullptr, nullptr, system);
    ASSERT_NE(windows, nullptr);
    const auto pump = [&] {
        for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i) {
        }
    };
    window.ShowWindow();
    pump();
    YWindowClient* native = window.GetNativeWindow();
    ASSERT_NE(native, nullptr);
    ASSERT_GT(system->PaintCount(native), 0);
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 1, 1, 1}));
    // One control of four invalidated: one painted, the screen whole.
    Reset();
    a->Invalidate();
    window.Update();
    pump();
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 0, 0, 0}));
    const YBitmap* screen = system->GetWindowSurface(native);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPixel(30, 20), a->colour);
    EXPECT_EQ(screen->GetPixel(80, 20), b->colour);
    // A new back buffer (the window grew) is painted whole.
    Reset();
    window.ResizeTo(220, 110);
    window.Update();
    pump();
    EXPECT_EQ(Paints(), (std::vector<int32_t>{1, 1, 1, 1}));
    window.HideWindow();
    YSetGlobalWindows(nullptr);
    delete windows;
}
#endif
} // namespace

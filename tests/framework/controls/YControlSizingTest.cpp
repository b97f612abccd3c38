/*
 * Tests how a tree of controls gets its sizes and positions, and how repaint requests are
 * collected. Most tests build a small window, set flags, ratios or content sizes, place the tree
 * and compare rectangles. Placing works out minimal sizes from the content, fits the window to
 * them, then positions strips, client control and free children. Rectangles are inclusive, so (0,
 * 0, 29, 19) is 30 x 20. Plastic controls, whose height depends on their width, are simulated by a
 * fixed area, and geometry classes supply a screen, a frame and scaling.
 */
#include "framework/controls/YControl.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/controls/YLayoutSide.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int8_t AlignCenter = 0;     // "center,center"
constexpr int8_t AlignRightBottom = 10; // "right,bottom"
constexpr int8_t AlignLeftTop = 5;      // "left,top"

// A window (spacing 4) with two fixed controls in a left strip.
struct YStripWindow
{
    // The window member is declared first, so it is built before the two controls that take its
    // address and destroyed after them. The order of the AddControl calls is the stacking order:
    // with a height of 20 for the first control, the second starts at 20 + 4 = 24.
    YStripWindow(int32_t width, int32_t height, int32_t secondWidth, int32_t secondHeight)
        : a(&window, width, height), b(&window, secondWidth, secondHeight)
    {
        a.Fixed();
        b.Fixed();
        left = new YLayoutLeft(&window);
        left->AddControl(&a);
        left->AddControl(&b);
    }

    YTestWindow window{4};
    YTestControl a;
    YTestControl b;
    YLayoutLeft* left;
};
} // namespace

// The target is 50 x 30 pixels. Ratio 100 fills it less the border on both sides: 10 + 2 = 12 to
// 59 - 2 = 57. Ratio 0 keeps the 20 x 10 size and lets the placement choose the side, unless the
// plastic flag is set, which fills despite ratio 0.
TEST(YControlPlacing, PlacesIntoARangePerAxis)
{
    struct Case
    {
        const char* what;
        int32_t ratioX, ratioY;
        bool plastic;
        int8_t placement;
        int32_t border;
        YRect expected;
    };
    // A 20 x 10 control placed into (10, 100) to (59, 129).
    const Case cases[] = {
        {"ratios fill less the borders", 100, 100, false, AlignLeftTop, 2, {12, 102, 57, 127}},
        {"plastic fills", 0, 0, true, AlignCenter, 0, {10, 100, 59, 129}},
        {"start aligned keeps its size", 0, 0, false, AlignLeftTop, 3, {13, 103, 32, 112}},
        {"end aligned stops one pixel short of the end, less border", 0, 0, false, AlignRightBottom, 1, {38, 118, 57, 127}},
        // 50 - 20 = 30 and 30 - 10 = 20 spare: centred exactly.
        {"centred", 0, 0, false, AlignCenter, 0, {25, 110, 44, 119}},
    };
    for (const Case& c : cases) {
        YWindow window;
        YTestControl control(&window, 20, 10);
        control.SetLayoutRatio(c.ratioX, c.ratioY);
        control.SetFlag(YControl::FlagPlastic, c.plastic);
        control.SetLayoutPlacement(c.placement);
        control.SetLayoutBorder(c.border, c.border);
        // Set by hand because no layout holds this control; PlaceInRect is called directly.
        control.SetFlag(YControl::FlagInLayout, true);
        control.PlaceInRect(YRect{10, 100, 59, 129});
        EXPECT_EQ(RectOf(control), c.expected) << c.what;
        // The control is a direct child of the window, so its window coordinates equal its
        // position.
        EXPECT_EQ(control.GetWindowX(), c.expected.left) << c.what;
        EXPECT_EQ(control.GetWindowY(), c.expected.top) << c.what;
    }
}

TEST(YControlPlacing, CentringTruncatesAnOddRemainderAndACollapsedControlKeepsItsHeight)
{
    YWindow window;
    YTestControl control(&window, 21, 10);
    control.SetLayoutPlacement(AlignCenter);
    control.SetFlag(YControl::FlagInLayout, true);
    control.SetLayoutRatio(0, 0);
    control.PlaceInRect(YRect{0, 0, 99, 14});
    EXPECT_EQ(control.GetPosX(), 39); // (100 - 21) / 2
    EXPECT_EQ(control.GetPosY(), 2);  // (15 - 10) / 2

    // Ratio 100 would stretch the control to 100 x 50. Collapsed, it takes the width but keeps 10
    // as its stored height, ready for expanding, while its current height is the collapsed 4. The
    // 0 given as collapsed width does not change the width.
    control.SetLayoutRatio(100, 100);
    control.SetCollapsedSize(0, 4);
    control.SetCollapsed(true);
    control.PlaceInRect(YRect{0, 0, 99, 49});
    EXPECT_EQ(control.GetSizeX(), 100);
    EXPECT_EQ(control.GetSizeY(), 10);
    EXPECT_EQ(control.GetCurrentHeight(), 4);
}

TEST(YControlSizing, ANonResizableWindowTakesExactlyItsMinimalSize)
{
    YStripWindow f(30, 20, 50, 40);
    YTestWindow& window = f.window;
    // Deliberately too large: with nothing that stretches, placing brings the window back to 50 x
    // 64.
    window.SetSize(300, 300);
    window.PlaceTree();
    // The strip: 50 wide, 20 + 4 + 40 high; the spacing after it is not
    // needed while nothing fills the inner area.
    EXPECT_EQ(window.GetMinimalWidth(), 50);
    EXPECT_EQ(window.GetMinimalHeight(), 64);
    EXPECT_EQ(window.GetEffectiveSize(), (YPoint{50, 64}));
    EXPECT_FALSE(window.GetFlag(YControl::FlagResizableX));
    EXPECT_FALSE(window.GetFlag(YControl::FlagResizableY));
    EXPECT_TRUE(window.IsTreePlaced());
    EXPECT_EQ(RectOf(f.a), (YRect{0, 0, 29, 19}));
    EXPECT_EQ(RectOf(f.b), (YRect{0, 24, 49, 63}));
}

TEST(YControlSizing, AWindowKeepsItsLargerSizeInTheDirectionItStretches)
{
    YStripWindow f(30, 20, 50, 40);
    YTestWindow& window = f.window;
    window.SetSize(300, 300);
    // The ratio and the resize flag act on y only, so the height stays at 300 while the width
    // still falls to the minimal 50. The window's own resizable flags follow from this during
    // placing.
    f.b.SetLayoutRatio(0, 100);
    f.b.resizeFlags = YControl::ResizeY;
    window.PlaceTree();
    EXPECT_EQ(window.GetEffectiveSize(), (YPoint{50, 300}));
    EXPECT_FALSE(window.GetFlag(YControl::FlagResizableX));
    EXPECT_TRUE(window.GetFlag(YControl::FlagResizableY));
    // The ratio control takes everything below the fixed one.
    EXPECT_EQ(RectOf(f.b), (YRect{0, 24, 49, 299}));
}

TEST(YControlSizing, FreeChildrenGrowToTheirMinimalSizeButKeepALargerOne)
{
    YWindow window;
    YTestControl small(&window, 40, 30);
    small.SetSizeX(10);
    small.SetSizeY(10);
    YTestControl large(&window, 40, 30);
    large.SetSizeX(60);
    large.SetSizeY(50);
    // The extent is position plus effective size: 100 + 60 = 160 and 5 + 50 = 55. The content size
    // of 40 x 30 would give only 140 x 35.
    large.SetPosition(100, 5);
    window.PlaceTree();
    EXPECT_EQ(small.GetEffectiveSize(), (YPoint{40, 30}));
    EXPECT_EQ(large.GetEffectiveSize(), (YPoint{60, 50}));
    // The window covers the children's extents.
    EXPECT_EQ(window.GetMinimalWidth(), 160);
    EXPECT_EQ(window.GetMinimalHeight(), 55);
    // ResizeTo never goes below the minimal size.
    small.ResizeTo(1, 100);
    EXPECT_EQ(small.GetEffectiveSize(), (YPoint{40, 100}));
}

// With ratio 100 the client fills 100 x 80 less a border of 3, which ends at 99 - 3 = 96 and 79 -
// 3 = 76. With ratio 0 it keeps 41 x 20 and starts at 59 / 2 = 29 and 60 / 2 = 30.
TEST(YControlSizing, TheClientControlFillsOrIsCentred)
{
    struct Case
    {
        int32_t ratio;
        int8_t placement;
        int32_t border;
        YRect expected;
    };
    const Case cases[] = {
        {100, AlignLeftTop, 3, {3, 3, 96, 76}},
        // 100 - 41 = 59 spare columns: the odd one is truncated.
        {0, AlignCenter, 0, {29, 30, 69, 49}},
    };
    for (const Case& c : cases) {
        YWindow window;
        window.SetSize(100, 80);
        YTestControl client(&window, 41, 20);
        client.resizeFlags = YControl::ResizeX | YControl::ResizeY;
        client.SetLayoutRatio(c.ratio, c.ratio);
        client.SetLayoutPlacement(c.placement);
        client.SetLayoutBorder(c.border, c.border);
        window.SetClientControl(&client);
        window.PlaceTree();
        EXPECT_EQ(window.GetEffectiveSize(), (YPoint{100, 80}));
        EXPECT_EQ(RectOf(client), c.expected) << c.ratio;
        // The visible rectangle is in the client's own coordinates, so it starts at 0, 0 wherever
        // the client sits.
        EXPECT_EQ(client.GetVisibleRect(), (YRect{0, 0, c.expected.right - c.expected.left,
                                                  c.expected.bottom - c.expected.top}));
    }
}

// The query counter shows whether the content was measured again. UpdateLayout and a second
// PlaceTree work from the stored minimal sizes, so a changed content size goes unnoticed until
// InvalidateSizes is called. That call measures and places at once: the child is 70 wide without
// another PlaceTree.
TEST(YControlSizing, PlacingAgainReusesTheMinimalSizesUntilTheyAreInvalidated)
{
    YWindow window;
    YTestControl child(&window, 10, 10);
    window.PlaceTree();
    int32_t queries = child.contentQueries;
    EXPECT_GT(queries, 0);
    window.UpdateLayout();
    window.PlaceTree();
    EXPECT_EQ(child.contentQueries, queries);
    child.contentWidth = 70;
    window.InvalidateSizes();
    EXPECT_GT(child.contentQueries, queries);
    EXPECT_EQ(child.GetSizeX(), 70);
    EXPECT_EQ(window.GetMinimalWidth(), 70);
}

TEST(YControlSizing, PlacingRunsUnderTheExclusiveTreeLock)
{
    YTestWindow window;
    window.SetMinimalClientSize(100, 0);
    YTestControl plastic(&window, 10, 10);
    plastic.SetFlag(YControl::FlagPlastic, true);
    plastic.plasticArea = 400;
    auto* top = new YLayoutTop(&window);
    top->AddControl(&plastic);
    int32_t calls = 0;
    // Runs in the middle of placing, whenever the control is asked for its plastic size. The upper
    // 16 bits of the lock's counts must then be above 0, which shows that this thread holds it for
    // writing.
    plastic.onPlastic = [&] {
        ++calls;
        uint32_t counts = window.GetTreeLock()->ThreadCounts();
        EXPECT_GT(counts >> 16, 0u) << "not held for writing";
    };
    window.PlaceTree();
    window.UpdateLayout();
    // Without this the lock check could pass simply because the callback never ran.
    EXPECT_GT(calls, 0);
    // Both calls must have released the lock, or the next thread to need it would wait for good.
    EXPECT_EQ(window.GetTreeLock()->ThreadCounts(), 0u);
    // A plastic strip control: the height it needs at the window's width.
    EXPECT_EQ(plastic.GetMinimalHeight(), 4);
    // The minimal client width of 100 sets the width, and the height follows as 400 / 100 = 4.
    EXPECT_EQ(window.GetEffectiveSize(), (YPoint{100, 4}));
    EXPECT_EQ(RectOf(plastic), (YRect{0, 0, 99, 3}));
}

// SetVisible places the strip again by itself. A hidden control gives up its height and the
// spacing after it, so the second moves from 24 to 0 and back.
TEST(YControlSizing, HidingAControlRePlacesItsLayout)
{
    YStripWindow f(30, 20, 30, 20);
    f.window.PlaceTree();
    EXPECT_EQ(f.b.GetPosY(), 24);
    f.a.SetVisible(false);
    EXPECT_EQ(f.b.GetPosY(), 0);
    f.a.SetVisible(true);
    EXPECT_EQ(f.b.GetPosY(), 24);
}

// The panel at 70 shows 30 of its pixels in a 100-pixel window. The inner control starts at 70 +
// 20 = 90 and 70 - 10 = 60. The window's right edge leaves it columns 0 to 9, and the panel's top
// edge at 70 cuts off its first 10 rows.
TEST(YControlSizing, VisibleRectanglesAreClippedByTheAncestors)
{
    YWindow window;
    window.SetSize(100, 100);
    // The window keeps its size although its children reach beyond it.
    window.SetFlag(YControl::FlagAutoSize, false);
    YTestControl panel(&window, 60, 50);
    panel.SetPosition(70, 70);
    YTestControl inner(&panel, 40, 40);
    inner.SetPosition(20, -10);
    window.PlaceTree();
    EXPECT_EQ(panel.GetVisibleRect(), (YRect{0, 0, 29, 29}));
    EXPECT_EQ(inner.GetWindowX(), 90);
    EXPECT_EQ(inner.GetWindowY(), 60);
    EXPECT_EQ(inner.GetVisibleRect(), (YRect{0, 10, 9, 39}));
}

TEST(YControlDirty, RequestsGrowThePendingRectangleOnlyWhenShowingAndPlaced)
{
    YWindow window;
    window.SetSize(100, 100);
    window.SetFlag(YControl::FlagKeepSize, true);
    YTestControl child(&window, 40, 40);
    EXPECT_FALSE(child.Invalidate()); // not placed yet
    EXPECT_FALSE(child.IsDirty());
    window.PlaceTree();
    // Placing may itself request a repaint, so the state is cleared before requests are counted.
    child.SetDirty(false);
    child.SetDirtyRect(YRect{});
    EXPECT_TRUE(child.InvalidateRect(YRect{0, 0, 9, 9}));
    EXPECT_TRUE(child.InvalidateRect(YRect{20, 20, 29, 29}));
    // The pending area is one rectangle around both requests, including the gap between them.
    EXPECT_EQ(child.GetDirtyRect(), (YRect{0, 0, 29, 29}));
    // The request lies inside the pending area, so nothing grows and false comes back, though the
    // control is still dirty.
    EXPECT_FALSE(child.InvalidateRect(YRect{5, 5, 6, 6}));
    EXPECT_TRUE(child.IsDirty());
    // Clipped to the visible part.
    EXPECT_TRUE(child.InvalidateRect(YRect{30, 30, 500, 500}));
    EXPECT_EQ(child.GetDirtyRect(), (YRect{0, 0, 39, 39}));
    child.SetVisible(false);
    // Cleared so that the refused request below can be seen to leave the rectangle empty.
    child.SetDirtyRect(YRect{});
    EXPECT_FALSE(child.Invalidate());
    EXPECT_EQ(child.GetDirtyRect(), YRect{});
}

TEST(YControlDirty, AnEmptyTypedControlAlsoDirtiesTheAncestorBehindIt)
{
    YWindow window;
    window.SetSize(100, 100);
    window.SetFlag(YControl::FlagKeepSize, true);
    YTestControl holder(&window, 60, 60);
    holder.SetPosition(10, 10);
    holder.SetControlType(YControl::TypeEmpty);
    YTestControl glass(&holder, 20, 20);
    glass.SetPosition(5, 5);
    glass.SetControlType(YControl::TypeEmpty);
    window.PlaceTree();
    window.SetDirtyRect(YRect{});
    holder.SetDirtyRect(YRect{});
    // Positions add up along the parents: 10 + 5 = 15, so the area 0 to 3 reaches the window as 15
    // to 18.
    EXPECT_TRUE(glass.InvalidateRect(YRect{0, 0, 3, 3}));
    EXPECT_EQ(glass.GetDirtyRect(), (YRect{0, 0, 3, 3}));
    // Skips the empty-typed holder; the window gets the area at 15, 15.
    EXPECT_EQ(holder.GetDirtyRect(), YRect{});
    EXPECT_EQ(window.GetDirtyRect(), (YRect{15, 15, 18, 18}));
}

namespace
{
// A 4:3 screen for the plastic adaptation.
class YScreenGeometry : public YControlGeometry
{
public:
    // The inclusive rectangle is 400 x 300. Returning true tells the caller that the area is
    // valid.
    bool ReferenceArea(const YControl&, YRect& area) const override
    {
        area = YRect{0, 0, 399, 299};
        return true;
    }
};
} // namespace

TEST(YControlSizing, PlasticAdaptationSearchesTowardsTheScreenRatio)
{
    // Handed over by address, and declared before the window so that it outlives it.
    YScreenGeometry screen;
    YWindow window;
    window.SetGeometry(&screen);
    YTestControl text(&window, 40, 0);
    // The two starting candidates follow from this area: 12000 / 40 = 300 high at the content
    // width, and 12000 / 400 = 30 high at the screen width.
    text.plasticArea = 12000; // a wrapped text: height = 12000 / width
    text.SetFlag(YControl::FlagPlasticAdaptSize, true);
    text.ComputeMinimalSize();
    // Low (40, 300) and high (400, 30); four halvings by the ratio 4 / 3
    // end with the high candidate (219, 55).
    EXPECT_EQ(text.GetMinimalWidth(), 219);
    EXPECT_EQ(text.GetMinimalHeight(), 55);
    // Adapting the size once does not make the control plastic; the two flags are separate.
    EXPECT_FALSE(text.IsPlastic());

    // Without a reference area nothing is adapted.
    YWindow bare;
    YTestControl plain(&bare, 40, 0);
    plain.plasticArea = 12000;
    plain.SetFlag(YControl::FlagPlasticAdaptSize, true);
    plain.ComputeMinimalSize();
    EXPECT_EQ(plain.GetMinimalWidth(), 0);
}

// The second control moves up to 6 + 4 = 10 as soon as the flag changes, without another
// PlaceTree. A collapsed width of 0 leaves the 30 in place.
TEST(YControlSizing, CollapsingAControlRePlacesItsParent)
{
    YStripWindow f(30, 20, 30, 20);
    f.a.SetCollapsedSize(0, 6);
    f.window.PlaceTree();
    EXPECT_EQ(f.b.GetPosY(), 24);
    f.a.SetCollapsed(true);
    EXPECT_EQ(f.a.GetEffectiveSize(), (YPoint{30, 6}));
    EXPECT_EQ(f.b.GetPosY(), 10);
    f.a.SetCollapsed(false);
    EXPECT_EQ(f.b.GetPosY(), 24);
}

// A parent comes before its children and those before its next sibling: window, a, a1, b, then
// back to the window. The links can be followed both ways.
TEST(YControlSizing, TheTabOrderIsAPreOrderRingRebuiltOnPlacing)
{
    YWindow window;
    YControl a(&window);
    YControl a1(&a);
    YControl b(&window);
    window.PlaceTree();
    EXPECT_EQ(window.GetNextInTabOrder(), &a);
    EXPECT_EQ(a.GetNextInTabOrder(), &a1);
    EXPECT_EQ(a1.GetNextInTabOrder(), &b);
    EXPECT_EQ(b.GetNextInTabOrder(), &window);
    EXPECT_EQ(window.GetPreviousInTabOrder(), &b);
    EXPECT_EQ(a1.GetPreviousInTabOrder(), &a);
}

// By default the content's 30 x 20 replaces the stored 5 x 5 as minimal size, and a larger size of
// 80 x 60 stays. Each row changes one flag on a fresh control: the size drops to the minimal, the
// stored minimal survives, or the ratios take over 30 and 20 in place of 100.
TEST(YControlSizing, TheTreePassHonoursTheSizeFlags)
{
    struct Case
    {
        const char* what;
        bool setFlag;
        YControl::Flag flag;
        YPoint size;
        YPoint minimal;
        YPoint ratios;
    };
    // A free 30 x 20 control given 80 x 60, whose stored minimal is 5 x 5.
    const Case cases[] = {
        {"size grows only", false, YControl::FlagSizeIsMinimal, {80, 60}, {30, 20}, {100, 100}},
        {"size equals the minimal", true, YControl::FlagSizeIsMinimal, {30, 20}, {30, 20}, {100, 100}},
        {"keeps its stored minimal", true, YControl::FlagKeepMinimalSize, {80, 60}, {5, 5}, {100, 100}},
        {"copies the minimal into the ratios", true, YControl::FlagMinimalSizeToRatios, {80, 60}, {30, 20}, {30, 20}},
    };
    for (const Case& c : cases) {
        YWindow window;
        YTestControl control(&window, 30, 20);
        control.SetSizeX(80);
        control.SetSizeY(60);
        control.SetMinimalWidth(5);
        control.SetMinimalHeight(5);
        control.SetFlag(c.flag, c.setFlag);
        control.ComputeMinimalSizes();
        EXPECT_EQ(control.GetEffectiveSize(), c.size) << c.what;
        EXPECT_EQ((YPoint{control.GetMinimalWidth(), control.GetMinimalHeight()}), c.minimal) << c.what;
        EXPECT_EQ((YPoint{control.GetLayoutRatioX(), control.GetLayoutRatioY()}), c.ratios) << c.what;
    }
}

TEST(YControlSizing, APlasticClientControlGrowsTheCheaperWay)
{
    YWindow window;
    window.SetMinimalClientSize(40, 0);
    YTestControl text(&window, 0, 0);
    text.SetFlag(YControl::FlagPlastic, true);
    // The content itself is 0 x 0, so the result comes from this area and the minimal client width
    // alone: 1200 / 40 = 30.
    text.plasticArea = 1200;
    window.SetClientControl(&text);
    window.PlaceTree();
    // Height first would need 1200 x 0; width first 40 x 30.
    EXPECT_EQ(window.GetMinimalWidth(), 40);
    EXPECT_EQ(window.GetMinimalHeight(), 30);
    EXPECT_EQ(text.GetSizeX(), 40);
}

namespace
{
// A frame of 3 on the left and right, 5 on top and bottom, and scale 2 x 3.
class FramedGeometry : public YControlGeometry
{
public:
    int32_t ScaleX(int32_t length) const override { return length * 2; }
    int32_t ScaleY(int32_t length) const override { return length * 3; }
    // The two conversions must stay exact inverses on each axis, 3 + 3 = 6 across and 5 + 5 = 10
    // down, or a size converted there and back would drift.
    int32_t OuterToContent(const YControl&, int32_t axis, int32_t outer) const override
    {
        return outer - (axis == AxisX ? 6 : 10);
    }
    int32_t ContentToOuter(const YControl&, int32_t axis, int32_t content) const override
    {
        return content + (axis == AxisX ? 6 : 10);
    }
};
} // namespace

// The frame comes off the given axis, the content is asked for the other, and that axis's frame
// goes on: 56 - 6 = 50, 1200 / 50 = 24, 24 + 10 = 34. The scale factors play no part in these
// sizes.
TEST(YControlSizing, OuterPlasticSizesTakeTheFrameOffAndPutTheOtherAxisOn)
{
    FramedGeometry framed;
    YWindow window;
    window.SetGeometry(&framed);
    YTestControl text(&window);
    text.plasticArea = 1200;
    struct Case
    {
        int32_t axis, outer, expected;
    } cases[] = {
        {YControlGeometry::AxisX, 106, 1200 / 100 + 10}, // width 106: content 100 wide, 12 high
        {YControlGeometry::AxisY, 50, 1200 / 40 + 6},    // height 50: content 40 high, 30 wide
        {YControlGeometry::AxisX, 56, 24 + 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.GetOuterPlasticSize(c.axis, c.outer), c.expected) << c.axis << " " << c.outer;
    EXPECT_EQ(PlasticHeight(text, 106), 22);
    EXPECT_EQ(PlasticWidth(text, 50), 36);
    // The geometry was set on the window only, so the control finds it through its parent.
    EXPECT_EQ(text.ScaleX(7), 14);
    EXPECT_EQ(text.ScaleY(7), 21);
}

/*
 * Checks how layouts divide a rectangle among controls: a layout's Place receives a rectangle,
 * positions its controls and returns what is left for the next layout. The same layouts are asked
 * for their size needs, which they add to a SizeAccumulator. Rectangles hold inclusive corners, so
 * 0 to 199 is 200 wide. Usually a test builds a fixture window with a spacing, adds controls to
 * one layout and compares exact pixels; the tree test lets the window run several layouts in turn.
 * Other tests cover XML attributes, control ownership and rejected input.
 */
#include "framework/controls/YLayout.h"

#include "framework/core/YException.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutCorner.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A window with fixed-size controls (no ratios, no borders) as children.
struct YLayoutFixture
{
    // The spacing goes to the window and layouts built on it take theirs from there; with 4 here,
    // a YLayoutSide holding controls reports a spacing of 4.
    explicit YLayoutFixture(int32_t spacing) : window(spacing) {}

    // The vector holds pointers rather than controls, so the returned reference stays valid when a
    // later Add makes the vector grow. The control becomes a child of the window but belongs to no
    // layout yet. A test that wants it to share free space calls SetLayoutRatio afterwards.
    YTestControl& Add(int32_t width, int32_t height)
    {
        controls.push_back(std::make_unique<YTestControl>(&window, width, height));
        controls.back()->Fixed();
        return *controls.back();
    }

    // A fixed control appended to a layout.
    YTestControl& AddTo(YLayout& layout, int32_t width, int32_t height)
    {
        YTestControl& control = Add(width, height);
        layout.AppendControl(&control);
        return control;
    }

    // Members are destroyed in reverse order, so the controls go while their parent window still
    // exists. Tests declare their layouts after the fixture, which makes the layouts go before
    // both.
    YTestWindow window;
    std::vector<std::unique_ptr<YTestControl>> controls;
};
} // namespace

// Runs the same two controls through the four directions. For Left the strip is as wide as the
// wider control, so the rest starts at 50 + 4 = 54, and the second control starts at 20 + 4 = 24.
// For Right the strip begins at 200 - 50 = 150 and the rest ends at 150 - 4 - 1 = 145. For Top the
// 20 high control is centred in the 40 high row, at (40 - 20) / 2 = 10.
TEST(YLayoutSide, StacksAlongEachEdgeAndReturnsTheRest)
{
    struct Case
    {
        uint32_t direction;
        YRect first, second, rest;
    };
    // Controls 30 x 20 and 50 x 40 on (0, 0) to (199, 99), spacing 4. In a
    // strip along x the controls are centred vertically in the row.
    const Case cases[] = {
        {YLayoutSide::Left, {0, 0, 29, 19}, {0, 24, 49, 63}, {54, 0, 199, 99}},
        {YLayoutSide::Right, {150, 0, 179, 19}, {150, 24, 199, 63}, {0, 0, 145, 99}},
        {YLayoutSide::Top, {0, 10, 29, 29}, {34, 0, 83, 39}, {0, 44, 199, 99}},
        {YLayoutSide::Bottom, {0, 70, 29, 89}, {34, 60, 83, 99}, {0, 0, 199, 55}},
    };
    for (const Case& c : cases) {
        // A fresh fixture per direction keeps the positions set by one case out of the next.
        YLayoutFixture f(4);
        YLayoutSide layout(&f.window, c.direction);
        YTestControl& a = f.AddTo(layout, 30, 20);
        YTestControl& b = f.AddTo(layout, 50, 40);
        EXPECT_EQ(layout.GetSpacing(), 4);
        EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 199, 99}), c.rest) << c.direction;
        EXPECT_EQ(RectOf(a), c.first) << c.direction;
        EXPECT_EQ(RectOf(b), c.second) << c.direction;
    }
}

// Measuring adds to what the accumulator already holds, so the same strip gives different results
// from different starting values. From an empty one, sideWidth is the wider control plus the
// spacing, 50 + 4 = 54.
TEST(YLayoutSide, MeasuresTheStripIntoTheAccumulator)
{
    YLayoutFixture f(4);
    YLayoutLeft layout(&f.window);
    f.AddTo(layout, 30, 20);
    f.AddTo(layout, 50, 40);
    YLayout::SizeAccumulator sizes;
    layout.AccumulateCurrentSize(&f.window, sizes);
    YLayout::SizeAccumulator expected;
    expected.sideWidth = 54;
    expected.innerHeight = 64; // 20 + 4 + 40
    expected.pendingLeft = 4;  // the spacing next to an empty inner area
    EXPECT_EQ(sizes, expected);

    // With a wide inner need already there the spacing is needed.
    YLayout::SizeAccumulator wide;
    wide.innerWidth = 100;
    wide.innerHeight = 80;
    layout.AccumulateCurrentSize(&f.window, wide);
    // The strip is carved out of the width already needed: 100 - 54 leaves 46, so both together
    // still make 100. The height stays at 80 because the strip needs only 64, and no spacing is
    // left pending.
    EXPECT_EQ(wide.sideWidth, 54);
    EXPECT_EQ(wide.innerWidth, 46);
    EXPECT_EQ(wide.innerHeight, 80);
    EXPECT_EQ(wide.pendingLeft, 0);
}

// The direction matters only once there is a control to arrange. Empty, the layout hands the
// rectangle back and adds nothing to the accumulator, even with direction 7. Appending a control
// still succeeds; the exception comes from the placing or measuring that follows.
TEST(YLayoutSide, WithoutControlsNothingHappensEvenForABadDirection)
{
    YLayoutFixture f(4);
    YLayoutSide layout(&f.window, 7);
    YRect rect{3, 4, 50, 60};
    EXPECT_EQ(layout.Place(&f.window, rect), rect);
    YLayout::SizeAccumulator sizes;
    layout.AccumulateMinimalSize(&f.window, sizes);
    EXPECT_EQ(sizes, YLayout::SizeAccumulator{});
    EXPECT_EQ(layout.GetSpacing(), 0);

    layout.AppendControl(&f.Add(10, 10));
    try {
        layout.Place(&f.window, rect);
        // Without this the test would pass if Place did not throw, as the checks in the catch
        // block would simply be skipped.
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Invalid side-layout direction.");
        EXPECT_EQ(e.Code(), 0u);
    }
    EXPECT_THROW(layout.AccumulateCurrentSize(&f.window, sizes), YException);
    // Asking for the resize flags does not trip over the direction: it answers 0 where measuring
    // has just thrown.
    EXPECT_EQ(layout.GetResizeFlags(), 0);
}

// A hidden control gives up its size and its spacing. With the first one hidden, the second starts
// the row at x 0 instead of 34, and the rest starts at 40 + 4 = 44. With both hidden the strip
// vanishes together with its own spacing, so the whole rectangle comes back.
TEST(YLayoutSide, HiddenControlsTakeNoRoomAndAllHiddenLeavesTheRectangle)
{
    YLayoutFixture f(4);
    YLayoutTop layout(&f.window);
    YTestControl& a = f.AddTo(layout, 30, 20);
    YTestControl& b = f.AddTo(layout, 50, 40);
    a.SetVisible(false);
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 199, 99}), (YRect{0, 44, 199, 99}));
    EXPECT_EQ(RectOf(b), (YRect{0, 0, 49, 39}));
    b.SetVisible(false);
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 199, 99}), (YRect{0, 0, 199, 99}));
    YLayout::SizeAccumulator sizes;
    layout.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes, YLayout::SizeAccumulator{});
}

// Tries a rectangle of zero size, an inverted one and a single pixel. The strip still takes its
// full 30 + 4 = 34, so the rest can start beyond its own right edge, for example at 34 with a
// right edge of -1. Code that receives a rest must therefore expect inverted rectangles.
TEST(YLayoutSide, ZeroAndNegativeSpaceDoNotFail)
{
    for (YRect rect : {YRect{0, 0, -1, -1}, YRect{10, 10, 5, 5}, YRect{0, 0, 0, 0}}) {
        YLayoutFixture f(4);
        YTestControl& a = f.Add(30, 20);
        YTestControl& b = f.Add(10, 10);
        b.SetLayoutRatio(100, 100);
        YLayoutLeft left(&f.window);
        left.AppendControl(&a);
        left.AppendControl(&b);
        YRect rest = left.Place(&f.window, rect);
        EXPECT_EQ(rest.left, rect.left + 34);
        // No free length: the ratio control gets nothing.
        EXPECT_EQ(b.GetSizeY(), 0);
    }
}

// With no spacing the full 100 pixels of height are free. The first control gets 100 * 1 / 3 = 33,
// rows 0 to 32; the last gets what remains, 67, so no row is lost to rounding. The x ratio of 100
// stretches both to the full width of 80.
TEST(YLayoutClient, RatiosShareTheFreeLengthAndTheLastTakesTheRemainder)
{
    YLayoutFixture f(0);
    YTestControl& a = f.Add(10, 10);
    YTestControl& b = f.Add(10, 10);
    a.SetLayoutRatio(100, 1);
    b.SetLayoutRatio(100, 2);
    YLayoutVertical layout(&f.window);
    layout.AppendControl(&a);
    layout.AppendControl(&b);
    // A client layout uses up the rectangle it is given, so an empty one is returned.
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 79, 99}), YRect{});
    EXPECT_EQ(RectOf(a), (YRect{0, 0, 79, 32}));
    EXPECT_EQ(RectOf(b), (YRect{0, 33, 79, 99}));
}

// The fixed sum counts one spacing per control, three for only two gaps, which is why 5 is added
// back to the 200. The ratio control then gets 133 pixels, 35 to 167. The last one starts after
// the spacing at 173, ends at 192, and its extra 7 fill the row up to 199.
TEST(YLayoutClient, ARowPlacesFixedAndRatioControlsSideBySide)
{
    YLayoutFixture f(5);
    YTestControl& fixed = f.Add(30, 10);
    YTestControl& wide = f.Add(10, 10);
    YTestControl& spaced = f.Add(20, 10);
    wide.SetLayoutRatio(1, 0);
    spaced.SetLayoutCellData(7); // extra space after it
    YLayoutHorizontal layout(&f.window);
    layout.AppendControl(&fixed);
    layout.AppendControl(&wide);
    layout.AppendControl(&spaced);
    // Appending resets the cell data to 0, so the value has to be set again here; without this
    // line the row would have no extra space.
    spaced.SetLayoutCellData(7);
    layout.Place(&f.window, YRect{0, 0, 199, 19});
    // Fixed: 30 + 20 + 3 spacings + 7 = 72; free = 200 + 5 - 72 = 133.
    EXPECT_EQ(RectOf(fixed), (YRect{0, 5, 29, 14}));
    EXPECT_EQ(RectOf(wide), (YRect{35, 5, 167, 14}));
    EXPECT_EQ(RectOf(spaced), (YRect{173, 5, 192, 14}));

    YLayout::SizeAccumulator sizes;
    layout.AccumulateMinimalSize(&f.window, sizes);
    // Across: one row of the tallest; along: the fixed total less one
    // spacing (the ratio control has no minimal width of its own).
    EXPECT_EQ(sizes.sideHeight, 15);
    EXPECT_EQ(sizes.innerWidth, 72 - 5);
}

// A collapsed control takes no share of the free height although it has a y ratio. It is placed
// with its collapsed height of 6, while its stored height stays 30 and is there again when it
// expands. Its width remains 10, as the x ratio is 0.
TEST(YLayoutClient, ACollapsedControlKeepsItsCollapsedHeightAndNeedsNoHeight)
{
    YLayoutFixture f(0);
    YTestControl& a = f.Add(10, 30);
    YTestControl& b = f.Add(10, 10);
    a.SetLayoutRatio(0, 1);
    a.SetCollapsedSize(0, 6);
    a.SetCollapsed(true);
    b.SetLayoutRatio(0, 1);
    YLayoutVertical layout(&f.window);
    layout.AppendControl(&a);
    layout.AppendControl(&b);
    layout.Place(&f.window, YRect{0, 0, 49, 99});
    EXPECT_EQ(RectOf(a), (YRect{0, 0, 9, 5}));
    EXPECT_EQ(a.GetSizeY(), 30);
    // The ratio one gets everything the collapsed one leaves.
    EXPECT_EQ(RectOf(b), (YRect{0, 6, 9, 99}));
    YLayout::MinimalSizeComputer minimal;
    EXPECT_EQ(minimal.ControlHeight(a), 0);
}

// Placing and measuring look at different sets of controls. Only the first visible one is placed,
// but the size need is the largest width and height over all three, hidden ones included: 80 and
// 60 both come from the hidden control. Switching between controls therefore does not change the
// size the layout asks for.
TEST(YLayoutSwitch, PlacesTheFirstVisibleControlAndMeasuresAllOfThem)
{
    YLayoutFixture f(3);
    YTestControl& hidden = f.Add(80, 60);
    YTestControl& shown = f.Add(30, 20);
    YTestControl& later = f.Add(40, 10);
    hidden.SetVisible(false);
    YLayoutSwitch layout(&f.window);
    layout.AppendControl(&hidden);
    layout.AppendControl(&shown);
    layout.AppendControl(&later);
    // A position no placement here would give, so that any move of this control would show below.
    later.SetPosition(-1, -1);
    YRect rest = layout.Place(&f.window, YRect{0, 0, 199, 99});
    EXPECT_EQ(RectOf(shown), (YRect{0, 0, 29, 19}));
    // The rest starts one spacing after the last pixel of the placed control: 29 + 3 = 32 and 19 +
    // 3 = 22.
    EXPECT_EQ(rest, (YRect{32, 22, 199, 99}));
    EXPECT_EQ(later.GetPosX(), -1); // the others keep their placement
    YLayout::SizeAccumulator sizes;
    layout.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes.innerWidth, 80);
    EXPECT_EQ(sizes.innerHeight, 60);

    shown.SetVisible(false);
    later.SetVisible(false);
    // With nothing visible, as with no controls at all, the rectangle passes through unchanged.
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 9, 9}), (YRect{0, 0, 9, 9}));
    YLayoutSwitch empty(&f.window);
    EXPECT_EQ(empty.Place(&f.window, YRect{1, 2, 3, 4}), (YRect{1, 2, 3, 4}));
}

// Show hides the layout's other controls and shows the given one; null hides them all. Called with
// false it leaves positions alone, which matters to callers that place the tree later themselves.
TEST(YLayoutSwitch, ShowMakesExactlyOneControlVisibleWithoutPlacing)
{
    YLayoutFixture f(0);
    YTestControl& first = f.Add(10, 10);
    YTestControl& second = f.Add(20, 20);
    YLayoutSwitch layout(&f.window);
    layout.AppendControl(&first);
    layout.AppendControl(&second);
    // Set beforehand so the test can tell that Show leaves the flag as it found it rather than
    // cleared.
    f.window.SetFlag(YControl::FlagTreePlaced, true);
    first.SetPosition(-5, -5);

    layout.Show(&second, false);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_TRUE(f.window.GetFlag(YControl::FlagTreePlaced));  // restored
    EXPECT_EQ(first.GetPosX(), -5);                            // nothing placed
    layout.Show(&first, false);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());
    layout.Show(nullptr, false);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());

    YLayoutSwitch empty(&f.window);
    empty.Show(&first, true);  // no controls: nothing
    EXPECT_FALSE(first.IsVisible());
}

// The margins are given as left, top, right, bottom. A rectangle of 0 to 99 becomes 5 and 6 to 99
// - 7 = 92 and 99 - 8 = 91. This layout holds no controls, so appending one throws.
TEST(YLayoutOccupyBorder, TakesItsMarginsButNeverInvertsTheRectangle)
{
    YLayoutFixture f(0);
    YLayoutOccupyBorder layout(&f.window, 5, 6, 7, 8);
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 99, 99}), (YRect{5, 6, 92, 91}));
    // Here the right edge would be 9 - 7 = 2 and the bottom 9 - 8 = 1, both before the new left
    // and top. They are held at 5 and 6, which leaves a single pixel.
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 9, 9}), (YRect{5, 6, 5, 6}));
    YLayout::SizeAccumulator sizes;
    layout.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes.sideWidth, 12);
    EXPECT_EQ(sizes.sideHeight, 14);
    EXPECT_EQ(sizes.innerWidth, 0);
    EXPECT_EQ(sizes.innerHeight, 14);
    try {
        layout.AppendControl(&f.Add(1, 1));
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.Code(), 1u);
        EXPECT_EQ(Text(e.Message()), "Service \"add control to occupy-space layout\" is not implemented.");
    }
    EXPECT_EQ(layout.GetControlCount(), 0);
}

// x1, y1, x2 and y2 are the left, top, right and bottom margins, so the far corner is 99 - 3 = 96
// and 99 - 4 = 95. The layoutspace value is stored as extra spacing and does not change the
// rectangle this layout returns.
TEST(YLayoutOccupyBorder, ReadsItsMarginsFromXml)
{
    YLayoutFixture f(0);
    YXmlItem item("layout");
    item.SetAttributeInt("x1", 1);
    item.SetAttributeInt("y1", 2);
    item.SetAttributeInt("x2", 3);
    item.SetAttributeInt("y2", 4);
    item.SetAttributeInt("layoutspace", 9);
    YLayoutOccupyBorder layout(&f.window);
    layout.LoadFromXML(item);
    EXPECT_EQ(layout.Place(&f.window, YRect{0, 0, 99, 99}), (YRect{1, 2, 96, 95}));
    EXPECT_EQ(layout.GetExtraSpacing(), 9);
}

// Two opposite margins of 2000000000 add up to 4000000000, more than the 2147483647 an int32_t can
// hold. Holding each value to the limit while loading keeps the later sums, 2 * m here, in range.
TEST(YLayoutOccupyBorder, DescribedMarginsAndSpacingsAreHeldToTheDescribedExtent)
{
    // Margins near the integer limit once overflowed the size sums.
    YLayoutFixture f(0);
    YXmlItem item("layout");
    for (const char* name : {"x1", "y1", "x2", "y2", "layoutspace", "deflayoutborderx", "deflayoutbordery"})
        item.SetAttribute(YString(name), YString("2000000000"));
    YLayoutOccupyBorder layout(&f.window);
    layout.LoadFromXML(item);
    constexpr int32_t m = YControl::MaximalDescribedExtent;
    EXPECT_EQ(layout.GetLeft(), m);
    EXPECT_EQ(layout.GetBottom(), m);
    EXPECT_EQ(layout.GetExtraSpacing(), m);
    EXPECT_EQ(layout.GetChildBorderX(), m);
    YLayout::SizeAccumulator sizes;
    layout.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes.sideWidth, 2 * m);
    EXPECT_EQ(sizes.sideHeight, 2 * m);
    // The limit works in both directions, and loading again replaces the earlier margin.
    item.SetAttribute(YString("x1"), YString("-2000000000"));
    layout.LoadFromXML(item);
    EXPECT_EQ(layout.GetLeft(), -m);
}

// The space attribute of a control becomes its cell data, limited to m or -m according to its
// sign.
TEST(YLayoutClient, DescribedSpacesAreHeldToTheDescribedExtent)
{
    // Spaces near the integer limit once overflowed the column's fixed sum.
    constexpr int32_t m = YControl::MaximalDescribedExtent;
    for (const char* text : {"2000000000", "-2000000000"}) {
        YLayoutFixture f(0);
        YLayoutVertical layout(&f.window);
        YTestControl& a = f.AddTo(layout, 10, 10);
        YTestControl& b = f.AddTo(layout, 10, 10);
        YXmlItem item("button");
        item.SetAttribute(YString("space"), YString(text));
        layout.LoadControlPlacement(&a, item);
        layout.LoadControlPlacement(&b, item);
        const int32_t space = text[0] == '-' ? -m : m;
        EXPECT_EQ(a.GetLayoutCellData(), space) << text;
        layout.Place(&f.window, YRect{0, 0, 79, 99});
        // The second control follows the first one's 10 pixels plus its space, so a negative space
        // pulls it far above the rectangle.
        EXPECT_EQ(RectOf(b).top, 10 + space) << text;
    }
}

// A control can be removed only through the layout that holds it. The exception must leave the
// real owner, its list and the control's own state as they were.
TEST(YLayoutBase, RemovingAForeignControlFailsAndChangesNothing)
{
    YLayoutFixture f(0);
    YTestControl& c = f.Add(10, 10);
    YLayoutLeft mine(&f.window);
    YLayoutTop other(&f.window);
    other.AppendControl(&c);
    try {
        mine.RemoveControl(&c);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Index out of range.");
    }
    EXPECT_EQ(c.GetOwnerLayout(), &other);
    EXPECT_TRUE(c.IsInLayout());
    EXPECT_EQ(other.GetControlCount(), 1);
}

// Adding a control overwrites its layout border on each axis that has a child border and resets
// its cell data. KeepBorder leaves an axis alone: x goes from 1 to 3 while y stays 2. Appending to
// a second layout also takes the control out of the first, so it is never listed in two.
TEST(YLayoutBase, ChildBordersApplyOnAddAndAControlMovesBetweenLayouts)
{
    YLayoutFixture f(0);
    YTestControl& c = f.Add(10, 10);
    c.SetLayoutBorder(1, 2);
    c.SetLayoutCellData(5);
    YLayoutLeft first(&f.window);
    first.SetChildBorder(3, YLayout::KeepBorder);
    first.AppendControl(&c);
    EXPECT_EQ(c.GetLayoutBorderX(), 3);
    EXPECT_EQ(c.GetLayoutBorderY(), 2);
    EXPECT_EQ(c.GetLayoutCellData(), 0);
    YLayoutTop second(&f.window);
    second.AppendControl(&c);
    EXPECT_EQ(first.GetControlCount(), 0);
    EXPECT_EQ(second.GetControls(), (std::vector<YControl*>{&c}));
    EXPECT_EQ(c.GetOwnerLayout(), &second);
    second.DetachControl(&c);
    EXPECT_FALSE(c.IsInLayout());
}

// Four thicknesses, one per side, frame the rest, each set by the larger of the corner and edge
// controls there. The spacing of 2 is then added inside them: 16 + 2 = 18, 8 + 2 = 10, 99 - 12 - 2
// = 85 and 79 - 6 - 2 = 71.
TEST(YLayoutCorner, PlacesCornersAndEdgesAroundTheRest)
{
    YLayoutFixture f(2);
    YTestControl& topLeft = f.Add(10, 8);
    YTestControl& bottomRight = f.Add(12, 6);
    YTestControl& leftItem = f.Add(14, 20);
    YTestControl& topItem = f.Add(30, 5);
    for (YTestControl* c : {&topLeft, &bottomRight, &leftItem, &topItem})
        c->SetMinimalWidth(c->GetSizeX()), c->SetMinimalHeight(c->GetSizeY());
    YControlGeometry global(2);
    YControlGeometry::SetDefault(&global);
    YLayoutCorner layout(&f.window);
    layout.SetCorner(YLayoutCorner::TopLeft, &topLeft);
    layout.SetCorner(YLayoutCorner::BottomRight, &bottomRight);
    layout.LeftEdge().AppendControl(&leftItem);
    layout.TopEdge().AppendControl(&topItem);
    YRect rest = layout.Place(&f.window, YRect{0, 0, 99, 79});
    // The default geometry is a local object of this test, so it is taken back before it goes out
    // of scope and before other tests could meet it.
    YControlGeometry::SetDefault(nullptr);

    // Thicknesses: left = 2 + 14 = 16 (edge column with its spacing), top =
    // 2 + 5 = 7 raised to 8 by the top-left control; right = 12 and bottom =
    // 6 from the bottom-right control.
    EXPECT_EQ(RectOf(topLeft), (YRect{0, 0, 9, 7}));
    EXPECT_EQ(RectOf(bottomRight), (YRect{88, 74, 99, 79}));
    EXPECT_EQ(leftItem.GetPosX(), 0);
    EXPECT_EQ(leftItem.GetPosY(), 10); // below the corner and the spacing
    EXPECT_EQ(topItem.GetPosX(), 18);
    EXPECT_EQ(rest, (YRect{18, 10, 85, 71}));
    // Only the corner controls are counted here; the edge controls belong to the edge layouts' own
    // lists.
    EXPECT_EQ(layout.GetControlCount(), 2);

    // Replacing a corner releases the control that was there; a control
    // holds one corner at a time.
    layout.SetCorner(YLayoutCorner::TopLeft, &bottomRight);
    EXPECT_FALSE(topLeft.IsInLayout());
    EXPECT_EQ(layout.GetCorner(YLayoutCorner::BottomRight), nullptr);
    EXPECT_EQ(layout.GetCorner(YLayoutCorner::TopLeft), &bottomRight);
    EXPECT_EQ(layout.GetControlCount(), 1);
}

// The target attribute decides where a control goes: corner3 is the bottom right corner, and Right
// is the right edge, where the space attribute also becomes cell data. An unknown target throws
// before the control is attached to anything.
TEST(YLayoutCorner, XmlTargetsChooseCornerOrEdgeAndRejectTheRest)
{
    YLayoutFixture f(0);
    YTestControl& a = f.Add(10, 10);
    YTestControl& b = f.Add(10, 10);
    YTestControl& c = f.Add(10, 10);
    YLayoutCorner layout(&f.window);
    YXmlItem corner("c");
    corner.SetAttribute("target", "corner3");
    layout.LoadControlPlacement(&a, corner);
    EXPECT_EQ(layout.GetCorner(YLayoutCorner::BottomRight), &a);
    YXmlItem edge("c");
    edge.SetAttribute("target", "Right");
    edge.SetAttributeInt("space", 6);
    layout.LoadControlPlacement(&b, edge);
    EXPECT_EQ(layout.RightEdge().GetControls(), (std::vector<YControl*>{&b}));
    EXPECT_EQ(b.GetLayoutCellData(), 6);
    YXmlItem bad("c");
    bad.SetAttribute("target", "middle");
    try {
        layout.LoadControlPlacement(&c, bad);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Invalid target for corner layout.");
    }
    EXPECT_FALSE(c.IsInLayout());
    // AppendControl adds nothing: controls enter through a target.
    layout.AppendControl(&c);
    EXPECT_FALSE(c.IsInLayout());
}

// The window passes the rest of one layout on to the next. The margins leave 5 to 194 by 5 to 144,
// the title strip takes 20 rows plus the spacing of 4, and the column gets the remainder from y 29
// on. Nothing is left, so the client rectangle is empty.
TEST(YLayoutTree, LayoutsTakeTheirSharesInListOrder)
{
    YTestWindow window(4);
    window.SetSize(200, 150);
    YTestControl title(&window, 50, 20);
    title.Fixed();
    YTestControl body(&window, 30, 10);
    body.resizeFlags = YControl::ResizeX | YControl::ResizeY;
    // Layouts join the window's list when they are constructed, so the order of these three
    // statements is the order in which they take their shares.
    new YLayoutOccupyBorder(&window, 5, 5, 5, 5);
    (new YLayoutTop(&window))->AppendControl(&title);
    (new YLayoutVertical(&window))->AppendControl(&body);
    window.PlaceTree();

    EXPECT_EQ(window.GetResizeFlags(), YControl::ResizeX | YControl::ResizeY);
    EXPECT_EQ(window.GetEffectiveSize(), (YPoint{200, 150}));
    EXPECT_EQ(RectOf(title), (YRect{5, 5, 54, 24}));
    EXPECT_EQ(RectOf(body), (YRect{5, 29, 194, 144}));
    EXPECT_EQ(window.GetClientRect(), YRect{});
    EXPECT_EQ(body.GetWindowY(), 29);
    // Margins 10 x 10; the strip 24 high with 50 of length; the column
    // 4 + 30 wide: (16 + 44) x (10 + 34).
    EXPECT_EQ(window.GetMinimalWidth(), 60);
    // Read from top to bottom this is margin 5, title 20, spacing 4, body 10, margin 5.
    EXPECT_EQ(window.GetMinimalHeight(), 44);

    // A new size re-places the tree.
    window.ResizeTo(300, 100);
    EXPECT_EQ(RectOf(body), (YRect{5, 29, 294, 94}));
    window.ResizeTo(1, 1);
    // A size below the minimum is raised to it on both axes.
    EXPECT_EQ(window.GetEffectiveSize(), (YPoint{60, 44}));
}

// With no corner or edge control there are no thicknesses and no spacing, so normal, default and
// inverted rectangles all come back as given.
TEST(YLayoutCorner, AnEmptyCornerLayoutTakesNothing)
{
    YLayoutFixture f(0);
    YLayoutCorner layout(&f.window);
    for (YRect rect : {YRect{0, 0, 99, 99}, YRect{}, YRect{5, 5, 1, 1}})
        EXPECT_EQ(layout.Place(&f.window, rect), rect);
    YLayout::SizeAccumulator sizes;
    layout.AccumulateMinimalSize(&f.window, sizes);
    EXPECT_EQ(sizes, YLayout::SizeAccumulator{});
    EXPECT_EQ(layout.GetResizeFlags(), 0);
    // The indices just outside both ends of the corner range, 4 and -1, are refused, even when the
    // control to set is null.
    EXPECT_THROW(layout.GetCorner(4), YException);
    EXPECT_THROW(layout.SetCorner(-1, nullptr), YException);
}

/*
 * Checks how YLayoutGrid fills its cells, sizes columns and rows, and copes with controls being
 * removed or replaced. Append puts a control at the grid's cursor and moves the cursor on, adding
 * a row when needed. Place works out the sizes, positions the controls and returns the space left
 * below the grid, while the Accumulate functions only measure. Both rewrite the column widths, so
 * GetColumnWidths shows the result of whichever ran last.
 */
#include "framework/controls/YLayoutGrid.h"

#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The member order matters: the grid is built with the address of the window, and on destruction
// the controls go first, while grid and window still exist. The controls live on the heap, so
// references returned by Append stay valid when the vector grows.
struct YGridFixture
{
    explicit YGridFixture(int32_t spacing, int32_t columns, int32_t rows = 0)
        : window(spacing), grid(&window, columns, rows)
    {
    }

    // A control without ratios appended at the cursor.
    YTestControl& Append(int32_t width, int32_t height)
    {
        controls.push_back(std::make_unique<YTestControl>(&window, width, height));
        controls.back()->Fixed();
        grid.AppendControl(controls.back().get());
        return *controls.back();
    }

    YTestWindow window;
    YLayoutGrid grid;
    std::vector<std::unique_ptr<YTestControl>> controls;
};
} // namespace

// Column 0 is max(40, 60) = 60 wide, so column 1 starts at 60 + 5 = 65.
TEST(YLayoutGrid, ColumnsFollowTheirWidestControlAndARatioColumnTakesTheRest)
{
    YGridFixture f(5, 2);
    YTestControl& label1 = f.Append(40, 10);
    YTestControl& field1 = f.Append(100, 10);
    YTestControl& label2 = f.Append(60, 10);
    YTestControl& field2 = f.Append(100, 20);
    YRect rest = f.grid.Place(&f.window, YRect{0, 0, 299, 199});
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{60, 100}));
    EXPECT_EQ(label1.GetPosX(), 0);
    EXPECT_EQ(field1.GetPosX(), 65);
    // The extra 5 centres the control of height 10 in a row of height 20.
    EXPECT_EQ(label2.GetPosY(), 15 + 5); // row 1 starts after row 0 and the spacing
    EXPECT_EQ(RectOf(field2), (YRect{65, 15, 164, 34}));
    // The spacing also follows the last row: 15 + 20 + 5 = 40.
    EXPECT_EQ(rest, (YRect{0, 40, 299, 199}));

    // A ratio control in column 1 instead: the column takes what is left.
    field2.SetLayoutRatio(100, 0);
    field1.SetLayoutRatio(100, 0);
    f.grid.Place(&f.window, YRect{0, 0, 299, 199});
    // 300 wide less 60 for column 0 and 5 spacing leaves 235.
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{60, 235}));
    EXPECT_EQ(RectOf(field2), (YRect{65, 15, 299, 34}));
}

TEST(YLayoutGrid, AWideSpanningControlWidensFixedColumnsEvenly)
{
    YGridFixture f(0, 3);
    f.Append(50, 10);
    f.Append(50, 10);
    f.Append(50, 10);
    YTestControl& wide = f.Append(200, 10);
    // The last argument moves the cursor past the span. Appending left it at column 1 of row 1,
    // and two more columns bring it to the start of row 2.
    f.grid.SetColumnSpan(&wide, 3, true);
    f.grid.Place(&f.window, YRect{0, 0, 499, 99});
    // 50 short: every later column gets 50 / 3 = 16, the first the rest.
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{68, 66, 66}));
    EXPECT_EQ(RectOf(wide), (YRect{0, 10, 199, 19}));
    // The cursor passed the spanned cells.
    EXPECT_EQ(f.grid.GetCursorRow(), 2);
    EXPECT_EQ(f.grid.GetCursorColumn(), 0);
}

TEST(YLayoutGrid, AnEmptyColumnSharesTheFreeWidthWhenPlaced)
{
    YGridFixture f(0, 3);
    f.Append(50, 10);
    // Leaves column 1 without a control, which makes it share the free width like a ratio column.
    f.grid.SkipCells(1);
    YTestControl& last = f.Append(20, 10);
    last.SetLayoutRatio(100, 0);
    f.grid.Place(&f.window, YRect{0, 0, 249, 49});
    // Free width 200 between the empty column (ratio 100) and column 2.
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{50, 100, 100}));
    EXPECT_EQ(last.GetPosX(), 150);
}

TEST(YLayoutGrid, AHiddenRowIsSkippedWithoutItsSpacing)
{
    YGridFixture f(4, 1);
    YTestControl& a = f.Append(10, 10);
    YTestControl& hidden = f.Append(10, 30);
    YTestControl& c = f.Append(10, 10);
    hidden.SetVisible(false);
    // A position that placing would not produce, so any move of the hidden control shows.
    hidden.SetPosition(-7, -7);
    YRect rest = f.grid.Place(&f.window, YRect{0, 0, 99, 99});
    EXPECT_EQ(f.grid.GetRow(1).height, 0);
    EXPECT_EQ(a.GetPosY(), 0);
    // 10 + 4 = 14: the hidden row adds neither its height of 30 nor a second spacing.
    EXPECT_EQ(c.GetPosY(), 14);
    EXPECT_EQ(hidden.GetPosY(), -7); // not placed
    EXPECT_EQ(rest.top, 28);
}

TEST(YLayoutGrid, AppendFillsRowsFromTheCursor)
{
    YGridFixture f(0, 2);
    EXPECT_EQ(f.grid.GetRowCount(), 0);
    YTestControl& a = f.Append(1, 1);
    YTestControl& b = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetRowCount(), 1);
    YTestControl& c = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetRowCount(), 2);
    EXPECT_EQ(f.grid.GetCell(0, 0), &a);
    EXPECT_EQ(f.grid.GetCell(1, 0), &b);
    EXPECT_EQ(f.grid.GetCell(0, 1), &c);
    EXPECT_EQ(f.grid.GetControlCount(), 3);
    EXPECT_EQ(YLayoutGrid::ColumnSpan(c), 1);
    EXPECT_EQ(YLayoutGrid::RowSpan(c), 1);
    // Column 2 and row 2 are each one past the end; indices count from 0.
    EXPECT_THROW(f.grid.GetCell(2, 0), YException);
    EXPECT_THROW(f.grid.GetRow(2), YException);
    EXPECT_THROW(f.grid.PutControl(0, 5, &a), YException);
}

TEST(YLayoutGrid, NarrowingRemovesTheControlsOfTheLostColumns)
{
    YGridFixture f(0, 3);
    YTestControl& a = f.Append(1, 1);
    YTestControl& b = f.Append(1, 1);
    YTestControl& c = f.Append(1, 1);
    YTestControl& d = f.Append(1, 1);
    // The controls sit at (0,0), (1,0), (2,0) and (0,1), so only "c" loses its cell. The others
    // are not refilled into new cells, and the list keeps its order.
    f.grid.SetColumnCount(2);
    EXPECT_EQ(f.grid.GetColumnCount(), 2);
    EXPECT_FALSE(c.IsInLayout());
    EXPECT_EQ(f.grid.GetControls(), (std::vector<YControl*>{&a, &b, &d}));
    EXPECT_EQ(f.grid.GetRowCount(), 2);
    // Column counts stay within what a row holds.
    f.grid.SetColumnCount(100);
    EXPECT_EQ(f.grid.GetColumnCount(), YLayoutGrid::MaxColumns);
    f.grid.SetColumnCount(0);
    EXPECT_EQ(f.grid.GetColumnCount(), 1);
}

TEST(YLayoutGrid, RemovingTheLastControlOfARowRemovesTheRow)
{
    YGridFixture f(0, 1);
    YTestControl& a = f.Append(1, 1);
    YTestControl& b = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetCursorRow(), 2);
    // Row 0 is now empty and goes; "b" moves up into it and the cursor follows from row 2 to row
    // 1. Without that step the next control would leave a gap.
    f.grid.RemoveControl(&a);
    EXPECT_EQ(f.grid.GetRowCount(), 1);
    EXPECT_EQ(f.grid.GetCursorRow(), 1);
    EXPECT_EQ(f.grid.GetCell(0, 0), &b);
    YTestControl& c = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetCell(0, 1), &c);
    YTestControl stranger(&f.window, 1, 1);
    // A control that is not in the grid is refused, and the rows stay as they were.
    EXPECT_THROW(f.grid.RemoveControl(&stranger), YException);
    EXPECT_EQ(f.grid.GetRowCount(), 2);
}

TEST(YLayoutGrid, RemovingTheOnlyControlBesideTheCursorKeepsTheCursorValid)
{
    // The cursor sits in the row that goes: it must not move above row 0
    // nor onto a taken cell.
    YGridFixture f(0, 2);
    YTestControl& a = f.Append(1, 1);
    f.grid.RemoveControl(&a);
    EXPECT_EQ(f.grid.GetRowCount(), 0);
    EXPECT_GE(f.grid.GetCursorRow(), 0);
    YTestControl& b = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetCell(0, 0), &b);

    YTestControl& c = f.Append(1, 1);
    YTestControl& d = f.Append(1, 1);
    // "c" is at (1,0) and "d" was alone in row 1, with the cursor beside it at (1,1). When that
    // row goes, the cursor must return to (0,1); one row higher at the same column it would hit
    // "c".
    f.grid.RemoveControl(&d);
    YTestControl& e = f.Append(1, 1);
    EXPECT_EQ(f.grid.GetCell(1, 0), &c);
    EXPECT_EQ(f.grid.GetCell(0, 1), &e);
}

TEST(YLayoutGrid, PuttingIntoATakenCellReplacesItsControlWithoutLosingTheRow)
{
    YGridFixture f(0, 2);
    YTestControl& a = f.Append(1, 1);
    YTestControl newcomer(&f.window, 1, 1);
    // For a moment the row has no control, but it must not be removed as it would be by
    // RemoveControl.
    f.grid.PutControl(0, 0, &newcomer);
    EXPECT_EQ(f.grid.GetRowCount(), 1);
    EXPECT_EQ(f.grid.GetCell(0, 0), &newcomer);
    EXPECT_FALSE(a.IsInLayout());
    // Moving a control to another cell of the same grid.
    f.grid.PutControl(1, 0, &newcomer);
    EXPECT_EQ(f.grid.GetCell(0, 0), nullptr);
    EXPECT_EQ(f.grid.GetCell(1, 0), &newcomer);
    // Moving clears the old cell and does not list the control twice.
    EXPECT_EQ(f.grid.GetControlCount(), 1);
}

TEST(YLayoutGrid, AHiddenControlWidensItsColumnWhenPlacedButNotWhenMeasured)
{
    YGridFixture f(0, 2);
    YTestControl& a = f.Append(20, 10);
    YTestControl& hidden = f.Append(70, 10);
    f.Append(10, 10);
    YTestControl& d = f.Append(30, 10);
    hidden.SetVisible(false);
    f.grid.Place(&f.window, YRect{0, 0, 299, 99});
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{20, 70}));
    EXPECT_EQ(hidden.GetPosX(), 20);
    YLayout::SizeAccumulator sizes;
    // Measuring leaves out the hidden 70, so column 1 falls back to the 30 of "d" and the width is
    // 20 + 30 = 50.
    f.grid.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(f.grid.GetColumnWidths(), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(sizes.innerWidth, 50);
    EXPECT_EQ(sizes.sideHeight, 20);
    (void)a;
    (void)d;
}

TEST(YLayoutGrid, MeasuresAsATopStrip)
{
    YGridFixture f(5, 2);
    f.Append(40, 10);
    f.Append(100, 10);
    f.Append(60, 10);
    f.Append(100, 20);
    YLayout::SizeAccumulator sizes;
    // A height of 3 collected beforehand, to show that the strip of 5 + 35 = 40 absorbs it.
    sizes.innerHeight = 3;
    f.grid.AccumulateMinimalSize(&f.window, sizes);
    // W = 60 + 5 + 100; H = 10 + 5 + 20; the strip takes s + H.
    EXPECT_EQ(sizes.innerWidth, 165);
    EXPECT_EQ(sizes.sideHeight, 40);
    EXPECT_EQ(sizes.innerHeight, 0);
    EXPECT_EQ(sizes.pendingTop, 5); // 40 - 3 = 37 beyond the need: at most s
    EXPECT_EQ(sizes.sideWidth, 0);
}

TEST(YLayoutGrid, SpansBeyondTheGridAreClipped)
{
    YGridFixture f(0, 2, 1);
    YTestControl& a = f.Append(10, 10);
    YTestControl& b = f.Append(15, 10);
    // Column 1 is the last, so nine columns are cut to one, and the nine rows below likewise to
    // the single row. With false the cursor stays where it is.
    f.grid.SetColumnSpan(&b, 9, false);
    f.grid.SetRowSpan(&b, 9);
    f.grid.SetColumnSpan(&a, 1, false);
    YRect rest = f.grid.Place(&f.window, YRect{0, 0, 99, 99});
    EXPECT_EQ(RectOf(b), (YRect{10, 0, 24, 9}));
    EXPECT_EQ(rest.top, 10);
    YLayout::SizeAccumulator sizes;
    f.grid.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes.innerWidth, 25);
}

TEST(YLayoutGrid, VerticalFillSharesTheFreeHeightByRowRatio)
{
    YGridFixture f(4, 1);
    YTestControl& top = f.Append(10, 10);
    YTestControl& filler = f.Append(10, 10);
    YTestControl& bottom = f.Append(10, 10);
    filler.SetLayoutRatio(0, 100);
    f.grid.SetVerticalFill(true);
    filler.resizeFlags = YControl::ResizeY;
    EXPECT_EQ(f.grid.GetResizeFlags(), YControl::ResizeY);
    YRect rest = f.grid.Place(&f.window, YRect{0, 0, 49, 99});
    // 100 less the fixed rows (20) and two spacings.
    EXPECT_EQ(f.grid.GetRow(1).height, 72);
    EXPECT_EQ(RectOf(filler), (YRect{0, 14, 9, 85}));
    EXPECT_EQ(bottom.GetPosY(), 90);
    // The trailing spacing is added even here: 90 + 10 + 4 = 104, below the bottom edge of 99.
    EXPECT_EQ(rest.top, 104);
    (void)top;
}

TEST(YLayoutGrid, EmptyGridsAndEmptySpaceDoNotFail)
{
    YGridFixture f(3, 4, 3);
    // With inclusive edges a right of -1 means a width of 0. A grid without controls returns the
    // rectangle unchanged and adds no spacing, whatever its columns and rows.
    YRect rect{0, 0, -1, -1};
    EXPECT_EQ(f.grid.Place(&f.window, rect), rect);
    YLayout::SizeAccumulator sizes;
    f.grid.AccumulateCurrentSize(&f.window, sizes);
    EXPECT_EQ(sizes, YLayout::SizeAccumulator{});
    f.Append(30, 30);
    f.grid.SetVerticalFill(true);
    // A control of 30 by 30 in a space of 6 by 6; only getting through without failure matters
    // here.
    f.grid.Place(&f.window, YRect{0, 0, 5, 5});
    f.grid.SetRowCount(0);
    EXPECT_EQ(f.grid.GetRowCount(), 0);
    EXPECT_EQ(f.grid.GetControlCount(), 1); // stays in the list without cell
    f.Append(1, 1);
    // The cursor went back with the removed rows, so one new row is enough.
    EXPECT_EQ(f.grid.GetRowCount(), 1);
}

TEST(YLayoutGrid, ReadsItsShapeAndSpansFromXml)
{
    YGridFixture f(0, 1);
    YXmlItem item("grid");
    item.SetAttributeInt("columns", 3);
    item.SetAttributeInt("rows", 2);
    item.SetAttributeInt("verticalfill", 1);
    f.grid.LoadFromXML(item);
    EXPECT_EQ(f.grid.GetColumnCount(), 3);
    EXPECT_EQ(f.grid.GetRowCount(), 2);
    EXPECT_TRUE(f.grid.GetVerticalFill());
    YTestControl& wide = f.Append(10, 10);
    YXmlItem child("c");
    child.SetAttributeInt("hspan", 2);
    child.SetAttributeInt("vspan", 2);
    // Read after the control has its cell, because hspan moves the cursor on from there: "wide"
    // covers columns 0 and 1, and "next" goes to (2,0). The vspan only sets the span.
    f.grid.LoadControlPlacement(&wide, child);
    EXPECT_EQ(YLayoutGrid::ColumnSpan(wide), 2);
    EXPECT_EQ(YLayoutGrid::RowSpan(wide), 2);
    YTestControl& next = f.Append(10, 10);
    EXPECT_EQ(f.grid.GetCell(2, 0), &next);
}

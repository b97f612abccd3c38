/*
 * Exercises YSplitter, a widget that divides its area into columns and rows of tracks with
 * draggable dividers between them. The fixture gives the window a style with dividers 4 pixels
 * wide for columns and 6 pixels high for rows, and most expected numbers follow from subtracting
 * these from the splitter's size. Tests place a splitter, send mouse events through the window as
 * a user would, then read the track sizes back and compare them. Size sharing is also checked
 * directly through DistributeSizes, which needs no placed widget. The remaining tests cover
 * filling the grid from XML, saving and loading state, hit testing, cursors, painting and a
 * splitter with a border.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YPaneTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using E = YSystemEvent;
using Sizes = std::vector<double>;

// Drops the minimums, so that a whole set of tracks can be compared with a plain list of sizes in
// one check.
Sizes SizesOf(const std::vector<YSplitter::Track>& tracks)
{
    Sizes sizes;
    for (const YSplitter::Track& track : tracks)
        sizes.push_back(track.size);
    return sizes;
}

// Pairs sizes and minimums by index. The loop runs over the sizes, so minimums must have at least
// as many entries.
std::vector<YSplitter::Track> Tracks(const Sizes& sizes, const std::vector<int32_t>& minimums)
{
    std::vector<YSplitter::Track> tracks;
    for (size_t i = 0; i < sizes.size(); ++i)
        tracks.push_back(YSplitter::Track{sizes[i], minimums[i]});
    return tracks;
}

class SplitterTest : public WidgetTest
{
protected:
    // The divider widths come from this style, so it is attached before a test creates its
    // splitter. The window is larger than the widest splitter used here, 804 pixels.
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(1000);
        window.SetSizeY(400);
        YSetWidgetStyle(window, &style);
    }
    // Two columns holding controls of the layout ratios, in a splitter filling a window.
    YSplitter* TwoColumns(int32_t width, int32_t leftRatio, int32_t rightRatio, int32_t minimal = 10)
    {
        auto* splitter = new YSplitter(&window, "split", false);
        splitter->SetGridSize(2, 1);
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* pane = new YTestControl(splitter, minimal, 10);
            // The ratios act as starting weights for the columns. With width 404, the divider
            // takes 4 and the other 400 pixels are shared 100 to 300.
            pane->SetLayoutRatio(i == 0 ? leftRatio : rightRatio, 100);
            panes.push_back(pane);
            splitter->SetPaneControl(i, 0, pane);
        }
        Place(*splitter, 0, 0, width, 100);
        return splitter;
    }
    // Runs the placing pass straight after the width changes, so that the track sizes read next
    // belong to the new width.
    void Resize(YSplitter& splitter, int32_t width)
    {
        splitter.SetSizeX(width);
        window.PlaceTree();
    }
    void Send(const E& e) { window.DispatchEvent(e); }

    YSplitterStyle style{4, 6};
    std::vector<YTestControl*> panes;
};

TEST_F(SplitterTest, ResizingSharesTheSpaceByTheCurrentSizes)
{
    YSplitter* splitter = TwoColumns(404, 100, 300);
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{100, 300}));
    EXPECT_EQ(RectOf(*panes[0]), (YRect{0, 0, 99, 99}));
    // Rectangles include their right and bottom pixels. The left pane covers 0 to 99, the divider
    // 100 to 103, and the right pane starts at 104.
    EXPECT_EQ(RectOf(*panes[1]), (YRect{104, 0, 403, 99}));
    Resize(*splitter, 804);
    // 804 - 4 leaves 800 pixels, shared 1:3 like the previous sizes.
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{200, 600}));

    // Dragging the divider (grabbed one pixel in) to 600 makes 600 and 200...
    Send(WidgetMouse(E::LeftButtonDown, 201, 50));
    // The value is the index of the divider being dragged, and -1 when there is none. The release
    // has to reset it, which is checked below.
    EXPECT_EQ(splitter->GetDraggedColumnDivider(), 0);
    Send(WidgetMouse(E::MouseMove, 601, 50, 1));
    Send(WidgetMouse(E::LeftButtonUp, 601, 50));
    EXPECT_EQ(splitter->GetDraggedColumnDivider(), -1);
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{600, 200}));
    // The right pane starts after the left column and the divider: 600 + 4.
    EXPECT_EQ(panes[1]->GetPosX(), 604);
    // ... and a later resize keeps 3:1.
    Resize(*splitter, 404);
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{300, 100}));
}

// The tracks' minimums follow the panes' minimal sizes when they change
// after the panes were set (a restyle, more rows), both ways; where the
// last placement put the panes is no minimum of the splitter.
TEST_F(SplitterTest, MinimumsFollowThePanesWhenTheyChange)
{
    YSplitter* splitter = TwoColumns(404, 100, 300);
    // The larger value comes first and the smaller second, so the second pass shows that a minimum
    // also shrinks again and does not just keep the largest value seen.
    for (const int32_t minimal : {150, 5})
    {
        SCOPED_TRACE(minimal);
        // The panes are changed directly and the splitter is not told. The new values have to
        // reach it through the minimal size pass, which therefore runs before the placing pass.
        for (YTestControl* pane : panes)
            pane->contentWidth = minimal;
        window.ComputeMinimalSizes();
        window.PlaceTree();
        int32_t width = 0, height = 0;
        splitter->GetContentSize(width, height);
        // Each column needs its pane's minimum plus 1. For 150 this gives 4 + 2 x 151 = 306, for 5
        // it gives 4 + 2 x 6 = 16.
        EXPECT_EQ(width, 4 + 2 * (1 + minimal));
        EXPECT_EQ(splitter->ColumnSizes()[0].minimum, 1 + minimal);
        EXPECT_EQ(splitter->GetMinimalWidth(), width);
    }
}

TEST_F(SplitterTest, DraggingStopsAtTheNeighboursMinimum)
{
    YSplitter* splitter = TwoColumns(404, 100, 300, 50);
    struct Case
    {
        int32_t to;
        // The two sizes add up to 400 in each case, because a drag only moves space between the
        // neighbours. Dragging to 399 stops at 400 - 51 = 349.
        Sizes sizes;
    } cases[] = {
        {399, {349, 51}}, // the right column keeps 1 + 50
        {2, {51, 349}},   // so does the left one
        {-40, {51, 349}},
        {150, {150, 250}},
    };
    // The cases share one splitter and build on each other: the divider starts at 100, then 349,
    // then 51, then 51 again. Reordering them changes where each drag begins.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.to);
        // The splitter sits at x = 0, so the divider's first pixel equals the left column's size.
        // Grabbing it there means no offset within the divider, and a drag to 150 gives exactly
        // 150.
        const int32_t at = static_cast<int32_t>(splitter->ColumnSizes()[0].size);
        ASSERT_EQ(splitter->HitDivider(at, 50, false).column, 0);
        // No pane may cover the divider, otherwise the press would go to that pane and no drag
        // would start.
        ASSERT_EQ(splitter->DeepestChildAt(at, 50), splitter);
        Send(WidgetMouse(E::LeftButtonDown, at, 50));
        Send(WidgetMouse(E::MouseMove, k.to, 50, 1));
        Send(WidgetMouse(E::LeftButtonUp, k.to, 50));
        EXPECT_EQ(SizesOf(splitter->ColumnSizes()), k.sizes);
    }
    // A move without a press on a divider drags nothing.
    Send(WidgetMouse(E::LeftButtonDown, 20, 50));
    Send(WidgetMouse(E::MouseMove, 300, 50, 1));
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{150, 250}));
}

TEST_F(SplitterTest, DistributeSizes)
{
    // How the less obvious rows come out: with 400 pixels, a track of 10 rises to its minimum of
    // 41 and the missing 31 come off 390, leaving 359. In the three-track row the missing 41 all
    // come from the second track, 100 to 59, and the third is untouched. When 100 pixels cannot
    // cover minimums of 51 + 51, these are ignored and 1:3 gives 25 and 75. The size 0.001 counts
    // as 1 in the total, so the other track is scaled by 1000 / 1000.999.
    struct Case
    {
        const char* name;
        int32_t available;
        Sizes sizes;
        std::vector<int32_t> minimums;
        Sizes expected;
    } cases[] = {
        {"proportional", 800, {100, 300}, {1, 1}, {200, 600}},
        {"unchanged", 400, {100, 300}, {1, 1}, {100, 300}},
        {"minimum taken from the others", 400, {10, 390}, {41, 1}, {41, 359}},
        {"taken in order", 300, {10, 100, 190}, {51, 1, 1}, {51, 59, 190}},
        {"space below the minimums keeps proportions", 100, {100, 300}, {51, 51}, {25, 75}},
        {"tiny tracks held at 1", 1000, {0.001, 999.999}, {1, 1}, {1, 999.999 * 1000 / 1000.999}},
        {"no space", -20, {100, 300}, {1, 1}, {0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto tracks = Tracks(k.sizes, k.minimums);
        // Works in place: the tracks carry the old sizes in as weights and the new sizes out.
        YSplitter::DistributeSizes(k.available, tracks);
        const Sizes got = SizesOf(tracks);
        ASSERT_EQ(got.size(), k.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], k.expected[i], 1e-9) << i;
    }
}

TEST_F(SplitterTest, GridFromXmlFillsCellsRowByRow)
{
    auto* splitter = new YSplitter(&window, "split", true);
    EXPECT_EQ(splitter->GetControlType(), YControlTypePanel);
    // Three children for four cells, so that one cell stays empty. They exist before the
    // properties are loaded, because loading assigns the children already present to the cells.
    for (int32_t i = 0; i < 3; ++i)
        new YTestControl(splitter, 20, 20);
    YXmlItem element("splitter");
    element.SetAttribute("columns", "2");
    element.SetAttribute("rows", "2");
    element.SetAttribute("background", "0");
    splitter->LoadProperties(element);
    EXPECT_EQ(splitter->GetControlType(), YControlTypeNoBackground);
    EXPECT_EQ(splitter->CellAt(0, 0).control, splitter->GetItem(0));
    EXPECT_EQ(splitter->CellAt(1, 0).control, splitter->GetItem(1));
    // The arguments are column, then row. The third child going to column 0 of row 1 shows that a
    // row is filled before the next one begins.
    EXPECT_EQ(splitter->CellAt(0, 1).control, splitter->GetItem(2));
    EXPECT_EQ(splitter->CellAt(1, 1).control, nullptr);
    // An empty cell still asks for 1 pixel, the same 1 that is added to a pane's minimum
    // elsewhere.
    EXPECT_EQ(splitter->CellAt(1, 1).minimalWidth, 1);
    // Indexes start at 0, so 2 is the first one out of range in a 2 x 2 grid. Passing no control
    // does not excuse a bad row.
    EXPECT_THROW(splitter->CellAt(2, 0), YException);
    EXPECT_THROW(splitter->SetPaneControl(0, 2, nullptr), YException);

    // Content size: the track minimums (1 + 20) and the dividers.
    int32_t w = 0, h = 0;
    splitter->GetContentSize(w, h);
    EXPECT_EQ(w, 21 + 4 + 21);
    EXPECT_EQ(h, 21 + 6 + 21);

    // Growing keeps the cells that remain; new ones start empty.
    splitter->SetGridSize(3, 1);
    EXPECT_EQ(splitter->CellAt(1, 0).control, splitter->GetItem(1));
    EXPECT_EQ(splitter->CellAt(2, 0).control, nullptr);
    // A column added later starts with the weight 100, which is readable here before any new
    // placement.
    EXPECT_EQ(SizesOf(splitter->ColumnSizes())[2], 100);
    EXPECT_EQ(splitter->GetRows(), 1);
    // Counts below 1 are raised to 1, so the grid keeps at least one cell.
    splitter->SetGridSize(0, -3);
    EXPECT_EQ(splitter->GetColumns(), 1);
    EXPECT_EQ(splitter->GetRows(), 1);
}

TEST_F(SplitterTest, HitTestCursorAndPaintingOfBothDividerKinds)
{
    auto* splitter = new YSplitter(&window, "split", false);
    splitter->SetGridSize(2, 2);
    Place(*splitter, 0, 0, 204, 206); // tracks of 100 (weights 100 each)
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{100, 100}));
    // The column divider covers x 100 to 103 and the row divider y 100 to 105, so the cases probe
    // the first and last pixels and the ones just outside. At the crossing both indexes are set.
    // The point at x = 300 lies outside the 204-pixel splitter and hits nothing, although its y is
    // on the row divider.
    struct Case
    {
        int32_t x, y;
        int32_t column, row;
        int32_t cursor;
    } cases[] = {
        {99, 50, -1, -1, YStdCursorArrow},  {100, 50, 0, -1, YStdCursorArrowLeftRight},
        {103, 50, 0, -1, YStdCursorArrowLeftRight}, {104, 50, -1, -1, YStdCursorArrow},
        {50, 100, -1, 0, YStdCursorArrowUpDown}, {50, 105, -1, 0, YStdCursorArrowUpDown},
        {101, 102, 0, 0, YStdCursorSize},   {300, 102, -1, -1, YStdCursorArrow},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        const YSplitter::Hit hit = splitter->HitDivider(k.x, k.y, false);
        EXPECT_EQ(hit.column, k.column);
        EXPECT_EQ(hit.row, k.row);
        YCursor* custom = nullptr;
        EXPECT_EQ(splitter->GetCursor(k.x, k.y, custom), k.cursor);
    }
    // A press on the crossing drags both; the dragged ones are drawn pressed
    // and give the cursor even away from them.
    Send(WidgetMouse(E::LeftButtonDown, 101, 102));
    YCursor* custom = nullptr;
    EXPECT_EQ(splitter->GetCursor(10, 10, custom), YStdCursorSize);
    // The press was 1 pixel into the column divider and 2 into the row divider. These offsets are
    // kept, so moving to 61, 42 puts the dividers at 60 and 40.
    Send(WidgetMouse(E::MouseMove, 61, 42, 1));
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{60, 140}));
    EXPECT_EQ(SizesOf(splitter->RowSizes()), (Sizes{40, 160}));
    YShapeDrawer drawer;
    // The style records each divider it is asked to draw. Clearing the record first limits the
    // checks to this one painting.
    style.dividers.clear();
    splitter->PaintContent(drawer);
    ASSERT_EQ(style.dividers.size(), 2u);
    // Column dividers are drawn before row dividers, and each spans the full splitter: height 206
    // ends at 205, width 204 at 203.
    EXPECT_EQ(style.dividers[0].rect, (YRect{60, 0, 63, 205}));
    EXPECT_EQ(style.dividers[0].mode, YSplitter::ColumnDivider);
    EXPECT_TRUE(style.dividers[0].pressed);
    EXPECT_EQ(style.dividers[1].rect, (YRect{0, 40, 203, 45}));
    EXPECT_EQ(style.dividers[1].mode, YSplitter::RowDivider);
    EXPECT_TRUE(style.dividers[1].pressed);
    Send(WidgetMouse(E::LeftButtonUp, 61, 42));
    style.dividers.clear();
    splitter->PaintContent(drawer);
    ASSERT_EQ(style.dividers.size(), 2u);
    EXPECT_FALSE(style.dividers[0].pressed || style.dividers[1].pressed);
}

TEST_F(SplitterTest, StateHoldsEveryTrackAndRejectsBadSizes)
{
    auto* splitter = new YSplitter(&window, "split", false);
    splitter->SetGridSize(3, 2);
    // 308 less two dividers of 4 leaves 300 for three columns, and 206 less 6 leaves 200 for two
    // rows, so each track gets 100.
    Place(*splitter, 0, 0, 308, 206);
    YXmlItem state("split");
    EXPECT_TRUE(splitter->SaveState(state));
    for (const char* name : {"row0", "row1", "columns0", "columns1", "columns2"})
        EXPECT_TRUE(state.HasAttribute(YString(name))) << name;
    EXPECT_FALSE(state.HasAttribute(YString("columns3")));
    EXPECT_DOUBLE_EQ(YString::ToDouble(state.GetAttribute("columns1")), 100);

    YXmlItem edited("split");
    edited.SetAttribute("columns0", "50.5");
    edited.SetAttribute("columns1", "1e10");
    edited.SetAttribute("columns2", "-3");
    edited.SetAttribute("row0", "1e300");
    edited.SetAttribute("row1", "-0.5");
    splitter->LoadState(edited);
    // Each bad entry leaves just its own track at the old size, while 50.5 beside it is accepted.
    // Loading does not rescale either: the columns now add up to 250.5, not 300.
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{50.5, 100, 100}));
    EXPECT_EQ(SizesOf(splitter->RowSizes()), (Sizes{100, 100}));
}

// A splitter whose client area lies inside a 10-pixel border.
class BorderedSplitter : public YSplitter
{
public:
    using YSplitter::YSplitter;
    void AdjustClientRects(YRect&, YRect& client) override
    {
        // Edges are inclusive: a width of 424 runs from 0 to 423 and the client area from 10 to
        // 413, which is 404 pixels.
        client = YRect{client.left + 10, client.top + 10, client.right - 10, client.bottom - 10};
    }
};

TEST_F(SplitterTest, FramedSplitterDragsFromItsClientArea)
{
    auto* splitter = new BorderedSplitter(&window, "split", false);
    splitter->SetGridSize(2, 1);
    Place(*splitter, 0, 0, 424, 120);
    ASSERT_EQ(splitter->GetClientRect().left, 10);
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{200, 200}));
    // HitDivider takes positions in the whole control, border included, so the divider is found at
    // 10 + 200.
    EXPECT_EQ(splitter->HitDivider(210, 50, false).column, 0);
    // Grabbed 2 pixels in and moved by 30: the divider follows the pointer
    // exactly, the border not added to the left column.
    Send(WidgetMouse(E::LeftButtonDown, 212, 50));
    Send(WidgetMouse(E::MouseMove, 242, 50, 1));
    // 242 less the grab offset of 2 and the border of 10 gives 230, and the right column keeps 400
    // - 230 = 170.
    EXPECT_EQ(SizesOf(splitter->ColumnSizes()), (Sizes{230, 170}));
    EXPECT_EQ(splitter->HitDivider(240, 50, false).column, 0);
    EXPECT_EQ(splitter->HitDivider(239, 50, false).column, -1);
}
} // namespace

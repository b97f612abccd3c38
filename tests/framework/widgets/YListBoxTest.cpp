/*
 * Checks list boxes from layout and hit testing to selection, check boxes, dragging, painting,
 * descriptions and saved state. The fixture's Make builds a recording list in the window and
 * connects its notifications to counters; input then goes through the window or straight to the
 * list. Notifications are posted, so a counter is right after Deliver has run the event queue,
 * while indices, order and marks can be read at once. Expected numbers follow from rows of 20
 * pixels, check boxes of 12 and rectangles whose right and bottom edges are inclusive, unless a
 * test sets other sizes.
 */
#include "framework/core/YException.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;
constexpr uint8_t ListCtrl = E::ControlBit, ListShift = E::ShiftBit;

// An item with a height of its own for the measured layout.
struct SizedItem
{
    uint32_t state = YListItemState::Default;
    YString text;
    int32_t height = 20;
    YString GetText() const { return text; }
};

// Records what the rows draw and measures items by their height.
class TestList : public YListBoxT<YList<SizedItem, 2>>
{
public:
    using YListBoxT::YListBoxT;
    struct Drawn
    {
        int32_t index;
        YRect rect;
        uint32_t drawState;
    };
    void DrawItem(YDrawer&, int32_t index, const YRect& rect, uint32_t drawState) override
    {
        drawn.push_back(Drawn{index, rect, drawState});
    }
    // The one-letter item texts joined in list order, so a reordering shows as a string such as
    // "acdeb".
    std::string Order() const
    {
        std::string order;
        for (int32_t i = 0; i < GetItemCount(); ++i)
            order += Text(GetItemText(i));
        return order;
    }
    std::vector<Drawn> drawn;

protected:
    // The height of a row when itemHeight is 0, which Make sets if it is given heights.
    int32_t MeasureItem(int32_t index, int32_t) override { return GetItem(index)->height; }
};

// Records the item backgrounds and check boxes the rows ask for.
class ItemStyle : public YTexturedStyle
{
public:
    struct Background
    {
        YRect rect;
        uint32_t flags;
        bool current;
    };
    void DrawItemBackground(YControl&, YDrawer&, const YRect& rect, uint32_t flags, bool current) override
    {
        backgrounds.push_back(Background{rect, flags, current});
    }
    void DrawCheckIcon(YControl*, YDrawer&, int32_t state, const YRect& rect) override
    {
        // The pair holds the rectangle first and the state second, the reverse of the parameter
        // order.
        checks.emplace_back(rect, state);
    }
    std::vector<Background> backgrounds;
    std::vector<std::pair<YRect, int32_t>> checks;
};

// Receives posted notifications. The plain ones are counted, while item notifications keep a copy
// of the item's text, so a test can see which items were reported and in what order.
class Counter : public YEventTarget
{
public:
    void On(const YOnNotifyParams&) { ++count; }
    void OnItem(const YOnItemParams<SizedItem*>& params) { items.push_back(Text(params.item->text)); }
    int32_t count = 0;
    std::vector<std::string> items;
};

// Rows 20 pixels high, check boxes of 12.
class ListTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The metrics are in place before the style is set on the window and before a list asks
        // for them.
        style.metrics[YMetricDefaultListBoxItemHeight] = 20;
        style.metrics[YMetricListBoxItemCheckBoxSize] = 12;
        YSetWidgetStyle(window, &style);
    }
    void TearDown() override
    {
        YSetWidgetStyle(window, nullptr);
        WidgetTest::TearDown();
    }
    // Items "a", "b", ... (or the given heights, measured), placed at the window's origin.
    TestList& Make(int32_t count, int32_t width, int32_t height, std::vector<int32_t> heights = {})
    {
        // The list is made as a child of the window and is not deleted by the fixture. A second
        // call makes another list and points the member at it, so Key and Selected then work on
        // the newer one; the counters are shared and go on counting.
        list = new TestList(&window, "list");
        for (int32_t i = 0; i < count; ++i)
        {
            auto* item = new SizedItem();
            item->text = YString::FromChar(char16_t(u'a' + i % 26));
            // Given heights must cover the whole count, as they are read by item index without a
            // check.
            if (!heights.empty())
                item->height = heights[i];
            list->AddItem(item);
        }
        // A height of 0 switches from uniform rows to measuring each item.
        if (!heights.empty())
            list->itemHeight = 0;
        list->OnSelectionChange.Connect(&selections, &Counter::On);
        list->OnScroll.Connect(&scrolls, &Counter::On);
        list->OnOrderChange.Connect(&orders, &Counter::On);
        list->OnOrderChangeEnd.Connect(&orderEnds, &Counter::On);
        list->OnItemCheck.Connect(&checks, &Counter::OnItem);
        Place(*list, 0, 0, width, height);
        Deliver();
        return *list;
    }
    void Deliver()
    {
        windows->ProcessEvents();
    }
    void ResetCounts()
    {
        // Pending notifications are delivered first; otherwise they would arrive after the reset
        // and be counted for the next step.
        Deliver();
        selections.count = scrolls.count = orders.count = orderEnds.count = 0;
        checks.items.clear();
    }
    void Click(int32_t x, int32_t y, uint8_t state = 0)
    {
        window.DispatchEvent(WidgetMouse(E::LeftButtonDown, x, y, state));
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x, y, state));
        Deliver();
    }
    // Goes straight to the list, so the focus plays no part, and returns the list's answer: 1 for
    // a key it took, 0 for one it left. Nothing is delivered here.
    intptr_t Key(uint32_t key, uint8_t state = 0) { return list->OnEvent(WidgetKey(E::KeyDown, key, state)); }
    // The indices of the marked items run together, such as "024". This is unambiguous for lists
    // of up to ten items. The current item appears here only if it carries the mark itself.
    std::string Selected() const
    {
        std::string s;
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            if ((list->GetItemState(i) & YListItemState::Selected) != 0)
                s += std::to_string(i);
        return s;
    }

    ItemStyle style;
    TestList* list = nullptr;
    Counter selections, scrolls, orders, orderEnds, checks;
};

TEST_F(ListTest, AnEmptyListHasNoItemsToHitScrollOrPaint)
{
    auto& l = Make(0, 200, 100);
    EXPECT_EQ(l.HitTest(10, 10), -1);
    EXPECT_TRUE(l.GetItemRect(0).IsEmpty());
    EXPECT_FALSE(l.GetScrollBar()->IsEnabled());
    EXPECT_EQ(l.GetScrollBar()->GetMaximum(), 0);
    // Even with no items the page size is 1 and not 0.
    EXPECT_EQ(l.GetScrollBar()->GetPageSize(), 1);
    l.SetTopIndex(3);
    l.EnsureVisible(3);
    EXPECT_EQ(l.GetTopIndex(), 0);
    YCallDrawer drawer;
    drawer.SetClipRect(YRect{0, 0, 199, 99});
    l.PaintContent(drawer);
    EXPECT_TRUE(l.drawn.empty());
    EXPECT_TRUE(style.backgrounds.empty());
    // Keys and clicks on nothing do nothing.
    EXPECT_EQ(Key(YKeys::Down), 1);
    Click(10, 10);
    EXPECT_EQ(selections.count, 0);
}

TEST_F(ListTest, FixedRowsInColumnsHitRectanglesAndTopIndex)
{
    auto& l = Make(30, 300, 50);
    l.SetColumnCount(3);
    l.Refresh();
    // 300 pixels over 3 columns. The height of 50 holds 2 whole rows, so a page is 2 * 3 = 6
    // items; the third row is cut off but still counts as visible, which gives 9.
    ASSERT_EQ(l.GetColumnWidth(), 100);
    EXPECT_EQ(l.GetVisibleRows(), 2);
    EXPECT_EQ(l.GetPageCount(), 6);
    EXPECT_EQ(l.GetVisibleCount(), 9);
    // A top index is moved back to the start of its row: 4 lies in the row of 3 to 5.
    l.SetTopIndex(4);
    EXPECT_EQ(l.GetTopIndex(), 3);
    struct Hit
    {
        // With item 3 on top, the index is 3 + row * 3 + column. The point 150, 45 is row 2 and
        // column 1: 3 + 6 + 1 = 10. Points beside the columns take the nearest column, and -30
        // counts as one row up: 3 - 3 + 1 = 1.
        int32_t x, y, index;
    } hits[] = {
        {-5, 10, 3},   // left of the first column
        {350, 10, 5},  // right of the last column
        {150, 45, 10}, // third row, second column
        {150, -30, 1}, // a row above
        {150, 1000, 29}, // below the last item
    };
    for (const Hit& h : hits)
    {
        SCOPED_TRACE(testing::Message() << h.x << ", " << h.y);
        EXPECT_EQ(l.HitTest(h.x, h.y), h.index);
    }
    // Item 7 is 4 places after the top, so row 1 and column 1. Item 11 is in the cut-off row and
    // keeps its full height, past the client's 50 pixels. Items before the top or after the last
    // visible row have an empty rectangle.
    EXPECT_EQ(l.GetItemRect(7), (YRect{100, 20, 199, 39}));
    EXPECT_EQ(l.GetItemRect(11), (YRect{200, 40, 299, 59}));
    EXPECT_TRUE(l.GetItemRect(2).IsEmpty());
    EXPECT_TRUE(l.GetItemRect(12).IsEmpty());
    // The last top index keeps whole rows, and the scroll bar reaches it.
    l.SetTopIndex(31);
    // The last row holds 27 to 29, so 27 is the furthest top index, even though one row is then
    // shown.
    EXPECT_EQ(l.GetTopIndex(), 27);
    EXPECT_EQ(l.GetScrollBar()->GetPosition(), 27);
    // The bar may stop between row starts; the list takes 12, the start of the row that holds 13.
    l.GetScrollBar()->SetPosition(13, true);
    Deliver();
    EXPECT_EQ(l.GetTopIndex(), 12);
}

TEST_F(ListTest, MeasuredItemsFillColumnsAndPullTheEndUp)
{
    // One column of 100 pixels: three items of 30 and a fourth cut off.
    auto& l = Make(10, 200, 100, {30, 30, 30, 30, 30, 30, 30, 30, 20, 20});
    // Three items take 90 pixels. The fourth starts at 90 and ends at 119, so it is visible and
    // can be hit but does not count for the page.
    EXPECT_EQ(l.GetPageCount(), 3);
    EXPECT_EQ(l.GetVisibleCount(), 4);
    EXPECT_EQ(l.GetItemRect(3), (YRect{0, 90, 199, 119}));
    EXPECT_EQ(l.HitTest(10, 95), 3);
    // From 7 the end leaves 30 pixels: item 6 is pulled in.
    l.SetTopIndex(9);
    EXPECT_EQ(l.GetTopIndex(), 6);
    // Items 6 to 9 take 30 + 30 + 20 + 20 = 100 pixels and fill the height exactly, so page and
    // visible count agree.
    EXPECT_EQ(l.GetPageCount(), 4);
    EXPECT_EQ(l.GetVisibleCount(), 4);
    // The reference l must not be used after this, as its list is deleted with the window's
    // children. Make then sets up a new one.
    window.DeleteChildren(0);

    auto& fits = Make(3, 200, 100, {30, 30, 30});
    fits.SetTopIndex(2);
    // Together the items need 90 of 100 pixels, so the list goes back to the start and has nothing
    // to scroll.
    EXPECT_EQ(fits.GetTopIndex(), 0);
    EXPECT_FALSE(fits.GetScrollBar()->IsEnabled());
    window.DeleteChildren(0);

    // Two columns of 100: items 0-1, 2-3, and 4 cut off in the last one.
    auto& columns = Make(6, 200, 100, {40, 40, 40, 40, 40, 40});
    columns.SetColumnCount(2);
    columns.Refresh();
    // Two items of 40 fit a column and a third would be cut off. The first column passes that
    // third item on to the next column; the last column shows it in part, at 80 to 119.
    EXPECT_EQ(columns.GetPageCount(), 4);
    EXPECT_EQ(columns.GetVisibleCount(), 5);
    EXPECT_EQ(columns.GetItemRect(2), (YRect{100, 0, 199, 39}));
    EXPECT_EQ(columns.GetItemRect(4), (YRect{100, 80, 199, 119}));
    EXPECT_EQ(columns.HitTest(150, 50), 3);
    // The end pulls up only while everything from the candidate fits.
    columns.SetTopIndex(5);
    // Items 2 to 5 fill both columns. Starting at 1 would leave five items for four whole places,
    // so the pull stops at 2.
    EXPECT_EQ(columns.GetTopIndex(), 2);
    EXPECT_EQ(columns.GetVisibleCount(), 4);
}

TEST_F(ListTest, TheCurrentItemIsBroughtIntoViewAndNotifiesOnChange)
{
    auto& l = Make(20, 200, 100);
    ResetCounts();
    struct Case
    {
        // The index asked for, then the current and top index expected after it, then the
        // notifications of this step alone, as the counts are reset after each case.
        int32_t index, current, top, selections, scrolls;
    } cases[] = {
        {12, 12, 8, 1, 1},
        {12, 12, 8, 0, 0},
        {3, 3, 3, 1, 1},
        {5, 5, 3, 1, 0},
        {99, 5, 3, 0, 0},
        {-1, 5, 3, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.index);
        l.SetSelectedIndex(k.index, true);
        Deliver();
        EXPECT_EQ(l.GetSelectedIndex(), k.current);
        EXPECT_EQ(l.GetTopIndex(), k.top);
        EXPECT_EQ(selections.count, k.selections);
        EXPECT_EQ(scrolls.count, k.scrolls);
        ResetCounts();
    }
    // Clicking the current item again changes nothing.
    Click(50, 25);
    // The top is still 3 from the cases above, and y = 25 is row 1, so the click lands on item 4.
    EXPECT_EQ(l.GetSelectedIndex(), 4);
    EXPECT_EQ(selections.count, 1);
    Click(50, 25);
    EXPECT_EQ(selections.count, 1);
}

TEST_F(ListTest, MultipleSelectionFollowsCtrlShiftAndTheAnchor)
{
    auto& l = Make(10, 200, 200);
    l.multiSelect = true;
    l.Refresh();
    // Refresh marks the current item when multiple selection is on.
    EXPECT_EQ(Selected(), "0");
    ResetCounts();
    struct Step
    {
        const char* what;
        int32_t item;
        uint8_t state;
        const char* selected;
        int32_t current, anchor;
    } steps[] = {
        {"click", 2, 0, "2", 2, 2},
        {"shift", 5, ListShift, "2345", 5, 2},
        {"shift back", 0, ListShift, "012", 0, 2},
        {"ctrl on a selected item", 1, ListCtrl, "02", 1, 1},
        {"ctrl", 4, ListCtrl, "024", 4, 4},
    };
    int32_t posted = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        Click(50, s.item * 20 + 5, s.state);
        EXPECT_EQ(Selected(), s.selected);
        EXPECT_EQ(l.GetSelectedIndex(), s.current);
        EXPECT_EQ(l.GetAnchor(), s.anchor);
        // The counter is not reset between steps, so each click must add exactly one notification.
        EXPECT_EQ(selections.count, ++posted);
    }
    EXPECT_EQ(Key('A'), 0);
    EXPECT_EQ(Key('A', ListCtrl), 1);
    EXPECT_EQ(Selected(), "0123456789");
    EXPECT_EQ(Key(YKeys::Enter), 1);
    // Enter flips the current item, which is still 4 from the last click.
    EXPECT_EQ(Selected(), "012356789");
    Deliver();
    // One notification for Ctrl+A and one for Enter.
    EXPECT_EQ(selections.count, posted + 2);
    // Ctrl+A selects nothing in single selection.
    l.SelectAll(false, false);
    l.multiSelect = false;
    EXPECT_EQ(Key('A', ListCtrl), 0);
    EXPECT_EQ(Selected(), "");
}

TEST_F(ListTest, ShiftClickAfterTheItemsShrankStaysInsideTheList)
{
    auto& l = Make(10, 200, 200);
    l.multiSelect = true;
    l.Refresh();
    // Removed through the list box: the anchor follows the end.
    Click(50, 8 * 20 + 5);
    ASSERT_EQ(l.GetAnchor(), 8);
    // Goes from the end down so that the remaining indices stay valid. Six removals leave items 0
    // to 3, and the anchor moves from 8 to the last one.
    for (int32_t i = 9; i >= 4; --i)
        l.RemoveItemAt(i);
    EXPECT_EQ(l.GetAnchor(), 3);
    Click(50, 1 * 20 + 5, ListShift);
    EXPECT_EQ(Selected(), "123");
    // Removed from the shown list behind the list box's back.
    Click(50, 3 * 20 + 5);
    // The list box is not told of these removals, so its anchor stays at 3 while just two items
    // are left. The range of the next Shift click has to be held to the last item, 1, or it would
    // touch items that are gone.
    l.GetList()->Remove(3);
    l.GetList()->Remove(2);
    Click(50, 0 * 20 + 5, ListShift);
    EXPECT_EQ(Selected(), "01");
    EXPECT_EQ(l.GetSelectedIndex(), 0);
}

TEST_F(ListTest, CheckBoxesGrowWithTheSizeFactor)
{
    // Rows of 20 and boxes of 12 at 100 %; at 200 % (rows of 40, as the
    // style scales that metric) the box is 24 wide, centred in its row.
    style.scaleX = 2.0;
    style.metrics[YMetricDefaultListBoxItemHeight] = 40;
    auto& l = Make(5, 200, 200);
    l.itemChecks = true;
    // Row 1 covers 40 to 79. The box is 2 * 12 = 24 high and leaves (40 - 24) / 2 = 8 above it, so
    // it runs from 48 to 71. The left margin of 4 is the same as at 100 %.
    EXPECT_EQ(l.GetCheckBoxRect(1), (YRect{4, 48, 27, 71}));
    style.scaleX = 1.0;
}

TEST_F(ListTest, ChecksToggleOnTheBoxAndNeverOnDisabledItems)
{
    auto& l = Make(5, 200, 100);
    l.itemChecks = true;
    // Row 1 starts at 20 and (20 - 12) / 2 = 4 pixels remain above the box, which gives 24 to 35.
    ASSERT_EQ(l.GetCheckBoxRect(1), (YRect{4, 24, 15, 35}));
    ResetCounts();
    YCursor* custom = nullptr;
    EXPECT_EQ(l.GetCursor(8, 28, custom), YStdCursorLink);
    Click(8, 28);
    // The low two bits of the state hold the check value. The click on the box changes it and
    // leaves the current item at 0.
    EXPECT_EQ(l.GetItemState(1) & 3, 1u);
    EXPECT_EQ(l.GetSelectedIndex(), 0);
    EXPECT_EQ(checks.items, (std::vector<std::string>{"b"}));
    // Beside the box the click selects.
    Click(100, 28);
    EXPECT_EQ(l.GetSelectedIndex(), 1);
    EXPECT_EQ(l.GetItemState(1) & 3, 1u);
    // A disabled item keeps its state and shows "no".
    l.SetItemState(2, l.GetItemState(2) & ~YListItemState::Enabled);
    Click(8, 48);
    EXPECT_EQ(l.GetItemState(2) & 3, 0u);
    EXPECT_EQ(l.GetCursor(8, 48, custom), YStdCursorNo);
    // The third state toggles to 0; Enter toggles the current item.
    l.SetItemCheck(3, 2, false);
    l.ToggleItemCheck(3, false);
    EXPECT_EQ(l.GetItemState(3) & 3, 0u);
    EXPECT_EQ(Key(YKeys::Enter), 1);
    EXPECT_EQ(l.OnEvent(WidgetKey(E::KeyUp, YKeys::Enter)), 1);
    // The disabled item did not become current when its box was clicked, so Enter works on item 1
    // and takes its check from 1 back to 0.
    EXPECT_EQ(l.GetItemState(1) & 3, 0u);
    Deliver();
    EXPECT_EQ(checks.items, (std::vector<std::string>{"b", "b"}));
    // Without a box the row is all item.
    l.SetItemState(4, l.GetItemState(4) & ~YListItemState::HasCheckBox);
    Click(8, 88);
    EXPECT_EQ(l.GetSelectedIndex(), 4);
}

TEST_F(ListTest, KeysMoveTheCurrentItemInsideTheList)
{
    auto& l = Make(20, 200, 100);
    struct Case
    {
        uint32_t key;
        int32_t current;
    } cases[] = {
        {YKeys::Down, 1}, {YKeys::Up, 0},  {YKeys::Up, 0},   {YKeys::End, 19},
        {YKeys::Home, 0}, {34, 5},               {34, 10},               {33, 5},
        {YKeys::Left, 5}, {YKeys::Right, 5},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(Key(k.key), 1);
        EXPECT_EQ(l.OnEvent(WidgetKey(E::KeyUp, k.key)), 1);
        EXPECT_EQ(l.GetSelectedIndex(), k.current);
    }
    // A page on from 17 would be 22, past the last item 19. The current item then stays where it
    // is instead of going to the end.
    l.SetSelectedIndex(17, false);
    Key(34);
    EXPECT_EQ(l.GetSelectedIndex(), 17);
    // Enter activates only with a handler; otherwise a default button may take it.
    EXPECT_EQ(Key(YKeys::Enter), 0);
    EXPECT_EQ(l.OnEvent(WidgetKey(E::KeyUp, YKeys::Enter)), 0);
    Counter activations;
    l.OnItemActivate.Connect(&activations, &Counter::On);
    EXPECT_EQ(Key(YKeys::Enter), 1);
    EXPECT_EQ(l.OnEvent(WidgetKey(E::KeyUp, YKeys::Enter)), 1);
    Deliver();
    // The press and the release of Enter together activate once.
    EXPECT_EQ(activations.count, 1);
    // Space is not the list's.
    EXPECT_EQ(Key(' '), 0);
}

TEST_F(ListTest, TheWheelMovesTheCurrentItemAndHoverSelectsWithSelectOnMove)
{
    auto& l = Make(20, 200, 100);
    l.SetSelectedIndex(10, false);
    // A turn of 120 moves one item, and the sign gives the direction: 10 goes up to 9, then -240
    // goes down two to 11.
    window.DispatchEvent(WidgetWheel(120));
    EXPECT_EQ(l.GetSelectedIndex(), 9);
    window.DispatchEvent(WidgetWheel(-240));
    EXPECT_EQ(l.GetSelectedIndex(), 11);
    l.selectOnMove = true;
    // With selectOnMove the wheel leaves the current item alone; the pointer chooses it instead.
    window.DispatchEvent(WidgetWheel(120));
    EXPECT_EQ(l.GetSelectedIndex(), 11);
    window.DispatchEvent(WidgetMouse(E::MouseMove, 50, 65));
    // y = 65 is row 3. The index is counted from the top because the wheel may have scrolled the
    // list.
    EXPECT_EQ(l.GetSelectedIndex(), l.GetTopIndex() + 3);
}

TEST_F(ListTest, DraggingReordersTheCurrentOrTheSelectedItems)
{
    auto& l = Make(5, 200, 100);
    l.itemMovable = true;
    ResetCounts();
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 50, 25));
    // The target is far below the last row, so "b" goes to the end. The second move finds it there
    // already and must not post another order change.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 50, 500, E::LeftButtonBit));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 50, 600, E::LeftButtonBit));
    EXPECT_EQ(l.Order(), "acdeb");
    EXPECT_EQ(l.GetSelectedIndex(), 4);
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 50, 600));
    // A second release has no drag to end, so the end of the drag is reported once.
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 50, 600));
    Deliver();
    EXPECT_EQ(orders.count, 1);
    EXPECT_EQ(orderEnds.count, 1);
    window.DeleteChildren(0);

    // b and d selected, d current, dragged two rows down: both move two.
    auto& m = Make(6, 200, 120);
    m.itemMovable = true;
    m.multiSelect = true;
    Click(50, 25);
    Click(50, 65, ListCtrl);
    ASSERT_EQ(Selected(), "13");
    // The press on a selected item without Ctrl keeps the other marks; otherwise "b" would not
    // travel along.
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 50, 65));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 50, 105, E::LeftButtonBit));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 50, 105));
    // From row 3 to row 5 is two down: "b" goes from 1 to 3 and "d" from 3 to 5, and the others
    // close up in their old order. Marks and current item move with their items.
    EXPECT_EQ(m.Order(), "acebfd");
    EXPECT_EQ(Selected(), "35");
    EXPECT_EQ(m.GetSelectedIndex(), 5);
    // Dragged up past the top they stop one after another.
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 50, 105));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 50, -100, E::LeftButtonBit));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 50, -100));
    // There is no room for both to move by the same distance: "b" stops at 0 and "d" right behind
    // it at 1.
    EXPECT_EQ(m.Order(), "bdacef");
    EXPECT_EQ(Selected(), "01");
}

TEST_F(ListTest, RefreshKeepsTheCurrentItemOffDisabledItems)
{
    auto& l = Make(5, 200, 100);
    l.skipDisabled = true;
    for (int32_t i : {0, 1, 3, 4})
        l.SetItemState(i, l.GetItemState(i) & ~YListItemState::Enabled);
    l.Refresh();
    // The search runs forward from the current item 0 past the disabled 1 to item 2.
    EXPECT_EQ(l.GetSelectedIndex(), 2);
    // From 3 every item to the end is disabled: it rests on the last.
    l.SetSelectedIndex(3, false);
    l.Refresh();
    EXPECT_EQ(l.GetSelectedIndex(), 4);
    // A click on a disabled item does not make it current.
    Click(50, 5);
    EXPECT_EQ(l.GetSelectedIndex(), 4);
    l.RemoveItemAt(4);
    // After the first removal index 4 no longer exists, so the second call removes nothing. The
    // current item has followed the end to 3.
    l.RemoveItemAt(4);
    EXPECT_EQ(l.GetSelectedIndex(), 3);
    l.ClearItems();
    EXPECT_EQ(l.GetItemCount(), 0);
    // The current index is 0, not -1, when the list is empty.
    EXPECT_EQ(l.GetSelectedIndex(), 0);
}

TEST_F(ListTest, RowsDrawTheCurrentItemSelectedAndTheirCheckBoxes)
{
    auto& l = Make(3, 200, 60);
    l.SetSelectedIndex(1, false);
    YCallDrawer drawer;
    drawer.SetClipRect(YRect{0, 0, 199, 59});
    l.PaintContent(drawer);
    ASSERT_EQ(style.backgrounds.size(), 3u);
    EXPECT_EQ(style.backgrounds[0].flags & YListItemState::Selected, 0u);
    // In single selection the selected look is added while painting; the item's own state stays
    // unmarked, as the check below shows.
    EXPECT_NE(style.backgrounds[1].flags & YListItemState::Selected, 0u);
    EXPECT_TRUE(style.backgrounds[1].current);
    EXPECT_EQ(l.GetItemState(1) & YListItemState::Selected, 0u);
    EXPECT_TRUE(style.checks.empty());
    EXPECT_EQ(l.drawn[2].rect, (YRect{0, 40, 199, 59}));
    // Painting may narrow the clip for the rows but has to leave the drawer's clip as it found it.
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 199, 59}));

    style.backgrounds.clear();
    l.drawn.clear();
    l.itemChecks = true;
    l.SetItemState(0, l.GetItemState(0) & ~YListItemState::Enabled);
    l.SetItemCheck(2, 2, false);
    l.PaintContent(drawer);
    // The disabled row has its box drawn too.
    ASSERT_EQ(style.checks.size(), 3u);
    EXPECT_EQ(style.checks[2], (std::pair<YRect, int32_t>{YRect{4, 44, 15, 55}, 2}));
    // The content starts after the box and its padding; a disabled row draws disabled.
    EXPECT_EQ(l.drawn[2].rect.left, 19);
    EXPECT_EQ(l.drawn[0].drawState & YControl::DrawEnabled, 0u);
    EXPECT_NE(l.drawn[1].drawState & YControl::DrawEnabled, 0u);
}

TEST_F(ListTest, PropertiesGuardTheDivisors)
{
    auto& l = Make(6, 200, 100);
    YXmlItem element("listbox");
    element.SetAttribute("multiselect", "1");
    element.SetAttribute("itemchecks", "1");
    element.SetAttribute("itemmovable", "1");
    element.SetAttribute("selectonmove", "0");
    element.SetAttribute("columncount", "0");
    element.SetAttribute("columnwidth", "0");
    // A negative height becomes 0, the value that means measured rows, while a column count or
    // width of 0 is raised to 1.
    element.SetAttribute("itemheight", "-4");
    element.SetAttribute("minvisiblerows", "5");
    element.SetAttribute("selected", "4");
    l.LoadProperties(element);
    EXPECT_TRUE(l.multiSelect);
    EXPECT_TRUE(l.itemChecks);
    EXPECT_TRUE(l.itemMovable);
    EXPECT_FALSE(l.selectOnMove);
    EXPECT_EQ(l.GetColumnCount(), 1);
    EXPECT_EQ(l.GetColumnWidth(), 1);
    EXPECT_EQ(l.itemHeight, 0);
    EXPECT_EQ(l.GetSelectedIndex(), 4);
    // Measured items of no height still hit and scroll.
    for (int32_t i = 0; i < 6; ++i)
        l.GetItem(i)->height = 0;
    l.Refresh();
    // A measured height of 0 counts as 1 pixel, so y = 3 hits item 3 and the search through the
    // rows still advances.
    EXPECT_EQ(l.HitTest(500, 3), 3);
    int32_t w = 0, h = 0;
    l.GetContentSize(w, h);
    EXPECT_EQ(w, 12 + 8);
    // The least number of visible rows, 5, times the 1 pixel that a flat row counts for.
    EXPECT_EQ(h, 5);
    // Computing the column count from a narrow client keeps one column.
    l.SetColumnWidth(1000);
    l.SetComputeColumnCount(true);
    // 200 pixels hold no whole column of 1000, which would give a count of 0.
    EXPECT_EQ(l.GetColumnCount(), 1);
}

TEST_F(ListTest, DescribedHeightsWidthsAndCountsAreHeldToTheDescribedExtent)
{
    // Values near the integer limit once overflowed the content size.
    constexpr int32_t m = YControl::MaximalDescribedExtent;
    auto& l = Make(3, 200, 100);
    YXmlItem element("listbox");
    for (const char* name : {"itemheight", "columncount", "columnwidth", "minvisiblerows"})
        element.SetAttribute(name, "2000000000");
    l.LoadProperties(element);
    EXPECT_EQ(l.itemHeight, m);
    EXPECT_EQ(l.GetColumnCount(), m);
    int32_t w = 0, h = 0;
    l.GetContentSize(w, h);
    // The content width per column is the box size of 12 plus 8, counted here even though item
    // checks are off.
    EXPECT_EQ(w, (12 + 8) * m);
    EXPECT_EQ(h, l.GetRowHeight() * m);
    element.SetAttribute("columncount", "1");
    element.SetAttribute("computecolumncount", "1");
    l.LoadProperties(element);
    EXPECT_EQ(l.GetColumnWidth(), m);
    element.SetAttribute("minvisiblerows", "-2000000000");
    l.LoadProperties(element);
    l.GetContentSize(w, h);
    // The limit works in both directions: the row count is held to -m, and the height follows its
    // sign.
    EXPECT_EQ(h, l.GetRowHeight() * -m);
}

// A style at twice the size: its metrics are already scaled pixels.
class DoubleStyle : public YTexturedStyle
{
public:
    int32_t ScaleY(int32_t length) override { return 2 * length; }
};

TEST_F(ListTest, TheStylesRowHeightIsScaledOnceAndDescribedHeightsAreScaled)
{
    DoubleStyle doubled;
    doubled.metrics[YMetricDefaultListBoxItemHeight] = 40;
    YSetWidgetStyle(window, &doubled);
    auto& l = Make(10, 200, 100);
    // The metric is used as it stands; scaling it again would give 80. Of rows this high, two
    // whole ones fit into 100 pixels.
    EXPECT_EQ(l.GetRowHeight(), 40);
    EXPECT_EQ(l.GetPageCount(), 2);
    YXmlItem element("listbox");
    element.SetAttribute("itemheight", "10");
    l.LoadProperties(element);
    // A described height goes through ScaleY, so 10 becomes 20, unless absoluteItemHeight asks for
    // the plain value.
    EXPECT_EQ(l.GetRowHeight(), 20);
    l.absoluteItemHeight = true;
    EXPECT_EQ(l.GetRowHeight(), 10);
    // The style above is a local variable, so the window must go back to the fixture's style
    // before it is destroyed.
    YSetWidgetStyle(window, &style);
}

TEST_F(ListTest, ListBoxItemsComeFromTheDescription)
{
    auto* l = new YListBox(&window, "xml");
    YXmlItem element("listbox");
    // On the list box this attribute is the index of the current item; on an item, as set further
    // down, it is the selection mark.
    element.SetAttribute("selected", "1");
    const char* texts[] = {"Alpha", "Beta", "Gamma"};
    for (const char* text : texts)
        element.AddSubItem("item")->SetAttribute("text", text);
    YXmlItem* gamma = element.GetSubItem(2);
    gamma->SetAttribute("check", "6");
    gamma->SetAttribute("hascheckbox", "0");
    gamma->SetAttribute("enabled", "0");
    gamma->SetAttribute("selected", "1");
    l->LoadProperties(element);
    Place(*l, 0, 0, 200, 100);
    ASSERT_EQ(l->GetItemCount(), 3);
    EXPECT_EQ(Text(l->GetItemText(2)), "Gamma");
    EXPECT_EQ(l->GetItemState(0), YListItemState::Default);
    // Just the low two bits of "check" are kept: 6 is binary 110, which leaves 2. The attributes
    // set to 0 remove their default bits.
    EXPECT_EQ(l->GetItemState(2), 2u | YListItemState::Selected);
    EXPECT_EQ(l->GetSelectedIndex(), 1);
    // The search ignores case, and an empty text finds nothing.
    EXPECT_EQ(l->FindItemByText("gamma"), 2);
    EXPECT_EQ(l->FindItemByText(""), -1);
    EXPECT_EQ(l->FindItemByText("Delta"), -1);
}

TEST_F(ListTest, AnItemDescriptionThatFailsLeavesNothingBehind)
{
    // The failing item used to be left unowned (the leak check at exit shows it).
    auto* l = new YListBox(&window, "failing");
    YXmlItem element("listbox");
    element.AddSubItem("item")->SetAttribute("text", "Alpha");
    YXmlItem* bad = element.AddSubItem("item");
    bad->SetAttribute("text", "Beta");
    bad->SetAttribute("alignment", "middle");
    try {
        l->LoadProperties(element);
        // Reached if loading does not throw, so a silently accepted alignment fails the test.
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Invalid YAlignment identifier to parse (middle).");
    }
    // Items are added one by one while loading, so the one before the failure stays in the list.
    ASSERT_EQ(l->GetItemCount(), 1);
    EXPECT_EQ(Text(l->GetItemText(0)), "Alpha");
}

TEST_F(ListTest, StateKeepsTheCurrentItemChecksAndSelectionByText)
{
    auto* l = new YListBox(&window, "s");
    for (const char* text : {"Alpha", "Beta", "", "alpha"})
        l->AddItem(new YListBoxItem(text));
    l->itemChecks = true;
    l->multiSelect = true;
    Place(*l, 0, 0, 200, 100);
    l->SetSelectedIndex(1, false);
    l->SetItemCheck(0, 2, false);
    l->SetItemCheck(2, 1, false);
    l->SelectAll(false, false);
    l->SetItemSelected(1, true, false);
    YXmlItem state("s");
    EXPECT_TRUE(l->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("selected")), "Beta");
    std::vector<std::string> saved;
    for (int32_t k = 0; k < state.GetSubItemCount(); ++k)
    {
        YXmlItem& item = *state.GetSubItem(k);
        // Other sub-items may be in the state and are skipped. Each record becomes
        // "id:check:selected", with an empty part for an attribute that was not written.
        if (Text(item.name) == "item")
            saved.push_back(Text(item.GetAttribute("id")) + ":" + Text(item.GetAttribute("check")) + ":" +
                            Text(item.GetAttribute("selected")));
    }
    // The item without text is not saved.
    EXPECT_EQ(saved, (std::vector<std::string>{"Alpha:2:", "Beta::1"}));

    // Loading clears every mark first; "alpha" shares the state of "Alpha".
    l->SetItemCheck(3, 1, false);
    l->SetSelectedIndex(0, false);
    Notified();
    l->LoadState(state);
    EXPECT_EQ(l->GetSelectedIndex(), 1);
    EXPECT_EQ(l->GetItemState(0) & 3, 2u);
    EXPECT_EQ(l->GetItemState(2) & 3, 0u);
    // The saved record for "Alpha" goes to the first match, item 0; the check put on item 3 before
    // loading is cleared and not set again.
    EXPECT_EQ(l->GetItemState(3) & 3, 0u);
    EXPECT_EQ(l->GetFirstSelected(), 1);

    // Unknown texts change nothing but the cleared marks; without item
    // checks the saved checks are neither read nor written.
    YXmlItem other("s");
    other.SetAttribute("selected", "Omega");
    other.AddSubItem("item")->SetAttribute("id", "Beta");
    other.GetSubItem(0)->SetAttribute("check", "1");
    l->itemChecks = false;
    Counter posted;
    l->OnSelectionChange.Connect(&posted, &Counter::On);
    l->LoadState(other);
    Deliver();
    EXPECT_EQ(l->GetSelectedIndex(), 1);
    EXPECT_EQ(l->GetItemState(1) & 3, 0u);
    EXPECT_EQ(l->GetItemState(0) & 3, 0u);
    YXmlItem again("s");
    l->SetItemCheck(0, 1, false);
    l->SaveState(again);
    // The check just set is not written while item checks are off, and the load before it cleared
    // the selection marks, so no item has anything to save.
    EXPECT_EQ(again.FindSubItem("item"), nullptr);
    // Loading a state does not report a selection change.
    EXPECT_EQ(posted.count, 0);
}

TEST_F(ListTest, HelpDescribesTheListAndItsOptions)
{
    auto& l = Make(2, 200, 100);
    const auto help = [&] {
        // A fresh element for each call, because the help adds sub-items and the counts would
        // otherwise pile up.
        YXmlItem element("help");
        l.GetHelp(element);
        return std::make_pair(Text(element.GetAttribute("controlname")), element.GetSubItemCount());
    };
    EXPECT_EQ(help(), (std::make_pair(std::string("Listbox"), 5)));
    l.itemMovable = true;
    // Moving items adds one line of help, and multiple selection adds two more along with another
    // control name.
    EXPECT_EQ(help(), (std::make_pair(std::string("Listbox"), 6)));
    l.multiSelect = true;
    EXPECT_EQ(help(), (std::make_pair(std::string("Multi-selection listbox"), 8)));
    YXmlItem element("help");
    l.SetHelp("Pick one");
    l.GetHelp(element);
    EXPECT_EQ(Text(element.GetAttribute("info")), "Pick one");
    EXPECT_EQ(Text(element.GetSubItem(1)->text),
              "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).");
    EXPECT_TRUE(l.HasItemHelp());
}

TEST_F(ListTest, TheScrollBarTakesTheRightEdge)
{
    auto& l = Make(20, 200, 100);
    l.GetScrollBar()->SetSizeX(16);
    // The new width of the bar takes effect with the next layout. It then covers 184 to 199 and
    // leaves the client 0 to 183.
    window.PlaceTree();
    EXPECT_EQ(l.GetClientRect().right, 183);
    EXPECT_TRUE(l.GetScrollBar()->IsEnabled());
    EXPECT_EQ(l.GetScrollBar()->GetPageSize(), 5);
    // The maximum is the last item index, not the item count. A page is the 5 rows that fit, so
    // one page forward brings the top to 5.
    EXPECT_EQ(l.GetScrollBar()->GetMaximum(), 19);
    l.GetScrollBar()->PageForward(true);
    Deliver();
    EXPECT_EQ(l.GetTopIndex(), 5);
}
} // namespace

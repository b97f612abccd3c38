/*
 * Tests a selector, a row or column of cells of which one is selected, from its geometry and input
 * to its painting. The selected index can be the selector's own, bound to an outside variable, or
 * tied to a value object that supplies the cells. Setting an index clamps it to the cells wherever
 * it is kept. The painting tests replace the drawer with one that records its calls, so colours
 * and edges are compared as data.
 */
#include "framework/graphics/YBitmap.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YSelector.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
using E = YSystemEvent;

class SelectorTest : public WidgetTest
{
protected:
    // Labels the cells with their numbers. The selector becomes a child of the window, and tests
    // that make one per case remove it with DeleteChildren.
    YSelector* Make(int32_t cells, int32_t width = 100, int32_t height = 20)
    {
        auto* selector = new YSelector(&window, "s", nullptr, false);
        for (int32_t i = 0; i < cells; ++i)
            selector->AddItem(YString::FromInt64(i));
        Place(*selector, 0, 0, width, height);
        return selector;
    }
};

TEST_F(SelectorTest, CellsShareTheLengthWithTheRestAtTheEnd)
{
    // Each cell gets length / cells pixels, and the last cells get one more each until the
    // remainder is used up. 100 in 3 gives 33, 33 and 34. 2 pixels for 4 cells give 0 each and a
    // remainder of 2, so the last two get one pixel and the first two are empty, with a right edge
    // of -1. Right and bottom edges are inclusive.
    struct Case
    {
        int32_t cells, width;
        bool vertical;
        std::vector<YRect> rects;
    } cases[] = {
        {3, 100, false, {{0, 0, 32, 19}, {33, 0, 65, 19}, {66, 0, 99, 19}}},
        {3, 10, false, {{0, 0, 2, 19}, {3, 0, 5, 19}, {6, 0, 9, 19}}},
        {2, 100, true, {{0, 0, 99, 9}, {0, 10, 99, 19}}},
        {4, 2, false, {{0, 0, -1, 19}, {0, 0, -1, 19}, {0, 0, 0, 19}, {1, 0, 1, 19}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.cells) + " in " + std::to_string(k.width));
        YSelector* selector = Make(k.cells, k.width);
        // Set after placing, so the rectangles have to follow the field as it is when they are
        // asked for.
        selector->vertical = k.vertical;
        for (int32_t i = 0; i < k.cells; ++i)
            EXPECT_EQ(selector->GetItemRect(i), k.rects[static_cast<size_t>(i)]) << i;
        // An index outside the cells gives an empty rectangle at either end.
        EXPECT_TRUE(selector->GetItemRect(k.cells).IsEmpty());
        EXPECT_TRUE(selector->GetItemRect(-1).IsEmpty());
        window.DeleteChildren(0);
    }
}

TEST_F(SelectorTest, ClicksAndArrowsSelectAndNotify)
{
    YSelector* selector = Make(3);
    // The key events go through the window, which passes them to the control with the focus.
    selector->SetFocus();
    // Run in order on one selector. 65 is the last pixel of cell 1 and 66 the first of cell 2.
    // Keys stop at the ends instead of wrapping round, and the click at 150 lies outside the
    // selector; in those cases the index stays and nothing is notified.
    struct Case
    {
        E event;
        int32_t selected, notifies;
    } cases[] = {
        {WidgetMouse(E::LeftButtonDown, 65, 5), 1, 1},  {WidgetMouse(E::LeftButtonDown, 66, 5), 2, 1},
        {WidgetKey(E::KeyDown, 39), 2, 0},              {WidgetKey(E::KeyDown, 37), 1, 1},
        {WidgetKey(E::KeyDown, 37), 0, 1},              {WidgetKey(E::KeyDown, 37), 0, 0},
        {WidgetMouse(E::LeftButtonDown, 150, 5), 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.event.type) + "@" + std::to_string(k.event.x) + "/" +
                     std::to_string(k.event.keyCode));
        window.DispatchEvent(k.event);
        // Ends the press of the click cases, so that none is still open when the next case starts.
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, k.event.x, k.event.y));
        EXPECT_EQ(selector->GetSelectedIndex(), k.selected);
        EXPECT_EQ(Notified(), k.notifies);
    }
    // Left and Right count as handled even at the ends; key-ups too.
    EXPECT_NE(selector->OnEvent(WidgetKey(E::KeyDown, 37)), 0);
    EXPECT_NE(selector->OnEvent(WidgetKey(E::KeyUp, 39)), 0);
}

TEST_F(SelectorTest, HoverFollowsThePointerAndEndsWhenItLeaves)
{
    YSelector* selector = Make(3);
    window.DispatchEvent(WidgetMouse(E::MouseMove, 40, 5));
    EXPECT_EQ(selector->GetHoverIndex(), 1);
    // The point lies outside the selector, which learns of it because the event goes through the
    // window.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 250, 150));
    EXPECT_EQ(selector->GetHoverIndex(), -1);
}

// A selector bound to a plug-in parameter: the audio thread sets the index
// while the user-interface thread reads, paints and saves it (a race shows
// under ThreadSanitizer).
TEST_F(SelectorTest, ABoundIndexSetOnAnotherThreadIsReadWhole)
{
    YSelector* selector = Make(3);
    // Declared before the writer and so destroyed after it: the other thread cannot outlast the
    // variable it writes to.
    int32_t outside = 0;
    selector->SetSelectedIndex(YValueRef<int32_t>::At(&outside), false);
    YBoundValueWriter audio(outside, 3);
    YXmlItem saved;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t index = selector->GetSelectedIndex();
        EXPECT_TRUE(index >= 0 && index < 3) << index;
        selector->SaveState(saved);
    }
    // The writer has to stand still before the comparison, or the index could change between the
    // two reads.
    audio.Stop();
    EXPECT_EQ(selector->GetSelectedIndex(), audio.Last());
}

TEST_F(SelectorTest, BoundIndexIsClampedAndUnbindingKeepsTheOwnIndex)
{
    YSelector* selector = Make(3);
    // 7 is beyond the three cells. Binding alone corrects the outside variable to 2.
    int32_t outside = 7;
    selector->SetSelectedIndex(YValueRef<int32_t>::At(&outside), false);
    EXPECT_EQ(outside, 2);
    selector->SetSelectedIndex(1, false);
    EXPECT_EQ(outside, 1);
    // An empty reference ends the binding. The next change goes to the selector's own index, and
    // the outside variable keeps the 1.
    selector->SetSelectedIndex(YValueRef<int32_t>(), false);
    selector->SetSelectedIndex(0, false);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
}

TEST_F(SelectorTest, ValueCellsFollowTheSelectionBothWays)
{
    static const char* const names[] = {"a", "b", "c", "d", "e"};
    auto* list = new YValueList(YValueRef<int32_t>(0), names, 5);
    auto* selector = new YSelector(&window, "s", list, true);
    Place(*selector, 0, 0, 100, 20);
    ASSERT_EQ(selector->GetItemCount(), 5);
    EXPECT_EQ(Text(selector->GetItemText(3)), "d");
    selector->SetSelectedIndex(2, true);
    EXPECT_EQ(list->Index(), 2);
    // A change on the value's side is picked up by the refresh and not notified: the single
    // notification counted below comes from SetSelectedIndex(2, true).
    list->SetIndex(4);
    selector->Refresh();
    EXPECT_EQ(selector->GetSelectedIndex(), 4);
    EXPECT_EQ(Notified(), 1);


    // A number of five settings: cell 2 is position 0.5.
    auto number = IntValue(0, 4);
    selector->SetValue(number.get());
    ASSERT_EQ(selector->GetItemCount(), 5);
    selector->SetSelectedIndex(2, false);
    // The cells 0 to 4 spread evenly over positions 0 to 1, so cell 2 is 2 / 4.
    EXPECT_DOUBLE_EQ(number->GetPosition(), 0.5);
    // Without a value there are no cells. This also makes the selector let go of the number, which
    // dies at the end of the test while the window still holds the selector.
    selector->SetValue(nullptr);
    EXPECT_EQ(selector->GetItemCount(), 0);
}

TEST_F(SelectorTest, StateRestoresTheIndexWithinTheCells)
{
    // 9 and -4 are clamped to the cells 2 and 0. Without cells the index is 0, and without a saved
    // attribute the 2 selected beforehand stays.
    struct Case
    {
        int32_t cells;
        const char* saved;
        int32_t restored;
    } cases[] = {{3, "1", 1}, {3, "9", 2}, {3, "-4", 0}, {0, "4", 0}, {3, nullptr, 2}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.saved != nullptr ? k.saved : "none");
        YSelector* selector = Make(k.cells);
        selector->SetSelectedIndex(2, false);
        YXmlItem state("s");
        if (k.saved != nullptr)
            state.SetAttribute("selected", k.saved);
        selector->LoadState(state);
        EXPECT_EQ(selector->GetSelectedIndex(), k.restored);
        // A new element, so the value checked is the one in use after clamping and not the text
        // that was loaded.
        YXmlItem saved("s");
        EXPECT_TRUE(selector->SaveState(saved));
        EXPECT_EQ(Text(saved.GetAttribute("selected")), std::to_string(k.restored));
        window.DeleteChildren(0);
    }
    EXPECT_EQ(Notified(), 0);
}
} // namespace

#include "tests/framework/styles/YStyleTestSupport.h"

namespace
{
// Records the fills with a fixed "shape" colour of alpha 128.
class ShapeDrawer : public YCallDrawer
{
public:
    // Gives one colour for every index: alpha 128 and 192 in each channel, the numbers the
    // expected tints are computed from.
    uint32_t GetStdColor(int32_t) override { return 0x80C0C0C0u; }
};

// Paints the content and returns the recorded calls in drawing order as a name with the left and
// right edge, plus the colour. Nothing is filtered, so an extra call makes a comparison of the
// whole list fail.
std::vector<std::pair<std::string, uint32_t>> Fills(YSelector& selector)
{
    ShapeDrawer drawer;
    selector.PaintContent(drawer);
    std::vector<std::pair<std::string, uint32_t>> fills;
    for (const YCallDrawer::Call& call : drawer.calls)
        fills.emplace_back(call.what + " " + std::to_string(call.rect.left) + ".." + std::to_string(call.rect.right),
                           call.value);
    return fills;
}

using Fill = std::pair<std::string, uint32_t>;

TEST_F(SelectorTest, TintsMarkTheSelectedAndTheHoveredCell)
{
    YSelector* selector = Make(3);
    selector->SetSelectedIndex(1, false);
    // x = 80 lies in cell 2, next to the selected cell 1, so the two tints fall on different
    // cells.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 80, 5));
    // Alphas ((128 + 1) x 90) >> 8 and ((128 + 1) x 30) >> 8.
    EXPECT_EQ(Fills(*selector), (std::vector<Fill>{{"fill 33..65", 0x2DC0C0C0u}, {"fill 66..99", 0x0FC0C0C0u}}));
    // Focused: the whole selector faintly first.
    selector->SetFocus();
    EXPECT_EQ(Fills(*selector).front(), (Fill{"fill 0..99", 0x07C0C0C0u}));
    // Framed: two gradients on the selected cell towards the colour moved
    // 40 down in brightness (192 to 152), no tints.
    selector->framedSelection = true;
    // The pointer is still over cell 2, yet its tint is gone as well. The faint fill for the focus
    // remains and comes first.
    EXPECT_EQ(Fills(*selector), (std::vector<Fill>{{"fill 0..99", 0x07C0C0C0u},
                                                   {"gradient 33..65", 0x80C0C0C0u},
                                                   {"gradient 33..65", 0x80989898u}}));
}
// An item's image is drawn inside its own cell, square, left of its text.
TEST_F(SelectorTest, ItemImagesAreDrawnInTheirCells)
{
    // Larger than the 20 pixels of the cell's height, so it has to be scaled down to fit.
    YBitmap icon(64, 64);
    auto* selector = new YSelector(&window, "s", nullptr, false);
    selector->AddItem("plain");
    selector->AddItem("iconic", &icon);
    Place(*selector, 0, 0, 200, 20);
    EXPECT_EQ(selector->GetItemImage(0), nullptr);
    EXPECT_EQ(selector->GetItemImage(1), &icon);
    ShapeDrawer drawer;
    selector->PaintContent(drawer);
    int32_t stretches = 0;
    const YRect cell = selector->GetItemRect(1);
    for (const YCallDrawer::Call& call : drawer.calls)
    {
        if (call.what != "stretch")
            continue;
        ++stretches;
        EXPECT_EQ(call.bitmap, &icon);
        EXPECT_GE(call.rect.left, cell.left);
        EXPECT_LE(call.rect.right, cell.right);
        EXPECT_GE(call.rect.top, cell.top);
        EXPECT_LE(call.rect.bottom, cell.bottom);
        EXPECT_EQ(call.rect.right - call.rect.left, call.rect.bottom - call.rect.top);
    }
    // Without this count the loop would also pass if no image had been drawn. It shows too that
    // the plain item draws none.
    EXPECT_EQ(stretches, 1);
}
} // namespace

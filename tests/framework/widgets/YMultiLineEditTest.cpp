#include "framework/graphics/YKeyCodes.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YScrollBar.h"
#include "tests/framework/widgets/YEditTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;
using Lines = std::vector<YEdit::Line>;
using YKeys::Enter;
using YKeys::PageUp;
using YKeys::PageDown;
using YKeys::End;
using YKeys::Home;
using YKeys::Up;
using YKeys::Right;
using YKeys::Down;

class MultiLineEditTest : public EditTest
{
protected:
    // A multi-line edit whose text area is width x height pixels
    // (right - left and bottom - top + 1, as the line layout counts them).
    YMultiLineEdit* MakeArea(const char* text, int32_t width, int32_t height, bool wrap = true)
    {
        auto* edit = new YMultiLineEdit(&window, "edit", YString(text));
        edit->SetWrapLines(wrap);
        Place(*edit, 10, 10, 200, 150);
        const YRect t = edit->GetTextRect(edit->GetClientRect());
        edit->SetSizeX(200 - (t.right - t.left) + width);
        edit->SetSizeY(150 - (t.bottom - t.top + 1) + height);
        window.PlaceTree();
        edit->SetFocus();
        return edit;
    }
    static std::string Numbered(int32_t count)
    {
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text += (i == 0 ? "" : "\n") + std::to_string(i);
        return text;
    }
};

TEST_F(MultiLineEditTest, LinesAreCutAtLineFeedsAndWrappedAtTheWidth)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t width;
        bool wrap;
        Lines lines;
    } cases[] = {
        {"trailing line feed", "ab\n", 100, false, {{0, 2}, {3, 0}}},
        {"empty", "", 100, false, {{0, 0}}},
        {"two line feeds", "\n\n", 100, false, {{0, 0}, {1, 0}, {2, 0}}},
        {"long line unwrapped", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 30, false, {{0, 36}}},
        {"wrapped at the space", "aaa bbb", 27, true, {{0, 3}, {4, 3}}},
        {"wrapped after the last space that fits", "aaa bbb ccc", 40, true, {{0, 7}, {8, 3}}},
        {"wrapped with a trailing line feed", "ab\n", 100, true, {{0, 2}, {3, 0}}},
        {"line feeds while wrapping", "ab\ncd", 100, true, {{0, 2}, {3, 2}}},
        {"empty while wrapping", "", 100, true, {{0, 0}}},
        // A word wider than the area keeps every character that fitted.
        {"word wider than the area", "abcdefgh", 17, true, {{0, 3}, {3, 3}, {6, 2}}},
        // Narrower than one character: one character a line, and the layout ends.
        {"narrower than a character", "abc", 3, true, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = MakeArea(k.text, k.width, 40, k.wrap);
        EXPECT_EQ(edit->GetLines(), k.lines);
        delete edit;
    }
}

TEST_F(MultiLineEditTest, TheCursorAtTheEndOfAWrappedLineBelongsToThatLine)
{
    YEdit* edit = MakeArea("aaa bbb", 27, 40);
    edit->SetCursorPos(3);
    EXPECT_EQ(edit->GetCursorLine(), 0);
    EditDrawer drawer;
    edit->PaintContent(drawer);
    const YRect t = edit->GetTextRect(edit->GetClientRect());
    ASSERT_EQ(drawer.Of("line").size(), 1u);
    EXPECT_EQ(drawer.Of("line")[0].rect, (YRect{t.left + 15, t.top, t.left + 15, t.top + 9}));
    // Right goes on to the start of the next line.
    Key(Right);
    EXPECT_EQ(edit->GetCursorPos(), 4);
    EXPECT_EQ(edit->GetCursorLine(), 1);
    // Home and End stay on the cursor's line.
    Key(End);
    EXPECT_EQ(edit->GetCursorPos(), 7);
    Key(Home);
    EXPECT_EQ(edit->GetCursorPos(), 4);
}

TEST_F(MultiLineEditTest, VerticalKeysMoveBetweenLinesAndAreAlwaysConsumed)
{
    struct Case
    {
        const char* name;
        int32_t startLine;
        uint32_t key;
        int32_t line;
    } cases[] = {
        {"up on the first line", 0, Up, 0},
        {"down on the last line", 99, Down, 99},
        {"down", 5, Down, 6},
        {"up", 5, Up, 4},
        {"page down near the end", 95, PageDown, 99},
        {"page down", 20, PageDown, 30},
        {"page up near the start", 4, PageUp, 0},
        {"page up", 50, PageUp, 40},
    };
    const std::string text = Numbered(100);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = MakeArea(text.c_str(), 100, 105);
        ASSERT_EQ(edit->GetVisibleLines(), 10);
        edit->SetCursorPos(edit->GetLines()[static_cast<size_t>(k.startLine)].start);
        edit->EnsureCursorVisible();
        EXPECT_NE(Key(k.key), 0);
        // The key-ups of Up and Down are taken too.
        EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyUp, k.key)) != 0, k.key == Up || k.key == Down);
        EXPECT_EQ(edit->GetCursorLine(), k.line);
        // The cursor line stays in view.
        EXPECT_LE(edit->GetTopLine(), k.line);
        EXPECT_GT(edit->GetTopLine() + edit->GetVisibleLines(), k.line);
        EXPECT_EQ(edit->GetVerticalScrollBar()->GetPosition(), edit->GetTopLine());
        delete edit;
    }
    // Up and down keep the horizontal offset where the target line allows it.
    YEdit* edit = MakeArea("abcdef\nab\nabcdef", 100, 40);
    edit->SetCursorPos(5);
    Key(Down);
    EXPECT_EQ(edit->GetCursorPos(), 9);
    Key(Down, E::ShiftBit);
    EXPECT_EQ(edit->GetCursorPos(), 12);
    EXPECT_EQ(Selected(*edit), "\nab");
}

TEST_F(MultiLineEditTest, ScrollBarsFollowTheModeAndTheText)
{
    // Everything fits: the vertical bar shows, disabled; no horizontal bar
    // while wrapping.
    YEdit* edit = MakeArea("one\ntwo", 100, 40);
    YScrollBar* vertical = edit->GetVerticalScrollBar();
    YScrollBar* horizontal = edit->GetHorizontalScrollBar();
    EXPECT_TRUE(vertical->IsVisible());
    EXPECT_FALSE(vertical->IsEnabled());
    EXPECT_FALSE(horizontal->IsVisible());
    EXPECT_EQ(edit->GetResizeFlags(), YControl::ResizeX | YControl::ResizeY);
    EXPECT_EQ(edit->GetLayoutRatioY(), YControl::DefaultLayoutRatio);
    // Without wrapping the horizontal bar's range is the widest line in pixels.
    edit->SetText("short\nthirty characters on this line");
    edit->SetWrapLines(false);
    EXPECT_TRUE(horizontal->IsVisible());
    EXPECT_EQ(edit->GetWidestLine(), 30 * FixedWidthFont::Advance);
    EXPECT_EQ(horizontal->GetMaximum(), 30 * FixedWidthFont::Advance);
    // End scrolls so that the cursor lies in the last column.
    const YRect t = edit->GetTextRect(edit->GetClientRect());
    const int32_t w = t.right - t.left + 1;
    edit->SetCursorPos(6);
    Key(End);
    EXPECT_EQ(edit->GetScroll(), 30 * FixedWidthFont::Advance + 1 - w);
    EXPECT_EQ(horizontal->GetPosition(), edit->GetScroll());
    Key(Home);
    EXPECT_EQ(edit->GetScroll(), 0);
    // Single-line mode hides both.
    edit->SetMultiLine(false);
    EXPECT_FALSE(vertical->IsVisible());
    EXPECT_FALSE(horizontal->IsVisible());
    // The bars are part of no single-line edit's view.
    YEdit single(&window, "single");
    EXPECT_FALSE(single.GetVerticalScrollBar()->IsVisible());
}

TEST_F(MultiLineEditTest, TheWheelAndTheBarScrollTheLines)
{
    const std::string text = Numbered(40);
    YEdit* edit = MakeArea(text.c_str(), 100, 105);
    EXPECT_TRUE(edit->GetVerticalScrollBar()->IsEnabled());
    E wheel = WidgetWheel(-2 * 120);
    wheel.x = edit->GetWindowX() + 20;
    wheel.y = edit->GetWindowY() + 20;
    EXPECT_NE(Send(wheel), 0);
    windows->ProcessEvents();
    EXPECT_EQ(edit->GetTopLine(), 2);
    EXPECT_EQ(edit->GetVerticalScrollBar()->GetPosition(), 2);
    // Drawing starts at the top line.
    EditDrawer drawer;
    edit->PaintContent(drawer);
    ASSERT_FALSE(drawer.Of("text").empty());
    EXPECT_EQ(drawer.Of("text")[0].text, std::to_string(edit->GetTopLine()));
}

TEST_F(MultiLineEditTest, ClicksFindTheLineAndTheCharacter)
{
    YEdit* edit = MakeArea("abc\ndefgh\nij", 100, 105);
    const YRect t = edit->GetTextRect(edit->GetClientRect());
    struct Case
    {
        int32_t x, y;
        int32_t cursor;
    } cases[] = {
        {0, 0, 0}, {7, 5, 1}, {7, 12, 5}, {40, 15, 9}, {12, 25, 12},
        // Below the last line: on the last line.
        {0, 90, 10},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.y);
        Click(*edit, t.left + k.x, t.top + k.y);
        EXPECT_EQ(edit->GetCursorPos(), k.cursor);
    }
}

TEST_F(MultiLineEditTest, EnterInsertsALineFeedAndSelectionsArePaintedPerLine)
{
    YEdit* edit = MakeArea("abc", 100, 40);
    edit->SetCursorPos(1);
    EXPECT_NE(Key(Enter), 0);
    EXPECT_NE(edit->OnEvent(WidgetKey(E::KeyUp, Enter)), 0);
    EXPECT_EQ(Text(edit->GetText()), "a\nbc");
    EXPECT_EQ(edit->GetLines(), (Lines{{0, 1}, {2, 2}}));
    EXPECT_EQ(Notified(), 1);
    edit->SetSelection(0, 4);
    EditDrawer drawer;
    edit->PaintContent(drawer);
    const YRect t = edit->GetTextRect(edit->GetClientRect());
    const std::vector<EditDrawer::Call> fills = drawer.Of("fill");
    ASSERT_EQ(fills.size(), 2u);
    // The selected line feed is not highlighted.
    EXPECT_EQ(fills[0].rect, (YRect{t.left, t.top, t.left + 4, t.top + 9}));
    EXPECT_EQ(fills[1].rect, (YRect{t.left, t.top + 10, t.left + 9, t.top + 19}));
    // Typing past the maximum length inserts no line feed.
    edit->SetMaxLength(4);
    Key(Enter);
    EXPECT_EQ(Text(edit->GetText()), "a\nbc");
}
} // namespace

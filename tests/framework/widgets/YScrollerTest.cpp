/*
 * Tests a scroller that shows part of a larger container and moves it with two scroll bars. The
 * container's minimal size and the scroller's client size decide each visible bar's range, and the
 * bar's position becomes the container's negative offset. A bar moved with notification reaches
 * the container when the pending events are processed, so tests do that before they read offsets.
 * A direction without a visible bar is not scrolled.
 */
#include "framework/controls/YPanel.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YScroller.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
class ScrollerTest : public WidgetTest
{
protected:
    // Makes the window larger than the largest scroller used here, which is 900 by 400.
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(1000);
        window.SetSizeY(600);
    }
    // A scroller whose container needs the given size.
    YScroller* Make(int32_t bars, int32_t width, int32_t height, int32_t needX, int32_t needY)
    {
        auto* scroller = new YScroller(&window, "scroller", bars, YControlTypePanel);
        // The needed size is set before the scroller is placed and refreshed, so the ranges the
        // tests read already take it into account.
        scroller->GetContainer()->SetMinimalClientSize(needX, needY);
        Place(*scroller, 0, 0, width, height);
        scroller->Refresh();
        return scroller;
    }
    // A copy of a bar's whole state, so one comparison covers all five values. The order is
    // minimum, maximum, page, position, enabled.
    struct Bar
    {
        int32_t minimum, maximum, page, position;
        bool enabled;
        bool operator==(const Bar&) const = default;
    };
    static Bar Of(const YScrollBar& bar)
    {
        return Bar{bar.GetMinimum(), bar.GetMaximum(), bar.GetPageSize(), bar.GetPosition(), bar.IsEnabled()};
    }
};

TEST_F(ScrollerTest, ConstructionMakesBarsAndContainer)
{
    // Both bars and the container are created whatever the flags say; the flags decide which bars
    // are visible.
    auto* scroller = new YScroller(&window, "scroller", YScroller::VerticalBar, YControlTypePanel);
    EXPECT_FALSE(scroller->GetFlag(YControl::FlagTabStop));
    EXPECT_TRUE(scroller->GetFlag(YControl::FlagPassive));
    EXPECT_EQ(scroller->GetResizeFlags(), YControl::ResizeX | YControl::ResizeY);
    EXPECT_EQ(Text(scroller->GetHorizontalBar()->GetID()), "hscrollbar");
    EXPECT_EQ(Text(scroller->GetVerticalBar()->GetID()), "vscrollbar");
    EXPECT_EQ(Text(scroller->GetContainer()->GetID()), "container");
    EXPECT_EQ(scroller->GetContainer()->GetControlType(), YControlTypeEmpty);
    EXPECT_FALSE(scroller->GetHorizontalBar()->IsVisible());
    EXPECT_TRUE(scroller->GetVerticalBar()->IsVisible());
    EXPECT_TRUE(scroller->GetHorizontalBar()->IsHorizontal());
    EXPECT_EQ(scroller->GetVerticalBar()->GetStep(), 16);

    // XML shows and hides the bars.
    YXmlItem element("scroller");
    element.SetAttribute("hscrollbar", "1");
    element.SetAttribute("vscrollbar", "0");
    scroller->LoadProperties(element);
    EXPECT_TRUE(scroller->GetHorizontalBar()->IsVisible());
    EXPECT_FALSE(scroller->GetVerticalBar()->IsVisible());
    // The content needs the whole height now, no width.
    scroller->GetContainer()->SetMinimalWidth(120);
    scroller->GetContainer()->SetMinimalHeight(70);
    // Starting at -1 shows that both values are really written, including the 0.
    int32_t w = -1, h = -1;
    scroller->GetContentSize(w, h);
    // The width can be scrolled now, so the needed 120 is not passed on, while the height has no
    // visible bar and is reported in full.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 70);
}

TEST_F(ScrollerTest, BarsTakeTheContainersSizeAndShiftIt)
{
    YScroller* scroller = Make(YScroller::HorizontalBar | YScroller::VerticalBar, 400, 300, 800, 300);
    YContainer* container = scroller->GetContainer();
    // The bars take nothing from the client area here. The pages and sizes below rest on this, so
    // the test stops if it does not hold.
    ASSERT_EQ(scroller->GetClientRect(), (YRect{0, 0, 399, 299}));
    EXPECT_EQ(Of(*scroller->GetHorizontalBar()), (Bar{0, 800, 400, 0, true}));
    // The content needs exactly the 300 pixels there are, which counts as fitting: the bar is
    // disabled and holds the fixed range of 0, 100 and 100.
    EXPECT_EQ(Of(*scroller->GetVerticalBar()), (Bar{0, 100, 100, 0, false}));
    EXPECT_EQ(container->GetSizeX(), 800);
    EXPECT_EQ(container->GetSizeY(), 300);

    // Moving the bar re-places the scroller: the container follows.
    scroller->GetHorizontalBar()->SetPosition(150, true);
    // The move above asks for a notification, and the container is shifted when it is processed.
    windows->ProcessEvents();
    EXPECT_EQ(container->GetOffsetX(), -150);
    EXPECT_EQ(container->GetWindowX(), -150);
    EXPECT_EQ(container->GetOffsetY(), 0);

    // Larger than the content: both bars disabled, the container the client size.
    scroller->SetSizeX(900);
    scroller->SetSizeY(400);
    window.PlaceTree();
    EXPECT_EQ(Of(*scroller->GetHorizontalBar()), (Bar{0, 100, 100, 0, false}));
    EXPECT_EQ(Of(*scroller->GetVerticalBar()), (Bar{0, 100, 100, 0, false}));
    EXPECT_EQ(container->GetSizeX(), 900);
    EXPECT_EQ(container->GetSizeY(), 400);
    // The offset of -150 has to go back to 0 once everything fits, or the content would stay
    // shifted with no enabled bar to bring it back.
    EXPECT_EQ(container->GetOffsetX(), 0);
}

TEST_F(ScrollerTest, AHiddenBarGivesTheContainerTheClientLength)
{
    YScroller* scroller = Make(YScroller::VerticalBar, 400, 300, 800, 1000);
    YContainer* container = scroller->GetContainer();
    EXPECT_EQ(Of(*scroller->GetVerticalBar()), (Bar{0, 1000, 300, 0, true}));
    // The container needs 800, but with the horizontal bar hidden it gets the client width of 400.
    // Its height keeps the full 1000, which the vertical bar scrolls.
    EXPECT_EQ(container->GetSizeX(), 400);
    EXPECT_EQ(container->GetSizeY(), 1000);
    // Both hidden: the container is left alone.
    scroller->GetVerticalBar()->SetVisible(false);
    // Sizes the layout would not come up with, so any write by the scroller would show.
    container->SetSizeX(11);
    container->SetSizeY(12);
    window.PlaceTree();
    EXPECT_EQ(container->GetSizeX(), 11);
    EXPECT_EQ(container->GetSizeY(), 12);
}

TEST_F(ScrollerTest, TheWheelScrollsVerticallyBySixteenPerNotch)
{
    // The second round hides the vertical bar: the wheel still moves its position, but the
    // container does not follow.
    for (int32_t bars : {YScroller::VerticalBar | YScroller::HorizontalBar, YScroller::HorizontalBar})
    {
        SCOPED_TRACE(bars);
        YScroller* scroller = Make(bars, 400, 300, 800, 1000);
        // Gives both rounds the same range, since the layout does not have to fill in that of a
        // hidden bar. No notification is sent, so nothing but the wheel scrolls.
        scroller->GetVerticalBar()->SetRange(0, 1000, 0, 300, false);
        // Through the window: the container under the pointer passes it on.
        window.DispatchEvent(WidgetWheel(-120));
        EXPECT_EQ(scroller->GetVerticalBar()->GetPosition(), 16);
        // Two notches at once add 2 * 16 to the 16 reached through the window, which gives 48.
        scroller->OnEvent(WidgetWheel(-240));
        EXPECT_EQ(scroller->GetVerticalBar()->GetPosition(), 48);
        windows->ProcessEvents();
        if ((bars & YScroller::VerticalBar) != 0)
            EXPECT_EQ(scroller->GetContainer()->GetOffsetY(), -48);
        // The next round places its scroller on the same spot, and the wheel event should find
        // that one.
        delete scroller;
    }
}
} // namespace

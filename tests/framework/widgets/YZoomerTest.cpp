/*
 * Checks a zoomer's view, a start and a size inside a range, as direct calls, button clicks, the
 * scroll bar, XML properties and saved state change it. Make builds a zoomer in the fixture's
 * window and ExpectView compares the resulting view. Clicks and scroll bar moves are followed by
 * ProcessEvents, so that posted events arrive before the next check. Notified gives the
 * notifications since it was last called, so an expected count depends on where it was read
 * before.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YZoomer.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
class ZoomerTest : public WidgetTest
{
protected:
    YZoomer* Make(double minimum = 0, double maximum = 1, double minimalView = 0.1,
                  int32_t buttons = YZoomer::ZoomInButton | YZoomer::ZoomOutButton | YZoomer::ZoomDefaultButton)
    {
        auto* zoomer = new YZoomer(&window, "zoomer", YZoomer::Horizontal, minimum, maximum, buttons, minimalView);
        Place(*zoomer, 10, 10, 200, 16);
        return zoomer;
    }
    void ExpectView(const YZoomer& zoomer, double start, double size)
    {
        EXPECT_NEAR(zoomer.GetViewStart(), start, 1e-12);
        EXPECT_NEAR(zoomer.GetViewSize(), size, 1e-12);
    }
    void Click(YButton* button)
    {
        // The assertion leaves Click before a null button is used, as when the zoomer was made
        // without that button.
        ASSERT_NE(button, nullptr);
        button->OnClick(0, 0);
        windows->ProcessEvents();
    }
};

TEST_F(ZoomerTest, ZoomStepsAndTheButtonsEnabledState)
{
    YZoomer* zoomer = Make();
    ExpectView(*zoomer, 0, 1);
    EXPECT_TRUE(zoomer->GetZoomInButton()->IsEnabled());
    // The view already covers the whole range, so there is nothing to zoom out to or to reset.
    EXPECT_FALSE(zoomer->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(zoomer->GetZoomDefaultButton()->IsEnabled());
    // The cases share one zoomer and run in order, each starting from the view the one before it
    // left; moving a case changes the expected numbers.
    struct Case
    {
        const char* name;
        void (*step)(YZoomer&);
        // Zooming in halves the size about the centre: 0.5 - 0.25 gives start 0.25. Zooming in at
        // 0.9 keeps that point at the same fraction of the view: 0.9 - 0.9 * 0.5 = 0.45. SetZoom
        // takes a fraction of the range, so 0.2 about the centre starts at 0.4, and 3 is cut to
        // the full range.
        double start, size;
    } cases[] = {
        {"in", [](YZoomer& z) { z.ZoomIn(true); }, 0.25, 0.5},
        {"out again", [](YZoomer& z) { z.ZoomOut(true); }, 0, 1},
        {"in at 0.9", [](YZoomer& z) { z.ZoomInAt(0.9, true); }, 0.45, 0.5},
        {"out at 0.9", [](YZoomer& z) { z.ZoomOutAt(0.9, true); }, 0, 1},
        {"a fifth", [](YZoomer& z) { z.SetZoom(0.2, true); }, 0.4, 0.2},
        {"out beyond the range", [](YZoomer& z) { z.SetZoom(3, true); }, 0, 1},
        {"in, then default", [](YZoomer& z) { z.ZoomIn(true); z.ZoomDefault(true); }, 0, 1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        k.step(*zoomer);
        ExpectView(*zoomer, k.start, k.size);
        EXPECT_GE(Notified(), 1);
    }
    // Zooming in stops at the minimal size; the button then turns off.
    for (int32_t i = 0; i < 6; ++i)
        Click(zoomer->GetZoomInButton());
    // The clicks give 0.5, 0.25, 0.125 and then 0.1 instead of 0.0625; the last two change
    // nothing.
    EXPECT_NEAR(zoomer->GetViewSize(), 0.1, 1e-12);
    EXPECT_FALSE(zoomer->GetZoomInButton()->IsEnabled());
    EXPECT_TRUE(zoomer->GetZoomOutButton()->IsEnabled());
    Click(zoomer->GetZoomDefaultButton());
    ExpectView(*zoomer, 0, 1);
    Click(zoomer->GetZoomInButton());
    Click(zoomer->GetZoomOutButton());
    ExpectView(*zoomer, 0, 1);
}

TEST_F(ZoomerTest, TheScrollBarWorksInUnitsOfTheRange)
{
    YZoomer* zoomer = Make(20, 20000, 1);
    zoomer->SetRangeAndView(20, 20000, 20, 1980, false);
    YScrollBar* bar = zoomer->GetScrollBar();
    // Bar units per unit of the range, whose length is 20000 - 20 = 19980.
    const double scale = YZoomer::Units / 19980.0;
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), YZoomer::Units);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(bar->GetPageSize(), static_cast<int32_t>(std::floor(1980 * scale + 0.5)));
    // A step is 15 % of the view, here 297 in range units. It is cut to a whole number, while the
    // page size above is rounded to the nearest.
    EXPECT_EQ(bar->GetStep(), static_cast<int32_t>(0.15 * 1980 * scale));
    EXPECT_EQ(Notified(), 0);
    // Panning by the bar moves the view and notifies.
    bar->SetPosition(YZoomer::Units / 2, true);
    windows->ProcessEvents();
    // Half of the range from its lower bound: 20 + 19980 / 2 = 10010. The tolerance is wider than
    // for the size because the start comes back from a whole-numbered bar position.
    EXPECT_NEAR(zoomer->GetViewStart(), 10010, 1e-3);
    EXPECT_NEAR(zoomer->GetViewSize(), 1980, 1e-9);
    EXPECT_EQ(Notified(), 1);
}

TEST_F(ZoomerTest, UnchangedValuesPostNothingAndTheViewIsMirrored)
{
    YZoomer* zoomer = Make();
    // Both begin outside the range, so the checks below can pass only if the zoomer wrote to them.
    double start = -1, end = -1;
    zoomer->startVariable = &start;
    zoomer->endVariable = &end;
    zoomer->SetViewSize(0.5, true);
    EXPECT_EQ(Notified(), 1);
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(end, 0.5);
    zoomer->SetViewStart(0.25, true);
    // The end follows the start as well: 0.25 + 0.5 = 0.75.
    EXPECT_DOUBLE_EQ(end, 0.75);
    EXPECT_EQ(Notified(), 1);
    zoomer->SetViewStart(0.25, true);
    zoomer->SetViewSize(0.5, true);
    EXPECT_EQ(Notified(), 0);
    // The view stays inside the range, the lower bound winning.
    zoomer->SetViewStart(0.9, true);
    // With size 0.5 the last possible start is 1 - 0.5, so 0.9 is pulled back to 0.5 and the size
    // is kept.
    ExpectView(*zoomer, 0.5, 0.5);
    zoomer->SetViewStart(-3, true);
    ExpectView(*zoomer, 0, 0.5);
    // Drops the count of the two moves above, so the final check covers SetRangeAndView alone.
    Notified();
    // A range of size 0 scales as if it were 1.
    zoomer->minimalViewSize = 0;
    zoomer->SetRangeAndView(5, 5, 5, 0, false);
    ExpectView(*zoomer, 5, 0);
    // A view of size 0 would scale to a page of 0, but the bar keeps at least 1.
    EXPECT_EQ(zoomer->GetScrollBar()->GetPageSize(), 1);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ZoomerTest, XmlFormHasNoChildrenUntilItsPropertiesAreRead)
{
    auto* zoomer = new YZoomer(&window, "zoomer");
    EXPECT_EQ(zoomer->GetScrollBar(), nullptr);
    EXPECT_FALSE(zoomer->GetFlag(YControl::FlagTabStop));
    // Calls before LoadProperties change the view but cannot reach a bar.
    zoomer->SetViewStart(0.5, true);
    zoomer->ZoomIn(true);
    // Both calls asked to notify, yet nothing is posted while there is no bar.
    EXPECT_EQ(Notified(), 0);

    YXmlItem element("zoomer");
    element.SetAttribute("mmin", "-10");
    element.SetAttribute("mmax", "10");
    element.SetAttribute("minpagesize", "2");
    element.SetAttribute("pagesize", "4");
    element.SetAttribute("position", "1");
    zoomer->LoadProperties(element);
    ASSERT_NE(zoomer->GetScrollBar(), nullptr);
    EXPECT_FALSE(zoomer->GetScrollBar()->IsHorizontal());
    EXPECT_EQ(zoomer->GetClientControl(), zoomer->GetScrollBar());
    for (YButton* button : {zoomer->GetZoomInButton(), zoomer->GetZoomOutButton(), zoomer->GetZoomDefaultButton()})
    {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetControlType(), YControlTypeNoBackground);
        EXPECT_FALSE(button->GetFlag(YControl::FlagTabStop));
    }
    EXPECT_EQ(zoomer->GetZoomInButton()->GetIcon(), 41);
    EXPECT_EQ(zoomer->GetZoomOutButton()->GetIcon(), 42);
    EXPECT_EQ(zoomer->GetZoomDefaultButton()->GetIcon(), 43);
    EXPECT_EQ(zoomer->GetLayouts().size(), 3u);
    ExpectView(*zoomer, 1, 4);

    // State: what it saves it reads back; a page larger than the range shows all of it.
    YXmlItem state("zoomer");
    EXPECT_TRUE(zoomer->SaveState(state));
    for (const char* name : {"mmin", "mmax", "pos", "pagesize"})
        EXPECT_TRUE(state.HasAttribute(YString(name))) << name;
    // Moves the view to the full range first, so the check after LoadState cannot pass on the old
    // values.
    zoomer->ZoomDefault(false);
    zoomer->LoadState(state);
    ExpectView(*zoomer, 1, 4);
    YXmlItem wide("zoomer");
    wide.SetAttribute("pagesize", "100");
    zoomer->LoadState(wide);
    // Only the page size was given, so the range stays -10..10: 100 is cut to 20, and the start
    // has to move from 1 to -10 to fit.
    ExpectView(*zoomer, -10, 20);
}

TEST_F(ZoomerTest, TheCreatorMakesOnlyTheButtonsAskedForAndRepaintsTheLinkedControl)
{
    YZoomer* zoomer = Make(0, 1, 0.1, YZoomer::ZoomInButton);
    EXPECT_NE(zoomer->GetZoomInButton(), nullptr);
    EXPECT_EQ(zoomer->GetZoomOutButton(), nullptr);
    EXPECT_EQ(zoomer->GetZoomDefaultButton(), nullptr);
    EXPECT_TRUE(zoomer->GetScrollBar()->IsHorizontal());
    auto* graph = new YTestControl(&window, 50, 50);
    window.PlaceTree();
    // Clears the mark after PlaceTree, so a dirty graph below can be put down to the zoomer.
    graph->SetDirty(false);
    zoomer->linkedControl = graph;
    zoomer->ZoomIn(false);
    // The linked control is marked for repainting when the change notifies, not when it is silent.
    EXPECT_FALSE(graph->IsDirty());
    zoomer->ZoomOut(true);
    EXPECT_TRUE(graph->IsDirty());
}
} // namespace

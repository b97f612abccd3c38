#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;

// Tab borders of 10 pixels overlapping by 4 (a step of 16 besides the
// content widths); logs the tab backgrounds it draws.
class TabStyle : public YTexturedStyle
{
public:
    int32_t GetMetric(int32_t metric) override
    {
        switch (metric)
        {
        case YMetricTabSetLeftSize:
        case YMetricTabSetRightSize: return 10;
        case YMetricTabSetOverlapSize: return 4;
        default: return 0;
        }
    }
    void DrawTab(YControl&, YDrawer& drawer, const YRect& r, bool selected) override
    {
        const YRect clip = drawer.GetClipRect();
        log.push_back(std::string(selected ? "selected " : "tab ") + std::to_string(r.left) + ".." +
                      std::to_string(r.right) + " clip " + std::to_string(clip.left) + ".." +
                      std::to_string(clip.right));
    }
    std::vector<std::string> log;
};

// Records the draw state of every tab content drawn.
class TabDrawer : public YCallDrawer
{
public:
    void SetDrawState(uint32_t state) override
    {
        drawState = state;
        states.push_back(state);
    }
    std::vector<uint32_t> states;
};

class TabSetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        YSetWidgetStyle(window, &style);
    }
    void TearDown() override
    {
        YSetWidgetStyle(window, nullptr);
        WidgetTest::TearDown();
    }
    // Tabs of the given content widths in a width x 20 rectangle at (0, 0).
    YTabSet* Make(std::vector<int32_t> widths, int32_t width, bool fitAll)
    {
        auto* tabs = new YTabSet(&window, "tabs", fitAll);
        for (size_t i = 0; i < widths.size(); ++i)
            tabs->AddTab(YString::FromInt64(static_cast<int64_t>(i)), nullptr, widths[i]);
        Place(*tabs, 0, 0, width, 20);
        return tabs;
    }
    static std::vector<YRect> Rects(YTabSet& tabs)
    {
        std::vector<YRect> rects;
        for (int32_t i = 0; i < tabs.GetTabCount(); ++i)
            rects.push_back(tabs.GetTabRect(i));
        return rects;
    }
    void Press(int32_t x, uint32_t type = E::LeftButtonDown)
    {
        window.DispatchEvent(WidgetMouse(type, x, 10));
        window.DispatchEvent(WidgetMouse(type == E::RightButtonDown ? E::RightButtonUp : E::LeftButtonUp, x, 10));
    }

    TabStyle style;
};

// Tabs bound to a plug-in parameter: the audio thread sets the index while
// the user-interface thread reads it (a race shows under ThreadSanitizer).
TEST_F(TabSetTest, ABoundIndexSetOnAnotherThreadIsReadWhole)
{
    YTabSet* tabs = Make({30, 30, 30}, 120, true);
    int32_t outside = 0;
    tabs->SetSelected(YValueRef<int32_t>::At(&outside), false);
    YBoundValueWriter audio(outside, 3);
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t index = tabs->GetSelected();
        EXPECT_TRUE(index >= 0 && index < 3) << index;
    }
    audio.Stop();
    EXPECT_EQ(tabs->GetSelected(), audio.Last());
}

TEST_F(TabSetTest, FitAllSharesTheWidthAndNeverScrolls)
{
    YTabSet* tabs = Make({5, 50, 7}, 300, true);
    ASSERT_EQ(tabs->GetActiveRect(), (YRect{0, 0, 299, 19}));
    // d = 16, W = 299 - 2 x 16 - 20 = 247.
    EXPECT_EQ(Rects(*tabs), (std::vector<YRect>{{0, 0, 102, 19}, {98, 0, 200, 19}, {196, 0, 299, 19}}));
    // Where tabs overlap the lower index wins.
    struct Case
    {
        int32_t x, tab;
    } hits[] = {{0, 0}, {97, 0}, {102, 0}, {103, 1}, {200, 1}, {201, 2}, {299, 2}, {300, -1}};
    for (const Case& k : hits)
        EXPECT_EQ(tabs->HitTestTab(k.x, 10), k.tab) << k.x;
    EXPECT_FALSE(tabs->GetLeftButton()->IsVisible());
    EXPECT_FALSE(tabs->GetRightButton()->IsVisible());
    EXPECT_EQ(tabs->GetResizeFlags(), 0);
    tabs->SetSelected(2, false);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    EXPECT_EQ(tabs->GetTabTextRect(YRect{98, 0, 200, 19}), (YRect{108, 0, 190, 19}));
}

TEST_F(TabSetTest, ScrollingBringsTheSelectedTabIntoView)
{
    // Five tabs of 60 pixels, one every 56, in 150 pixels.
    YTabSet* tabs = Make({40, 40, 40, 40, 40}, 150, false);
    EXPECT_EQ(tabs->GetResizeFlags(), 3);
    EXPECT_EQ(tabs->GetTabRect(1), (YRect{56, 0, 115, 19}));
    struct Case
    {
        int32_t select, offset;
        YRect rect;
    } cases[] = {
        // Right of the view: its right edge meets the right edge.
        {3, 78, {90, 0, 149, 19}},
        {4, 134, {90, 0, 149, 19}},
        {2, 112, {0, 0, 59, 19}},
        // Left of the view: its left edge meets the left edge.
        {1, 56, {0, 0, 59, 19}},
        {0, 0, {0, 0, 59, 19}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.select);
        tabs->SetSelected(k.select, false);
        EXPECT_EQ(tabs->GetScrollOffset(), k.offset);
        EXPECT_EQ(tabs->GetTabRect(k.select), k.rect);
    }
}

TEST_F(TabSetTest, WideTabsAlignTheirLeftEdgeAndTheOffsetStaysPositive)
{
    YTabSet* tabs = Make({10, 200, 10}, 150, false);
    tabs->SetSelected(1, false);
    // Tab 1 (220 wide) is wider than the view: its left edge goes to 0.
    EXPECT_EQ(tabs->GetScrollOffset(), 26);
    EXPECT_EQ(tabs->GetTabRect(1).left, 0);
    window.DeleteChildren(0);

    // Tabs narrower than the view together: no empty space rule can push
    // the offset below 0.
    tabs = Make({10, 10}, 150, false);
    tabs->SetSelected(1, false);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    window.DeleteChildren(0);

    tabs = Make({300}, 150, false);
    tabs->ScrollToTab(0);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    EXPECT_FALSE(tabs->GetLeftButton()->IsEnabled());
    EXPECT_FALSE(tabs->GetRightButton()->IsEnabled());
}

TEST_F(TabSetTest, ScrollButtonsFollowTheViewAndScrollTabByTab)
{
    YTabSet* tabs = Make({40, 40, 40, 40, 40}, 150, false);
    ASSERT_TRUE(tabs->GetLeftButton()->IsVisible());
    ASSERT_TRUE(tabs->GetRightButton()->IsVisible());
    struct Case
    {
        bool right;
        int32_t offset;
        bool leftEnabled, rightEnabled;
    } cases[] = {
        // Right: the tab after the one at the right edge comes in.
        {true, 78, true, true},  {true, 134, true, false}, {true, 134, true, false},
        // Left: the tab before the one at the left edge goes to the left edge.
        {false, 56, true, true}, {false, 0, false, true}, {false, 0, false, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::string(k.right ? "right" : "left") + " to " + std::to_string(k.offset));
        if (k.right)
            tabs->ScrollRight(YOnClickParams{});
        else
            tabs->ScrollLeft(YOnClickParams{});
        EXPECT_EQ(tabs->GetScrollOffset(), k.offset);
        EXPECT_EQ(tabs->GetLeftButton()->IsEnabled(), k.leftEnabled);
        EXPECT_EQ(tabs->GetRightButton()->IsEnabled(), k.rightEnabled);
    }
    // The scroll buttons are no tab stops and take their help from the tab set.
    EXPECT_FALSE(tabs->GetLeftButton()->GetFlag(YControl::FlagTabStop));
    EXPECT_TRUE(tabs->GetRightButton()->GetFlag(YControl::FlagUseParentHelp));
    EXPECT_EQ(Text(tabs->GetLeftButton()->GetID()), "Down");
    EXPECT_EQ(Text(tabs->GetRightButton()->GetID()), "Up");
}

TEST_F(TabSetTest, PressesAndArrowsSelectAndNotify)
{
    YTabSet* tabs = Make({40, 40, 40}, 300, false);
    tabs->SetFocus();
    struct Case
    {
        E event;
        int32_t selected, notifies;
    } cases[] = {
        {WidgetMouse(E::LeftButtonDown, 70, 10), 1, 1},
        // The tab already selected: no notify.
        {WidgetMouse(E::LeftButtonDown, 60, 10), 1, 0},
        // Right of the last tab nothing is hit.
        {WidgetMouse(E::LeftButtonDown, 250, 10), 1, 0},
        {WidgetKey(E::KeyDown, YKeys::Right), 2, 1},
        {WidgetKey(E::KeyDown, YKeys::Right), 2, 0},
        {WidgetKey(E::KeyDown, YKeys::Left), 1, 1},
        {WidgetKey(E::KeyDown, YKeys::Left), 0, 1},
        {WidgetKey(E::KeyDown, YKeys::Left), 0, 0},
        // The right button changes nothing.
        {WidgetMouse(E::RightButtonDown, 70, 10), 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.event.type) + "@" + std::to_string(k.event.x) + "/" +
                     std::to_string(k.event.keyCode));
        window.DispatchEvent(k.event);
        EXPECT_EQ(tabs->GetSelected(), k.selected);
        EXPECT_EQ(Notified(), k.notifies);
    }
    // The arrows are consumed even at the ends, so the focus stays.
    EXPECT_NE(tabs->OnEvent(WidgetKey(E::KeyDown, YKeys::Left)), 0);
    EXPECT_NE(tabs->OnEvent(WidgetKey(E::KeyUp, YKeys::Right)), 0);
    EXPECT_TRUE(tabs->HasFocus());
    // (The right button's release and its tab menu: MenuTest, which runs modal loops.)
    // Hover follows the pointer and stays when it leaves.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 120, 10));
    EXPECT_EQ(tabs->GetHoverIndex(), 2);
    YCursor* custom = nullptr;
    EXPECT_EQ(tabs->GetCursor(120, 10, custom), YControl::CursorLink);
    EXPECT_NE(tabs->GetCursor(250, 10, custom), YControl::CursorLink);
}

TEST_F(TabSetTest, PagesFollowTheSelection)
{
    auto* tabs = new YTabSet(&window, "tabs", false);
    auto* pageA = new YTestControl(&window, 10, 10);
    auto* pageB = new YTestControl(&window, 10, 10);
    pageA->SetVisible(false);
    // The first tab shows its page and hides no other.
    tabs->AddTab("a", pageA);
    EXPECT_TRUE(pageA->IsVisible());
    EXPECT_TRUE(pageB->IsVisible());
    tabs->AddTab("b", pageB);
    Place(*tabs, 0, 0, 200, 20);
    EXPECT_TRUE(pageA->IsVisible());
    EXPECT_FALSE(pageB->IsVisible());
    tabs->SetSelected(1, true);
    EXPECT_FALSE(pageA->IsVisible());
    EXPECT_TRUE(pageB->IsVisible());
    EXPECT_EQ(Notified(), 1);
}

TEST_F(TabSetTest, BoundIndexIsHeldInsideTheTabsOnEveryUse)
{
    YTabSet* tabs = Make({40, 40, 40}, 300, false);
    int32_t outside = 7;
    tabs->SetSelected(YValueRef<int32_t>::At(&outside), false);
    EXPECT_EQ(outside, 2);
    // An owner writing the variable directly: every use holds it inside.
    outside = 50;
    EXPECT_EQ(tabs->GetSelected(), 2);
    tabs->Refresh();
    TabDrawer drawer;
    drawer.clip = YRect{0, 0, 299, 19};
    tabs->PaintContent(drawer);
    EXPECT_EQ(style.log.back().rfind("selected 112..171", 0), 0u) << style.log.back();
    outside = -3;
    EXPECT_EQ(tabs->PreviewEvent(nullptr, WidgetKey(E::KeyDown, 'S')), 0);
    tabs->SetSelected(YValueRef<int32_t>(), false);
    tabs->SetSelected(1, false);
    EXPECT_EQ(outside, -3);
    EXPECT_EQ(tabs->GetSelected(), 1);
}

TEST_F(TabSetTest, StateRestoresTheIndexWithinTheTabs)
{
    struct Case
    {
        const char* saved;
        int32_t restored;
    } cases[] = {{"1", 1}, {"99", 3}, {"-4", 0}, {nullptr, 2}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.saved != nullptr ? k.saved : "none");
        YTabSet* tabs = Make({10, 10, 10, 10}, 200, false);
        tabs->SetSelected(2, false);
        YXmlItem state("tabs");
        if (k.saved != nullptr)
            state.SetAttribute("selected", k.saved);
        tabs->LoadState(state);
        EXPECT_EQ(tabs->GetSelected(), k.restored);
        YXmlItem saved("tabs");
        EXPECT_TRUE(tabs->SaveState(saved));
        EXPECT_EQ(Text(saved.GetAttribute("selected")), std::to_string(k.restored));
        window.DeleteChildren(0);
    }
    EXPECT_EQ(Notified(), 0);
}

TEST_F(TabSetTest, TabsComeFromTheDescription)
{
    YXmlItem element("tabset");
    element.SetAttribute("fitallbuttons", "1");
    YXmlItem* items = element.AddSubItem("items");
    items->AddSubItem("item")->SetAttribute("text", "Input");
    YXmlItem* output = items->AddSubItem("item");
    output->SetAttribute("text", "Output");
    output->SetAttribute("size", "70");
    auto* tabs = new YTabSet(&window, "tabs", false);
    tabs->LoadProperties(element);
    EXPECT_TRUE(tabs->GetFitAllButtons());
    ASSERT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(Text(tabs->GetTab(0).content.GetText()), "Input");
    EXPECT_EQ(tabs->GetTab(0).page, nullptr);
    EXPECT_EQ(tabs->GetTab(1).width, 70);
    // Without an "items" element there are no tabs, and an empty one is added.
    YXmlItem bare("tabset");
    auto* empty = new YTabSet(&window, "empty", false);
    empty->LoadProperties(bare);
    EXPECT_EQ(empty->GetTabCount(), 0);
    EXPECT_NE(bare.FindSubItem("items"), nullptr);
    int32_t width = 5, height = 7;
    empty->GetContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    Place(*empty, 0, 0, 100, 20);
    EXPECT_EQ(empty->GetTabRect(0), empty->GetActiveRect());
    TabDrawer drawer;
    empty->PaintContent(drawer);
    EXPECT_TRUE(drawer.calls.empty());
    EXPECT_TRUE(style.log.empty());
}

TEST_F(TabSetTest, DescribedWidthsAreHeldToTheDescribedExtent)
{
    // Widths near the integer limit once overflowed the tabs' positions.
    constexpr int32_t m = YControl::MaximalDescribedExtent;
    YXmlItem element("tabset");
    YXmlItem* items = element.AddSubItem("items");
    for (const char* size : {"2000000000", "2000000000", "-2000000000"})
        items->AddSubItem("item")->SetAttribute("size", size);
    auto* tabs = new YTabSet(&window, "tabs", false);
    tabs->LoadProperties(element);
    ASSERT_EQ(tabs->GetTabCount(), 3);
    EXPECT_EQ(tabs->GetTab(0).width, m);
    EXPECT_EQ(tabs->GetTab(2).width, -m);
    Place(*tabs, 0, 0, 100, 20);
    const std::vector<YRect> rects = Rects(*tabs);
    EXPECT_EQ(rects[2].left - rects[1].left, rects[1].left - rects[0].left);
}

TEST_F(TabSetTest, PaintingDrawsTheSelectedTabLastAndMarksTheHoveredOne)
{
    YTabSet* tabs = Make({40, 40, 40}, 300, false);
    tabs->SetSelected(1, false);
    window.DispatchEvent(WidgetMouse(E::MouseMove, 120, 10));
    TabDrawer drawer;
    drawer.clip = YRect{50, 0, 299, 19};
    tabs->PaintContent(drawer);
    // Each tab clipped to its visible part; tab 1 over its neighbours.
    EXPECT_EQ(style.log, (std::vector<std::string>{"tab 0..59 clip 50..59", "tab 112..171 clip 112..171",
                                                   "selected 56..115 clip 56..115"}));
    ASSERT_EQ(drawer.states.size(), 6u);
    const uint32_t base = static_cast<uint32_t>(tabs->GetDrawState()) & ~4u;
    EXPECT_EQ(drawer.states[0], base);
    EXPECT_EQ(drawer.states[2], base | 4u);
    EXPECT_EQ(drawer.states[4], base);
    EXPECT_EQ(drawer.clip, (YRect{50, 0, 299, 19}));

    // Another look: a faint shape fill, the selected tab filled in full.
    style.log.clear();
    tabs->SetControlType(YControlTypePanel);
    TabDrawer other;
    other.clip = YRect{0, 0, 299, 19};
    tabs->PaintContent(other);
    EXPECT_TRUE(style.log.empty());
    ASSERT_GE(other.calls.size(), 2u);
    EXPECT_EQ(other.calls.front().what, "fill");
    EXPECT_EQ(other.calls.front().rect, (YRect{0, 0, 299, 19}));
    EXPECT_EQ(other.calls.back().rect, (YRect{56, 0, 115, 19}));
    EXPECT_FALSE(tabs->GetFlag(YControl::FlagInvertColors));
}

// Counts delivered shortcuts.
class ShortcutLog : public YEventTarget
{
public:
    void Shortcut(const YOnKeyboardShortcutParams& p) { keys.push_back(p.key); }
    std::vector<int32_t> keys;
};

TEST_F(TabSetTest, ShortcutsOfTheShownPageWorkWhileTheTabSetHasTheFocus)
{
    auto* tabs = new YTabSet(&window, "tabs", false);
    auto* pageA = new YTestControl(&window, 10, 10);
    auto* pageB = new YTestControl(&window, 10, 10);
    tabs->AddTab("a", pageA);
    tabs->AddTab("b", pageB);
    Place(*tabs, 0, 0, 200, 20);
    ShortcutLog log;
    YKeyboardShortcut key;
    key.keyCode = 'S';
    key.kind = YControlShortcuts::Plain;
    pageB->shortcuts.Connect(&log, &ShortcutLog::Shortcut, key);
    tabs->SetFocus();
    EXPECT_EQ(window.DispatchEvent(WidgetKey(E::KeyDown, 'S')), 0);
    tabs->SetSelected(1, false);
    EXPECT_NE(window.DispatchEvent(WidgetKey(E::KeyDown, 'S')), 0);
    EXPECT_NE(window.DispatchEvent(WidgetKey(E::KeyUp, 'S')), 0);
    EXPECT_EQ(window.DispatchEvent(WidgetKey(E::KeyDown, 'T')), 0);
    windows->ProcessEvents();
    EXPECT_EQ(log.keys, (std::vector<int32_t>{'S'}));
}
} // namespace

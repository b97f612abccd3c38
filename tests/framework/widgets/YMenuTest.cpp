/*
 * Tests menus at two levels. The first group needs no window: it checks the markup of the rows,
 * draws them with a recording drawer and loads menus from XML. The second runs menus modally in
 * headless windows. Since a modal call returns only when the menu ends, the input is queued in a
 * script beforehand and a native timer plays it during the call; a script step can also look at
 * the open menu. The switcher and the tab set are tested the same way, through the popup menus
 * they open.
 */
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YWindowMenu.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Menus without a window system: rows, markup and descriptions.
using MenuItemTest = WidgetTest;

TEST_F(MenuItemTest, TextsAreEscapedIntoTheRowMarkup)
{
    // An icon of -1 means none. The text must reach the markup escaped, or the <b> in it would be
    // taken as a tag instead of being shown.
    const YString markup = YMenuItem::RowMarkup("Preset <b>1</b> & \"2\"", -1);
    const std::string text = Text(markup);
    EXPECT_NE(text.find("Preset &lt;b&gt;1&lt;/b&gt; &amp; &quot;2&quot;"), std::string::npos) << text;
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    EXPECT_NE(Text(YMenuItem::RowMarkup("Copy", 0)).find("<img icon=left align=center valign=center>"),
              std::string::npos);
    EXPECT_EQ(Text(YMenuItem::RowMarkup("Copy", -1)).find("<img"), std::string::npos);
    // A text that is no valid markup still makes a row.
    YMenuItem odd("1 < 2 <", -1, 0);
    // GetText gives back the text as passed in, not its escaped form.
    ASSERT_NE(odd.content, nullptr);
    EXPECT_EQ(Text(odd.GetText()), "1 < 2 <");
}

TEST_F(MenuItemTest, OnlyRowsWithAnIconShadeTheIconCell)
{
    struct Case
    {
        int32_t icon;
        bool shaded;
    };
    // 0 is a valid icon and only -1 stands for none, so a test for a non-zero icon would get the
    // first case wrong.
    for (const Case& c : {Case{0, true}, Case{29, true}, Case{-1, false}})
    {
        const std::string text = Text(YMenuItem::RowMarkup("Copy", c.icon));
        // Every row keeps the icon column's width so the texts line up.
        EXPECT_NE(text.find("<td valign=center width=MaxStdIconSizeX"), std::string::npos) << text;
        EXPECT_EQ(text.find("fillalpha") != std::string::npos, c.shaded) << text;
        EXPECT_EQ(text.find("<img") != std::string::npos, c.shaded) << text;
    }
}

// The content test drawer with a 40-pixel icon column that records the
// images drawn.
class ImageDrawer : public YContentTestDrawer
{
public:
    // Only the icon column's metric is replaced; the others still come from the content test
    // drawer.
    int32_t GetMetric(int32_t index) override
    {
        return index == YMetricMaxStdIconSizeX ? 40 : YContentTestDrawer::GetMetric(index);
    }
    // Paints nothing and keeps just the address of the source, so a test can tell which bitmap was
    // used, how often and in what order.
    void StretchBlt(const YRect&, YBitmap& source, const YRect&, uint32_t, YColorOp) override
    {
        drawn.push_back(&source);
    }
    std::vector<const YBitmap*> drawn;
};

TEST_F(MenuItemTest, AContentRowShowsItsImageBesideItsTextOrItsRichText)
{
    // Must be declared before the cases, because they point at the icon and bitmap in its look.
    ImageDrawer drawer;
    YBitmap own(7, 5);
    struct Case
    {
        const char* name;
        YContent content;
        const YBitmap* image;
    } cases[] = {
        {"plain text", YContent(YString("Gain")), nullptr},
        {"standard icon", YContent::WithIcon(YString("Filter"), 5, YContentData::ImageLeft), &drawer.look.icon},
        {"standard bitmap", YContent::WithStdBitmap(YString("Warn"), 2, YContentData::ImageLeft),
         &drawer.look.bitmap},
        {"own bitmap", YContent(YString("Own"), &own, YContentData::ImageLeft), &own},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YMenuItem item(k.content, 3);
        EXPECT_EQ(item.identifier, 3);
        EXPECT_EQ(Text(item.GetText()), Text(k.content.GetText()));
        ASSERT_NE(item.content, nullptr);
        // The drawer is shared by all cases, so its records are cleared before each painting.
        drawer.drawn.clear();
        drawer.calls.clear();
        item.content->Paint(drawer, YRect{0, 0, 199, 39}, false, 0, 0xFF000000u);
        // Comparing the whole list finds a wrong image as well as a missing, doubled or unexpected
        // one; a null image in the case stands for an empty list.
        EXPECT_EQ(drawer.drawn, k.image != nullptr ? std::vector<const YBitmap*>{k.image}
                                                   : std::vector<const YBitmap*>{});
    }
    // Rich text: a copy of the document, drawn as the content draws it.
    YContent rich;
    rich.Private().SetSTMLText(YString("<b>Out</b>put <img icon=help>"));
    YMenuItem item(rich, 1);
    ASSERT_NE(item.content, nullptr);
    // The item must hold its own document and not share the content's, so the pointers differ
    // while the number of children agrees.
    EXPECT_NE(item.content.get(), rich->richText.get());
    EXPECT_EQ(item.content->children.size(), rich->richText->children.size());
    drawer.drawn.clear();
    item.content->Paint(drawer, YRect{0, 0, 199, 39}, false, 0, 0xFF000000u);
    EXPECT_EQ(drawer.drawn, std::vector<const YBitmap*>{&drawer.look.icon});
}

TEST_F(MenuItemTest, MenusLoadTheirItemsAndSubmenusFromTheDescription)
{
    YXmlItem element("menu");
    YXmlItem* copy = element.AddSubItem("item");
    copy->SetAttribute("text", "Copy");
    copy->SetAttribute("id", "7");
    copy->SetAttribute("icon", "clipboardcopy");
    YXmlItem* odd = element.AddSubItem("item");
    odd->SetAttribute("text", "Odd");
    odd->SetAttribute("icon", "nosuchicon");
    YXmlItem* more = element.AddSubItem("item");
    more->SetAttribute("text", "More");
    more->AddSubItem("item")->SetAttribute("text", "Deeper");
    more->GetSubItem(0)->SetAttribute("id", "9");
    YMenu loaded(nullptr, "loaded");
    loaded.LoadProperties(element);
    ASSERT_EQ(loaded.GetMenuItemCount(), 3);
    EXPECT_EQ(loaded.MenuItemAt(0).identifier, 7);
    // "Odd" has no id and gets 0. Its unknown icon name does not stop the loading, and the row
    // still has content.
    EXPECT_EQ(loaded.MenuItemAt(1).identifier, 0);
    EXPECT_EQ(Text(loaded.MenuItemAt(0).GetText()), "Copy");
    EXPECT_FALSE(loaded.MenuItemAt(1).content->children.empty());
    // Nested items are enough to give "More" a sub-menu; the description needs no separate menu
    // element.
    YMenuBase* deeper = loaded.MenuItemAt(2).GetSubmenu();
    ASSERT_NE(deeper, nullptr);
    ASSERT_EQ(deeper->GetMenuItemCount(), 1);
    EXPECT_EQ(deeper->MenuItemAt(0).identifier, 9);
    // HasSubmenus is asked only after this call, which brings it up to date with the items.
    loaded.UpdateHasSubmenus();
    EXPECT_TRUE(loaded.HasSubmenus());

    loaded.AddSeparator();
    // The separator is appended as a row of its own at index 3, disabled so that it cannot be
    // chosen.
    EXPECT_FALSE(loaded.MenuItemAt(3).IsEnabled());
    EXPECT_EQ(loaded.MenuItemAt(3).identifier, 0);
    // Menus keep no item marks in their state.
    loaded.List().SetItemCheck(0, 1, false);
    YXmlItem state("s");
    loaded.List().SaveState(state);
    EXPECT_EQ(state.FindSubItem("item"), nullptr);
    // Item 0 was marked before saving, so a mark kept by the menu would show up in the state.
    // After loading, the two lowest state bits are clear.
    loaded.List().LoadState(state);
    EXPECT_EQ(loaded.List().GetItemState(0) & 3, 0u);
}

} // namespace

// Modal menus in windows of the headless window system (not built for Windows).
#ifndef _WIN32
#include "tests/framework/widgets/YModalScript.h"

namespace
{
using Headless = YWindowSystemHeadless;
using YKeys::Escape;
using YKeys::Space;

// Stores the data of each notification, which holds the sender's address. The number of entries
// tells how often a control notified.
class Counter : public YEventTarget
{
public:
    void On(const YOnNotifyParams& params) { senders.push_back(params.data); }
    std::vector<intptr_t> senders;
};

using Script = YModalScript;

// Runs menus over a shown owner window. A test fills the script, starts its timer and then makes
// the modal call; what it sees while the menu is open goes into local variables that are checked
// after the call returns.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = new Headless();
        style = new YTexturedStyle();
        // Rows are 20 pixels high, which the row positions and menu heights in the tests rely on:
        // row 2 starts at 40 and row 3 at 60.
        style->metrics[YMetricDefaultListBoxItemHeight] = 20;
        windows = YWindows::Create(nullptr, style, system);
        ASSERT_NE(windows, nullptr);
        system->SetManualClock(true);
        // The edges are inclusive, so this is an area of 1920 by 1000 pixels.
        system->SetWorkArea(YRect{0, 0, 1919, 999});
        owner.SetSizeX(300);
        owner.SetSizeY(200);
        owner.SetFlag(YControl::FlagAutoMinimalSize, false);
        owner.ShowWindow();
        Pump();
        // Needs the owner's native window, so it is made only after the owner has been shown.
        script = std::make_unique<Script>(*system, owner.GetNativeWindow());
    }
    // The timer is stopped first, because it refers to the script and some tests return with it
    // still running. The owner and the menu are members and are destroyed only after windows is
    // gone.
    void TearDown() override
    {
        system->SetNativeTimer(script.get(), 0);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // Handles native messages only, at most 10 passes. Posted notifications need a call of
    // ProcessEvents on top, which the tests that wait for them make themselves.
    void Pump()
    {
        for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i)
        {
        }
    }
    // Runs the menu modally while the script plays.
    int32_t Run(YMenuBase& menu)
    {
        // The timer has to run before ShowModal, which blocks until the script ends the menu. The
        // answer is 1 when an item was chosen and 2 when the menu was cancelled; which item it was
        // is told by GetResult.
        system->SetNativeTimer(script.get(), 10);
        const int32_t answer = menu.ShowModal(&owner);
        system->SetNativeTimer(script.get(), 0);
        Pump();
        return answer;
    }
    // "Copy", "Paste", "More" (a sub-menu of "One" and "Two"), "Quit" with identifiers 1 to 4.
    YMenu& Make()
    {
        // Replaces the menu of an earlier call, so pointers to the old menu, its items or its
        // sub-menu must not be used after this.
        menu = std::make_unique<YMenu>(nullptr, "menu");
        int32_t id = 1;
        for (const char* text : {"Copy", "Paste", "More", "Quit"})
            menu->AddItem(new YMenuItem(text, -1, id++));
        submenu = new YMenu(nullptr, "sub");
        submenu->AddItem(new YMenuItem("One", -1, 21));
        submenu->AddItem(new YMenuItem("Two", -1, 22));
        // "More" is row 2, so its sub-menu is expected 2 * 20 = 40 pixels below the top of the
        // menu.
        menu->MenuItemAt(2).SetSubmenu(submenu, true);
        // Only "Copy" is connected, so the other items leave no trace in clicks.
        menu->MenuItemAt(0).OnClick.Connect(&clicks, &Counter::On);
        return *menu;
    }
    // Script: the menu that popped up over the owner counts its rows, then
    // Down, Down and Enter choose its third row.
    void ChooseThirdCounting(int32_t& shownItems)
    {
        // Runs later, during the modal call, so the caller's counter must live until then. The
        // newest owned window is taken as the menu; if there is none or it is no menu, the counter
        // keeps its value. The step injects the first Down itself, and the two keys after it
        // complete the way from row 0 to row 2.
        script->Do([this, &shownItems](Headless& s, YWindowClient* focus) {
            if (auto* shown = dynamic_cast<YMenuBase*>(owner.GetOwnedWindows().empty() ? nullptr
                                                                                        : owner.GetOwnedWindows().back()))
                shownItems = shown->GetMenuItemCount();
            s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Down);
        });
        script->Key(YKeys::Down);
        script->Key(YKeys::Enter);
    }
    bool Visible(YWindow& window)
    {
        return window.GetNativeWindow() != nullptr && system->IsNativeWindowVisible(window.GetNativeWindow());
    }

    Headless* system = nullptr;
    YTexturedStyle* style = nullptr;
    YWindows* windows = nullptr;
    YTestWindow owner;
    // Holds one sequence of steps; a test that opens another menu makes a new script, after
    // stopping the timer of the old one.
    std::unique_ptr<Script> script;
    std::unique_ptr<YMenu> menu;
    // Set by Make and attached to "More"; the fixture does not delete it.
    YMenu* submenu = nullptr;
    Counter clicks;
};

TEST_F(MenuTest, KeysChooseOrCancelTheWholeChain)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> keys;
        // The answer of ShowModal, then the identifier of the chosen item, or -1 after a cancel.
        int32_t answer, result;
    } cases[] = {
        {"escape", {Escape}, 2, -1},
        {"enter on the first", {YKeys::Enter}, 1, 1},
        {"space on the second", {YKeys::Down, Space}, 1, 2},
        {"right into the sub-menu", {YKeys::Down, YKeys::Down, YKeys::Right, YKeys::Down,
                                     YKeys::Enter},
         1, 22},
        {"escape in the sub-menu", {YKeys::End, YKeys::Up, YKeys::Right, Escape}, 2, -1},
        {"left back to the parent", {YKeys::Home, YKeys::Down, YKeys::Down, YKeys::Right,
                                     YKeys::Left, YKeys::Down, YKeys::Enter},
         1, 4},
        // Enter on an item with a sub-menu only opens it: the keys stay here.
        {"enter opens", {YKeys::Down, YKeys::Down, YKeys::Enter, YKeys::Down,
                         YKeys::Enter},
         1, 4},
    };
    for (const Case& k : cases)
    {
        // The sub-menu case goes from "Copy" over "Paste" to "More"; Right enters the sub-menu at
        // "One", Down reaches "Two" and Enter gives 22. In the Left case the keys return to
        // "More", so the next Down reaches "Quit" and gives 4.
        SCOPED_TRACE(k.name);
        Make();
        script = std::make_unique<Script>(*system, owner.GetNativeWindow());
        for (uint32_t key : k.keys)
            script->Key(key);
        EXPECT_EQ(Run(*menu), k.answer);
        // The top menu is asked even if the choice was made in the sub-menu: 22 has to travel up
        // the chain. Escape likewise ends the whole chain and not just the sub-menu.
        EXPECT_EQ(menu->GetResult(), k.result);
        EXPECT_EQ(menu->GetChosenItem() != nullptr, k.result != -1);
        EXPECT_FALSE(Visible(*menu));
        EXPECT_FALSE(Visible(*submenu));
        // No link to an open sub-menu may remain, whichever way the chain ended.
        EXPECT_EQ(menu->GetOpenSubmenu(), nullptr);
    }
}

TEST_F(MenuTest, ChoosingPostsTheItemsClick)
{
    Make();
    script->Key(YKeys::Enter);
    system->SetNativeTimer(script.get(), 10);
    EXPECT_EQ(menu->ShowAndGetValue(&owner), 1);
    // The click is posted and not delivered during the modal call, so messages and events are
    // processed before it is counted.
    Pump();
    windows->ProcessEvents();
    ASSERT_EQ(clicks.senders.size(), 1u);
    EXPECT_EQ(clicks.senders[0], reinterpret_cast<intptr_t>(&menu->MenuItemAt(0)));
    EXPECT_EQ(menu->GetChosenItem(), &menu->MenuItemAt(0));
}

TEST_F(MenuTest, HighlightingOpensAndClosesSubmenusAtOnce)
{
    Make();
    bool openAfterDown = false, closedAfterUp = false, keyboardStayed = false, linked = false;
    script->Key(YKeys::Down);
    script->Key(YKeys::Down);
    // Two Downs have put the highlight on "More". The sub-menu is open and linked, yet the focus
    // is still on the parent, so the Up injected here moves the parent's highlight.
    script->Do([&](Headless& s, YWindowClient* focus) {
        openAfterDown = Visible(*submenu) && menu->GetOpenSubmenu() == submenu;
        linked = submenu->GetParentMenu() == menu.get();
        keyboardStayed = focus == menu->GetNativeWindow();
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Up);
    });
    // Looks at the effect of the Up from the step before: "Paste" has no sub-menu, so the open one
    // is closed.
    script->Do([&](Headless& s, YWindowClient* focus) {
        closedAfterUp = !Visible(*submenu) && menu->GetOpenSubmenu() == nullptr;
        s.InjectKey(focus, Headless::MsgKeyDown, Escape);
    });
    EXPECT_EQ(Run(*menu), 2);
    EXPECT_TRUE(openAfterDown);
    EXPECT_TRUE(keyboardStayed);
    EXPECT_TRUE(closedAfterUp);
    // The sub-menu opened to the right of the menu, level with its item.
    EXPECT_EQ(submenu->GetPosX(), menu->GetPosX() + menu->GetCurrentWidth());
    // Row 2 of 20 pixels each starts 40 pixels down.
    EXPECT_EQ(submenu->GetPosY(), menu->GetPosY() + 40);
    EXPECT_TRUE(linked);
    // The link to the parent lasts only while the sub-menu is open, which is why it was recorded
    // during the run.
    EXPECT_EQ(submenu->GetParentMenu(), nullptr);
}

TEST_F(MenuTest, DisabledItemsNeitherOpenNorChoose)
{
    Make();
    menu->MenuItemAt(2).SetEnabled(false);
    menu->MenuItemAt(3).SetEnabled(false);
    // Starts as true so that the test also fails if the step that clears it does not run.
    bool opened = true;
    // Moving onto the disabled "More" opens nothing; Enter on "Quit" chooses nothing.
    script->Do([&](Headless& s, YWindowClient* focus) {
        // Selects the row directly instead of by Down keys, so the test does not depend on how
        // keys treat disabled rows.
        menu->List().SetSelectedIndex(2, true);
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Right);
    });
    script->Do([&](Headless& s, YWindowClient* focus) {
        opened = Visible(*submenu);
        menu->List().SetSelectedIndex(3, false);
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Enter);
    });
    script->Key(Escape);
    // The closing Escape must be what ends the menu; a choice by Enter would have given 1 instead
    // of 2.
    EXPECT_EQ(Run(*menu), 2);
    EXPECT_FALSE(opened);
    EXPECT_EQ(menu->GetResult(), -1);
}

TEST_F(MenuTest, APressHighlightsAndTheReleaseChooses)
{
    Make();
    // Both start with values other than the expected ones, so a skipped step cannot pass
    // unnoticed.
    int32_t currentAfterPress = -1, resultAfterPress = 0;
    script->Mouse(Headless::MsgLeftButtonDown, 10, 65);
    // The release is sent from a step and not queued as a mouse event, so the state between press
    // and release can be read first.
    script->Do([&](Headless& s, YWindowClient* focus) {
        currentAfterPress = menu->List().GetSelectedIndex();
        resultAfterPress = menu->GetResult();
        s.InjectMouse(focus, Headless::MsgLeftButtonUp, 10, 65);
    });
    EXPECT_EQ(Run(*menu), 1);
    // With rows of 20 pixels, y = 65 falls into row 3 (60 to 79), which is "Quit" with identifier
    // 4.
    EXPECT_EQ(currentAfterPress, 3);
    EXPECT_EQ(resultAfterPress, -1);
    EXPECT_EQ(menu->GetResult(), 4);
    YCursor* custom = nullptr;
    EXPECT_EQ(menu->List().GetCursor(10, 65, custom), YStdCursorLink);
    YMenu empty(nullptr, "empty");
    // Without items there is no row under the pointer, so the cursor is the "no" one instead of
    // the link.
    EXPECT_EQ(empty.List().GetCursor(10, 5, custom), YStdCursorNo);
}

TEST_F(MenuTest, FocusLeavingTheChainCancelsIt)
{
    Make();
    bool submenuKeepsIt = false;
    script->Key(YKeys::Down);
    script->Key(YKeys::Down);
    // Right moves the keyboard into the sub-menu, so the next step can bring the focus back to the
    // parent.
    script->Key(YKeys::Right);
    // Focus moving inside the chain keeps it open.
    script->Do([&](Headless& s, YWindowClient*) {
        s.InjectFocus(menu->GetNativeWindow());
        submenuKeepsIt = true;
    });
    // The effect of the first focus change is judged one step later: no cancel so far and the menu
    // still visible. Only then does the focus go to the owner, which is outside the chain and ends
    // it with 2.
    script->Do([&](Headless& s, YWindowClient*) {
        submenuKeepsIt = submenuKeepsIt && menu->GetResult() == -1 && Visible(*menu);
        s.InjectFocus(owner.GetNativeWindow());
    });
    EXPECT_EQ(Run(*menu), 2);
    EXPECT_TRUE(submenuKeepsIt);
    EXPECT_FALSE(Visible(*submenu));
}

TEST_F(MenuTest, LongMenusSplitIntoColumnsAndStayOnTheWorkArea)
{
    YMenu long60(nullptr, "long");
    for (int32_t i = 0; i < 60; ++i)
        long60.AddItem(new YMenuItem(YString::FromInt64(i), -1, i));
    int32_t width = 0, height = 0;
    // Measuring also lays out the list, so the column count and item height are read after it.
    long60.GetContentSize(width, height);
    // 50 rows of 20 fit on 1000 pixels: 2 columns of 30 rows.
    EXPECT_EQ(long60.List().GetColumnCount(), 2);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(long60.List().itemHeight, 20);
    EXPECT_TRUE(long60.List().absoluteItemHeight);

    // Near the bottom-right corner it is shifted left and up.
    long60.PlaceAt(1900, 990);
    // The right edge 1919 is inclusive, so the menu must start at 1920 minus its width; with a
    // height of 600 its top comes to 400.
    EXPECT_EQ(long60.GetPosX(), 1920 - long60.GetCurrentWidth());
    EXPECT_EQ(long60.GetPosY(), 1000 - 600);
    // Positions left of or above the work area are pulled back to its origin.
    long60.PlaceAt(-50, -50);
    EXPECT_EQ(long60.GetPosX(), 0);
    EXPECT_EQ(long60.GetPosY(), 0);

    // A work area lower than one row still gives a menu.
    system->SetWorkArea(YRect{0, 0, 1919, 9});
    YMenu low(nullptr, "low");
    for (int32_t i = 0; i < 3; ++i)
        low.AddItem(new YMenuItem("x", -1, i));
    // 10 pixels divided by rows of 20 give 0 rows per column. The menu must still end up with at
    // least one column and some height.
    low.GetContentSize(width, height);
    EXPECT_GE(low.List().GetColumnCount(), 1);
    EXPECT_GT(height, 0);
}

TEST_F(MenuTest, TheSwitcherChoosesFromAPopupMenu)
{
    static const char* const names[] = {"A", "B", "C", "D", "E"};
    YValueList value(YValueRef<int32_t>(0), names, 5);
    auto* switcher = new YSwitcher(&owner, "sw", &value, false);
    switcher->SetPosition(10, 10);
    switcher->SetSizeX(120);
    switcher->SetSizeY(20);
    // Lays out the owner's children with the position and sizes just set, before the switcher is
    // used.
    owner.PlaceTree();
    Counter notified;
    switcher->OnNotify.Connect(&notified, &Counter::On);
    int32_t shownItems = 0;
    ChooseThirdCounting(shownItems);
    system->SetNativeTimer(script.get(), 10);
    // Blocks until the script has chosen, and returns true only for a choice. The third of five
    // names gives index 2.
    EXPECT_TRUE(switcher->ShowChoiceMenu());
    system->SetNativeTimer(script.get(), 0);
    // The notification is queued, so it is counted only after the events have been processed.
    windows->ProcessEvents();
    EXPECT_EQ(shownItems, 5);
    EXPECT_EQ(value.Index(), 2);
    EXPECT_EQ(notified.senders.size(), 1u);

    script = std::make_unique<Script>(*system, owner.GetNativeWindow());
    script->Key(Escape);
    system->SetNativeTimer(script.get(), 10);
    // A cancel returns false, leaves the index at 2 and adds no notification to the one from
    // before.
    EXPECT_FALSE(switcher->ShowChoiceMenu());
    system->SetNativeTimer(script.get(), 0);
    windows->ProcessEvents();
    EXPECT_EQ(value.Index(), 2);
    EXPECT_EQ(notified.senders.size(), 1u);
}
TEST_F(MenuTest, AWindowMenuEndsWhenTheFocusLeavesIt)
{
    YWindowMenu popup("popup");
    // These flags and types come from the constructor alone, as nothing has been set on the window
    // yet.
    EXPECT_FALSE(popup.GetFlag(YControl::FlagAutoSaveState));
    EXPECT_FALSE(popup.GetFlag(YControl::FlagMoveToScreenCenter));
    EXPECT_TRUE(popup.GetFlag(YControl::FlagCloseOnDeactivate));
    EXPECT_EQ(popup.GetControlType(), YControlTypeMenu);
    EXPECT_EQ(popup.GetCaptionType(), 0);
    popup.SetFlag(YControl::FlagAutoMinimalSize, false);
    popup.SetSizeX(100);
    popup.SetSizeY(60);
    // Near the corner it is shifted into the work area.
    YMoveWindowOnScreen(popup, 1900, 990);
    // 1920 - 100 = 1820 and 1000 - 60 = 940: the window ends exactly at the edges of the work
    // area.
    EXPECT_EQ(popup.GetPosX(), 1820);
    EXPECT_EQ(popup.GetPosY(), 940);
    popup.SetOwner(&owner);
    // Gives the focus to the owner while the popup is modal. As the popup closes on deactivation,
    // ShowModal returns 2, the same answer as for a cancelled menu.
    script->Do([&](Headless& s, YWindowClient*) { s.InjectFocus(owner.GetNativeWindow()); });
    system->SetNativeTimer(script.get(), 10);
    EXPECT_EQ(popup.ShowModal(), 2);
    EXPECT_FALSE(Visible(popup));
}

TEST_F(MenuTest, TheTabSetChoosesATabFromAPopupMenuOfAllTabs)
{
    auto* tabs = new YTabSet(&owner, "tabs", false);
    YContent rich;
    rich.Private().SetSTMLText(YString("<b>Out</b>"));
    // The three tabs cover a plain text, an icon with text and a rich text, each of which has to
    // give a different kind of row.
    tabs->AddTab(YString("In"), nullptr, 30);
    tabs->AddTab(YContent::WithIcon(YString("Filter"), 5, YContentData::ImageLeft), nullptr, 30);
    tabs->AddTab(rich, nullptr, 30);
    tabs->SetPosition(10, 10);
    tabs->SetSizeX(200);
    tabs->SetSizeY(20);
    owner.PlaceTree();
    Counter notified;
    tabs->OnNotify.Connect(&notified, &Counter::On);
    int32_t shownItems = 0;
    // Each row shows its tab's content: the icon beside the text, the rich text.
    std::vector<std::string> rows;
    // Queued before the choosing steps, so it sees the menu open and unchanged. It injects no key,
    // which leaves the menu as it is for the next step.
    script->Do([this, &rows](Headless&, YWindowClient*) {
        auto* shown = dynamic_cast<YMenuBase*>(owner.GetOwnedWindows().empty() ? nullptr
                                                                                : owner.GetOwnedWindows().back());
        ImageDrawer drawer;
        // Without a menu the loop does not run and the list stays empty, which the comparison
        // after the call reports.
        for (int32_t i = 0; shown != nullptr && i < shown->GetMenuItemCount(); ++i)
        {
            const YMenuItem& item = shown->MenuItemAt(i);
            drawer.drawn.clear();
            item.content->Paint(drawer, YRect{0, 0, 199, 39}, false, 0, 0xFF000000u);
            // Builds a short description of each row: its text, "+image" if painting drew a
            // bitmap, and "+rich" unless the content is a single table row, the form a row has
            // when built from text and icon. The rich tab has no plain text, so it gives just
            // "+rich".
            rows.push_back(Text(item.GetText()) + (drawer.drawn.empty() ? "" : "+image") +
                           (item.content->children.size() == 1 &&
                                    dynamic_cast<const YSTMLTableRow*>(item.content->children[0].get()) != nullptr
                                ? ""
                                : "+rich"));
        }
    });
    ChooseThirdCounting(shownItems);
    // The right button's release opens the menu in scrolling mode.
    system->SetNativeTimer(script.get(), 10);
    YSystemEvent release;
    release.type = YSystemEvent::RightButtonUp;
    release.x = 20;
    release.y = 15;
    // Returns only after the menu has closed, since the handler runs it modally; the script and
    // its timer must therefore be ready before the event is passed in.
    EXPECT_NE(tabs->OnEvent(release), 0);
    system->SetNativeTimer(script.get(), 0);
    windows->ProcessEvents();
    EXPECT_EQ(shownItems, 3);
    EXPECT_EQ(rows, (std::vector<std::string>{"In", "Filter+image", "+rich"}));
    // Down, Down and Enter chose the third row, and the rows follow the order of the tabs, so tab
    // 2 is selected.
    EXPECT_EQ(tabs->GetSelected(), 2);
    EXPECT_EQ(notified.senders.size(), 1u);

    // Choosing the tab already selected still notifies; cancelling does not.
    script = std::make_unique<Script>(*system, owner.GetNativeWindow());
    script->Key(YKeys::Down);
    script->Key(YKeys::Down);
    script->Key(YKeys::Enter);
    system->SetNativeTimer(script.get(), 10);
    // Opens the menu directly, without a mouse event. The count goes from 1 to 2 although the
    // selection stays at 2.
    tabs->ShowTabMenu();
    system->SetNativeTimer(script.get(), 0);
    windows->ProcessEvents();
    EXPECT_EQ(tabs->GetSelected(), 2);
    EXPECT_EQ(notified.senders.size(), 2u);
    script = std::make_unique<Script>(*system, owner.GetNativeWindow());
    script->Key(Escape);
    system->SetNativeTimer(script.get(), 10);
    tabs->ShowTabMenu();
    system->SetNativeTimer(script.get(), 0);
    windows->ProcessEvents();
    EXPECT_EQ(notified.senders.size(), 2u);

    // Fit-all mode: the release is consumed and opens no menu (a menu
    // would run the script, which cancels it).
    tabs->SetFitAllButtons(true);
    bool opened = false;
    script = std::make_unique<Script>(*system, owner.GetNativeWindow());
    script->Do([&](Headless& s, YWindowClient* focus) {
        opened = true;
        s.InjectKey(focus, Headless::MsgKeyDown, Escape);
    });
    system->SetNativeTimer(script.get(), 10);
    EXPECT_NE(tabs->OnEvent(release), 0);
    system->SetNativeTimer(script.get(), 0);
    EXPECT_FALSE(opened);
}
} // namespace
#endif

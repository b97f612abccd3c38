/*
 * Drives a menu bar and the pull-down menus of its titles with synthetic mouse and key events,
 * then checks what is open, what stays highlighted and what gets reported. Mouse events enter
 * through the window, while keys go straight to the bar or to an open menu. Pump then lets the
 * headless system and the event queue catch up before a test looks at the result. Every test
 * starts from the fixture's bar, whose title widths are set by hand because there is no font to
 * measure with. The last tests build further bars from XML descriptions, one of which has to fail.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

// Pull-down menus in windows of the headless window system (not built for Windows).
#ifndef _WIN32
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"

#include <vector>

namespace
{
using E = YSystemEvent;
using Headless = YWindowSystemHeadless;

// Keeps the reports in order of arrival, so a test can count them as well as look into them. Of a
// click only the data field is kept; it holds the sender's address, which the command title's test
// compares with the address of title 2.
class Reports : public YEventTarget
{
public:
    void OnMenu(const YOnMenuParams& params) { menus.push_back(params); }
    void OnClick(const YOnNotifyParams& params) { clicks.push_back(params.data); }
    std::vector<YOnMenuParams> menus;
    std::vector<intptr_t> clicks;
};

// A bar of "File" (Open, Quit), "Edit" (Undo) and the command "Help", each
// title 40 pixels wide with the spaces 4 and 6 and an overlap of 2.
class MenuBarTest : public ::testing::Test
{
protected:
    // Style and window system are handed to YWindows::Create, and the window is shown only after
    // that. TearDown deletes windows alone and neither of the other two.
    void SetUp() override
    {
        system = new Headless();
        style = new YTexturedStyle();
        style->metrics[YMetricMenuBarLeftSize] = 4;
        style->metrics[YMetricMenuBarRightSize] = 6;
        style->metrics[YMetricMenuBarOverlapSize] = 2;
        windows = YWindows::Create(nullptr, style, system);
        ASSERT_NE(windows, nullptr);
        system->SetManualClock(true);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(400);
        window.SetSizeY(200);
        window.SetPosition(100, 50);
        bar = new YMenuBar(&window, "bar");
        bar->SetPosition(0, 0);
        bar->SetSizeX(400);
        bar->SetSizeY(24);
        file = new YMenu(nullptr, "file");
        file->AddItem(new YMenuItem("Open", -1, 1));
        file->AddItem(new YMenuItem("Quit", -1, 2));
        edit = new YMenu(nullptr, "edit");
        edit->AddItem(new YMenuItem("Undo", -1, 3));
        // File and Edit bring a menu along. Help gets a null one below, and that is what makes it
        // a command.
        bar->AddTitle(new YMenuBar::Item(YContent(YString("File")), file, true, true));
        bar->AddTitle(new YMenuBar::Item(YContent(YString("Edit")), edit, true, true));
        bar->AddTitle(new YMenuBar::Item(YContent(YString("Help")), nullptr, false, true));
        bar->OnMenu.Connect(&reports, &Reports::OnMenu);
        bar->GetTitle(2).OnClick.Connect(&reports, &Reports::OnClick);
        window.ShowWindow();
        Pump();
        // The widths come last because a new measurement replaces them, as GetContentSize shows in
        // the first test.
        for (int32_t i = 0; i < 3; ++i)
            bar->GetTitle(i).width = 40;
    }
    // The window is a member and outlives this method, so its children have to go while the window
    // system still exists. Only then is the global pointer cleared and the object behind it
    // deleted.
    void TearDown() override
    {
        window.DeleteChildren(0);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // Stops at the first pass that handles no message, or after 10 passes, so messages that keep
    // producing new ones cannot hang a test. The queued events are delivered afterwards, since
    // handling the messages may have posted some.
    void Pump()
    {
        for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i)
        {
        }
        windows->ProcessEvents();
    }
    // Presses and releases 10 pixels down, inside the 24-pixel bar. With the fixture's widths 20
    // hits File (0 to 49), 70 hits Edit (48 to 97) and 120 hits Help (96 to 145).
    void Press(int32_t x)
    {
        window.DispatchEvent(WidgetMouse(E::LeftButtonDown, x, 10));
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x, 10));
        Pump();
    }
    // A menu that has not been opened yet may have no native window, so that is checked before
    // asking for its visibility.
    bool Shows(YWindow& menu)
    {
        return menu.GetNativeWindow() != nullptr && system->IsNativeWindowVisible(menu.GetNativeWindow());
    }
    // Bypasses the focus and hands the key to the target itself. The answer is taken before Pump,
    // so it tells only whether the target handled the key.
    intptr_t Key(YControl& target, uint32_t key)
    {
        const intptr_t handled = target.DispatchEvent(WidgetKey(E::KeyDown, key));
        Pump();
        return handled;
    }

    Headless* system = nullptr;
    YTexturedStyle* style = nullptr;
    YWindows* windows = nullptr;
    YTestWindow window;
    YMenuBar* bar = nullptr;
    YMenu* file = nullptr;
    YMenu* edit = nullptr;
    Reports reports;
};

TEST_F(MenuBarTest, TitlesStandSideBySideWithTheirOverlap)
{
    // Each title takes 4 + 40 + 6 = 50 pixels and the next starts 2 pixels before its end: 0, 48,
    // 96. Right and bottom are inclusive, hence 49 and 23.
    EXPECT_EQ(bar->GetItemRect(0), (YRect{0, 0, 49, 23}));
    EXPECT_EQ(bar->GetItemRect(1), (YRect{48, 0, 97, 23}));
    EXPECT_EQ(bar->GetItemRect(2), (YRect{96, 0, 145, 23}));
    // The content lies inside the spaces: 48 + 4 = 52 on the left and 97 - 6 = 91 on the right.
    EXPECT_EQ(bar->GetItemContentRect(bar->GetItemRect(1)), (YRect{52, 0, 91, 23}));
    // Pixels 48 and 49 belong to two titles, and the left one wins. 50 is the first pixel of title
    // 1 alone, and 200 lies beyond the last title's 145.
    EXPECT_EQ(bar->GetItemAt(48, 5), 0);
    EXPECT_EQ(bar->GetItemAt(50, 5), 1);
    EXPECT_EQ(bar->GetItemAt(200, 5), -1);
    int32_t width = 0, height = 24;
    bar->GetContentSize(width, height);
    // Measured again: the texts have no font here, so only the spaces count.
    EXPECT_EQ(width, 3 * 10 - 2 * 2);
    YCursor* custom = nullptr;
    EXPECT_EQ(bar->GetCursor(5, 5, custom), YControl::CursorLink);
}

TEST_F(MenuBarTest, APressOpensTheTitlesMenuBelowItAndASecondPressClosesIt)
{
    Press(20);
    EXPECT_TRUE(bar->IsActive());
    EXPECT_EQ(bar->GetCurrentItem(), 0);
    ASSERT_TRUE(Shows(*file));
    EXPECT_EQ(file->GetMenuBar(), bar);
    YRect native;
    system->GetNativeRect(native, window.GetNativeWindow());
    EXPECT_EQ(file->GetPosX(), native.left);
    // The menu hangs from the bar's lower edge: the window's native top plus the bar's height of
    // 24.
    EXPECT_EQ(file->GetPosY(), native.top + 24);
    // While active the pointer switches the menus at once.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 70, 10));
    Pump();
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    EXPECT_FALSE(Shows(*file));
    EXPECT_TRUE(Shows(*edit));
    // Edit is the open title by now, so pressing it closes its menu. The highlight stays on it,
    // and nothing is reported because no item was chosen.
    Press(70);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(Shows(*edit));
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    EXPECT_TRUE(reports.menus.empty());
}

TEST_F(MenuBarTest, LeftAndRightStopAtTheEnds)
{
    bar->SetCurrentItem(0);
    struct Step
    {
        uint32_t key;
        int32_t current;
    } steps[] = {{YKeys::Left, 0}, {YKeys::Right, 1}, {YKeys::Right, 2}, {YKeys::Right, 2}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.key);
        // The bar answers 1 at the ends too: the key counts as handled although the title does not
        // change.
        EXPECT_EQ(bar->OnEvent(WidgetKey(E::KeyDown, s.key)), 1);
        EXPECT_EQ(bar->GetCurrentItem(), s.current);
    }
    // Enter opens the current title's menu; Right inside a menu without
    // sub-menu moves to the next title.
    bar->SetCurrentItem(0);
    bar->OnEvent(WidgetKey(E::KeyDown, YKeys::Enter));
    Pump();
    ASSERT_TRUE(Shows(*file));
    EXPECT_EQ(Key(*file, YKeys::Right), 1);
    EXPECT_EQ(bar->GetCurrentItem(), 1);
    EXPECT_TRUE(Shows(*edit));
    EXPECT_FALSE(Shows(*file));
    // Left in the top menu moves to the previous title.
    EXPECT_EQ(Key(*edit, YKeys::Left), 1);
    EXPECT_EQ(bar->GetCurrentItem(), 0);
    EXPECT_TRUE(Shows(*file));
    EXPECT_FALSE(Shows(*edit));
}

TEST_F(MenuBarTest, EscapeKeepsTheHighlightAndChoosingReportsTheItem)
{
    Press(20);
    ASSERT_TRUE(Shows(*file));
    // Cancelling ends the active state but leaves title 0 highlighted, unlike choosing an item,
    // which resets the current title to -1 below.
    Key(*file, 27);
    EXPECT_FALSE(Shows(*file));
    EXPECT_FALSE(bar->IsActive());
    EXPECT_EQ(bar->GetCurrentItem(), 0);
    EXPECT_TRUE(reports.menus.empty());

    // The title is still highlighted but the bar is not active, so this press opens the menu again
    // instead of closing it.
    Press(20);
    ASSERT_TRUE(Shows(*file));
    // The menu opens with its first item current, so one Down reaches index 1, "Quit".
    Key(*file, YKeys::Down);
    Key(*file, YKeys::Enter);
    EXPECT_FALSE(Shows(*file));
    EXPECT_FALSE(bar->IsActive());
    EXPECT_EQ(bar->GetCurrentItem(), -1);
    ASSERT_EQ(reports.menus.size(), 1u);
    EXPECT_EQ(reports.menus[0].bar, bar);
    EXPECT_EQ(reports.menus[0].menu, file);
    EXPECT_EQ(reports.menus[0].item, &file->MenuItemAt(1));
}

TEST_F(MenuBarTest, ACommandTitleReportsItselfAndClearsTheHighlight)
{
    Press(120);
    // One press gives two reports: the title's own click and the bar's OnMenu, with a null menu
    // and the title itself in place of a menu item.
    ASSERT_EQ(reports.clicks.size(), 1u);
    EXPECT_EQ(reports.clicks[0], reinterpret_cast<intptr_t>(&bar->GetTitle(2)));
    ASSERT_EQ(reports.menus.size(), 1u);
    EXPECT_EQ(reports.menus[0].menu, nullptr);
    EXPECT_EQ(reports.menus[0].item, &bar->GetTitle(2));
    EXPECT_EQ(bar->GetCurrentItem(), -1);
    EXPECT_FALSE(bar->IsActive());
}

TEST_F(MenuBarTest, ATitleForgetsAMenuDeletedElsewhere)
{
    // Added with false as the third argument and deleted by the test itself, whereas the fixture's
    // menus are added with true and not deleted there.
    auto* loose = new YMenu(nullptr, "loose");
    bar->AddTitle(new YMenuBar::Item(YContent(YString("Loose")), loose, false, true));
    delete loose;
    EXPECT_EQ(bar->GetTitle(3).menu, nullptr);
    // A menu that outlives the bar keeps no link to its title.
    auto* kept = new YMenu(nullptr, "kept");
    {
        // The inner scope ends the window and its bar while the menu lives on. A link left in the
        // menu's properties would then point to a title that is gone.
        YTestWindow other;
        auto* second = new YMenuBar(&other, "second");
        second->AddTitle(new YMenuBar::Item(YContent(YString("Kept")), kept, false, true));
    }
    EXPECT_EQ(kept->Properties().Find(YMenuBar::CorrectorTag), nullptr);
    delete kept;
}

TEST_F(MenuBarTest, TitlesAndMenusComeFromTheDescription)
{
    YXmlItem element("menubar");
    YXmlItem* first = element.AddSubItem("item");
    first->SetAttribute("text", "File");
    // An item with items of its own becomes a title with a menu; "About" has none and gets a null
    // menu.
    first->AddSubItem("item")->SetAttribute("text", "Open");
    element.AddSubItem("item")->SetAttribute("text", "About");
    auto* loaded = new YMenuBar(&window, "loaded");
    loaded->LoadProperties(element);
    ASSERT_EQ(loaded->GetTitleCount(), 2);
    EXPECT_EQ(Text(loaded->GetTitle(0).content.GetText()), "File");
    ASSERT_NE(loaded->GetTitle(0).menu, nullptr);
    EXPECT_EQ(loaded->GetTitle(0).menu->GetMenuItemCount(), 1);
    EXPECT_EQ(loaded->GetTitle(1).menu, nullptr);
}

TEST_F(MenuBarTest, AMenuDescriptionThatFailsPartWayLeavesNothingBehind)
{
    // A failing child description used to leave the half-read menu and its
    // items unowned (the leak check at exit shows it).
    for (bool nested : {false, true}) {
        YXmlItem element("menubar");
        YXmlItem* menu = element.AddSubItem("item");
        menu->SetAttribute("text", "File");
        YXmlItem* holder = menu;
        // The failure is placed once directly in the title's menu and once a level deeper, in the
        // sub-menu of "Recent", so both depths of half-read menus are covered.
        if (nested) {
            holder = menu->AddSubItem("item");
            holder->SetAttribute("text", "Recent");
        }
        holder->AddSubItem("item")->SetAttribute("text", "Open");
        // The valid "Open" comes first, so something has already been read when the unknown target
        // raises the exception.
        holder->AddSubItem("corner")->AddSubItem("panel")->SetAttribute("target", "nowhere");
        YMenuBar bar(&window, "failing");
        try {
            bar.LoadProperties(element);
            FAIL() << "no exception";
        } catch (const YException& e) {
            EXPECT_EQ(Text(e.Message()), "Invalid target for corner layout.");
        }
        // The title must not be added before its menu is read completely, so the bar still has
        // none after the exception.
        EXPECT_EQ(bar.GetTitleCount(), 0);
    }
}
} // namespace
#endif

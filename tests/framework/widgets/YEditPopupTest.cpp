// The edit's context menu and the combo edit's drop-down as real popup
// menus, driven through the headless window system.
#ifndef _WIN32
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YComboEdit.h"
#include "tests/framework/widgets/YEditTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using Headless = YWindowSystemHeadless;
using YKeys::Escape;
using YKeys::Enter;
using YKeys::Up;
using YKeys::Down;

// Presses keys in whichever window has the keyboard focus, one a timer
// tick, while a modal loop runs; then Escape, so a failing test ends.
class KeyScript : public YTimerClient
{
public:
    KeyScript(Headless& system, YWindowClient* window) : system(system), window(window) {}
    YWindowClient* TimerWindow() override { return window; }
    void OnTimer() override
    {
        YWindowClient* focus = system.GetForegroundControl();
        // Until a popup takes the focus from the main window, a tick sends nothing and uses up no
        // key. So next counts the keys that went to a popup, which the tests check.
        if (focus == nullptr || focus == window)
            return;
        // Past the end of keys each tick sends Escape and next stays put. A script of one Escape
        // therefore ends with next at 1, however many ticks follow.
        const uint32_t key = next < keys.size() ? keys[next++] : Escape;
        system.InjectKey(focus, Headless::MsgKeyDown, key);
        system.InjectKey(focus, Headless::MsgKeyUp, key);
    }

    Headless& system;
    YWindowClient* window;
    std::vector<uint32_t> keys;
    size_t next = 0;
};

// Show must come before Play, because it creates the script that Play dereferences. The window and
// the style are members and outlive TearDown, while windows is deleted inside it.
class EditPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = new Headless();
        windows = YWindows::Create(nullptr, new YTexturedStyle(), system);
        ASSERT_NE(windows, nullptr);
        system->SetManualClock(true);
        window.SetSizeX(300);
        window.SetSizeY(200);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        YSetWidgetStyle(window, &style);
    }
    void TearDown() override
    {
        // A test that ends before Show has no script. The timer is stopped before windows is
        // deleted and before the script dies with the fixture.
        if (script != nullptr)
            system->SetNativeTimer(script.get(), 0);
        YSetWidgetStyle(window, nullptr);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    template <class Edit>
    Edit* Show(const char* text)
    {
        auto* edit = new Edit(&window, "edit", YString(text));
        edit->SetPosition(10, 10);
        edit->SetSizeX(150);
        edit->SetSizeY(20);
        window.ShowWindow();
        Pump();
        edit->SetFocus();
        // The script remembers this native window as the one that is not a popup, so it is built
        // after ShowWindow.
        script = std::make_unique<KeyScript>(*system, window.GetNativeWindow());
        return edit;
    }
    void Pump()
    {
        // Stops at the first round without messages; the cap of 20 ends the loop even if each
        // round brings new ones.
        for (int i = 0; i < 20 && system->ProcessMessages(nullptr) > 0; ++i)
        {
        }
    }
    // Plays the keys in the popup that the input opens.
    void Play(std::vector<uint32_t> keys, const std::function<void()>& input)
    {
        script->keys = std::move(keys);
        script->next = 0;
        // Armed before the input, because the popup runs a modal loop: input or Pump may not
        // return until a key from the timer has closed it.
        system->SetNativeTimer(script.get(), 10);
        input();
        Pump();
        system->SetNativeTimer(script.get(), 0);
    }
    void RightClick(YEdit& edit)
    {
        // Five pixels inside the edit's corner, in window coordinates, since the events go to the
        // main window and not to the edit.
        const int32_t x = edit.GetWindowX() + 5, y = edit.GetWindowY() + 5;
        system->InjectMouse(window.GetNativeWindow(), Headless::MsgRightButtonDown, x, y);
        system->InjectMouse(window.GetNativeWindow(), Headless::MsgRightButtonUp, x, y);
    }

    Headless* system = nullptr;
    YWindows* windows = nullptr;
    FixedFontStyle style;
    YTestWindow window;
    std::unique_ptr<KeyScript> script;
};

TEST_F(EditPopupTest, TheContextMenuCutsAndCancels)
{
    YEdit* edit = Show<YEdit>("hello world");
    edit->SetCursorPos(5);
    edit->SetSelection(0, 5);
    YClipboardSetText(YString("before"));
    // Escape closes the menu: nothing changes.
    Play({Escape}, [&] { RightClick(*edit); });
    // A popup took the key.
    EXPECT_EQ(script->next, 1u);
    // The selection has to survive the cancel: the second menu cuts these same five characters.
    EXPECT_EQ(Text(edit->GetText()), "hello world");
    EXPECT_TRUE(edit->HasSelection());
    // The menu opens on its first entry; the third one cuts.
    Play({Down, Down, Enter}, [&] { RightClick(*edit); });
    EXPECT_EQ(Text(edit->GetText()), " world");
    EXPECT_EQ(Text(YClipboardGetText()), "hello");
}

TEST_F(EditPopupTest, TheComboDropDownSetsTheChosenText)
{
    auto* combo = Show<YComboEdit>("default");
    YStringList texts;
    for (const char* text : {"Default", "Bright", "Dark"})
        texts.Append(YString(text));
    combo->SetItems(texts);
    // Up opens the list just as Down does below. The text keeps its small "d", so the cancelled
    // list did not put in "Default".
    Play({Escape}, [&] { system->InjectKey(window.GetNativeWindow(), Headless::MsgKeyDown, Up); });
    EXPECT_EQ(script->next, 1u);
    EXPECT_EQ(Text(combo->GetText()), "default");
    // The Down given as input opens the list; the scripted Down moves from the first row to
    // "Bright", and Enter takes it.
    Play({Down, Enter}, [&] { system->InjectKey(window.GetNativeWindow(), Headless::MsgKeyDown, Down); });
    EXPECT_EQ(Text(combo->GetText()), "Bright");
    // An empty list still pops up, and a cancel keeps the text.
    combo->SetItems(YStringList());
    Play({Escape}, [&] { combo->GetMenuButton()->OnClick(0, 0); });
    EXPECT_EQ(script->next, 1u);
    EXPECT_EQ(Text(combo->GetText()), "Bright");
}
// Runs an action once in the popup that has the keyboard focus.
class PopupAction : public YTimerClient
{
public:
    PopupAction(Headless& system, YWindowClient* window, std::function<void(YWindowClient*)> action)
        : system(system), window(window), action(std::move(action))
    {
    }
    YWindowClient* TimerWindow() override { return window; }
    void OnTimer() override
    {
        YWindowClient* focus = system.GetForegroundControl();
        if (focus == nullptr || focus == window)
            return;
        // The first tick with a popup runs the action. Later ones send Escape, so a popup that the
        // action failed to close cannot keep the modal loop running.
        if (done)
            system.InjectKey(focus, Headless::MsgKeyDown, Escape);
        else
            action(focus);
        done = true;
    }

    Headless& system;
    YWindowClient* window;
    std::function<void(YWindowClient*)> action;
    bool done = false;
};

TEST_F(EditPopupTest, TheComboMenuListTakesAClickedRowAndKeepsTypedText)
{
    auto* combo = Show<YComboEdit>("");
    for (char16_t c : std::u16string(u"warm"))
        system->InjectCharacter(window.GetNativeWindow(), c);
    Pump();
    EXPECT_EQ(Text(combo->GetText()), "warm");
    YStringList texts;
    for (const char* text : {"Default", "Bright", "Dark"})
        texts.Append(YString(text));
    combo->SetItems(texts);
    // This reference is read again after the later SetItems call, so the combo must keep one Menu
    // object and replace its rows.
    YComboEdit::Menu& menu = combo->GetMenu();
    // Every row is a proposal of identifier 0 in the list's own rows.
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.Items().GetItem(i)->identifier, 0);
        EXPECT_EQ(Text(menu.Items().GetItem(i)->GetText()), Text(texts[i]));
    }
    // The cases share one combo and run in order: "outside" expects the "Default" that the
    // first-row case left.
    struct Case
    {
        const char* name;
        int32_t row;  // -1: a press outside the menu
        const char* text;
    } cases[] = {
        {"third row", 2, "Dark"},
        {"first row", 0, "Default"},
        {"outside", -1, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupAction click(*system, window.GetNativeWindow(), [&](YWindowClient* popup) {
            if (c.row < 0) {
                // Stands in for the outside press: giving the focus back to the main window must
                // close the menu and leave the text alone.
                system->InjectFocus(window.GetNativeWindow());
                return;
            }
            YMenuListBox<YComboEdit::MenuItems>& list = menu.Items();
            // Row rectangles are relative to the list, so the list's position is added. The middle
            // is hit: a row from 20 to 40 is clicked at 30.
            const YRect row = list.GetItemRect(c.row);
            const int32_t x = list.GetWindowX() + (row.left + row.right) / 2;
            const int32_t y = list.GetWindowY() + (row.top + row.bottom) / 2;
            system->InjectMouse(popup, Headless::MsgMouseMove, x, y);
            system->InjectMouse(popup, Headless::MsgLeftButtonDown, x, y);
            system->InjectMouse(popup, Headless::MsgLeftButtonUp, x, y);
        });
        system->SetNativeTimer(&click, 10);
        combo->GetMenuButton()->OnClick(0, 0);
        Pump();
        // Stopped before click goes out of scope at the end of this round, since the system was
        // given its address.
        system->SetNativeTimer(&click, 0);
        EXPECT_TRUE(click.done);
        EXPECT_EQ(Text(combo->GetText()), c.text);
        EXPECT_FALSE(menu.GetFlag(YControl::FlagShown));
    }
    // New proposals replace the rows.
    YStringList one;
    one.Append(YString("Only"));
    EXPECT_EQ(combo->SetItems(one), 1);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    Play({Enter}, [&] { system->InjectKey(window.GetNativeWindow(), Headless::MsgKeyDown, Down); });
    EXPECT_EQ(Text(combo->GetText()), "Only");
}
} // namespace
#endif

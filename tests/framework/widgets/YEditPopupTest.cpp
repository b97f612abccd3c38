// The edit's context menu and the combo edit's drop-down as real popup
// menus, driven through the headless window system.
#ifndef _WIN32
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
constexpr uint32_t Escape = 27, Enter = 13, Up = 38, Down = 40;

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
        if (focus == nullptr || focus == window)
            return;
        const uint32_t key = next < keys.size() ? keys[next++] : Escape;
        system.InjectKey(focus, Headless::MsgKeyDown, key);
        system.InjectKey(focus, Headless::MsgKeyUp, key);
    }

    Headless& system;
    YWindowClient* window;
    std::vector<uint32_t> keys;
    size_t next = 0;
};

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
        script = std::make_unique<KeyScript>(*system, window.GetNativeWindow());
        return edit;
    }
    void Pump()
    {
        for (int i = 0; i < 20 && system->ProcessMessages(nullptr) > 0; ++i)
        {
        }
    }
    // Plays the keys in the popup that the input opens.
    void Play(std::vector<uint32_t> keys, const std::function<void()>& input)
    {
        script->keys = std::move(keys);
        script->next = 0;
        system->SetNativeTimer(script.get(), 10);
        input();
        Pump();
        system->SetNativeTimer(script.get(), 0);
    }
    void RightClick(YEdit& edit)
    {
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
    Play({Escape}, [&] { system->InjectKey(window.GetNativeWindow(), Headless::MsgKeyDown, Up); });
    EXPECT_EQ(script->next, 1u);
    EXPECT_EQ(Text(combo->GetText()), "default");
    Play({Down, Enter}, [&] { system->InjectKey(window.GetNativeWindow(), Headless::MsgKeyDown, Down); });
    EXPECT_EQ(Text(combo->GetText()), "Bright");
    // An empty list still pops up, and a cancel keeps the text.
    combo->SetItems(YStringList());
    Play({Escape}, [&] { combo->GetMenuButton()->OnClick(0, 0); });
    EXPECT_EQ(script->next, 1u);
    EXPECT_EQ(Text(combo->GetText()), "Bright");
}
} // namespace
#endif

#include "framework/io/YValueEnum.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YSwitcher.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;

class SwitcherTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        list = std::make_unique<YValueList>(YValueRef<int32_t>(0), Names, 5);
        YSwitcher::SetChoiceMenu([this](YControl&, const std::vector<YString>& items, int32_t) {
            shown.clear();
            for (const YString& item : items)
                shown.push_back(Text(item));
            return answer;
        });
    }
    void TearDown() override
    {
        // The menu callback is shared by the class and captures this fixture, so it must go before
        // the fixture does.
        YSwitcher::SetChoiceMenu(nullptr);
        WidgetTest::TearDown();
    }
    // The value stays the caller's and must outlive the switcher. Focus is set so that keys sent
    // to the window reach it.
    YSwitcher* Make(YValue* value)
    {
        auto* switcher = new YSwitcher(&window, "s", value, false);
        for (YRepeaterButton* arrow : {switcher->GetUpButton(), switcher->GetDownButton()})
        {
            arrow->SetSizeX(10);
            arrow->SetSizeY(20);
        }
        Place(*switcher, 10, 10, 120, 20);
        switcher->SetFocus();
        return switcher;
    }
    static constexpr const char* Names[] = {"a", "b", "c", "d", "e"};
    std::unique_ptr<YValueList> list;
    std::vector<std::string> shown;
    // The index the menu returns; -1 stands for a cancelled menu.
    int32_t answer = -1;
};

TEST_F(SwitcherTest, ClickOnTheTextOpensTheMenuOfTheSettings)
{
    YSwitcher* switcher = Make(list.get());
    EXPECT_TRUE(switcher->HasChoices());
    answer = 2;
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 30, 15));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 30, 15));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list->Index(), 2);
    EXPECT_EQ(Text(switcher->GetText()), "c");
    EXPECT_EQ(Notified(), 1);
    // Escape (a cancelled menu) changes nothing and posts nothing.
    answer = -1;
    window.DispatchEvent(WidgetKey(E::KeyDown, 13));
    EXPECT_EQ(list->Index(), 2);
    EXPECT_EQ(Notified(), 0);
    YCursor* custom = nullptr;
    EXPECT_EQ(switcher->GetCursor(5, 5, custom), YControl::CursorLink);
}

TEST_F(SwitcherTest, WheelKeysAndArrowsStepOneSetting)
{
    YSwitcher* switcher = Make(list.get());
    struct Case
    {
        E event;
        int32_t index;
    } cases[] = {
        {WidgetWheel(120), 1}, {WidgetWheel(-240), 0}, {WidgetKey(E::KeyDown, 38), 1}, {WidgetKey(E::KeyDown, 40), 0},
    };
    // Each case starts from the index the last one left: 0, 1, 0, 1, 0. That makes four changes
    // and four notifications.
    for (const Case& k : cases)
    {
        E e = k.event;
        e.x = 30, e.y = 15;
        window.DispatchEvent(e);
        EXPECT_EQ(list->Index(), k.index);
    }
    EXPECT_EQ(Notified(), 4);
    // Holding "Up" repeats until the maximum; further repeats post nothing.
    YRepeaterButton* up = switcher->GetUpButton();
    up->OnEvent(WidgetMouse(E::LeftButtonDown, up->GetWindowX(), up->GetWindowY()));
    // The press and eight ticks try more steps than the four left up to index 4, so the surplus
    // ones must stay silent.
    for (int32_t i = 0; i < 8; ++i)
        up->OnTimer();
    // Posted notifications are delivered here, before they are counted.
    windows->ProcessEvents();
    EXPECT_EQ(list->Index(), 4);
    EXPECT_EQ(Notified(), 4);
}

TEST_F(SwitcherTest, ValuesWithoutSettingsOpenNoMenu)
{
    // No whole number lies in 0.2 .. 0.8: no settings.
    YValueDouble real(YValueRef<double>(0.5), 0.2, 0.8);
    YSwitcher* switcher = Make(&real);
    EXPECT_FALSE(switcher->HasChoices());
    answer = 1;
    EXPECT_FALSE(switcher->ShowChoiceMenu());
    EXPECT_TRUE(shown.empty());
    YCursor* custom = nullptr;
    EXPECT_NE(switcher->GetCursor(5, 5, custom), YControl::CursorLink);
    // Disabled choices open nothing either.
    window.DeleteChildren(0);
    // The same list does offer choices in the first test, so only the switched-off flag can keep
    // the menu shut.
    YSwitcher* choices = Make(list.get());
    choices->SetChoicesEnabled(false);
    EXPECT_FALSE(choices->ShowChoiceMenu());
    EXPECT_TRUE(shown.empty());
}
} // namespace

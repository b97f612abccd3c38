/*
 * Tests what a modal text prompt returns and what it leaves in the caller's string. On the
 * headless window system, input is queued for the shown prompt before its loop runs; a separate
 * test covers asking with no window system, which must count as a cancel.
 */
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YTextPromptWindow.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#endif

#include <string>
#include <vector>

namespace
{
#ifndef _WIN32
// Input injected into the headless window system's queue, read by the
// prompt's modal loop.
using Headless = YWindowSystemHeadless;
constexpr uint32_t Enter = 13, Escape = 27;

class TextPromptTest : public WidgetTest
{
protected:
    // The cast is unchecked, so it holds only while the fixture runs on the headless window
    // system.
    Headless& System() { return *static_cast<Headless*>(windows->WindowSystem()); }
};

TEST_F(TextPromptTest, TypingAndEnterTakeTheTextEscapeLeavesIt)
{
    struct Case
    {
        const char* name;
        const char* typed;
        uint32_t key;
        bool ok;
        const char* text;
    } cases[] = {
        {"typed over the selected text", "3.5", Enter, true, "3.5"},
        {"enter alone keeps the text", "", Enter, true, "12"},
        {"escape", "99", Escape, false, "12"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YTextPromptWindow prompt("Enter new value", "12");
        EXPECT_EQ(Text(prompt.GetEdit().GetText()), "12");
        prompt.ShowWindow();
        YWindowClient* native = prompt.GetNativeWindow();
        ASSERT_NE(native, nullptr);
        // Each char is widened on its own, so typed must stay ASCII; an empty string queues the
        // closing key alone.
        for (const char* c = k.typed; *c != 0; ++c)
            System().InjectCharacter(native, static_cast<char16_t>(*c));
        System().InjectKey(native, Headless::MsgKeyDown, k.key);
        System().InjectKey(native, Headless::MsgKeyUp, k.key);
        // Starts equal to the prompt's text, so after "99" and Escape it must still read "12".
        YString text("12");
        EXPECT_EQ(prompt.Run(&window, text), k.ok);
        EXPECT_EQ(Text(text), k.text);
        EXPECT_FALSE(prompt.GetFlag(YControl::FlagShown));
    }
}

#endif

TEST(TextPromptWithoutWindows, AnswersCancelAndKeepsTheText)
{
    // Precondition: a live YWindows instance would defeat this case, hence plain TEST without the
    // fixture.
    ASSERT_EQ(YWindows::Get(), nullptr);
    YTestWindow over;
    YString text("7");
    EXPECT_FALSE(YTextPromptWindow::Ask(over, "Enter new value", text));
    EXPECT_EQ(Text(text), "7");
}
} // namespace

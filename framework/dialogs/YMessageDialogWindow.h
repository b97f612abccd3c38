#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YContent.h"

#include <array>
#include <memory>

class YButton;
class YStatic;

// The stock message window: the image at the left, the message filling the
// middle (its text a fixed gap after the image, centred vertically) and up
// to eight buttons in a row at the bottom.
class YMessageDialogWindow : public YDialogWindow
{
public:
    static constexpr int32_t MaxButtons = 8;

    // Buttons start with no content and modal value 1. A default index
    // outside 0 .. buttonCount - 1 leaves the window without default button.
    YMessageDialogWindow(YControl* owner, const YString& caption, const YContent& message,
                         const YContent& image, int32_t buttonCount, int32_t defaultIndex);

    int32_t GetButtonCount() const { return buttonCount; }
    YButton& GetButton(int32_t index) const { return *buttons[static_cast<size_t>(index)]; }
    YStatic& GetImage() const { return *image; }
    YStatic& GetMessage() const { return *message; }

    // One button showing the icon "ok"; an empty caption is "Information".
    static void ShowInformation(const YContent& message, YControl* owner, const YString& caption = YString());
    // One button "Close"; an empty caption is "Error".
    static void ShowError(const YContent& message, YControl* owner, const YString& caption = YString());
    // "Yes" and "No"; Escape does not answer. True only for "Yes"; an
    // empty caption is "Question".
    static bool AskQuestion(const YContent& message, YControl* owner, bool yesIsDefault,
                            const YString& caption = YString());

    // The window each function above runs, built and adjusted but not shown
    // (yesIsDefault only for the question).
    enum class Kind { Information, Error, Question };
    static std::unique_ptr<YMessageDialogWindow> Make(Kind kind, const YContent& message, YControl* owner,
                                                      const YString& caption, bool yesIsDefault = true);

private:
    static int32_t Run(Kind kind, const YContent& message, YControl* owner, const YString& caption,
                       bool yesIsDefault);

    YStatic* image;
    YStatic* message;
    std::array<YButton*, MaxButtons> buttons{};
    int32_t buttonCount;
};

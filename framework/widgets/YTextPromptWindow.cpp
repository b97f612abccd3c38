/*
 * Asks for one line of text in a modal window with a prompt, an edit field and two buttons. Ask is
 * the entry point: it builds the window on the stack and Run shows it, copying the edited text
 * back only on Ok. The constructor lays everything out from top to bottom, each position following
 * from the one before, and PaintContent draws the prompt above the field.
 */
#include "framework/widgets/YTextPromptWindow.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// Style units.
constexpr int32_t Margin = 8;
constexpr int32_t Width = 300;
constexpr int32_t ButtonWidth = 84;
constexpr int32_t ButtonHeight = 28;
constexpr int32_t EditHeight = 24;
} // namespace

YTextPromptWindow::YTextPromptWindow(const YString& prompt, const YString& text)
    : YWindow("TextPrompt"), prompt(prompt)
{
    YStyle* style = YWidgetStyleOf(*this);
    // Without a style the lengths are used unscaled.
    const auto x = [style](int32_t length) { return style != nullptr ? style->ScaleX(length) : length; };
    const auto y = [style](int32_t length) { return style != nullptr ? style->ScaleY(length) : length; };
    SetCaption(prompt, 0);
    SetFlag(FlagCloseOnEscape, true);
    SetFlag(FlagMoveToScreenCenter, true);
    SetFlag(FlagAutoMinimalSize, false);
    // A prompt keeps no state file.
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);

    // The measured height is not scaled again; only the constants are. With a height of 16 and no
    // scaling the field starts at 28, the buttons at 60, and the window is 96 high.
    const int32_t textHeight = std::max(YMeasureWidgetText(*this, prompt).y, y(16));
    edit = new YEdit(this, "Text", text);
    edit->SetPosition(x(Margin), y(Margin) + textHeight + y(Margin / 2));
    edit->SetSizeX(x(Width - 2 * Margin));
    edit->SetSizeY(y(EditHeight));
    edit->SetCursorPos(text.Length());
    edit->SetSelection(0, text.Length());

    const int32_t buttonsTop = edit->GetPosY() + edit->GetSizeY() + y(Margin);
    ok = new YButton(this, "Ok", YButton::KindOk);
    ok->SetDefault();
    auto* cancel = new YButton(this, "Cancel", YButton::KindCancel);
    // Cancel is placed first because Ok is positioned from it: unscaled, Cancel starts at 300 - 8
    // - 84 = 208 and Ok at 208 - 92 = 116.
    cancel->SetPosition(x(Width - Margin - ButtonWidth), buttonsTop);
    ok->SetPosition(cancel->GetPosX() - x(Margin + ButtonWidth), buttonsTop);
    for (YButton* button : {ok, cancel})
    {
        button->SetSizeX(x(ButtonWidth));
        button->SetSizeY(y(ButtonHeight));
    }
    SetSizeX(x(Width));
    SetSizeY(buttonsTop + y(ButtonHeight + Margin));
}

bool YTextPromptWindow::Run(YControl* over, YString& text)
{
    SetOwner(over);
    edit->SetFocus();
    // Any other way of closing leaves the caller's text untouched.
    if (ShowModal() != YButton::ModalOk)
        return false;
    text = edit->GetText();
    return true;
}

void YTextPromptWindow::PaintContent(YDrawer& drawer)
{
    const YRect band{edit->GetPosX(), 0, edit->GetPosX() + edit->GetSizeX() - 1, edit->GetPosY() - 1};
    YDrawWidgetText(drawer, band, prompt, YWidgetLeftText | 16);
}

intptr_t YTextPromptWindow::OnFrameEvent(const YSystemEvent& event)
{
    // Ok gets frame events first; what it takes does not reach the window's own handling.
    if (intptr_t taken = ok->OnFrameEvent(event))
        return taken;
    return YWindow::OnFrameEvent(event);
}

bool YTextPromptWindow::Ask(YControl& over, const YString& prompt, YString& text)
{
    YWindows* windows = YWindows::Get();
    // Without a window system nothing can be shown, so the answer is the same as for a cancelled
    // prompt.
    if (windows == nullptr || windows->WindowSystem() == nullptr)
        return false;
    YTextPromptWindow window(prompt, text);
    return window.Run(&over, text);
}

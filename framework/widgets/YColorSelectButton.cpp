/*
 * Lets the user edit a button's colour in a modal window and mirrors each edit into the button
 * meanwhile. OnClick remembers the colour, connects the editor to OnEditorChanged, runs the window
 * and settles on the edited or the remembered colour. The window lives only as long as that one
 * click is handled.
 */
#include "framework/widgets/YColorSelectButton.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YColorEditor.h"

YColorSelectWindow::YColorSelectWindow(YControl* owner, const YString& editorIdentifier)
    : YWindow(editorIdentifier + YString("Window"))
{
    SetOwner(owner);
    SetCaption(YTranslate(YString("Select a color")), YCaptionNormal);
    SetControlType(TypeWindow);
    SetFlag(FlagCloseOnEscape, true);
    SetFlag(FlagMoveToScreenCenter, true);
    SetFlag(FlagAutoSaveState, false);
    SetSizeX(1);
    SetSizeY(1);
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    ok = new YButton(this, "buttonok", YButton::KindOk);
    ok->SetDefault();
    YButtonBar::AddToRow(*buttons, *ok);
    cancel = new YButton(this, "buttoncancel", YButton::KindCancel);
    YButtonBar::AddToRow(*buttons, *cancel);
    editor = new YColorEditor(this, editorIdentifier);
    SetClientControl(editor);
}

YColorSelectButton::YColorSelectButton(YControl* parent, const YString& identifier, const YValueRef<YColor>& colour)
    : YColorButton(parent, identifier, colour)
{
}

void YColorSelectButton::OnClick(int32_t x, int32_t y)
{
    YColorButton::OnClick(x, y);
    // A copy, because OnEditorChanged overwrites the button's colour while the window runs.
    const YColor before = GetColor();
    int32_t result = 0;
    {
        YColorSelectWindow window(this, GetID() + YString("Editor"));
        YColorEditor& editor = window.GetEditor();
        editor.SetColor(YValueRef<YColor>(before));
        // Connected after the starting colour is set, so that setting it cannot reach
        // OnEditorChanged.
        editor.OnNotify.Connect(this, &YColorSelectButton::OnEditorChanged);
        window.PlaceTree();
        if (onWindowOpen)
            onWindowOpen(window);
        result = window.ShowModal();
        // Has to stay inside the block: the editor is reached through the window, which is
        // destroyed at its end.
        SetColor(YValueRef<YColor>(result == YButton::ModalOk ? editor.GetColor() : before));
    }
    PostNotify();
}

void YColorSelectButton::OnEditorChanged(const YOnNotifyParams& params)
{
    // The event carries its sender as an integer, read back as a YControl pointer; a sender of
    // another kind is ignored.
    auto* editor = dynamic_cast<YColorEditor*>(reinterpret_cast<YControl*>(params.data));
    if (editor == nullptr)
        return;
    SetColor(YValueRef<YColor>(editor->GetColor()));
    PostNotify();
}

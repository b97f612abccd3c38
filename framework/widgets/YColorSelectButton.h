#pragma once

#include "framework/controls/YWindow.h"
#include "framework/widgets/YColorButton.h"

class YColorEditor;

// The modal window of a colour select button: a colour editor above the
// buttons "buttonok" (result 1, the default) and "buttoncancel" (result 2).
class YColorSelectWindow : public YWindow
{
public:
    YColorSelectWindow(YControl* owner, const YString& editorIdentifier);

    YColorEditor& GetEditor() const { return *editor; }
    YButton& GetOk() const { return *ok; }
    YButton& GetCancel() const { return *cancel; }

private:
    YColorEditor* editor;
    YButton* ok;
    YButton* cancel;
};

// A colour button that opens "Select a color" when clicked. Every change in
// that window's editor becomes the button's colour at once (the button
// posts its notify event each time); OK keeps the edited colour, any other
// end puts back the colour the button had, and posts once more.
class YColorSelectButton : public YColorButton
{
public:
    YColorSelectButton(YControl* parent, const YString& identifier,
                       const YValueRef<YColor>& colour = YValueRef<YColor>());

    void OnClick(int32_t x, int32_t y) override;
    // Follows the sending editor's colour.
    void OnEditorChanged(const YOnNotifyParams& params);

    // Called with the window after it is built, before it runs (tests and
    // owners that look into it); empty for none.
    std::function<void(YColorSelectWindow& window)> onWindowOpen;
};

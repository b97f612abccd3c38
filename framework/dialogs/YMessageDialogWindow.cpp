#include "framework/dialogs/YMessageDialogWindow.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YEnumNames.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YStatic.h"

#include <algorithm>

namespace
{
struct ButtonFace
{
    const char* text; // null: no text
    const char* icon;
    int32_t modalValue;
};

struct KindFace
{
    const char* bitmap;
    const char* caption;
    int32_t buttonCount;
    ButtonFace buttons[2];
};

constexpr KindFace Kinds[] = {
    {"notice", "Information", 1, {{nullptr, "ok", YButton::ModalOk}, {}}},
    {"exclamation", "Error", 1, {{"Close", "close", YButton::ModalOk}, {}}},
    {"question", "Question", 2, {{"Yes", "ok", YButton::ModalYes}, {"No", "close", YButton::ModalNo}}},
};

const KindFace& FaceOf(YMessageDialogWindow::Kind kind)
{
    return Kinds[static_cast<size_t>(kind)];
}
} // namespace

YMessageDialogWindow::YMessageDialogWindow(YControl* owner, const YString& caption, const YContent& messageContent,
                                           const YContent& imageContent, int32_t count, int32_t defaultIndex)
    : YDialogWindow(YString()), buttonCount(std::clamp(count, 1, MaxButtons))
{
    SetOwner(owner);
    SetCaption(caption, CaptionNormal);
    // A quarter of the screen at 100 %, in style units so that it scales
    // with the style (also when restyled); the height follows the minimal
    // sizes.
    SetSizeX(1);
    SetSizeY(1);
    SetMinimalOuterSize(QuarterScreenWidth(), 0);
    SetFlag(FlagKeepSize, true);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);

    image = new YStatic(this, "Image", imageContent);
    // The text starts the two layout borders after the picture at every
    // size ("left,center"): centred in a window a quarter of the screen wide
    // it would stand far from its picture.
    YContent placed(messageContent);
    placed.Private().alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    message = new YStatic(this, "Info", placed);
    message->SetFlag(FlagPlasticAdaptSize, true);
    message->SetLayoutRatio(100, 100);
    message->SetLayoutBorder(10, 10);
    message->SetLayoutGapsInStyleUnits(true);
    SetClientControl(message);

    YLayoutBottom* row = YButtonBar::AddRow(*this);
    for (int32_t i = 0; i < buttonCount; ++i) {
        buttons[static_cast<size_t>(i)] = new YButton(this, YString("Button") + YString::FromInt64(i), YString());
        buttons[static_cast<size_t>(i)]->modalValue = YButton::ModalOk;
        YButtonBar::AddToRow(*row, *buttons[static_cast<size_t>(i)]);
    }
    // Only an index naming one of the buttons makes a default.
    if (defaultIndex >= 0 && defaultIndex < buttonCount) {
        SetDefaultButton(buttons[static_cast<size_t>(defaultIndex)]);
        buttons[static_cast<size_t>(defaultIndex)]->SetFocus();
    }
    // The picture's box is as wide as the picture drawn (at some size
    // factors the style draws a smaller picture than its standard box
    // holds), and its borders keep the message's margin from the window's
    // edge and give the room the standard box had: the text starts a gap
    // after the picture that scales with the style.
    image->SetSizeX(1);
    image->SetFlag(FlagSizeIsMinimal, true);
    image->SetLayoutBorder(14, 10);
    image->SetLayoutGapsInStyleUnits(true);
    (new YLayoutLeft(this))->AddControl(image);
}

std::unique_ptr<YMessageDialogWindow> YMessageDialogWindow::Make(Kind kind, const YContent& message, YControl* owner,
                                                                 const YString& caption, bool yesIsDefault)
{
    const KindFace& face = FaceOf(kind);
    const int32_t defaultIndex = kind == Kind::Question && !yesIsDefault ? 1 : 0;
    const YString shown = caption.IsEmpty() ? YTranslate(YString(face.caption)) : caption;
    auto window = std::make_unique<YMessageDialogWindow>(
        owner, shown, message, YContent::WithStdBitmap(YString(), YParseStdBitmap(face.bitmap), YContentData::ImageLeft),
        face.buttonCount, defaultIndex);
    for (int32_t i = 0; i < face.buttonCount; ++i) {
        const ButtonFace& b = face.buttons[i];
        YButton& button = window->GetButton(i);
        button.SetText(b.text != nullptr ? YTranslate(YString(b.text)) : YString());
        button.SetIcon(YParseStdIcon(b.icon));
        button.modalValue = b.modalValue;
    }
    if (kind == Kind::Question)
        window->SetFlag(FlagCloseOnEscape, false);
    return window;
}

int32_t YMessageDialogWindow::Run(Kind kind, const YContent& message, YControl* owner, const YString& caption,
                                  bool yesIsDefault)
{
    YDialogCursorScope cursor(owner);
    std::unique_ptr<YMessageDialogWindow> window = Make(kind, message, owner, caption, yesIsDefault);
    return window->ShowModal();
}

void YMessageDialogWindow::ShowInformation(const YContent& message, YControl* owner, const YString& caption)
{
    Run(Kind::Information, message, owner, caption, true);
}

void YMessageDialogWindow::ShowError(const YContent& message, YControl* owner, const YString& caption)
{
    Run(Kind::Error, message, owner, caption, true);
}

bool YMessageDialogWindow::AskQuestion(const YContent& message, YControl* owner, bool yesIsDefault,
                                       const YString& caption)
{
    return Run(Kind::Question, message, owner, caption, yesIsDefault) == YButton::ModalYes;
}

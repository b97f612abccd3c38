/*
 * Assembles a help window in one constructor: caption and window flags first, then a bottom row
 * with the OK button, and last the viewer, which becomes the client control.
 */
#include "framework/widgets/YHelpViewerWindow.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YViewer.h"

namespace
{
// Style units.
constexpr int32_t ButtonWidth = 84;
constexpr int32_t ButtonHeight = 28;
} // namespace

YHelpViewerWindow::YHelpViewerWindow(YControl* owner, const YString& identifier, const YContent& content,
                                     const YString& title)
    : YWindow(identifier)
{
    SetOwner(owner);
    SetCaption(title.IsEmpty() ? YTranslate("Information") : title, GetCaptionType());
    // Clears a single bit and keeps the other caption options; the cast is needed because the &
    // works in int.
    SetCaptionOptions(static_cast<uint8_t>(GetCaptionOptions() & ~CaptionHelpButton));
    SetFlag(FlagCloseOnEscape, true);
    SetFlag(FlagMoveToScreenCenter, true);
    SetFlag(FlagAutoSaveState, false);
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    auto* ok = new YButton(this, "ok", YButton::KindOk);
    ok->SetDefault();
    ok->SetMinimalClientSize(ButtonWidth, ButtonHeight);
    YButtonBar::AddToRow(*buttons, *ok);
    viewer = new YViewer(this, "viewer", content, true);
    SetClientControl(viewer);
    // Passes the current minimal width back unchanged, so only the height limit changes.
    SetMinimalClientSize(GetMinimalClientWidth(), MinimalClientHeight);
}


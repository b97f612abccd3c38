#include "framework/widgets/YButtonBar.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/widgets/YButton.h"

namespace
{
// Standard icons of the icon buttons.
constexpr int32_t IconOk = 29;
constexpr int32_t IconCancel = 28;

YButton* IconButton(YControl& window, const char* identifier, int32_t icon, int32_t modalValue, bool noDefault,
                    YLayoutBottom& bar)
{
    auto* button = new YButton(&window, YString(identifier), YString());
    button->SetIcon(icon);
    button->modalValue = modalValue;
    if (!noDefault)
        button->SetDefault();
    bar.AppendControl(button);
    return button;
}
} // namespace

YButtonBar YButtonBar::AddCloseButton(YControl& window)
{
    YScopedSyncLock lock(window.GetTreeLock(), YERWLock::Write);
    YButtonBar bar;
    bar.layout = new YLayoutBottom(&window);
    bar.button = new YButton(&window, YString("closebutton"), YButton::KindClose);
    bar.button->SetDefault();
    bar.layout->AppendControl(bar.button);
    return bar;
}

YButtonBar YButtonBar::AddOkCancelIcons(YControl& window, bool noDefault)
{
    YScopedSyncLock lock(window.GetTreeLock(), YERWLock::Write);
    YButtonBar bar;
    bar.layout = new YLayoutBottom(&window);
    window.MoveLayoutToFront(bar.layout);
    bar.button = IconButton(window, "buttonok", IconOk, YButton::ModalOk, noDefault, *bar.layout);
    IconButton(window, "buttoncancel", IconCancel, YButton::ModalCancel, noDefault, *bar.layout);
    return bar;
}

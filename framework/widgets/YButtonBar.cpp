/*
 * Builds the bottom rows of dialog buttons. The close bar goes through AddRow and AddToRow, which
 * put a spacer first and then the buttons, while the icon bar fills a bottom layout of its own
 * through IconButton. Both functions that build a whole bar hold the window's tree lock for
 * writing while they do so; AddRow and AddToRow take no lock themselves.
 */
#include "framework/widgets/YButtonBar.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YWidgetSupport.h"

namespace
{
constexpr int32_t IconCancel = 28;
// The gaps of a row of buttons (style units).
constexpr int32_t RowButtonSpace = 8, RowButtonBorderY = 6;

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
    bar.layout = AddRow(window);
    bar.button = new YButton(&window, YString("closebutton"), YButton::KindClose);
    bar.button->SetDefault();
    AddToRow(*bar.layout, *bar.button);
    return bar;
}

YButtonBar YButtonBar::AddOkCancelIcons(YControl& window, bool noDefault)
{
    YScopedSyncLock lock(window.GetTreeLock(), YERWLock::Write);
    YButtonBar bar;
    bar.layout = new YLayoutBottom(&window);
    window.MoveLayoutToFront(bar.layout);
    bar.button = IconButton(window, "buttonok", YStdIconOk, YButton::ModalOk, noDefault, *bar.layout);
    IconButton(window, "buttoncancel", IconCancel, YButton::ModalCancel, noDefault, *bar.layout);
    return bar;
}

YLayoutBottom* YButtonBar::AddRow(YControl& window)
{
    auto* row = new YLayoutBottom(&window);
    auto* spacer = new YSpacer(&window, YString("ButtonSpacer"), YPoint{0, 0});
    // The spacer stretches in width while AddToRow gives the buttons a horizontal ratio of 0, so
    // it takes the spare width and pushes them to the right. Its own vertical ratio of 0 keeps it
    // from claiming height.
    spacer->SetLayoutRatio(YControl::DefaultLayoutRatio, 0);
    row->AddControl(spacer);
    return row;
}

void YButtonBar::AddToRow(YLayoutBottom& row, YButton& button)
{
    YKeepStyleDefaultSize(button);
    button.SetLayoutRatio(0, button.GetLayoutRatioY());
    button.SetLayoutBorder(0, RowButtonBorderY);
    button.SetLayoutCellData(RowButtonSpace);
    // Without this the border and the gap set above would not be counted in style units and so
    // would not scale with the style.
    button.SetLayoutGapsInStyleUnits(true);
    row.AddControl(&button);
}

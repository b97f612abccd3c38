/*
 * Places a window at a screen point within the work area found there, and sets up the flags and
 * style type of menu-like windows.
 */
#include "framework/widgets/YWindowMenu.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>

void YMoveWindowOnScreen(YWindow& window, int32_t x, int32_t y)
{
    YScopedSyncLock lock(window.GetTreeLock(), YERWLock::Write);
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows != nullptr ? windows->WindowSystem() : nullptr;
    if (system != nullptr)
    {
        YRect area;
        const YPoint point{x, y};
        system->GetWorkArea(area, &point);
        const int32_t width = window.GetCurrentWidth(), height = window.GetCurrentHeight();
        // Edges are inclusive: with a right edge of 1919, a window 300 wide asked for at 1800
        // moves to 1620.
        if (x + width - 1 > area.right)
            x = area.right - width + 1;
        if (y + height - 1 > area.bottom)
            y = area.bottom - height + 1;
        // Applied last, so a window larger than the work area keeps its top left corner visible.
        x = std::max(x, area.left);
        y = std::max(y, area.top);
    }
    window.SetPosition(x, y);
    // A window not yet opened has no native window; it just keeps the position set above.
    if (system != nullptr && window.GetNativeWindow() != nullptr)
        system->SetNativePosition(window.GetNativeWindow(), YPoint{x, y});
}

YWindowMenu::YWindowMenu(const YString& identifier) : YWindow(identifier)
{
    SetFlag(FlagMoveToScreenCenter, false);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagActivateOnPress, true);
    SetFlag(FlagCloseOnDeactivate, true);
    SetCaptionOptions(1);
    SetControlType(YControlTypeMenu);
    SetCaptionType(0);
}
